// The hanging pots: a garden pot's swing keeps its period and its size, the fixture's light
// stays at its anchor, the church pot hardly moves but rocks, and each draws its pots at the
// pendulum's end tilted by its angle.
#include "EffectGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var angle("angle"), angle_speed("angle_speed"), radius("radius"), xx("xx"), yy("yy"),
    kid("kid");

using HangingPots = EffectGame;

// After one period of 178 steps the garden pot is back near 0.2 and nearly still; over 10 000
// steps its swing neither grows nor dies.
TEST_F(HangingPots, AGardenPotSwingsWithASteadyPeriodAndSize) {
    Place(oSmallFlowerPot, 200, 100);
    ASSERT_TRUE(Start());
    CInstance* pot = Of(oSmallFlowerPot).at(0);
    EXPECT_EQ(angle(pot).Real(), 0.2);
    EXPECT_EQ(angle_speed(pot).Real(), 0);
    EXPECT_EQ(radius(pot).Real(), 20);
    double low = 0;
    for (int32_t n = 0; n < 178; ++n) {
        h.Step();
        low = std::min(low, angle(pot).Real());
    }
    EXPECT_NEAR(angle(pot).Real(), 0.2, 0.005);
    EXPECT_NEAR(angle_speed(pot).Real(), 0, 0.001);
    EXPECT_NEAR(low, -0.2, 0.005) << "it swings as far the other way";
    double high = 0;
    low = 0;
    h.Step(10000 - 178 - 200);
    for (int32_t n = 0; n < 200; ++n) {
        h.Step();
        high = std::max(high, angle(pot).Real());
        low = std::min(low, angle(pot).Real());
    }
    EXPECT_NEAR(high, 0.2, 0.005);
    EXPECT_NEAR(low, -0.2, 0.005);
}

// The pendulum's end, the pots drawn there tilted clockwise by a positive angle, the fixture
// upright with its light 28 below its anchor.
TEST_F(HangingPots, TheFixtureDrawsTwoTiltedPotsAndKeepsItsLightAtItsAnchor) {
    Place(oSwingingFlowerPot, 200, 100);
    ASSERT_TRUE(Start());
    CInstance* pot = Of(oSwingingFlowerPot).at(0);
    ASSERT_EQ(Count(stage2_lamp), 1u);
    EXPECT_EQ(kid(pot).Real(), id(Of(stage2_lamp)[0]).Real());
    h.Step();
    // The end from the start angle, before this step moved it.
    EXPECT_NEAR(xx(pot).Real(), 200 + 20 * std::cos(0.2 + M_PI / 2), 1e-4);
    EXPECT_NEAR(yy(pot).Real(), 100 + 20 * std::sin(0.2 + M_PI / 2), 1e-4);
    EXPECT_LT(xx(pot).Real(), 200) << "a positive angle swings the end left";
    CInstance* light = Of(stage2_lamp)[0];
    for (int32_t n = 0; n < 50; ++n) {
        h.Step();
        EXPECT_EQ(x(light).Real(), 200);
        EXPECT_EQ(y(light).Real(), 128);
    }
    const std::vector<DrawCall> calls = SpritesOf(id(pot).Real());
    ASSERT_GE(calls.size(), 3u);
    const size_t last = calls.size() - 3;
    const double tilt = -angle(pot).Real() * 180 / M_PI;
    EXPECT_EQ(calls[last].args.at(0), sGardenLamp);
    EXPECT_EQ(calls[last].args.at(6), 0);
    EXPECT_EQ(calls[last + 1].args.at(0), sGardenLamp2);
    EXPECT_NEAR(calls[last + 1].args.at(2), xx(pot).Real() + 17, 1e-3);
    EXPECT_NEAR(calls[last + 1].args.at(3), yy(pot).Real() + 44, 1e-3);
    EXPECT_NEAR(calls[last + 1].args.at(6), tilt, 1e-3);
    EXPECT_NEAR(calls[last + 2].args.at(2), xx(pot).Real() - 18, 1e-3);
    EXPECT_NEAR(calls[last + 2].args.at(6), tilt, 1e-3);
}

// The church pot moves itself by a tenth of a pixel at most and rocks 0.1 either way about its
// top edge.
TEST_F(HangingPots, TheChurchPotHardlyMovesButRocks) {
    Place(oCotillardPot, 200, 0);
    ASSERT_TRUE(Start());
    CInstance* pot = Of(oCotillardPot).at(0);
    double high = 0, low = 0, farthest = 0;
    for (int32_t n = 0; n < 300; ++n) {
        h.Step();
        high = std::max(high, angle(pot).Real());
        low = std::min(low, angle(pot).Real());
        farthest = std::max(farthest, std::abs(x(pot).Real() - 200));
    }
    EXPECT_LE(farthest, 0.1001);
    EXPECT_NEAR(high, 0.1, 0.002);
    EXPECT_NEAR(low, -0.1, 0.002);
    EXPECT_NEAR(y(pot).Real(), 1, 0.01) << "its end hangs a pixel below the pivot";
    const std::vector<DrawCall> calls = SpritesOf(id(pot).Real());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().args.at(0), sCotiPot);
    EXPECT_NEAR(calls.back().args.at(6), -angle(pot).Real() * 180 / M_PI, 1e-3);
}

} // namespace
