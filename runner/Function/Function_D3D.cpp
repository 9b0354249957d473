/*
 * Turns script calls into calls on the 3-D drawing, matrix and render-state functions. The
 * routines share one signature: they convert the values in args, call a core function and, where
 * there is something to return, write result. InitD3DFunctions walks two tables of names and
 * routines and registers each entry, with the light and model families in between. The d3d drawing
 * and switch routines return quietly when arguments are missing, while the matrix and frustum ones
 * want an exact count and report an error. Sphere tests use planes captured earlier, so a frustum
 * build has to come before them.
 */
#include "Function/Function_D3D.h"

#include "Code/Code_Array.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Light.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_TextureTable.h"

#include <cmath>
#include <cstring>

float Frustum_Planes[6][4] = {};

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// ---- argument helpers (the d3d built-ins round integers to the nearest, halves to even) ----

float D3DFloat(RValue* args, int i) {
    return Arg_GetFloat(args, i);
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4 and
// -0.5 gives 0.
int32_t D3DRound(RValue* args, int i) {
    double r = std::nearbyint(Arg_GetReal(args, i));
    // The range check is negated so that NaN, which fails both comparisons, also lands on
    // INT32_MIN; casting NaN or an out-of-range double to int32_t would be undefined. A colour of
    // 4294967295 therefore arrives as 0x80000000 after the callers' cast to uint32_t.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// A switch is on from 0.5 upward, so 0.49, negative numbers and NaN are off.
bool D3DFlag(RValue* args, int i) {
    return Arg_GetReal(args, i) >= 0.5;
}

// Stays 64 bits wide because the argument can be a pointer as well as a number, and a pointer need
// not fit in 32 bits.
int64_t D3DTexture(RValue* args, int i) {
    return Arg_GetPtrOrNumber(args, i);
}

// A new one-row array of `n` reals.
void D3DRealArray(RValue& result, const float* values, int32_t n) {
    // The old value is released before its fields are overwritten, while it can still be reached.
    // The array kind and its storage must be in place before RefArray_SetElement gets result as
    // its target.
    RValue_Release(result);
    result = RValue_Undefined();
    result.kind = VALUE_ARRAY;
    result.flags = 0;
    result.pRefArray = RefArray_New(&result);
    for (int32_t i = 0; i < n; ++i) {
        RValue element = RValue_Real(values[i]);
        RefArray_SetElement(&result, &element, i);
    }
}

// The 16 entries of an array's first row as floats; false when that row does not hold
// exactly 16 entries.
bool D3DReadMatrix(const RValue& value, float out[16]) {
    const RefArray* a = value.pRefArray;
    // Only row 0 is looked at. Callers must already have checked that the value is an array,
    // because pRefArray is read without a look at the kind. A row of 15 or 17 entries is turned
    // down before out is touched.
    if (a == nullptr || a->rowCount < 1 || a->rows[0].length != 16) return false;
    for (int32_t i = 0; i < 16; ++i) {
        const RValue& e = a->rows[0].items[i];
        out[i] = static_cast<float>(e.Kind() == VALUE_REAL ? e.val : Value_ToReal(&e));
    }
    return true;
}

bool IsReal(const RValue& v) {
    return v.Kind() == VALUE_REAL;
}

// ---- switches ----

QF_ROUTINE(F_D3DStart) {
    Graphics_Set3DMode(true);
    SetReal(result, 1);
}

QF_ROUTINE(F_D3DEnd) {
    Graphics_Set3DMode(false);
    SetReal(result, 1);
}

QF_ROUTINE(F_D3DSetPerspective) {
    // With too few arguments the routine leaves the state and result alone and reports nothing;
    // surplus arguments are ignored. The primitives, shapes and projections that take arguments
    // follow the same rule.
    if (argc < 1) return;
    Graphics_SetPerspective(D3DFlag(args, 0));
}

QF_ROUTINE(F_D3DSetHidden) {
    if (argc < 1) return;
    RenderState_SetHidden(D3DFlag(args, 0));
}

QF_ROUTINE(F_D3DSetDepth) {
    if (argc < 1) return;
    Graphics_SetDrawDepth(D3DFloat(args, 0));
}

QF_ROUTINE(F_D3DSetLighting) {
    if (argc < 1) return;
    RenderState_SetLighting(D3DFlag(args, 0));
}

QF_ROUTINE(F_D3DSetShading) {
    if (argc < 1) return;
    RenderState_SetShading(D3DFlag(args, 0));
}

// Start and end are truncated, then kept as signed 16-bit numbers (40000 is -25536).
QF_ROUTINE(F_D3DSetFog) {
    if (argc < 4) return;
    // Going through uint16_t keeps the low 16 bits: 70000 becomes 4464 and -1 stays -1. Distances
    // outside -32768 to 32767 wrap and are not clamped.
    auto start = static_cast<int16_t>(static_cast<uint16_t>(Arg_GetInt32(args, 2)));
    auto end = static_cast<int16_t>(static_cast<uint16_t>(Arg_GetInt32(args, 3)));
    RenderState_SetFog(D3DFlag(args, 0), static_cast<uint32_t>(D3DRound(args, 1)), start, end);
}

QF_ROUTINE(F_D3DSetCulling) {
    if (argc < 1) return;
    RenderState_SetCulling(D3DFlag(args, 0));
}

QF_ROUTINE(F_D3DSetZWriteEnable) {
    if (argc < 1) return;
    RenderState_SetZWrite(D3DFlag(args, 0));
}

// ---- primitives and shapes ----

QF_ROUTINE(F_D3DPrimitiveBegin) {
    if (argc < 1) return;
    // The untextured form shares Primitive3D_Begin with the textured one and passes -1 in the
    // texture's place.
    Primitive3D_Begin(D3DRound(args, 0), -1);
}

QF_ROUTINE(F_D3DPrimitiveBeginTexture) {
    if (argc < 2) return;
    Primitive3D_Begin(D3DRound(args, 0), D3DTexture(args, 1));
}

QF_ROUTINE(F_D3DPrimitiveEnd) {
    Primitive3D_End();
}

// The vertex routines differ in the groups they take, in this order: position (3), normal (3),
// texture coordinates (2), colour with one more float (2). Position with colour thus needs 3 + 2 =
// 5 arguments and the full form 3 + 3 + 2 + 2 = 10.
QF_ROUTINE(F_D3DVertex) {
    if (argc < 3) return;
    Primitive3D_AddVertex(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2));
}

QF_ROUTINE(F_D3DVertexColour) {
    if (argc < 5) return;
    Primitive3D_AddVertexColour(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                static_cast<uint32_t>(D3DRound(args, 3)), D3DFloat(args, 4));
}

QF_ROUTINE(F_D3DVertexTexture) {
    if (argc < 5) return;
    Primitive3D_AddVertexTexture(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                 D3DFloat(args, 3), D3DFloat(args, 4));
}

QF_ROUTINE(F_D3DVertexTextureColour) {
    if (argc < 7) return;
    Primitive3D_AddVertexTextureColour(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                       D3DFloat(args, 3), D3DFloat(args, 4),
                                       static_cast<uint32_t>(D3DRound(args, 5)), D3DFloat(args, 6));
}

QF_ROUTINE(F_D3DVertexNormal) {
    if (argc < 6) return;
    Primitive3D_AddVertexNormal(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                D3DFloat(args, 3), D3DFloat(args, 4), D3DFloat(args, 5));
}

QF_ROUTINE(F_D3DVertexNormalColour) {
    if (argc < 8) return;
    Primitive3D_AddVertexNormalColour(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                      D3DFloat(args, 3), D3DFloat(args, 4), D3DFloat(args, 5),
                                      static_cast<uint32_t>(D3DRound(args, 6)), D3DFloat(args, 7));
}

QF_ROUTINE(F_D3DVertexNormalTexture) {
    if (argc < 8) return;
    Primitive3D_AddVertexNormalTexture(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                       D3DFloat(args, 3), D3DFloat(args, 4), D3DFloat(args, 5),
                                       D3DFloat(args, 6), D3DFloat(args, 7));
}

QF_ROUTINE(F_D3DVertexNormalTextureColour) {
    if (argc < 10) return;
    Primitive3D_AddVertexNormalTextureColour(
        D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2), D3DFloat(args, 3),
        D3DFloat(args, 4), D3DFloat(args, 5), D3DFloat(args, 6), D3DFloat(args, 7),
        static_cast<uint32_t>(D3DRound(args, 8)), D3DFloat(args, 9));
}

// The shapes' common arguments: the two corners, the texture and the repeats.
struct ShapeArgs {
    float c[6];
    int64_t texture;
    float h, v;
};
// Reads arguments 0 to 8 without checking the count, so a caller must first make sure that argc is
// at least 9. What a single shape adds starts at argument 9.
ShapeArgs ReadShape(RValue* args) {
    ShapeArgs s{};
    for (int i = 0; i < 6; ++i)
        s.c[i] = D3DFloat(args, i);
    s.texture = D3DTexture(args, 6);
    s.h = D3DFloat(args, 7);
    s.v = D3DFloat(args, 8);
    return s;
}

QF_ROUTINE(F_D3DDrawBlock) {
    if (argc < 9) return;
    ShapeArgs s = ReadShape(args);
    Shape3D_Block(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v);
}

QF_ROUTINE(F_D3DDrawCylinder) {
    if (argc < 11) return;
    ShapeArgs s = ReadShape(args);
    Shape3D_Cylinder(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v,
                     D3DFlag(args, 9), D3DRound(args, 10));
}

QF_ROUTINE(F_D3DDrawCone) {
    if (argc < 11) return;
    ShapeArgs s = ReadShape(args);
    Shape3D_Cone(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v,
                 D3DFlag(args, 9), D3DRound(args, 10));
}

// There is no flag as for cylinders and cones, so the rounded integer moves up to argument 9 and
// ten arguments are enough.
QF_ROUTINE(F_D3DDrawEllipsoid) {
    if (argc < 10) return;
    ShapeArgs s = ReadShape(args);
    Shape3D_Ellipsoid(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v,
                      D3DRound(args, 9));
}

QF_ROUTINE(F_D3DDrawWall) {
    if (argc < 9) return;
    ShapeArgs s = ReadShape(args);
    Shape3D_Wall(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v);
}

QF_ROUTINE(F_D3DDrawFloor) {
    if (argc < 9) return;
    ShapeArgs s = ReadShape(args);
    Shape3D_Floor(s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.texture, s.h, s.v);
}

// ---- projections ----

QF_ROUTINE(F_D3DSetProjection) {
    if (argc < 9) return;
    float a[9];
    for (int i = 0; i < 9; ++i)
        a[i] = D3DFloat(args, i);
    Graphics_SetProjection(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
}

QF_ROUTINE(F_D3DSetProjectionExt) {
    if (argc < 13) return;
    float a[13];
    for (int i = 0; i < 13; ++i)
        a[i] = D3DFloat(args, i);
    Graphics_SetProjectionExt(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                              a[11], a[12]);
}

QF_ROUTINE(F_D3DSetProjectionOrtho) {
    if (argc < 5) return;
    Graphics_SetProjectionOrtho(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                D3DFloat(args, 3), D3DFloat(args, 4));
}

QF_ROUTINE(F_D3DSetProjectionPerspective) {
    if (argc < 5) return;
    Graphics_SetProjectionPerspective(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                      D3DFloat(args, 3), D3DFloat(args, 4));
}

// ---- world transforms ----

QF_ROUTINE(F_D3DTransformSetIdentity) {
    WorldMatrix_SetIdentity();
}

// The forms of three numbers and of one angle, as table entries.
template <void (*Core)(float, float, float)> QF_ROUTINE(F_Transform3) {
    // Core is fixed at compile time, so each instantiation is a plain function whose address fits
    // the table. Another three-float transform needs only a table row.
    if (argc < 3) return;
    Core(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2));
}

template <void (*Core)(float)> QF_ROUTINE(F_Transform1) {
    if (argc < 1) return;
    Core(D3DFloat(args, 0));
}

template <void (*Core)(float, float, float, float)> QF_ROUTINE(F_Transform4) {
    if (argc < 4) return;
    Core(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2), D3DFloat(args, 3));
}

QF_ROUTINE(F_D3DTransformStackClear) {
    WorldStack_Clear();
}
QF_ROUTINE(F_D3DTransformStackEmpty) {
    SetReal(result, WorldStack_IsEmpty() ? 1 : 0);
}
// Like pop, top and discard, this hands the core's true or false to the script as 1 or 0.
QF_ROUTINE(F_D3DTransformStackPush) {
    SetReal(result, WorldStack_Push() ? 1 : 0);
}
QF_ROUTINE(F_D3DTransformStackPop) {
    SetReal(result, WorldStack_Pop() ? 1 : 0);
}
QF_ROUTINE(F_D3DTransformStackTop) {
    SetReal(result, WorldStack_Top() ? 1 : 0);
}
QF_ROUTINE(F_D3DTransformStackDiscard) {
    SetReal(result, WorldStack_Discard() ? 1 : 0);
}

QF_ROUTINE(F_D3DTransformVertex) {
    if (argc != 3) {
        RuntimeError_Report("Illegal argument count or type", true);
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (!IsReal(args[i])) {
            RuntimeError_Report("Illegal argument type", true);
            return;
        }
    float p[3] = {static_cast<float>(args[0].val), static_cast<float>(args[1].val),
                  static_cast<float>(args[2].val)};
    // The call overwrites p through the three pointers, so the array made from p holds the
    // transformed point and not the input.
    Matrix_TransformVertex(&p[0], &p[1], &p[2]);
    D3DRealArray(result, p, 3);
}

// ---- matrices as values ----

// The matrix index of argument 0 (view 0, projection 1, world 2), or -1 after the report.
int32_t MatrixTypeArg(RValue* args) {
    // Truncation toward zero comes before the range test: 2.9 selects 2 and -0.5 selects 0, while
    // 3, -1 and NaN are reported. The val field is read directly, so the caller must have checked
    // that the argument is a real.
    double t = std::trunc(args[0].val);
    if (t >= 0 && t <= 2) return static_cast<int32_t>(t);
    RuntimeError_Report("Illegal matrix type", true);
    return -1;
}

QF_ROUTINE(F_MatrixGet) {
    if (argc != 1) {
        RuntimeError_Report("Illegal argument count", true);
        return;
    }
    if (!IsReal(args[0])) {
        RuntimeError_Report("Illegal argument type", true);
        return;
    }
    int32_t type = MatrixTypeArg(args);
    // MatrixTypeArg has already reported the error, so nothing more is said here.
    if (type < 0) return;
    float m[16];
    Graphics_GetMatrix(type, m);
    D3DRealArray(result, m, 16);
}

QF_ROUTINE(F_MatrixSet) {
    if (argc != 2) {
        RuntimeError_Report("Illegal argument count", true);
        return;
    }
    if (!IsReal(args[0]) || args[1].Kind() != VALUE_ARRAY) {
        RuntimeError_Report("Illegal argument type", true);
        return;
    }
    int32_t type = MatrixTypeArg(args);
    if (type < 0) return;
    float m[16];
    // The whole matrix is read into a local copy first, so an array of the wrong size leaves the
    // current matrix as it was.
    if (!D3DReadMatrix(args[1], m)) {
        RuntimeError_Report("Illegal matrix", true);
        return;
    }
    Graphics_SetMatrix(type, m);
}

QF_ROUTINE(F_MatrixBuild) {
    if (argc != 9) {
        RuntimeError_Report("Illegal argument count or type", true);
        return;
    }
    float a[9];
    for (int i = 0; i < 9; ++i) {
        if (!IsReal(args[i])) {
            RuntimeError_Report("Illegal argument type", true);
            return;
        }
        a[i] = static_cast<float>(args[i].val);
    }
    float m[16];
    Matrix_Build(m, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    D3DRealArray(result, m, 16);
}

QF_ROUTINE(F_MatrixMultiply) {
    if (argc != 2) {
        RuntimeError_Report("Illegal argument count", true);
        return;
    }
    if (args[0].Kind() != VALUE_ARRAY || args[1].Kind() != VALUE_ARRAY) {
        RuntimeError_Report("Illegal argument type", true);
        return;
    }
    float a[16], b[16], out[16];
    if (!D3DReadMatrix(args[0], a) || !D3DReadMatrix(args[1], b)) {
        RuntimeError_Report("Illegal matrix", true);
        return;
    }
    // Row by column, with entry (r, c) at index r * 4 + c. For r = 1 and c = 2, out[6] = a[4]*b[2]
    // + a[5]*b[6] + a[6]*b[10] + a[7]*b[14]. For points as row vectors, the layout Matrix_Build
    // uses, the product applies the first matrix and then the second. The inputs are copies, so
    // both arguments may be the same array.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    D3DRealArray(result, out, 16);
}

QF_ROUTINE(F_FrustumBuild) {
    if (argc != 0) {
        RuntimeError_Report("Illegal argument count or type", true);
        return;
    }
    // Captures the planes of the view and projection in force now. Later matrix changes do not
    // reach frustum_test_sphere until Frustum_FromMatrix runs again.
    Frustum_FromMatrix();
}

QF_ROUTINE(F_FrustumTestSphere) {
    if (argc != 4) {
        RuntimeError_Report("Illegal argument count", true);
        return;
    }
    if (!IsReal(args[0])) {
        RuntimeError_Report("Illegal argument type", true);
        return;
    }
    SetReal(result, Frustum_TestSphere(D3DFloat(args, 0), D3DFloat(args, 1), D3DFloat(args, 2),
                                       D3DFloat(args, 3))
                        ? 1
                        : 0);
}

// ---- alpha blend and flushes ----

QF_ROUTINE(F_DrawEnableAlphaBlend) {
    SetReal(result, 0);
    if (argc != 1) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    if (!IsReal(args[0])) {
        RuntimeError_Report("Illegal argument type: true/false expected", false);
        return;
    }
    // The number is truncated here and not compared with 0.5: 0.7 gives 0, whereas D3DFlag would
    // make it 1.
    RenderState_Set(kRSAlphaBlendEnable, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_DrawTextureFlush) {
    // Flushing comes first so that geometry still waiting in a batch is drawn while its textures
    // are loaded; evicting first would pull them away from it.
    GraphicsFlush();
    Texture_EvictAll();
    SetReal(result, 0);
}

QF_ROUTINE(F_DrawFlush) {
    GraphicsFlush();
    SetReal(result, 0);
}

// One registration: name, routine, registered argument count.
struct D3DRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// In registration order: the switches, primitives, shapes, projections, world transforms
// and the stack, then the matrices as values and the frustum test. The lights, the models
// and the last four follow in InitD3DFunctions.
const D3DRegistration kD3DFirst[] = {
    {"d3d_start", F_D3DStart, 0},
    {"d3d_end", F_D3DEnd, 0},
    {"d3d_set_perspective", F_D3DSetPerspective, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1},
    {"d3d_set_shading", F_D3DSetShading, 1},
    {"d3d_set_fog", F_D3DSetFog, 4},
    {"d3d_set_culling", F_D3DSetCulling, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1},
    {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1},
    {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2},
    {"d3d_primitive_end", F_D3DPrimitiveEnd, 0},
    {"d3d_vertex", F_D3DVertex, 3},
    {"d3d_vertex_color", F_D3DVertexColour, 5},
    {"d3d_vertex_colour", F_D3DVertexColour, 5},
    {"d3d_vertex_texture", F_D3DVertexTexture, 5},
    {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7},
    {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7},
    {"d3d_vertex_normal", F_D3DVertexNormal, 6},
    {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8},
    {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8},
    {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8},
    {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10},
    {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10},
    {"d3d_draw_block", F_D3DDrawBlock, 9},
    {"d3d_draw_cylinder", F_D3DDrawCylinder, 11},
    {"d3d_draw_cone", F_D3DDrawCone, 11},
    {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10},
    {"d3d_draw_wall", F_D3DDrawWall, 9},
    {"d3d_draw_floor", F_D3DDrawFloor, 9},
    {"d3d_set_projection", F_D3DSetProjection, 9},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
    {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0},
    {"d3d_transform_set_translation", F_Transform3<WorldMatrix_SetTranslation>, 3},
    {"d3d_transform_set_scaling", F_Transform3<WorldMatrix_SetScaling>, 3},
    {"d3d_transform_set_rotation_x", F_Transform1<WorldMatrix_SetRotationX>, 1},
    {"d3d_transform_set_rotation_y", F_Transform1<WorldMatrix_SetRotationY>, 1},
    {"d3d_transform_set_rotation_z", F_Transform1<WorldMatrix_SetRotationZ>, 1},
    {"d3d_transform_set_rotation_axis", F_Transform4<WorldMatrix_SetRotationAxis>, 4},
    {"d3d_transform_add_translation", F_Transform3<WorldMatrix_AddTranslation>, 3},
    {"d3d_transform_add_scaling", F_Transform3<WorldMatrix_AddScaling>, 3},
    {"d3d_transform_add_rotation_x", F_Transform1<WorldMatrix_AddRotationX>, 1},
    {"d3d_transform_add_rotation_y", F_Transform1<WorldMatrix_AddRotationY>, 1},
    {"d3d_transform_add_rotation_z", F_Transform1<WorldMatrix_AddRotationZ>, 1},
    {"d3d_transform_add_rotation_axis", F_Transform4<WorldMatrix_AddRotationAxis>, 4},
    {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0},
    {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0},
    {"d3d_transform_stack_push", F_D3DTransformStackPush, 0},
    {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0},
    {"d3d_transform_stack_top", F_D3DTransformStackTop, 0},
    {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0},
    {"d3d_transform_vertex", F_D3DTransformVertex, 3},
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build", F_MatrixBuild, 2},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"frustum_build", F_FrustumBuild, 0},
    {"frustum_test_sphere", F_FrustumTestSphere, 4},
};

// Kept apart from kD3DFirst because the light and model families are registered between the two.
// The first two names share one routine.
const D3DRegistration kD3DLast[] = {
    {"Quillfen_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1},
    {"draw_enable_alphablend", F_DrawEnableAlphaBlend, 1},
    {"draw_texture_flush", F_DrawTextureFlush, 0},
    {"draw_flush", F_DrawFlush, 0},
};

} // namespace

void Frustum_FromMatrix() {
    float view[16], projection[16], m[16];
    Graphics_GetMatrix(kMatrixView, view);
    Graphics_GetMatrix(kMatrixProjection, projection);
    // Points are row vectors here, so view stands on the left and is applied first. Each clip
    // coordinate of a point is then its dot product with one column of m: column 0 gives x, 1
    // gives y, 2 gives z and 3 gives w.
    Matrix_Multiply(m, view, projection);
    // Column j of m as a plane (a, b, c, d).
    auto column = [&m](int j, float out[4]) {
        out[0] = m[j];
        out[1] = m[4 + j];
        out[2] = m[8 + j];
        out[3] = m[12 + j];
    };
    float c0[4], c1[4], c2[4], c3[4];
    column(0, c0);
    column(1, c1);
    column(2, c2);
    column(3, c3);
    for (int k = 0; k < 4; ++k) {
        // Each plane is a clip inequality rewritten as a sum that is at least 0 inside. -w <= x
        // gives w + x for the left side, x <= w gives w - x for the right, and y does the same for
        // bottom and top. Depth runs from 0 to w, so near is z alone; a range of -w to w would
        // need w + z.
        Frustum_Planes[0][k] = c3[k] + c0[k]; // left
        Frustum_Planes[1][k] = c3[k] - c0[k]; // right
        Frustum_Planes[2][k] = c3[k] - c1[k]; // top
        Frustum_Planes[3][k] = c3[k] + c1[k]; // bottom
        Frustum_Planes[4][k] = c2[k];         // near
        Frustum_Planes[5][k] = c3[k] - c2[k]; // far
    }
    for (float(&p)[4] : Frustum_Planes) {
        // The length covers a, b and c only, yet d is divided by it too. The plane sum is then a
        // true distance, which lets Frustum_TestSphere add a radius to it. Plane (0, 0, 2, -10)
        // has length 2 and becomes (0, 0, 1, -5), so a point at z = 8 lies 3 inside.
        float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& v : p)
            v /= length;
    }
}

bool Frustum_TestSphere(float x, float y, float z, float radius) {
    // Distance to the plane plus the radius must not be negative. With plane (0, 0, 1, -5), a
    // sphere at z = 3 with radius 2 gives 3 - 5 + 2 = 0 and passes; radius 1 gives -1 and fails.
    // The negated comparison makes NaN count as outside. Planes are tested one at a time, so a big
    // sphere near a corner can pass without touching the view volume.
    for (const float(&p)[4] : Frustum_Planes)
        if (!(p[0] * x + p[1] * y + p[2] * z + p[3] + radius >= 0)) return false;
    return true;
}

void Matrix_Build(float out[16], float x, float y, float z, float xrot, float yrot, float zrot,
                  float xs, float ys, float zs) {
    const float k = 0.017453292f;
    // Degrees become radians, and the angles are negated, which sets the direction of turning:
    // zrot = 90 sends (1, 0, 0) to (0, -1, 0).
    float a = -xrot * k, b = -yrot * k, c = -zrot * k;
    float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
          cc = std::cos(c);
    // For points as row vectors the rotation turns about Y, then X, then Z. Each scale multiplies
    // a whole column, so it acts after the rotation along the resulting axes; the translation
    // comes last and is not scaled. With zrot = 90, ys = 2, x = 10, y = 20, z = 0, other angles 0
    // and other scales 1, the point (1, 0, 0) turns and stretches to (0, -2, 0) and ends at (10,
    // 18, 0), apart from float rounding.
    out[0] = (cc * cb - sb * sa * sc) * xs;
    out[1] = (sb * sa * cc + sc * cb) * ys;
    out[2] = -sb * ca * zs;
    out[3] = 0;
    out[4] = -sc * ca * xs;
    out[5] = cc * ca * ys;
    out[6] = sa * zs;
    out[7] = 0;
    out[8] = (sa * sc * cb + cc * sb) * xs;
    out[9] = (sc * sb - sa * cc * cb) * ys;
    out[10] = cb * ca * zs;
    out[11] = 0;
    out[12] = x;
    out[13] = y;
    out[14] = z;
    out[15] = 1;
}

void InitD3DFunctions() {
    // The sequence is kD3DFirst, lights, models, kD3DLast. A row added to kD3DFirst therefore
    // shifts the place of the lights, the models and the last table as well.
    for (const D3DRegistration& r : kD3DFirst)
        Function_Add(r.name, r.routine, r.argCount, true);
    InitLightFunctions();
    InitD3DModelFunctions();
    for (const D3DRegistration& r : kD3DLast)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
