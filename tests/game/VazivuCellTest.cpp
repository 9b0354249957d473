// Vazivu's cell: once the switch has set flag 82 it slides 96 pixels down, half a pixel a
// step, rattling every ten steps from the first and shaking the screen in every moving step;
// created with the flag set it stands lowered and silent.
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

class VazivuCell : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        FlagAtStart(0);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_shakeScreen);
        TerrainGame::TearDown();
    }
    void FlagAtStart(double value) {
        worldSetup = [value](CInstance*, CInstance*) {
            NewGameFlags({});
            event[82] = value;
        };
    }
    double CellY() const { return y(h.Find(kCell)).Real(); }
    static constexpr int32_t kCell = 100002;
};

TEST_F(VazivuCell, TheSwitchSlidesItDownInHundredNinetyTwoStepsWithTwentyRattles) {
    PlaceAt(oVazivuCell, 288, 96);
    ASSERT_TRUE(Boot());
    h.Step(5);
    EXPECT_EQ(CellY(), 96);
    SoundsPlayed().clear();
    ScriptCalls().clear();
    event[82] = 1;
    std::vector<int> rattles; // the moving steps with a sound
    for (int n = 1; n <= 192; ++n) {
        const int64_t before = Played(sndCells);
        h.Step();
        if (Played(sndCells) > before) rattles.push_back(n);
        ASSERT_EQ(CellY(), 96 + 0.5 * n) << "moving step " << n;
    }
    std::vector<int> expected;
    for (int n = 1; n <= 191; n += 10)
        expected.push_back(n);
    EXPECT_EQ(rattles, expected);
    EXPECT_EQ(Shakes(2), 192);
    h.Step(30);
    EXPECT_EQ(CellY(), 192) << "it rests at ystart + 96";
    EXPECT_EQ(Played(sndCells), 20);
    EXPECT_EQ(Shakes(2), 192);
}

// Only 1 (within the reals' tolerance) counts as opened.
TEST_F(VazivuCell, OnlyAFlagOfOneOpensItAndCreatedOpenItIsSilent) {
    for (const double value : {1.0, 1.0 + 1e-11, 0.0, 0.5, 2.0}) {
        SCOPED_TRACE(value);
        StartOver();
        FlagAtStart(value);
        PlaceAt(oVazivuCell, 288, 96);
        ASSERT_TRUE(Boot());
        SoundsPlayed().clear();
        ScriptCalls().clear();
        h.Step(50);
        EXPECT_EQ(CellY(), std::abs(value - 1) <= 1e-10 ? 192 : 96);
        EXPECT_TRUE(SoundsPlayed().empty());
        EXPECT_EQ(Shakes(2), 0);
    }
}

// Should the flag drop during the slide, the cell stays where it is.
TEST_F(VazivuCell, AFlagThatDropsMidSlideLeavesTheCellWhereItIs) {
    PlaceAt(oVazivuCell, 288, 96);
    ASSERT_TRUE(Boot());
    event[82] = 1;
    h.Step(40);
    EXPECT_EQ(CellY(), 116);
    event[82] = 0;
    h.Step(40);
    EXPECT_EQ(CellY(), 116);
}

} // namespace
