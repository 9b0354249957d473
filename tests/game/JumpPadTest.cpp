// The jump pad: the launch it gives the player, its cool-down, its elastic bounce as drawn,
// the sprite origin it moves, and its palette from the lighting controller.
#include "TerrainGame.h"

#include <algorithm>
#include <cmath>

using namespace vtl;

namespace {

const Var delay("delay"), timer("timer"), current_pal("current_pal"), my_shader("my_shader"),
    y_vel("y_vel"), djump("djump"), jump_buffer("jump_buffer"), type("type");

// The wide pad's instance creation code: its sprite, with the origin at its bottom middle.
void WidePad(CInstance* self, CInstance* other) {
    TerrainGame::sprite_index(self) = sJumpPad2;
    sprite_set_offset(self, other, sJumpPad2, 16, 16);
}

class JumpPad : public TerrainGame {
  protected:
    void SetUp() override {
        palettes = true;
        TerrainGame::SetUp();
        // The player stand-in: jump state the pad must clear, and it stays where it is.
        h.AddCode(game, "vtl_Object_oPlayer_Create_0", [](CInstance* self, CInstance*) {
            y_vel(self) = 0;
            djump(self) = 1;
            jump_buffer(self) = 6;
        });
        h.AddCode(game, "vtl_Object_oPlayer_Step_1", [](CInstance*, CInstance*) {});
        h.AddCode(game, "vtl_Object_oPlayer_Draw_0", [](CInstance*, CInstance*) {});
    }
    // The launches (frames at which sndJumpboost played) over `frames` frames; after each
    // frame the player's jump state is set back.
    std::vector<int> Launches(int frames) {
        std::vector<int> at;
        for (int frame = 1; frame <= frames; ++frame) {
            const size_t before = SoundsPlayed().size();
            h.Step();
            if (SoundsPlayed().size() > before) {
                at.push_back(frame);
                EXPECT_EQ(SoundsPlayed().back(), sndJumpboost);
            }
            for (CInstance* player : h.Instances(oPlayer)) {
                y_vel(player) = 0;
                djump(player) = 1;
                jump_buffer(player) = 6;
            }
        }
        return at;
    }
    // Scales of the pad's draws recorded since the last clear: {xscale, yscale} each.
    static std::vector<std::pair<double, double>> DrawnScales() {
        std::vector<std::pair<double, double>> scales;
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            scales.push_back({call.args.at(4), call.args.at(5)});
        return scales;
    }
    // The elastic curve with k = -3 and f = 3 from `from` to 1 at time t.
    static double Elastic(double from, double t) {
        const double curve =
            (std::exp(-3 * t) * std::cos(2 * M_PI * 3 * t) - 1) / (std::exp(-3.0) - 1);
        return from + (1 - from) * curve;
    }
};

struct LaunchCase {
    bool wide;
    double launch;
};
class JumpPadLaunch : public JumpPad, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(JumpPadLaunch, LaunchesAPlayerItTouchesAndClearsItsJumpState) {
    const LaunchCase& c = GetParam();
    PlaceAt(oJumpPad, 64, 200, 1, 1, c.wide ? Hook(WidePad) : Hook());
    PlaceAt(oPlayer, 72, 216);
    ASSERT_TRUE(Boot());
    CInstance* pad = h.Instances(oJumpPad).at(0);
    CInstance* player = h.Instances(oPlayer).at(0);
    EXPECT_EQ(delay(pad).Real(), 0);
    h.Step();
    EXPECT_EQ(y_vel(player).Real(), c.launch);
    EXPECT_EQ(djump(player).Real(), 0);
    EXPECT_EQ(jump_buffer(player).Real(), 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndJumpboost});
    EXPECT_EQ(delay(pad).Real(), 20);
    EXPECT_EQ(timer(pad).Real(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pads, JumpPadLaunch,
                         ::testing::Values(LaunchCase{false, -4.75}, LaunchCase{true, -8}));

TEST_F(JumpPad, APlayerStandingOnItIsLaunchedEveryTwentyFrames) {
    PlaceAt(oJumpPad, 64, 200);
    PlaceAt(oPlayer, 72, 216);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Launches(70), (std::vector<int>{1, 21, 41, 61}));
}

TEST_F(JumpPad, APlayerAwayFromItIsNotLaunched) {
    PlaceAt(oJumpPad, 64, 200);
    PlaceAt(oPlayer, 120, 216);
    ASSERT_TRUE(Boot());
    EXPECT_TRUE(Launches(30).empty());
    EXPECT_EQ(y_vel(h.Instances(oPlayer).at(0)).Real(), 0);
}

TEST_F(JumpPad, CreateMovesTheSharedOriginAndEachPadKeepsItsPlace) {
    PlaceAt(oJumpPad, 64, 200);
    PlaceAt(oJumpPad, 160, 96);
    ASSERT_TRUE(Boot());
    const auto pads = h.Instances(oJumpPad);
    ASSERT_EQ(pads.size(), 2u);
    std::vector<std::vector<double>> got;
    for (CInstance* pad : pads)
        got.push_back({x(pad).Real(), y(pad).Real(), bbox_left(pad).Real(), bbox_top(pad).Real(),
                       bbox_right(pad).Real(), bbox_bottom(pad).Real()});
    std::sort(got.begin(), got.end());
    // Each pad's box is the cell where it was placed: the origin (8, 16) and the move agree.
    EXPECT_EQ(got, (std::vector<std::vector<double>>{{72, 216, 64, 200, 79, 215},
                                                     {168, 112, 160, 96, 175, 111}}));
    for (CInstance* pad : pads)
        EXPECT_EQ(my_shader(pad).Real(), shd_color_swapper_22);
}

TEST_F(JumpPad, BouncesElasticallyAfterALaunchAndRestsSlightlyNarrow) {
    PlaceAt(oJumpPad, 64, 200);
    PlaceAt(oPlayer, 72, 216);
    ASSERT_TRUE(Boot());
    CInstance* pad = h.Instances(oJumpPad).at(0);
    CInstance* player = h.Instances(oPlayer).at(0);
    WatchBuiltins({"draw_sprite_ext"});
    // The launch comes in the collision stage, after the step: that frame still shows the
    // pad at rest, 0.948 wide and 1.0 high.
    h.Step();
    ASSERT_EQ(timer(pad).Real(), 0);
    auto scales = DrawnScales();
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_NEAR(scales[0].first, 0.9476, 1e-4);
    EXPECT_EQ(scales[0].second, 1.0);
    // The player leaves; each later frame draws the curve from 2 x 0.2 back to 1 x 1.
    x(player) = 300;
    double t = 0;
    for (int k = 1; k <= 19; ++k) {
        BuiltinCalls().clear();
        h.Step();
        t += 0.05;
        scales = DrawnScales();
        ASSERT_EQ(scales.size(), 1u);
        EXPECT_NEAR(scales[0].first, Elastic(2, t), 1e-5) << "frame " << k;
        const double tenths = Elastic(0.2, t) * 10;
        // The scale is held in single precision; near a whole tenth the floor could go
        // either way, so only clear cases are compared.
        if (std::fabs(tenths - std::round(tenths)) > 1e-3) {
            EXPECT_FLOAT_EQ(scales[0].second, std::floor(tenths) / 10) << "frame " << k;
        }
    }
    // A step that brings the timer to 0 gives the launch shape itself.
    timer(pad) = -0.05;
    BuiltinCalls().clear();
    h.Step();
    scales = DrawnScales();
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_FLOAT_EQ(scales[0].first, 2);
    EXPECT_FLOAT_EQ(scales[0].second, 0.2);
    // From timer 100 on it rests again.
    timer(pad) = 100;
    BuiltinCalls().clear();
    h.Step();
    scales = DrawnScales();
    EXPECT_NEAR(scales.at(0).first, 0.9476, 1e-4);
    EXPECT_EQ(scales.at(0).second, 1.0);
    const BuiltinCall drawn = CallsTo("draw_sprite_ext").at(0);
    EXPECT_EQ(drawn.args.at(0), sJumpPad1);
    EXPECT_EQ(drawn.args.at(2), 72);
    EXPECT_EQ(drawn.args.at(3), 216);
    EXPECT_EQ(drawn.args.at(6), 0);
    EXPECT_EQ(drawn.args.at(8), 1);
}

struct PaletteCase {
    bool controller;
    double type;
    double palette;
};
class JumpPadPalette : public JumpPad, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(JumpPadPalette, DrawsInTheLightingControllersPaletteWhenThereIsOne) {
    const PaletteCase& c = GetParam();
    PlaceAt(oJumpPad, 64, 200);
    if (c.controller)
        PlaceAt(oLightingController, 0, 0, 1, 1,
                [c](CInstance* self, CInstance*) { type(self) = c.type; });
    ASSERT_TRUE(Boot());
    CInstance* pad = h.Instances(oJumpPad).at(0);
    ScriptCalls().clear();
    h.Step();
    EXPECT_EQ(current_pal(pad).Real(), c.palette);
}

INSTANTIATE_TEST_SUITE_P(Lighting, JumpPadPalette,
                         ::testing::Values(PaletteCase{false, 0, 0}, PaletteCase{true, 1, 1},
                                           PaletteCase{true, 0, 0}));

TEST_F(JumpPad, KeepsItsLastPaletteWhenTheControllerGoes) {
    PlaceAt(oJumpPad, 64, 200);
    PlaceAt(oLightingController, 0, 0, 1, 1, [](CInstance* self, CInstance*) { type(self) = 1; });
    ASSERT_TRUE(Boot());
    CInstance* pad = h.Instances(oJumpPad).at(0);
    h.Step();
    EXPECT_EQ(current_pal(pad).Real(), 1);
    for (CInstance* controller : h.Instances(oLightingController))
        instance_destroy(controller, controller);
    h.Step(2);
    EXPECT_TRUE(h.Instances(oLightingController).empty());
    EXPECT_EQ(current_pal(pad).Real(), 1);
}

} // namespace
