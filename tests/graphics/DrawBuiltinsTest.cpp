// The draw-state and primitive built-ins, called through the registry as game code calls
// them: registration, how each family reads its arguments, and what reaches the device.
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Function/Function_Draw.h"
#include "Run/Run_Step.h"
#include "Path/Path_Main.h"

namespace {

using gfx::Primitive;

// Calls the drawing built-ins by name with script-style arguments and checks what comes out at the
// other end. Each test starts from an emptied registry filled by five registration functions,
// whose order fixes the indices. CallVoid and CallReal run a built-in; its effect is then read
// from the draw globals, the render states, the device log or the recorded draw calls. Only24,
// Only16 and Drawn flush the open batch and move the mark, so a check sees just the draws made
// since the previous one. Colours go in as 0xBBGGRR and reach the device as 0xAARRGGBB.
class DrawBuiltinsTest : public DrawTest {
  protected:
    // The base fixture runs first because it brings up the device and the draw state the built-ins
    // work on. Emptying the registry before filling it keeps leftover entries from shifting the
    // indices or raising the exact total that the registration test expects.
    void SetUp() override {
        DrawTest::SetUp();
        Function_FreeAll();
        InitDrawFunctions_DrawEvent();
        InitDrawFunctions_Colour();
        InitColourFunctions();
        InitDrawFunctions_State();
        InitDrawFunctions_Primitives();
    }
    // Paths and Run_DrawEnabled are not part of what ResetDrawState restores, so they are put back
    // here. DrawEventSwitch begins by expecting the switch on, and PathsDrawThroughTheBuilder
    // needs path 3 not to exist.
    void TearDown() override {
        Function_FreeAll();
        Path_FreeAll();
        Run_DrawEnabled = true;
        DrawTest::TearDown();
    }
};

TEST_F(DrawBuiltinsTest, RegisteredInOrderWithTheirCounts) {
    const struct {
        const char* name;
        int argCount;
    } order[] = {
        {"draw_enable_drawevent", 1},
        {"draw_set_color", 1},
        {"draw_set_colour", 1},
        {"draw_set_alpha", 1},
        {"draw_get_color", 0},
        {"draw_get_colour", 0},
        {"draw_get_alpha", 0},
        {"make_color", 3},
        {"merge_colour", 3},
        {"draw_set_blend_mode", 1},
        {"draw_set_blend_mode_ext", 2},
        {"draw_set_color_write_enable", 4},
        {"draw_set_colour_write_enable", 4},
        {"draw_set_alpha_test", 1},
        {"draw_set_alpha_test_ref_value", 1},
        {"draw_get_alpha_test", 0},
        {"draw_get_alpha_test_ref_value", 0},
        {"draw_clear", 1},
        {"draw_clear_alpha", 2},
        {"draw_point", 2},
        {"draw_line", 4},
        {"draw_line_width", 5},
        {"draw_rectangle", 5},
        {"draw_roundrect", 5},
        {"draw_roundrect_ext", 7},
        {"draw_triangle", 7},
        {"draw_circle", 4},
        {"draw_ellipse", 5},
        {"draw_arrow", 5},
        {"draw_button", 5},
        {"draw_healthbar", 11},
        {"draw_path", 4},
        {"draw_point_color", 3},
        {"draw_point_colour", 3},
        {"draw_line_color", 6},
        {"draw_line_colour", 6},
        {"draw_line_width_color", 7},
        {"draw_line_width_colour", 7},
        {"draw_rectangle_color", 9},
        {"draw_rectangle_colour", 9},
        {"draw_roundrect_color", 7},
        {"draw_roundrect_colour", 7},
        {"draw_roundrect_color_ext", 9},
        {"draw_roundrect_colour_ext", 9},
        {"draw_triangle_color", 10},
        {"draw_triangle_colour", 10},
        {"draw_circle_color", 6},
        {"draw_circle_colour", 6},
        {"draw_ellipse_color", 7},
        {"draw_ellipse_colour", 7},
        {"draw_set_circle_precision", 1},
        {"draw_primitive_begin", 1},
        {"draw_primitive_begin_texture", 2},
        {"draw_primitive_end", 0},
        {"draw_vertex", 2},
        {"draw_vertex_color", 4},
        {"draw_vertex_colour", 4},
        {"draw_vertex_texture", 4},
        {"draw_vertex_texture_color", 6},
        {"draw_vertex_texture_colour", 6},
    };
    // One below the first index, so that an entry at index 0 passes the strict comparison.
    int last = -1;
    for (const auto& e : order) {
        BuiltinInfo info = FindBuiltin(e.name);
        // Strictly rising, but gaps are allowed: the table names 60 of the 78 entries, and the 18
        // it passes over belong to the block of 20 colour functions.
        EXPECT_GT(info.index, last) << e.name;
        EXPECT_EQ(info.argCount, e.argCount) << e.name;
        last = info.index;
    }
    // One term for each registration call in SetUp, in the same order. A built-in added to one of
    // those groups has to raise its term here.
    EXPECT_EQ(Function_Count(), 1 + 6 + 20 + 10 + 41);
    // The rising order above would accept a gap between the two spellings; this pins them next to
    // each other.
    EXPECT_EQ(FindBuiltin("draw_set_colour").index, FindBuiltin("draw_set_color").index + 1);
    // Every color spelling names the routine of its colour spelling.
    for (int i = 0; i < Function_Count(); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int count = 0;
        bool flag = false;
        // Fills the four locals for entry i; the flag is fetched because the call hands it over,
        // but it is not compared.
        Function_GetInfo(i, &name, &routine, &count, &flag);
        std::string spelling = name;
        size_t at = spelling.find("colour");
        if (at == std::string::npos) continue;
        // 6 is the length of "colour", so draw_set_colour becomes draw_set_color. The lookup then
        // has to find a twin with the same routine and argument count, which catches a pair where
        // just one spelling was changed.
        spelling.replace(at, 6, "color");
        BuiltinInfo other = FindBuiltin(spelling.c_str());
        EXPECT_EQ(other.routine, routine) << name;
        EXPECT_EQ(other.argCount, count) << name;
    }
}

TEST_F(DrawBuiltinsTest, ColourAndAlphaReadBack) {
    CallVoid("draw_set_colour", {255}); // c_red
    CallVoid("draw_set_alpha", {0.5});
    // Draw_GetColour itself returns the alpha in the top byte, here 0x7F; the built-in has to
    // strip it, or a script would not read back the 255 it set.
    EXPECT_EQ(CallReal("draw_get_colour"), 255) << "no alpha bits";
    EXPECT_EQ(CallReal("draw_get_color"), 255);
    // 0.5 * 255 = 127.5 is stored as 127, so 0.498 comes back rather than 0.5. The expected value
    // is divided as float and then widened, because a division in double would differ in the last
    // digits.
    EXPECT_DOUBLE_EQ(CallReal("draw_get_alpha"), static_cast<double>(127.0f / 255.0f));
    // Alpha 127 is 0x7F, and red has moved from the low byte of the game colour to bits 16 to 23
    // of the device word.
    EXPECT_EQ(DrawColour, 0x7FFF0000u);
    CallVoid("draw_set_color", {0x123456 + 0.9}); // colours are truncated
    EXPECT_EQ(CallReal("draw_get_colour"), 0x123456);
    CallVoid("draw_set_alpha", {7});
    // 7 is clamped to 1 before it is scaled, which gives 255.
    EXPECT_EQ(DrawAlpha, 255u);
    // Too few arguments: nothing changes and no result is set.
    EXPECT_EQ(CallBuiltin("draw_set_colour").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(CallReal("draw_get_colour"), 0x123456);
}

TEST_F(DrawBuiltinsTest, BlendingWriteMaskAndAlphaTest) {
    CallVoid("draw_set_blend_mode", {1});
    EXPECT_EQ(RenderState_Get(kRSDestBlend), 2u) << "additive: destination one";
    CallVoid("draw_set_blend_mode_ext", {3, 4});
    EXPECT_EQ(RenderState_Get(kRSSrcBlend), 3u);
    EXPECT_EQ(RenderState_Get(kRSDestBlend), 4u);
    CallVoid("draw_set_colour_write_enable", {1, 0, 0.6, 0.4});
    // The four flags are read as booleans, so 0.6 counts as on and 0.4 as off. That leaves the
    // first channel (bit 1) and the third (bit 4); the mask of 15 keeps other bits of the state
    // out of the comparison.
    EXPECT_EQ(RenderState_Get(kRSColourWriteEnable) & 15, 1u | 4u);
    CallVoid("draw_set_alpha_test", {1});
    EXPECT_EQ(CallReal("draw_get_alpha_test"), 1);
    CallVoid("draw_set_alpha_test", {0.4});
    // Starts from the enabled state set above, so reading 0 shows that 0.4 switched the test off
    // and was not just ignored.
    EXPECT_EQ(CallReal("draw_get_alpha_test"), 0);
    CallVoid("draw_set_alpha_test_ref_value", {40.7});
    // The reference value is truncated, not rounded: 40.7 is kept as 40.
    EXPECT_EQ(CallReal("draw_get_alpha_test_ref_value"), 40);
}

TEST_F(DrawBuiltinsTest, ClearIsOpaqueUnlessGivenAnAlpha) {
    CallVoid("draw_clear", {0}); // c_black
    // The colour argument has no alpha byte, so the 0xFF on top is supplied by the built-in.
    EXPECT_EQ(Log().back(), "Clear 7 0xFF000000 1 0");
    CallVoid("draw_clear_alpha", {0, 0});
    EXPECT_EQ(Log().back(), "Clear 7 0x00000000 1 0");
    CallVoid("draw_clear_alpha", {0xFF0000, 0.5}); // blue
    // The blue byte moves from the top of the game colour to the bottom of the device word, and
    // 0.5 becomes 0x7F.
    EXPECT_EQ(Log().back(), "Clear 7 0x7F0000FF 1 0");
}

TEST_F(DrawBuiltinsTest, DrawEventSwitch) {
    EXPECT_TRUE(Run_DrawEnabled);
    CallVoid("draw_enable_drawevent", {0});
    EXPECT_FALSE(Run_DrawEnabled);
    CallVoid("draw_enable_drawevent", {1});
    EXPECT_TRUE(Run_DrawEnabled);
}

TEST_F(DrawBuiltinsTest, OutlineFlagsAreBooleansOrPositiveReals) {
    // Read as a boolean: 0.4 is false, so the rectangle is filled.
    CallVoid("draw_rectangle", {0, 0, 10, 10, 0.4});
    // Six vertices are the two triangles of the fill. Reading them also moves the mark, so the
    // next rectangle is counted by itself.
    EXPECT_EQ(Only24(Primitive::TriangleList).size(), 6u);
    CallVoid("draw_rectangle", {0, 0, 10, 10, 0.6});
    // The outline is two draw calls, which is why Drawn is used here: Only24 expects exactly one.
    EXPECT_EQ(Drawn().size(), 2u) << "outline strip and corner points";
    // Read as a real above 0: 0.4 is an outline.
    CallVoid("draw_triangle", {0, 0, 10, 0, 0, 10, 0.4});
    // Three corners plus the first one again, which closes the strip.
    EXPECT_EQ(Only24(Primitive::LineStrip).size(), 4u);
    CallVoid("draw_triangle", {0, 0, 10, 0, 0, 10, 0});
    EXPECT_EQ(Only24(Primitive::TriangleList).size(), 3u);
    // The two forms of this shape read the same 0.4 differently: draw_roundrect_ext takes it as an
    // outline, while draw_roundrect_colour_ext takes it as false and fills.
    CallVoid("draw_roundrect_ext", {0, 0, 10, 10, 4, 4, 0.4});
    Only24(Primitive::LineStrip);
    CallVoid("draw_roundrect_colour_ext", {0, 0, 10, 10, 4, 4, 255, 255, 0.4});
    Only24(Primitive::TriangleFan);
    // Circles and ellipses read the flag as a boolean, so 0.4 fills. They use the 16-byte vertex
    // without texture coordinates, hence Only16.
    CallVoid("draw_circle", {5, 5, 3, 0.4});
    Only16(Primitive::TriangleList);
    CallVoid("draw_ellipse_color", {0, 0, 6, 6, 255, 255, 1});
    Only16(Primitive::LineStrip);
}

TEST_F(DrawBuiltinsTest, RoundRectHasCornerRadiiOfTen) {
    // Both forms have to give the same geometry; they differ in the two colours placed before the
    // outline flag.
    for (const char* name : {"draw_roundrect", "draw_roundrect_colour"}) {
        if (std::string(name) == "draw_roundrect")
            CallVoid(name, {0, 0, 40, 20, 0});
        else
            CallVoid(name, {0, 0, 40, 20, 0xFFFFFF, 0xFFFFFF, 0});
        std::vector<PrimitiveVertex> v = Only24(Primitive::TriangleFan);
        // Precision 24 gives six segments a quarter, so seven points an arc: 4 * 7 = 28, plus the
        // centre in front and the closing point at the end.
        ASSERT_EQ(v.size(), 30u) << name;
        // The first arc starts on the right side, at the height of its corner centre: a
        // quarter ellipse of radius 5 on each axis.
        const float X1 = 1, X2 = 41.01f, Y1 = 1, Y2 = 21.01f;
        // v[0] is the centre of the fan, so the ring starts at v[1]. 41.01 is the far edge 40
        // moved by one pixel and lifted by 0.01.
        EXPECT_NEAR(v[1].x, X2, 1e-4f) << name;
        // Worked out: 11.005 + 10.005 - 5 = 16.01, which is the bottom edge 21.01 less the
        // corner's half height of 5.
        EXPECT_NEAR(v[1].y, (Y1 + Y2) / 2 + (Y2 - Y1) / 2 - 5, 1e-4f) << name;
        // The arc ends (a quarter turn) on the bottom side, 5 left of the first point.
        EXPECT_NEAR(v[7].x, X2 - 5, 1e-4f) << name;
        EXPECT_NEAR(v[7].y, Y2, 1e-4f) << name;
        // The next arc repeats that angle around the bottom-left corner centre and ends
        // on the left side.
        EXPECT_NEAR(v[8].x, X1 + 5, 1e-4f) << name;
        EXPECT_NEAR(v[8].y, Y2, 1e-4f) << name;
        EXPECT_NEAR(v[14].x, X1, 1e-4f) << name;
    }
}

TEST_F(DrawBuiltinsTest, PrimitivesReadTheirArguments) {
    CallVoid("draw_set_alpha", {0.5});
    CallVoid("draw_point_colour", {2.9, 3, 0xFF00 + 0.7});
    // Coordinates keep their fraction (2.9 + 1 = 3.9) while the colour is truncated to 0xFF00. The
    // alpha set at the start applies to explicit colours too.
    ExpectVertices(Only16(Primitive::PointList), {{3.9f, 4, 0x7F00FF00u}});
    CallVoid("draw_line_width_color", {0, 0, 10, 0, 2, 255, 0xFF0000});
    std::vector<DrawV16> quad = Only16(Primitive::TriangleFan);
    ASSERT_EQ(quad.size(), 4u);
    // The quad runs first end, second end, second end, first end, so vertices 0 and 1 carry the
    // two different colours.
    EXPECT_EQ(quad[0].colour, 0x7FFF0000u);
    EXPECT_EQ(quad[1].colour, 0x7F0000FFu);
    CallVoid("draw_rectangle_color", {0, 0, 9, 9, 255, 255, 255, 255, 0});
    // 9 + 1 = 10 is a whole number and is therefore lifted to 10.01.
    EXPECT_FLOAT_EQ(Only24(Primitive::TriangleFan)[1].x, 10.01f);
    CallVoid("draw_arrow", {0, 0, 10, 0, 20});
    // Shaft and head use different primitive types and vertex sizes, so they cannot share a batch.
    EXPECT_EQ(Drawn().size(), 2u);
    CallVoid("draw_button", {0, 0, 10, 10, 1});
    EXPECT_EQ(Only24(Primitive::TriangleList).size(), 12u);
    CallVoid("draw_set_circle_precision", {25.9});
    // 25.9 is truncated to 25 and then taken down to a multiple of four.
    EXPECT_EQ(CirclePrecision, 24);
    CallVoid("draw_circle_colour", {0, 0, 4, 255, 0xFF0000, 0});
    std::vector<DrawV16> fan = Only16(Primitive::TriangleList);
    // 24 segments, each a separate triangle of three vertices.
    ASSERT_EQ(fan.size(), 72u);
    EXPECT_EQ(fan[0].colour, 0x7FFF0000u) << "first colour at the centre";
    EXPECT_EQ(fan[1].colour, 0x7F0000FFu);
    // A short argument list draws nothing.
    CallVoid("draw_line", {0, 0, 10});
    CallVoid("draw_healthbar", {0, 0, 10, 10, 50, 0, 255, 0xFF00, 0, 1});
    // draw_line got three of its four arguments and draw_healthbar ten of its eleven.
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawBuiltinsTest, HealthbarMiddleColourIsTheMergedHalf) {
    const double mincol = 0x0000FF, maxcol = 0x00FF00;
    // The last three arguments are direction 0, no background and a border, so one bar with its
    // outline is left.
    CallVoid("draw_healthbar", {0, 0, 100, 10, 25, 0, mincol, maxcol, 0, 0, 1});
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 2u) << "bar fill and its border";
    std::vector<PrimitiveVertex> bar = Vertices<PrimitiveVertex>(draws[0]);
    ASSERT_EQ(bar.size(), 5u);
    const uint32_t mid = Colour_Merge(0x0000FF, 0x00FF00, 0.5f);
    // Halfway in each channel is 127.5, which the merge takes up to 128, or 0x80.
    EXPECT_EQ(mid, 0x008080u);
    // An amount of 25 lies halfway between the lowest colour at 0 and the middle colour at 50,
    // hence the second mix by 0.5.
    EXPECT_EQ(bar[0].colour, ConvertColourAlpha(Colour_Blend(0x0000FF, mid, 0.5f), 255));
    // A quarter of the 100 wide bar is 25, plus the pixel offset and the lift of 0.01.
    EXPECT_NEAR(bar[1].x, 26.01f, 1e-4f);
    EXPECT_EQ(draws[1].type, Primitive::LineStrip);
}

TEST_F(DrawBuiltinsTest, PathsDrawThroughTheBuilder) {
    CallVoid("draw_path", {3, 0, 0, 1});
    EXPECT_NE(LastError().find("Trying to drawn non-existing path."), std::string::npos);
    EXPECT_EQ(LastError().find("FATAL"), std::string::npos);
    EXPECT_TRUE(Drawn().empty());
    // Dropped here so that the check for no error at the end speaks for the valid draws alone.
    ClearErrors();

    const int32_t index = Path_Add();
    CPath* path = Path_Data(index);
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(10, 10, 100);
    path->AddPoint(18, 10, 100);
    // Relative: the start point moves to (100, 50).
    CallVoid("draw_path", {static_cast<double>(index), 100, 50, 0});
    std::vector<PrimitiveVertex> v = Only24(Primitive::LineStrip);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0].x, 100);
    // The 8 units between the two points survive the move: 100 + 8.
    EXPECT_FLOAT_EQ(v[2].x, 108);
    // Absolute: at its own coordinates.
    CallVoid("draw_path", {static_cast<double>(index), 100, 50, 1});
    v = Only24(Primitive::LineStrip);
    ASSERT_EQ(v.size(), 3u);
    // The position (100, 50) passed in has no effect when the absolute flag is set.
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_TRUE(LastError().empty());
}

TEST_F(DrawBuiltinsTest, ScriptPrimitivesWithAPageEntryTexture) {
    const int32_t page = Texture_CreateEmpty(128, 128, false);
    TPageEntry frame{};
    // On the 128 x 128 page this area runs from 32 to 48 across and from 64 to 96 down, so u spans
    // 0.25 to 0.375 and v spans 0.5 to 0.75.
    frame.sourceX = 32, frame.sourceY = 64, frame.sourceWidth = 16, frame.sourceHeight = 32;
    frame.targetWidth = 16, frame.targetHeight = 32;
    frame.textureId = static_cast<int16_t>(page);
    // The handle as the get_texture built-ins hand it over: a pointer-kind value.
    RValue handle = RValue_OfKind(VALUE_PTR, TextureHandle_OfPageEntry(&frame));
    // CallBuiltin is used because one argument is a ready-made RValue, not a plain number. Kind 6
    // is the triangle fan checked below.
    CallBuiltin("draw_primitive_begin_texture", {RValue_Real(6), handle});
    CallVoid("draw_vertex_texture", {0, 0, 0, 0});
    CallVoid("draw_vertex_texture_colour", {16, 0, 1, 0, 255, 0.5});
    CallVoid("draw_vertex_texture", {16, 32, 1, 1});
    CallVoid("draw_primitive_end");
    std::vector<PrimitiveVertex> v = Only24(Primitive::TriangleFan);
    ASSERT_EQ(v.size(), 3u);
    // Texture coordinates 0 and 1 given by the script land on the edges of the frame's area, not
    // on those of the page.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[2].u, 0.375f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
    EXPECT_EQ(v[1].colour, 0x7FFF0000u);
    // The handle was made from the address of a local, so it is given up before the frame goes out
    // of scope.
    TextureHandle_ForgetPageEntry(&frame);

    // Untextured: the vertex forms take their own alpha; beyond 1001 vertices are ignored.
    CallVoid("draw_primitive_begin", {2});
    for (int i = 0; i < 1100; ++i)
        CallVoid("draw_vertex_colour", {static_cast<double>(i), 0, 255, 1});
    EXPECT_EQ(PrimitiveCount, 1001);
    CallVoid("draw_primitive_end");
    // 1001 vertices were kept; the odd last one has no partner.
    EXPECT_EQ(Only24(Primitive::LineList).size(), 1000u) << "whole lines only";
    // A triangle list of two vertices draws nothing.
    CallVoid("draw_primitive_begin", {4});
    CallVoid("draw_vertex", {0, 0});
    CallVoid("draw_vertex", {1, 1});
    CallVoid("draw_primitive_end");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawBuiltinsTest, IllegalPrimitiveTextureIsFatal) {
    CallVoid("draw_primitive_begin_texture", {4, 12345});
    // A plain number that names no texture is an error that stops the game, unlike the missing
    // path above, whose message is not fatal.
    EXPECT_NE(LastError().find("FATAL"), std::string::npos);
    EXPECT_NE(LastError().find("Illegal texture supplied."), std::string::npos);
    ClearErrors();
    CallVoid("draw_primitive_begin_texture", {4, -1});
    EXPECT_TRUE(LastError().empty()) << "-1 is no texture";
    // The value is kept as it stands, and it is also what ResetDrawState uses for an untextured
    // list.
    EXPECT_EQ(PrimitiveTexture, -1);
}

} // namespace
