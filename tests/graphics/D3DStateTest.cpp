// The 3-D state, projection, transform and matrix built-ins: registration order, the
// matrix values scripts get and give, the world-matrix stack, the frustum test, fog and
// depth limits, and the argument checks with their texts.
#include "D3DFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using ::testing::HasSubstr;

// Builds a script array from 16 floats, with element i at index i, so a translation sits at 12, 13
// and 14. The caller holds the array and must hand it to RValue_Release once the last call using
// it is done.
RValue MatrixValue(const float m[16]) {
    RValue v = RValue_Undefined();
    v.kind = VALUE_ARRAY;
    v.flags = 0;
    v.pRefArray = RefArray_New(&v);
    for (int i = 0; i < 16; ++i) {
        RValue e = RValue_Real(m[i]);
        RefArray_SetElement(&v, &e, i);
    }
    return v;
}

// Given as doubles, so it compares whole with what Reals returns. The ones sit at 0, 5, 10 and 15.
std::vector<double> Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The positions are part of what is checked: a name added or removed in the middle shifts each
// later index, so the total and the spot checks fail together. With 95 names the last valid index
// is 94.
TEST_F(D3DTest, GroupRegistersItsNamesInOrder) {
    EXPECT_EQ(Function_Count(), 95);
    // Spot checks along the order: index, name, registered argument count.
    const struct {
        int index;
        const char* name;
        int argCount;
    } cases[] = {
        {0, "d3d_start", 0},
        {9, "d3d_set_zwriteenable", 1},
        {10, "d3d_primitive_begin", 1},
        {14, "d3d_vertex_color", 5},
        {15, "d3d_vertex_colour", 5},
        {30, "d3d_draw_floor", 9},
        {34, "d3d_set_projection_perspective", 5},
        {52, "d3d_transform_stack_top", 0},
        {53, "d3d_transform_stack_discard", 0},
        {57, "matrix_build", 2}, // it checks for its nine arguments itself
        {60, "frustum_test_sphere", 4},
        {61, "d3d_light_define_ambient", 1},
        {64, "d3d_light_enable", 2},
        {65, "d3d_model_create", 0},
        {68, "d3d_model_load", 2},
        {69, "d3d_model_save", 2},
        {83, "d3d_model_vertex_normal_texture_color", 11},
        {84, "d3d_model_vertex_normal_texture_colour", 11},
        {90, "d3d_model_floor", 9},
        {91, "Quillfen_EnableAlphaBlend", 1},
        {92, "draw_enable_alphablend", 1},
        {93, "draw_texture_flush", 0},
        {94, "draw_flush", 0},
    };
    for (const auto& c : cases) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // A count no row expects, so a lookup that leaves its outputs unfilled fails instead of
        // matching a 0 by chance.
        int argCount = -5;
        bool flag = false;
        Function_GetInfo(c.index, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, c.name) << c.index;
        EXPECT_EQ(argCount, c.argCount) << c.name;
    }
    // Both spellings must lead to the same routine, so a change to one cannot leave the other
    // behind.
    EXPECT_EQ(FindBuiltin("d3d_vertex_normal_color").routine,
              FindBuiltin("d3d_vertex_normal_colour").routine);
    EXPECT_EQ(FindBuiltin("Quillfen_EnableAlphaBlend").routine,
              FindBuiltin("draw_enable_alphablend").routine);
}

// The nine arguments of matrix_build are three for translation, three for rotation in degrees and
// three for scale.
TEST_F(D3DTest, MatrixBuildAndMultiplyOverWorkedValues) {
    // A quarter turn about z: c is -90 degrees in radians.
    std::vector<double> m =
        Reals(CallBuiltin("matrix_build", {RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                           RValue_Real(0), RValue_Real(0), RValue_Real(90),
                                           RValue_Real(1), RValue_Real(1), RValue_Real(1)}));
    ASSERT_EQ(m.size(), 16u);
    const double quarter[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The cosine of 90 degrees does not come out as exactly 0 in floating point, so this
    // comparison needs a tolerance; the whole-number matrices further down are compared exactly.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], quarter[i], 1e-6) << i;

    // Translation, then scaling (row vectors).
    float t[16], s[16];
    Matrix_Identity(t);
    t[12] = 1, t[13] = 2, t[14] = 3;
    std::memset(s, 0, sizeof s);
    // The last diagonal element stays 1, not 2, so that the scaling leaves w alone and p[15] is 1
    // in the product.
    s[0] = s[5] = s[10] = 2, s[15] = 1;
    RValue a = MatrixValue(t), b = MatrixValue(s);
    std::vector<double> p = Reals(CallBuiltin("matrix_multiply", {a, b}));
    RValue_Release(a);
    RValue_Release(b);
    ASSERT_EQ(p.size(), 16u);
    // The first argument acts first: the translation (1, 2, 3) is doubled to (2, 4, 6). With the
    // operands swapped it would stay (1, 2, 3).
    EXPECT_EQ((std::vector<double>{p[12], p[13], p[14], p[15]}), (std::vector<double>{2, 4, 6, 1}));
    EXPECT_EQ(p[0], 2);

    // Built with a translation, rotation and scale: the scale multiplies the columns.
    m = Reals(CallBuiltin("matrix_build", {RValue_Real(7), RValue_Real(8), RValue_Real(9),
                                           RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                           RValue_Real(2), RValue_Real(3), RValue_Real(4)}));
    // The translation comes out unscaled, so a point is scaled first and moved afterwards: (1, 1,
    // 1) goes to (2+7, 3+8, 4+9) = (9, 11, 13).
    EXPECT_EQ(m, (std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 8, 9, 1}));
}

// Matrix type 2 is the world matrix, the same one the d3d_transform built-ins change, so each side
// can be checked through the other.
TEST_F(D3DTest, MatrixSetGetAndTransformVertex) {
    float w[16];
    Matrix_Identity(w);
    w[12] = 5;
    RValue value = MatrixValue(w);
    CallBuiltin("matrix_set", {RValue_Real(2), value});
    // Released before the matrix is read back, so the values compared below cannot depend on the
    // script array still being alive.
    RValue_Release(value);
    std::vector<double> got = Reals(CallBuiltin("matrix_get", {RValue_Real(2)}));
    std::vector<double> expected = Identity();
    expected[12] = 5;
    EXPECT_EQ(got, expected);

    // Setting replaces the matrix instead of adding to it: x becomes 1 + 5 = 6, where adding to
    // the earlier shift of 5 would give 11.
    CallVoid("d3d_transform_set_translation", {5, 0, 0});
    EXPECT_EQ(Reals(CallBuiltin("d3d_transform_vertex",
                                {RValue_Real(1), RValue_Real(1), RValue_Real(1)})),
              (std::vector<double>{6, 1, 1}));
    // Adding puts the scaling after the translation already there: x is (1 + 5) * 2 = 12. Scaling
    // first would give 1 * 2 + 5 = 7.
    CallVoid("d3d_transform_add_scaling", {2, 3, 4});
    EXPECT_EQ(Reals(CallBuiltin("d3d_transform_vertex",
                                {RValue_Real(1), RValue_Real(1), RValue_Real(1)})),
              (std::vector<double>{12, 3, 4}));
    CallVoid("d3d_transform_set_identity");
    EXPECT_EQ(Reals(CallBuiltin("matrix_get", {RValue_Real(2)})), Identity());
}

TEST_F(D3DTest, MatrixBuiltinsRefuseBadArguments) {
    float w[16];
    Matrix_Identity(w);
    RValue good = MatrixValue(w);
    // A real array, but with 15 elements instead of 16. It passes the type check and so reaches
    // the separate "Illegal matrix" check.
    RValue shortRow = RValue_Undefined();
    shortRow.kind = VALUE_ARRAY;
    shortRow.flags = 0;
    shortRow.pRefArray = RefArray_New(&shortRow);
    for (int i = 0; i < 15; ++i) {
        RValue e = RValue_Real(1);
        RefArray_SetElement(&shortRow, &e, i);
    }
    const struct {
        const char* name;
        // Several rows share the arrays of good and shortRow, so these are released once, after
        // the last call, and not row by row.
        std::vector<RValue> args;
        const char* text;
    } cases[] = {
        {"matrix_get", {RValue_Real(3)}, "Illegal matrix type"},
        {"matrix_get", {RValue_Real(-1)}, "Illegal matrix type"},
        {"matrix_get", {}, "Illegal argument count"},
        {"matrix_get", {good}, "Illegal argument type"},
        {"matrix_set", {RValue_Real(0)}, "Illegal argument count"},
        {"matrix_set", {RValue_Real(0), RValue_Real(1)}, "Illegal argument type"},
        {"matrix_set", {RValue_Real(5), good}, "Illegal matrix type"},
        {"matrix_set", {RValue_Real(2), shortRow}, "Illegal matrix"},
        {"matrix_build", {RValue_Real(0)}, "Illegal argument count or type"},
        {"matrix_multiply", {good, RValue_Real(1)}, "Illegal argument type"},
        {"matrix_multiply", {good, shortRow}, "Illegal matrix"},
        {"frustum_build", {RValue_Real(0)}, "Illegal argument count or type"},
        {"frustum_test_sphere", {RValue_Real(0)}, "Illegal argument count"},
        {"frustum_test_sphere",
         {good, RValue_Real(0), RValue_Real(0), RValue_Real(0)},
         "Illegal argument type"},
        {"d3d_transform_vertex", {RValue_Real(0)}, "Illegal argument count or type"},
        {"d3d_transform_vertex", {RValue_Real(0), good, RValue_Real(0)}, "Illegal argument type"},
    };
    // Taken before the refused calls, among them a matrix_set on this same type 2 with the short
    // array, to show that a refusal comes before any write.
    const std::vector<double> before = Reals(CallBuiltin("matrix_get", {RValue_Real(2)}));
    for (const auto& c : cases) {
        // Without this, the text and the abort flag left by one row could make the next row pass.
        ClearErrors();
        RValue r = CallBuiltin(c.name, c.args);
        EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << c.name;
        RValue_Release(r);
        EXPECT_THAT(LastError(), HasSubstr(c.text)) << c.name;
        EXPECT_TRUE(Error_Abort) << c.name << ": fatal";
    }
    ClearErrors();
    EXPECT_EQ(Reals(CallBuiltin("matrix_get", {RValue_Real(2)})), before)
        << "refused calls keep the matrices";
    RValue_Release(good);
    RValue_Release(shortRow);

    // The alpha-blend switch reports without ending the game and still answers 0.
    const struct {
        std::vector<RValue> args;
        const char* text;
    } blend[] = {{{}, "Illegal argument count"},
                 {{RValue_Bool(1)}, "Illegal argument type: true/false expected"}};
    for (const auto& c : blend) {
        ClearErrors();
        RValue r = CallBuiltin("draw_enable_alphablend", c.args);
        EXPECT_EQ(r.Kind(), VALUE_REAL);
        EXPECT_THAT(LastError(), HasSubstr(c.text));
        EXPECT_FALSE(Error_Abort);
    }
    ClearErrors();
    EXPECT_EQ(CallReal("draw_enable_alphablend", {0}), 0);
    EXPECT_EQ(RenderState_Get(kRSAlphaBlendEnable), 0u);
    // The state is 0 from the call above, so the 1 must come from this one, made through the other
    // name. The fraction is dropped: 1.9 gives 1, not 2.
    CallReal("Quillfen_EnableAlphaBlend", {1.9});
    EXPECT_EQ(RenderState_Get(kRSAlphaBlendEnable), 1u);
}

// The stack built-ins answer 1 when they succeed and 0 when they refuse, and a refusal must leave
// both the stack and the world matrix as they were.
TEST_F(D3DTest, WorldStackHoldsFiftyOneMatricesAndRefusesBeyond) {
    EXPECT_EQ(CallReal("d3d_transform_stack_empty"), 1);
    EXPECT_EQ(CallReal("d3d_transform_stack_pop"), 0);
    EXPECT_EQ(CallReal("d3d_transform_stack_top"), 0);
    EXPECT_EQ(CallReal("d3d_transform_stack_discard"), 0);
    EXPECT_EQ(Reals(CallBuiltin("matrix_get", {RValue_Real(2)})), Identity())
        << "a refused pop leaves the world matrix";
    for (int i = 0; i < 51; ++i) {
        // Each level carries its own index as the x translation, so element 12 tells later which
        // level was read.
        CallVoid("d3d_transform_set_translation", {static_cast<double>(i), 0, 0});
        ASSERT_EQ(CallReal("d3d_transform_stack_push"), 1) << i;
    }
    EXPECT_EQ(CallReal("d3d_transform_stack_push"), 0) << "the 52nd";
    // Clears the x of 50 left by the loop, so the 50 read next can only have come from the stack.
    CallVoid("d3d_transform_set_identity");
    EXPECT_EQ(CallReal("d3d_transform_stack_top"), 1);
    // Level 50 is the 51st push, so the refused 52nd did not overwrite the top. Reading the top
    // does not remove it: the discard below drops 50, and the pop then brings back 49.
    EXPECT_EQ(Reals(CallBuiltin("matrix_get", {RValue_Real(2)}))[12], 50);
    EXPECT_EQ(CallReal("d3d_transform_stack_discard"), 1);
    EXPECT_EQ(CallReal("d3d_transform_stack_pop"), 1);
    EXPECT_EQ(Reals(CallBuiltin("matrix_get", {RValue_Real(2)}))[12], 49);
    // 49 matrices are still stored here (51 less one discarded and one popped), so the clear has
    // something to remove.
    CallVoid("d3d_transform_stack_clear");
    EXPECT_EQ(CallReal("d3d_transform_stack_empty"), 1);
}

TEST_F(D3DTest, FrustumOfTheOrthographicProjection) {
    CallVoid("d3d_set_projection_ortho", {0, 0, 640, 480, 0});
    EXPECT_TRUE(Graphics_Matrices.twoDProjection);
    CallVoid("frustum_build");
    // The planes: x >= 0 (left), x <= 640, y >= 0, y <= 480, and the near and far depths.
    const struct {
        double x, y, z, r, inside;
    } cases[] = {
        {320, 240, 0, 1, 1},      {-100, 240, 0, 1, 0},    {-0.25, 240, 0, 1, 1},
        {700, 240, 0, 1, 0},      {320, -50, 0, 1, 0},     {320, 600, 0, 1, 0},
        {320, 240, -20000, 1, 0}, {320, 240, 20000, 1, 0}, {-100, 240, 0, 150, 1},
    };
    // A sphere counts as inside as soon as it reaches the volume. At x = -0.25 with radius 1 it
    // crosses the left plane and passes; at x = -100 radius 1 fails but radius 150 passes.
    for (const auto& c : cases)
        EXPECT_EQ(CallReal("frustum_test_sphere", {c.x, c.y, c.z, c.r}), c.inside)
            << c.x << ", " << c.y << ", " << c.z << " r " << c.r;
    // Every plane is normalised.
    for (const float(&p)[4] : Frustum_Planes)
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-5);

    CallVoid("d3d_set_projection_perspective", {0, 0, 640, 480, 0});
    EXPECT_FALSE(Graphics_Matrices.twoDProjection);
    // Built again because the projection has changed; the tests below must use the planes of the
    // perspective view.
    CallVoid("frustum_build");
    EXPECT_EQ(CallReal("frustum_test_sphere", {320, 240, 0, 1}), 1);
    EXPECT_EQ(CallReal("frustum_test_sphere", {320, 240, -700, 1}), 0) << "behind the eye";
}

TEST_F(D3DTest, ModeDepthHiddenAndFogSwitches) {
    // Hidden-surface removal waits for 3-D mode.
    CallVoid("d3d_set_hidden", {1});
    EXPECT_EQ(RenderState_Get(kRSZEnable), 0u);
    EXPECT_EQ(CallReal("d3d_start"), 1);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 1u);
    EXPECT_TRUE(Graphics_Matrices.mode3D);

    // Depth: clamped in 3-D mode, kept by d3d_end, 0 when set outside 3-D mode.
    const struct {
        // The order of the rows matters: the last one leaves 123.5 as the depth, which the checks
        // around d3d_end rely on. 123.5 is exact as a float, so plain equality holds.
        double asked;
        float kept;
    } depths[] = {{20000, 16000}, {-20000, -16000}, {123.5, 123.5f}};
    for (const auto& d : depths) {
        CallVoid("d3d_set_depth", {d.asked});
        EXPECT_EQ(Graphics_Matrices.drawDepth, d.kept) << d.asked;
    }
    EXPECT_EQ(CallReal("d3d_end"), 1);
    EXPECT_EQ(Graphics_Matrices.drawDepth, 123.5f);
    EXPECT_EQ(RenderState_Get(kRSZEnable), 0u);
    CallVoid("d3d_set_depth", {20000});
    // Outside 3-D mode the request is not clamped to 16000 but replaced by 0, and the 123.5 kept
    // until now is lost.
    EXPECT_EQ(Graphics_Matrices.drawDepth, 0.0f);

    // Switches onto their render states.
    const struct {
        const char* name;
        double flag;
        int32_t state;
        uint32_t value;
    } switches[] = {
        {"d3d_set_culling", 1, kRSCullMode, 2},
        {"d3d_set_culling", 0.4, kRSCullMode, 0},
        {"d3d_set_shading", 0, kRSShadeMode, 1},
        {"d3d_set_shading", 0.5, kRSShadeMode, 2},
        {"d3d_set_lighting", 1, kRSLighting, 1},
        {"d3d_set_lighting", 0, kRSLighting, 0},
        {"d3d_set_zwriteenable", 0, kRSZWriteEnable, 0},
        {"d3d_set_zwriteenable", 1, kRSZWriteEnable, 1},
    };
    // A flag counts as on from one half: 0.4 turns culling off, while 0.5 already selects the
    // second shading value.
    for (const auto& s : switches) {
        CallVoid(s.name, {s.flag});
        EXPECT_EQ(RenderState_Get(s.state), s.value) << s.name << " " << s.flag;
    }

    // Fog start and end become signed 16-bit numbers.
    Graphics_GetDevice()->MutableCaps()->tableFog = true;
    CallVoid("d3d_set_fog", {1, 0x0000FF, 0, 40000});
    EXPECT_TRUE(Fog_Settings.enabled);
    // 40000 does not fit in a signed 16-bit number and wraps: 40000 - 65536 = -25536.
    EXPECT_EQ(Fog_Settings.end, -25536.0f);
    EXPECT_EQ(RenderState_Get(kRSFogEnable), 1u);
    // Script colours hold red in the lowest byte, while the render state wants it above green and
    // blue, with full alpha: 0x0000FF becomes 0xFFFF0000.
    EXPECT_EQ(RenderState_Get(kRSFogColour), 0xFFFF0000u);
    CallVoid("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 60, 1, 1, 1000});
    CallVoid("d3d_set_fog", {1, 0, 100.7, 500});
    // The render state stores the bits of a float in an integer, hence FloatOf. The start of 100.7
    // has lost its fraction.
    EXPECT_EQ(FloatOf(RenderState_Get(kRSFogStart)), 100.0f) << "distances after a perspective";
    CallVoid("d3d_set_projection_ortho", {0, 0, 640, 480, 0});
    CallVoid("d3d_set_fog", {1, 0, 100, 500});
    // After an orthographic projection the start is a fraction of the depth range instead of a
    // distance: (100 - 1) / (32000 - 1), about 0.0031. The fog is set again after each projection
    // change because the form of the value depends on the projection in force.
    EXPECT_FLOAT_EQ(FloatOf(RenderState_Get(kRSFogStart)), 99.0f / 31999.0f);
    CallVoid("d3d_set_fog", {0, 0, 100, 500});
    EXPECT_EQ(RenderState_Get(kRSFogEnable), 0u);
}

} // namespace
