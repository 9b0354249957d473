// The courtyard's gate bar, raised until its lever's flag and then level at once, and the
// Deva arena's floor blocks: removed when made after the boss came in, and spinning out of
// sight once the boss sets their flag.
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <cmath>

using namespace vtl;

namespace {

const Var angle("angle"), image_angle("image_angle"), flag("flag"), ang("ang");

class CastleGate : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        FlagsAtCreation(false);
    }
    // The flags as a new game has them, with the Deva fight's intro seen or not.
    void FlagsAtCreation(bool devaCameIn) {
        worldSetup = [devaCameIn](CInstance*, CInstance*) {
            NewGameFlags(devaCameIn ? std::vector<int32_t>{76} : std::vector<int32_t>{});
        };
    }
    // A probe (stepped after the placed objects) that asks whether a point-sized box at
    // (px, py) meets `object`.
    void ProbeAt(int32_t object, int32_t px, int32_t py) {
        const int32_t dot = AddSprite("sGateTestDot", 1, 1, 0, 0);
        const int32_t probe = AddObject("oGateTestProbe", nullptr,
                                        [this, object, px, py](CInstance* self, CInstance* other) {
                                            met = place_meeting(self, other, px, py, object).Real();
                                        });
        game.objects[static_cast<size_t>(probe)].spriteWord = static_cast<uint32_t>(dot);
        PlaceAt(probe, 0, 0);
    }
    double met = -1;
};

TEST_F(CastleGate, StandsRaisedUntilTheLeverAndLiesLevelFromTheNextStepWithoutASound) {
    PlaceAt(oCastleGate, 1552, 208);
    // A point on the level bar, 100 px left of the hinge, under the raised bar's reach.
    ProbeAt(oCastleGate, 1552 - 100, 210);
    room.width = 1800;
    ASSERT_TRUE(Boot());
    h.Step(5);
    CInstance* gate = h.Find(100002);
    EXPECT_EQ(angle(gate).Real(), -46);
    EXPECT_EQ(image_angle(gate).Real(), -46);
    EXPECT_EQ(met, 0) << "the raised bar leaves the ground free";
    SoundsPlayed().clear();
    event[138] = 1;
    h.Step();
    EXPECT_EQ(angle(gate).Real(), 0);
    EXPECT_EQ(image_angle(gate).Real(), 0);
    EXPECT_EQ(met, 1) << "the mask turns with the bar";
    EXPECT_TRUE(SoundsPlayed().empty());
}

TEST_F(CastleGate, DebugModeDrawsTheMaskOverTheBarAtItsAngle) {
    for (const double mode : {0.0, 1.0}) {
        SCOPED_TRACE(mode);
        StartOver();
        debug = mode;
        PlaceAt(oCastleGate, 300, 208);
        ASSERT_TRUE(Boot());
        h.Step();
        WatchBuiltins({"draw_sprite_ext", "texture_set_interpolation"});
        h.Step();
        const std::vector<BuiltinCall> calls = BuiltinCalls();
        ASSERT_EQ(calls.size(), mode == 1 ? 4u : 3u);
        EXPECT_EQ(calls.front().name, "texture_set_interpolation");
        EXPECT_EQ(calls.front().args[0], 1);
        EXPECT_EQ(calls[1].args[0], sGate);
        EXPECT_EQ(calls[1].args[6], -46);
        if (mode == 1) {
            EXPECT_EQ(calls[2].args[6], -46);
        }
        EXPECT_EQ(calls.back().args[0], 0);
    }
}

TEST_F(CastleGate, AFloorBlockMadeAfterTheBossCameInNeverDrawsNorBlocks) {
    FlagsAtCreation(true);
    PlaceAt(DevaBossPlatform, 64, 224);
    ProbeAt(DevaBossPlatform, 64, 224);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    EXPECT_TRUE(h.Instances(DevaBossPlatform).empty());
    EXPECT_EQ(met, 0);
    EXPECT_TRUE(CallsTo("draw_sprite_ext").empty());
}

TEST_F(CastleGate, AFloorBlockWaitsOneStepThenSpinsAndFadesUntilItsTwoHundredAndFirst) {
    PlaceAt(DevaBossPlatform, 64, 224);
    PlaceAt(DevaBossPlatform, 112, 224);
    ASSERT_TRUE(Boot());
    CInstance* block = h.Find(100002);
    EXPECT_EQ(mask_index(block).Real(), sDevaBreakPlatformMask);
    const double turn = ang(block).Real();
    EXPECT_GE(turn, -1);
    EXPECT_LE(turn, 1);
    EXPECT_NE(turn, ang(h.Find(100003)).Real()) << "each block draws its own rate";
    h.Step(20);
    EXPECT_EQ(image_alpha(block).Real(), 1) << "still while the flag is 0";
    flag(block) = 1;
    h.Step(); // step 1: nothing changes yet
    EXPECT_EQ(angle(block).Real(), 0);
    EXPECT_EQ(image_alpha(block).Real(), 1);
    h.Step(10);
    EXPECT_NEAR(angle(block).Real(), 10 * turn * 0.5, 1e-6);
    EXPECT_NEAR(image_alpha(block).Real(), 1 - 10 * 0.005, 1e-6);
    // Single-precision alpha: about 8e-7 is left after 200 fading steps, so the block goes
    // in its 201st.
    h.Step(190);
    ASSERT_EQ(h.Find(100002), block);
    EXPECT_GT(image_alpha(block).Real(), 0);
    EXPECT_LT(image_alpha(block).Real(), 1e-5);
    h.Step();
    EXPECT_EQ(h.Find(100002), nullptr);
    EXPECT_NE(h.Find(100003), nullptr) << "the other block's flag was never set";
}

} // namespace
