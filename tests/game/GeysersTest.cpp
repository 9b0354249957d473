// The geysers' cycle of clouds and sound, where and how the clouds fly, and the cinder spike
// row with its two early spikes. The clouds and spikes are inert markers here.
#include "FoeRoomGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var step("step"), direction("direction"), speed("speed"), xstart("xstart"), ystart("ystart");

class Geysers : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oEnemyPoison, oEnemyCurse, oCinderSpike});
    }
};

// 67 clouds in the first 200 steps of every 400 (steps 1, 4, ... 199), 16 pixels below the
// geyser within 8 sideways, flying up at 0.75 within 8 degrees of the vertical; the sound
// once a cycle at step 3. Both kinds keep in step.
TEST_F(Geysers, EachCycleOf400PuffsSixtySevenCloudsAndOneSound) {
    Place(poison_geyser, 200, 100);
    Place(curse_geyser, 400, 100);
    ASSERT_TRUE(StartAt());
    h.Step();
    EXPECT_EQ(Count(oEnemyPoison), 1u) << "the first in its first step";
    EXPECT_EQ(Count(oEnemyCurse), 1u);
    h.Step(1);
    EXPECT_EQ(Played(sndGeyser), 0u);
    h.Step(1);
    EXPECT_EQ(Played(sndGeyser), 2u) << "one each, at step 3";
    h.Step(195); // step 198
    EXPECT_EQ(Count(oEnemyPoison), 66u);
    h.Step(); // 199
    EXPECT_EQ(Count(oEnemyPoison), 67u);
    h.Step(201); // 400: the cycle wraps
    EXPECT_EQ(Count(oEnemyPoison), 67u);
    EXPECT_EQ(Count(oEnemyCurse), 67u);
    EXPECT_DOUBLE_EQ(step(Of(poison_geyser).at(0)).Real(), 0);
    h.Step();
    EXPECT_EQ(Count(oEnemyPoison), 68u);
    EXPECT_EQ(Played(sndGeyser), 2u);
    h.Step(2);
    EXPECT_EQ(Played(sndGeyser), 4u);

    for (const auto& [cloud, gx] : {std::pair{oEnemyPoison, 200.0}, std::pair{oEnemyCurse, 400.0}})
        for (CInstance* c : Of(cloud)) {
            EXPECT_DOUBLE_EQ(ystart(c).Real(), 116);
            EXPECT_GT(xstart(c).Real(), gx - 8);
            EXPECT_LT(xstart(c).Real(), gx + 8);
            EXPECT_GT(direction(c).Real(), 82);
            EXPECT_LT(direction(c).Real(), 98);
            EXPECT_FLOAT_EQ(static_cast<float>(speed(c).Real()), 0.75f);
        }
}

// The draws: r1 and r2 place the cloud (x + r1 - r2), r3 and r4 turn it (90 + r3 - r4).
TEST_F(Geysers, TheCloudsSpreadFollowsItsFourDraws) {
    Place(poison_geyser, 200, 100);
    ASSERT_TRUE(StartAt());
    h.QueueRandom({7, 1, 2, 6});
    h.Step();
    CInstance* c = Of(oEnemyPoison).at(0);
    EXPECT_DOUBLE_EQ(xstart(c).Real(), 206);
    EXPECT_DOUBLE_EQ(direction(c).Real(), 86);
}

// Ten spikes 16 pixels apart from the row's x; the third and fourth start 60 steps ahead.
TEST_F(Geysers, TheCinderSpikeRowLaysTenSpikesTwoOfThemAhead) {
    Place(oCinderSpikeAmbush, 304, 64);
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> spikes = Of(oCinderSpike);
    ASSERT_EQ(spikes.size(), 10u);
    for (size_t i = 0; i < spikes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(x(spikes[i]).Real(), 304 + 16 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(y(spikes[i]).Real(), 64);
        EXPECT_DOUBLE_EQ(step(spikes[i]).Real(), i == 2 || i == 3 ? 60 : 0);
    }
    h.Step(3);
    EXPECT_DOUBLE_EQ(step(Of(oCinderSpikeAmbush).at(0)).Real(), 3);
}

} // namespace
