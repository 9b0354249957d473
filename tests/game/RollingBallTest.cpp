// The rolling ball: the downhill pull on full and half slopes up to its top speed, no friction
// on flat ground, the thuds on landing and against a wall, its spin, and its palette drawing.
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x_vel("x_vel"), grounded("grounded"), angle("angle"), current_pal("current_pal"),
    type("type"), world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

class RollingBall : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        worldSetup = [](CInstance*, CInstance*) {
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
    }
    // Later suites may read every recorded call.
    void TearDown() override {
        UnwatchScript(vtl_Script_shakeScreen);
        TerrainGame::TearDown();
    }
    // The ball's drawing needs the palettes; the tests of its motion leave it out.
    void WithoutDraw() {
        std::erase_if(game.objects[TestBall].events,
                      [](const qfpack::Event& e) { return e.type == 8; });
    }
    static int64_t Thuds() { return Played(sndBall); }
    static constexpr int32_t kBall = 100002;
};

TEST_F(RollingBall, OnASlopeItGainsSpeedDownhillEachStepUpToThree) {
    struct Case {
        const char* name;
        int32_t slope;
        int32_t width; // of one piece; each is 16 high
        double gain;   // x_vel gained per grounded step
    };
    const double full = 0.15 * 0.5 * std::sin(45 * M_PI / 180);
    const double half = 0.15 * 0.5 * std::sin(22.5 * M_PI / 180);
    const Case cases[] = {{"full, falling right", oSlopeL, 16, full},
                          {"full, falling left", oSlopeR, 16, -full},
                          {"half, falling right", oHalfSlopeL, 32, half},
                          {"half, falling left", oHalfSlopeR, 32, -half}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        WithoutDraw();
        // The ball first, held in the air above the high end of a staircase of 20 pieces.
        const int32_t pieces = 20;
        const bool right = c.gain > 0;
        PlaceAt(TestBall, right ? 2 * c.width + 8 : (pieces - 2) * c.width - 8, 16);
        for (int32_t k = 0; k < pieces; ++k)
            PlaceAt(c.slope, c.width * k, 64 + 16 * (right ? k : pieces - 1 - k));
        ASSERT_TRUE(Boot());
        SoundsPlayed().clear();
        h.Step();
        EXPECT_EQ(Thuds(), 0) << "made in the air: no thud yet";
        int32_t fall = 1;
        while (grounded(h.Find(kBall)).Real() != 1 && fall < 100) {
            h.Step();
            ++fall;
        }
        ASSERT_LT(fall, 100);
        EXPECT_EQ(Thuds(), 1) << "the landing";
        EXPECT_EQ(Shakes(15), 1);
        EXPECT_EQ(x_vel(h.Find(kBall)).Real(), 0) << "no pull in the air";

        double before = 0;
        for (int32_t n = 1; n <= 20; ++n) {
            h.Step();
            const double now = x_vel(h.Find(kBall)).Real();
            ASSERT_NEAR(now - before, c.gain, 1e-6) << "grounded step " << n;
            before = now;
        }
        EXPECT_EQ(Thuds(), 1) << "rolling down makes no sound";
        x_vel(h.Find(kBall)) = right ? 2.99 : -2.99;
        h.Step(3);
        EXPECT_EQ(x_vel(h.Find(kBall)).Real(), right ? 3 : -3);
    }
}

TEST_F(RollingBall, OnFlatGroundItKeepsItsSpeedAndThudsOnEveryStepAgainstAWall) {
    WithoutDraw();
    PlaceAt(TestBall, 100, 184);     // resting on the floor: its box ends at y 199
    PlaceAt(oSolid, 0, 200, 40, 1);  // the floor
    PlaceAt(oSolid, 300, 136, 1, 4); // a wall from x 300
    ASSERT_TRUE(Boot());
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Thuds(), 0) << "grounded from the start: no thud";
    EXPECT_EQ(grounded(h.Find(kBall)).Real(), 1);

    x_vel(h.Find(kBall)) = 2;
    h.Step(40);
    EXPECT_EQ(x(h.Find(kBall)).Real(), 180);
    EXPECT_EQ(x_vel(h.Find(kBall)).Real(), 2) << "nothing slows it";
    EXPECT_EQ(angle(h.Find(kBall)).Real(), -40 * 2 * 5.625) << "clockwise toward +x";
    EXPECT_EQ(Thuds(), 0);

    int32_t blocked = 0;
    for (int32_t frame = 41; frame <= 120; ++frame) {
        SoundsPlayed().clear();
        ScriptCalls().clear();
        const double from = x(h.Find(kBall)).Real();
        h.Step();
        const bool stopped = x(h.Find(kBall)).Real() == from;
        blocked += stopped ? 1 : 0;
        ASSERT_EQ(Thuds(), stopped ? 1 : 0) << "frame " << frame;
        ASSERT_EQ(Shakes(25), stopped ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(x(h.Find(kBall)).Real(), 300 - 16);
    EXPECT_EQ(blocked, 120 - 92);
    EXPECT_EQ(x_vel(h.Find(kBall)).Real(), 2) << "pressed against the wall it keeps its speed";
}

TEST_F(RollingBall, ItDrawsOpaqueInTheLightingPaletteRowAndItsSpeedInDebugMode) {
    palettes = true;
    debug = 1;
    worldSetup = [](CInstance* self, CInstance* other) {
        world_gravity(global) = 0.15;
        world_gravity_max(global) = 5.5;
        Call(vtl_Script_pal_swap_add_palette, self, other, ball_palettes);
    };
    PlaceAt(TestBall, 100, 184);
    PlaceAt(oSolid, 0, 200, 40, 1);
    PlaceAt(oLightingController, 0, 0, 1, 1, [](CInstance* self, CInstance*) { type(self) = 1; });
    ASSERT_TRUE(Boot());
    WatchBuiltins({"shader_set", "shader_reset", "draw_sprite_ext", "draw_text"});
    x_vel(h.Find(kBall)) = 1;
    h.Step();
    EXPECT_EQ(current_pal(h.Find(kBall)).Real(), 1);
    // The ball between the palette shader's set and reset: moved a pixel, turned, opaque.
    const std::vector<BuiltinCall>& calls = BuiltinCalls();
    const auto ball = std::find_if(calls.begin(), calls.end(), [](const BuiltinCall& c) {
        return c.name == "draw_sprite_ext" && c.args[0] == sBall;
    });
    ASSERT_NE(ball, calls.end());
    ASSERT_GT(ball - calls.begin(), 0);
    ASSERT_LT(ball + 1, calls.end());
    EXPECT_EQ((ball - 1)->name, "shader_set");
    EXPECT_EQ((ball - 1)->args[0], shd_color_swapper_22);
    EXPECT_EQ((ball + 1)->name, "shader_reset");
    EXPECT_EQ(ball->args[2], 101);
    EXPECT_EQ(ball->args[6], -5.625);
    EXPECT_EQ(ball->args[8], 1);
    const std::vector<BuiltinCall> texts = CallsTo("draw_text");
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const BuiltinCall& c) {
        return c.args[0] == 101 && c.args[1] == 184 - 64 && c.args[2] == 1;
    }));

    // Without a lighting controller the row stays as it was.
    CInstance* controller = h.Instances(oLightingController).at(0);
    instance_destroy(controller, controller);
    h.Step(2);
    EXPECT_EQ(current_pal(h.Find(kBall)).Real(), 1);
}

} // namespace
