// The d3d_model built-ins: the model table, saving and loading, drawing, and one routine
// per recordable command that appends it to the model.
#include "Function/Function_D3D.h"

#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Graphics/Graphics_3D_Model.h"
#include "IO/IO_LoadSave.h"
#include "Support/Support_File.h"

#include <cmath>

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

constexpr size_t kModelPathSize = 1024;

// Integer arguments to the nearest integer, halves to even.
int32_t ModelArgRound(RValue* args, int i) {
    double r = std::nearbyint(Arg_GetReal(args, i));
    // NaN fails both comparisons and so takes the INT32_MIN branch too, which keeps the cast below
    // defined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// The model named by argument 0, or null.
CModel3D* ModelArg(RValue* args) {
    // The number is rounded before the lookup, so 1.6 names model 2. Callers must test for null
    // before they use the model.
    return Model3D_Get(ModelArgRound(args, 0));
}

QF_ROUTINE(F_D3DModelCreate) {
    // The number returned here is what the other routines take back as argument 0.
    SetReal(result, Model3D_Create());
}

QF_ROUTINE(F_D3DModelDestroy) {
    if (argc < 1) return;
    Model3D_Destroy(ModelArgRound(args, 0));
}

QF_ROUTINE(F_D3DModelClear) {
    if (argc < 1) return;
    if (CModel3D* model = ModelArg(args)) model->Clear();
}

QF_ROUTINE(F_D3DModelSave) {
    SetReal(result, -1);
    if (argc < 2 || args[0].Kind() != VALUE_REAL || args[1].Kind() != VALUE_STRING) return;
    CModel3D* model = ModelArg(args);
    const char* name = Arg_GetString(args, 1);
    if (model == nullptr || name == nullptr) return;
    char path[kModelPathSize];
    LoadSave_GetSavePath(path, sizeof path, name);
    if (path[0] == 0) return; // refused, and said so on the console
    // The folders are made before Save runs, since opening a file for writing does not create
    // missing directories.
    Directory_CreateForFile(path);
    model->Save(path);
}

QF_ROUTINE(F_D3DModelLoad) {
    // The result tells the outcomes apart: -1 for a wrong count or kind, 0 when the file is in
    // neither place, 1 once it was found and handed to Load. For an unknown model number result
    // stays as it came.
    if (argc < 2 || args[0].Kind() != VALUE_REAL || args[1].Kind() != VALUE_STRING) {
        SetReal(result, -1);
        return;
    }
    CModel3D* model = ModelArg(args);
    const char* name = Arg_GetString(args, 1);
    if (model == nullptr || name == nullptr) return;
    char path[kModelPathSize];
    // The save area is tried first, so a file stored there takes precedence over one of the same
    // name in the read location. Each existence test must stay paired with its own path function,
    // or path could point to the place where the file was not found.
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSavePath(path, sizeof path, name);
    } else if (LoadSave_FileExists(name)) {
        LoadSave_GetReadPath(path, sizeof path, name);
    } else {
        Console_Main->Output("d3d_model_load - unable to find file %s\n", name);
        SetReal(result, 0);
        return;
    }
    model->Load(path);
    SetReal(result, 1);
}

QF_ROUTINE(F_D3DModelDraw) {
    if (argc < 5) return;
    CModel3D* model = ModelArg(args);
    if (model == nullptr) return;
    // The texture is supplied at drawing time; the recorded shapes carry none, unlike the d3d_draw
    // shapes, which take it as argument 6.
    model->Draw(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                Arg_GetPtrOrNumber(args, 4));
}

// Values each command type takes from the arguments after the model.
constexpr int32_t kModelValueCount[16] = {1, 0, 3, 5, 5, 7, 6, 8, 8, 10, 8, 10, 10, 9, 8, 8};

// Appends a command of `Type` from arguments 1.. : integers rounded, the closed flag of
// cylinders and cones 1 from 0.5 on, the primitive kind rounded and kept as a float, the
// rest as floats.
template <int32_t Type> QF_ROUTINE(F_D3DModelAdd) {
    // The model takes argument 0, so n values need n + 1 arguments, the number the table
    // registers: a cylinder has 10 values and 11 arguments.
    const int32_t n = kModelValueCount[Type];
    if (argc < 1 + n) return;
    CModel3D* model = ModelArg(args);
    if (model == nullptr) return;
    ModelCommand c;
    c.type = Type;
    for (int32_t i = 0; i < n; ++i) {
        // The flag is value 8, which is argument 9. It is tested before the integer case because
        // rounding would treat it differently: 0.5 would round to the even 0 although it counts as
        // closed, and 3 would stay 3 and not become 1.
        bool closedFlag = (Type == kModelCylinder || Type == kModelCone) && i == 8;
        if (closedFlag)
            c.p[i].i = Arg_GetReal(args, 1 + i) >= 0.5 ? 1 : 0;
        else if (ModelCommand_IsInteger(Type, i))
            c.p[i].i = ModelArgRound(args, 1 + i);
        else if (Type == kModelPrimitiveBegin)
            c.p[i].f = static_cast<float>(ModelArgRound(args, 1 + i));
        else
            c.p[i].f = Arg_GetFloat(args, 1 + i);
    }
    // Reached only after the count and model checks, so a call that fails either one records
    // nothing.
    model->AddCommand(c);
}

struct ModelRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};

// In registration order; each colour form under both spellings.
const ModelRegistration kModelFunctions[] = {
    {"d3d_model_create", F_D3DModelCreate, 0},
    {"d3d_model_destroy", F_D3DModelDestroy, 1},
    {"d3d_model_clear", F_D3DModelClear, 1},
    {"d3d_model_load", F_D3DModelLoad, 2},
    {"d3d_model_save", F_D3DModelSave, 2},
    {"d3d_model_draw", F_D3DModelDraw, 5},
    {"d3d_model_primitive_begin", F_D3DModelAdd<kModelPrimitiveBegin>, 2},
    {"d3d_model_primitive_end", F_D3DModelAdd<kModelPrimitiveEnd>, 1},
    {"d3d_model_vertex", F_D3DModelAdd<kModelVertex>, 4},
    {"d3d_model_vertex_color", F_D3DModelAdd<kModelVertexColour>, 6},
    {"d3d_model_vertex_colour", F_D3DModelAdd<kModelVertexColour>, 6},
    {"d3d_model_vertex_texture", F_D3DModelAdd<kModelVertexTexture>, 6},
    {"d3d_model_vertex_texture_color", F_D3DModelAdd<kModelVertexTextureColour>, 8},
    {"d3d_model_vertex_texture_colour", F_D3DModelAdd<kModelVertexTextureColour>, 8},
    {"d3d_model_vertex_normal", F_D3DModelAdd<kModelVertexNormal>, 7},
    {"d3d_model_vertex_normal_color", F_D3DModelAdd<kModelVertexNormalColour>, 9},
    {"d3d_model_vertex_normal_colour", F_D3DModelAdd<kModelVertexNormalColour>, 9},
    {"d3d_model_vertex_normal_texture", F_D3DModelAdd<kModelVertexNormalTexture>, 9},
    {"d3d_model_vertex_normal_texture_color", F_D3DModelAdd<kModelVertexNormalTextureColour>, 11},
    {"d3d_model_vertex_normal_texture_colour", F_D3DModelAdd<kModelVertexNormalTextureColour>, 11},
    {"d3d_model_block", F_D3DModelAdd<kModelBlock>, 9},
    {"d3d_model_cylinder", F_D3DModelAdd<kModelCylinder>, 11},
    {"d3d_model_cone", F_D3DModelAdd<kModelCone>, 11},
    {"d3d_model_ellipsoid", F_D3DModelAdd<kModelEllipsoid>, 10},
    {"d3d_model_wall", F_D3DModelAdd<kModelWall>, 9},
    {"d3d_model_floor", F_D3DModelAdd<kModelFloor>, 9},
};

} // namespace

void InitD3DModelFunctions() {
    // Each command type has its own instantiation of F_D3DModelAdd, and the table alone ties a
    // script name to a type. Both spellings of a colour form point to the same instantiation, so
    // they record identical commands.
    for (const ModelRegistration& r : kModelFunctions)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
