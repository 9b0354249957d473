// The waterfall: the texture offset's cycle, the simple setting's scrolling strips, and the
// full setting's textured quad over the waterfall's box, on a texture of the sprite's own.
#include "TerrainGame.h"

#include "Code/Code_Function.h"

#include <algorithm>
#include <cmath>

using namespace vtl;

namespace {

const Var position("position");

using Waterfall = TerrainGame;

constexpr double kWhite = 16777215;

TEST_F(Waterfall, TheTextureOffsetRunsAFiftyTwoFrameCycle) {
    PlaceAt(oWaterfall, 40, 20);
    ASSERT_TRUE(Boot());
    CInstance* fall = h.Instances(oWaterfall).at(0);
    EXPECT_EQ(sprite_index(fall).Real(), waterfall1_spr);
    EXPECT_NEAR(image_alpha(fall).Real(), 0.65, 1e-6);
    EXPECT_EQ(position(fall).Real(), 0);
    // The second pass goes on without a reset. Its first value is 5/256 again and not 1 + 5/256,
    // so the 1 of frame 52 counts as a new 0.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 1; k <= 52; ++k) {
            h.Step();
            // 5/256 per frame up to 255/256, then 1 (the approach stops there), then round again.
            ASSERT_NEAR(position(fall).Real(), std::min(1.0, k * 5 / 256.0), 1e-12)
                << "pass " << pass << " frame " << k;
        }
}

struct StripCase {
    float yscale;
    // A part of a row counts as a whole one: a scale of 0.9 gives 1 row and 2.5 gives 3.
    size_t rows;
};
class WaterfallStrips : public Waterfall, public ::testing::WithParamInterface<StripCase> {};

TEST_P(WaterfallStrips, TheSimpleSettingDrawsTwoStripsPerRowMovingTwoPixels) {
    const StripCase& c = GetParam();
    graphics = 3;
    PlaceAt(oWaterfall, 40, 20, 0.5, c.yscale);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_sprite_ext"});
    std::vector<double> shifts;
    for (int frame = 0; frame < 18; ++frame) {
        BuiltinCalls().clear();
        h.Step();
        const auto strips = CallsTo("draw_sprite_ext");
        ASSERT_EQ(strips.size(), 2 * c.rows);
        // The shift is read from the first strip and the other rows are then held to it: all rows
        // move together, 32 pixels apart.
        const double shift = strips[0].args[3] - 20;
        shifts.push_back(shift);
        for (size_t i = 0; i < c.rows; ++i) {
            const double top = 20 + 32 * static_cast<double>(i) + shift;
            // The width scale of 0.5 is passed on, while the height goes into the number of rows
            // and the strip keeps a vertical scale of 1. The second strip of a row lies 8 pixels
            // above the first; its y is the one thing checked.
            EXPECT_EQ(strips[2 * i].args, (std::vector<double>{waterfall1_spr, 0, 40, top, 0.5, 1,
                                                               0, kWhite, 0.65f * 0.25}));
            EXPECT_EQ(strips[2 * i + 1].args[3], top - 8);
        }
    }
    // A cycle of 17 frames: 2 to 32, then 0.
    EXPECT_EQ(shifts, (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                                           32, 0, 2}));
}

INSTANTIATE_TEST_SUITE_P(Heights, WaterfallStrips,
                         ::testing::Values(StripCase{4, 4}, StripCase{0.9f, 1},
                                           StripCase{2.5f, 3}));

TEST_F(Waterfall, TheFullSettingScrollsOneQuadOverItsBox) {
    PlaceAt(oWaterfall, 40, 20, 1, 2);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"texture_set_repeat", "draw_set_colour", "sprite_get_texture",
                   "draw_primitive_begin_texture", "draw_vertex_texture_colour",
                   "draw_primitive_end", "draw_set_alpha"});
    // 52 frames make the cycle; frame 53 is the first of the next one and must be back at 5/256.
    for (int frame = 1; frame <= 53; ++frame) {
        BuiltinCalls().clear();
        h.Step();
        const double v = frame == 53 ? 5 / 256.0 : std::min(1.0, frame * 5 / 256.0);
        std::vector<std::string> names;
        for (const BuiltinCall& call : BuiltinCalls())
            names.push_back(call.name);
        // The order matters: texture repeat goes on before the vertices, and after the primitive
        // repeat goes back to 0 and alpha to 1, so later draws don't inherit them.
        ASSERT_EQ(names, (std::vector<std::string>{
                             "texture_set_repeat", "draw_set_colour", "sprite_get_texture",
                             "draw_primitive_begin_texture", "draw_vertex_texture_colour",
                             "draw_vertex_texture_colour", "draw_vertex_texture_colour",
                             "draw_vertex_texture_colour", "draw_primitive_end",
                             "texture_set_repeat", "draw_set_alpha"}));
        const auto& calls = BuiltinCalls();
        EXPECT_EQ(calls[0].args, std::vector<double>{1});
        EXPECT_EQ(calls[1].args, std::vector<double>{kWhite});
        EXPECT_EQ(calls[2].args, (std::vector<double>{waterfall1_spr, 0}));
        EXPECT_EQ(calls[3].args.at(0), 6); // a triangle fan
        const double alpha = 0.65f;
        // The texture's v runs one whole unit from top to bottom, so the box shows one image
        // height, moved down by v. In frame 1 v is about 0.0195: the top edge samples -0.0195,
        // which needs the repeat, and the bottom 0.9805. At v = 1 the picture equals the one at 0,
        // so the cycle restarts without a jump.
        const std::vector<std::vector<double>> corners = {{40, 20, 0, -v, kWhite, alpha},
                                                          {71, 20, 1, -v, kWhite, alpha},
                                                          {71, 84, 1, 1 - v, kWhite, alpha},
                                                          {40, 84, 0, 1 - v, kWhite, alpha}};
        for (size_t k = 0; k < 4; ++k) {
            ASSERT_EQ(calls[4 + k].args.size(), 6u);
            for (size_t a = 0; a < 6; ++a)
                EXPECT_NEAR(calls[4 + k].args[a], corners[k][a], 1e-12)
                    << "frame " << frame << " corner " << k;
        }
        EXPECT_EQ(calls[9].args, std::vector<double>{0});
        EXPECT_EQ(calls[10].args, std::vector<double>{1});
    }
}

// Repeat wraps at the edges of the whole texture. If the sprite shared its page, a coordinate of
// -0.0195 would show whatever lies there instead of the sprite's own lower edge, so its image must
// cover 0 to 1 both ways.
TEST_F(Waterfall, ItsSpriteFillsATextureOfItsOwn) {
    ASSERT_TRUE(Boot());
    // The sprite's texture coordinates: left, top, right, bottom of its image on its page.
    auto uvs = [](int32_t sprite) {
        int id = -1;
        // EXPECT and not ASSERT: gtest's ASSERT macros leave with a bare return, which a lambda
        // returning a vector can't do.
        EXPECT_TRUE(Function_Find("sprite_get_uvs", &id));
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(id, &name, &routine, &argCount, &flag);
        RValue args[2] = {RValue_Real(sprite), RValue_Real(0)};
        RValue result = RValue_Undefined();
        routine(result, nullptr, nullptr, 2, args);
        // The list is built before the result is released, and the four edges are then read from
        // the list alone.
        const Value list(result);
        RValue_Release(result);
        return std::vector<double>{list.Get(0).Real(), list.Get(1).Real(), list.Get(2).Real(),
                                   list.Get(3).Real()};
    };
    EXPECT_EQ(uvs(waterfall1_spr), (std::vector<double>{0, 0, 1, 1}));
    // A sprite on a shared page covers only part of it.
    const auto shared = uvs(sDebugWaterfall);
    // A width below 1 is enough to show that this sprite does not fill its page.
    EXPECT_LT(shared[2] - shared[0], 1.0);
}

} // namespace
