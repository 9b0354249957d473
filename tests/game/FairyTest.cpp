// The fairy companion and its beams with the game's own player standing still: its life and
// its ten beams, one fairy at a time, leaving when a cutscene starts, and a beam's phases.
#include "ItemGame.h"

#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), id("id"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    phase("phase"), y("y"), x("x"), dmg("dmg"), mask_index("mask_index");

class Fairy : public ItemGame {
  protected:
    CInstance* MakeFairy() {
        return Instance(instance_create(player, player, x(player), y(player), oFairyBuddy));
    }
};

// Made with step 160, the fairy calls its beams at steps 401, 411, ... 491 and leaves at
// step 500, 340 frames after it came.
TEST_F(Fairy, AFairyCallsTenBeamsAndLeavesAfterThreeHundredFortyFrames) {
    BootStanding();
    SoundsPlayed().clear();
    CInstance* fairy = MakeFairy();
    ASSERT_NE(fairy, nullptr);
    const int32_t fairyId = id(fairy).Int();
    EXPECT_EQ(Played(sndFairyAppear), 1u);
    std::set<double> beams;
    std::vector<int> beamFrames;
    int goneAt = 0;
    for (int frame = 1; frame <= 360 && !goneAt; ++frame) {
        h.Step();
        for (CInstance* beam : Of(oPlayerFriendlyLaser))
            if (beams.insert(id(beam).Real()).second) beamFrames.push_back(frame);
        if (!h.Find(fairyId)) goneAt = frame;
    }
    EXPECT_EQ(goneAt, 340);
    EXPECT_EQ(beams.size(), 10u);
    EXPECT_EQ(beamFrames, (std::vector<int>{241, 251, 261, 271, 281, 291, 301, 311, 321, 331}));
    // Bursts of four fluffs when it showed itself and when it left.
    EXPECT_GE(Count(lovefairy_fluff), 8u);
}

TEST_F(Fairy, ASecondFairyLeavesAtOnceWithoutASound) {
    BootStanding();
    SoundsPlayed().clear();
    MakeFairy();
    h.Step();
    MakeFairy();
    EXPECT_EQ(Played(sndFairyAppear), 1u);
    h.Step();
    ASSERT_EQ(Count(oFairyBuddy), 1u);
    EXPECT_DOUBLE_EQ(step(Of(oFairyBuddy)[0]).Real(), 162);
}

TEST_F(Fairy, ACutsceneMakesTheFairyBurstAndLeaveInThatFrame) {
    BootStanding();
    CInstance* fairy = MakeFairy();
    const int32_t fairyId = id(fairy).Int();
    h.Step(20); // shown from step 170
    const size_t fluff = Count(lovefairy_fluff);
    cutscene(global) = 1;
    h.Step();
    EXPECT_EQ(h.Find(fairyId), nullptr);
    EXPECT_EQ(Count(lovefairy_fluff), fluff + 4);
}

// A beam swells to full thickness at its step 15, holds to step 45, thins out and is gone in
// its step 65; during a cutscene it touches nothing.
TEST_F(Fairy, ABeamIsFullSizeAtStepFifteenAndGoneInStepSixtyFive) {
    BootStanding();
    CInstance* beam = Instance(instance_create(player, player, 320, 0, oPlayerFriendlyLaser));
    ASSERT_NE(beam, nullptr);
    const int32_t beamId = id(beam).Int();
    EXPECT_DOUBLE_EQ(image_yscale(beam).Real(), 0);
    h.Step(14);
    EXPECT_LT(image_yscale(beam).Real(), 1);
    h.Step();
    EXPECT_NEAR(image_yscale(beam).Real(), 1, 1e-6);
    EXPECT_NEAR(image_alpha(beam).Real(), 1, 1e-6);
    EXPECT_DOUBLE_EQ(phase(beam).Real(), 1);
    h.Step(30); // step 45
    EXPECT_DOUBLE_EQ(phase(beam).Real(), 2);
    EXPECT_NEAR(image_yscale(beam).Real(), 1, 1e-6);
    cutscene(global) = 1;
    h.Step(19); // step 64
    ASSERT_NE(h.Find(beamId), nullptr);
    EXPECT_DOUBLE_EQ(dmg(beam).Real(), 0);
    EXPECT_EQ(mask_index(beam).Int(), sNothing);
    h.Step();
    EXPECT_EQ(h.Find(beamId), nullptr);
}

} // namespace
