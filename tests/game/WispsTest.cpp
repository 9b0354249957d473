// The two wisps: the summoned one that rises straight up until it burns out, and Ero's,
// which rises at a slant, homes slowly on the player and fades. Neither can be struck.
#include "CasterGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var speed("speed"), direction("direction"), image_angle("image_angle"),
    image_alpha("image_alpha"), step("step"), mytarget("mytarget"), clr("clr"),
    depthh("depthh"), xstart("xstart"), ystart("ystart");

using Wisps = CasterGame;

TEST_F(Wisps, ASummonedWispShakesTheScreenRisesSixAStepAndBurnsOutAfterSevenHundredSteps) {
    Place(oEnemyWisp, 300, 400);
    ASSERT_TRUE(Start());
    ASSERT_EQ(Count(oEnemyWisp), 1u);
    CInstance* wisp = Of(oEnemyWisp)[0];
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 8);
    EXPECT_DOUBLE_EQ(dmg(wisp).Real(), 13);
    EXPECT_DOUBLE_EQ(hp(wisp).Real(), 1);
    EXPECT_DOUBLE_EQ(facing(wisp).Real(), -1);
    h.Step();
    EXPECT_DOUBLE_EQ(y(wisp).Real(), 394);
    EXPECT_DOUBLE_EQ(x(wisp).Real(), 300);
    EXPECT_DOUBLE_EQ(image_angle(wisp).Real(), 210);

    // A blow passes through it.
    Strike(292, 380);
    EXPECT_DOUBLE_EQ(hp(wisp).Real(), 1);
    EXPECT_DOUBLE_EQ(hurt(wisp).Real(), 0);
    EXPECT_DOUBLE_EQ(freeze(wisp).Real(), 0);
    EXPECT_DOUBLE_EQ(y(wisp).Real(), 388);
    h.Step();
    EXPECT_DOUBLE_EQ(y(wisp).Real(), 382);

    // Long out of the room by then, it lasts its 700 steps.
    h.Step(696);
    ASSERT_EQ(Count(oEnemyWisp), 1u);
    EXPECT_DOUBLE_EQ(y(wisp).Real(), 400 - 6 * 699);
    h.Step();
    EXPECT_EQ(Count(oEnemyWisp), 0u);
    EXPECT_EQ(Count(oMoney), 0u);
}

TEST_F(Wisps, ASummonedWispPutOutBySpikesDropsTwoOrThreeCoinsAndIsNoKill) {
    Place(oSpikes, 296, 380); // sits at 388, under the wisp's first rise
    Place(oEnemyWisp, 300, 400);
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oEnemyWisp), 1u);
    EXPECT_DOUBLE_EQ(hp(Of(oEnemyWisp)[0]).Real(), 0);
    h.Step();
    EXPECT_EQ(Count(oEnemyWisp), 0u);
    EXPECT_GE(Count(oMoney), 2u);
    EXPECT_LE(Count(oMoney), 3u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
    EXPECT_EQ(Played(sndMonsterDeath), 1u);
}

TEST_F(Wisps, AnErosWispRisesAtASlantThenHomesTurningOneDegreeAStepAndFadesAfterSixHundred) {
    Place(oEroWisp, 300, 300);
    Place(oPlayer, 700, 100);
    ASSERT_TRUE(Start());
    ASSERT_EQ(Count(oEroWisp), 1u);
    CInstance* wisp = Of(oEroWisp)[0];
    EXPECT_DOUBLE_EQ(dmg(wisp).Real(), 5);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 8);
    // Speed 0.9 + 5 - 0.1, then direction 7 + 90 - 2.
    h.QueueRandom({0.9, 0.1, 7, 2});
    h.Step();
    EXPECT_NEAR(speed(wisp).Real(), 5.8, 1e-6);
    EXPECT_NEAR(direction(wisp).Real(), 95, 1e-4);
    EXPECT_NEAR(image_angle(wisp).Real(), 200, 1e-4);
    // A reddish after-image on its first step and every fifth after.
    ASSERT_EQ(Count(oTrailFx_BmAdd), 1u);
    CInstance* trail = Of(oTrailFx_BmAdd)[0];
    EXPECT_DOUBLE_EQ(mytarget(trail).Real(), id(wisp).Real());
    EXPECT_DOUBLE_EQ(clr(trail).Real(), 181 + 74 * 256 + 74 * 65536);
    EXPECT_DOUBLE_EQ(depthh(trail).Real(), -2);
    h.Step(4);
    EXPECT_EQ(Count(oTrailFx_BmAdd), 1u);
    h.Step();
    EXPECT_EQ(Count(oTrailFx_BmAdd), 2u);

    // A blow passes through it and changes nothing of its flight.
    Strike(x(wisp).Real() - 8, y(wisp).Real() - 8);
    EXPECT_DOUBLE_EQ(hp(wisp).Real(), 1);
    EXPECT_DOUBLE_EQ(hurt(wisp).Real(), 0);
    EXPECT_NEAR(speed(wisp).Real(), 5.8, 1e-6);

    h.Step(53); // to its step 60: still on its first line
    EXPECT_DOUBLE_EQ(step(wisp).Real(), 60);
    EXPECT_NEAR(direction(wisp).Real(), 95, 1e-4);
    for (int n = 61; n <= 100; ++n) {
        SCOPED_TRACE(n);
        const double before = direction(wisp).Real();
        const double toward = point_direction(x(wisp), y(wisp), 700, 100).Real();
        h.Step();
        EXPECT_DOUBLE_EQ(speed(wisp).Real(), 3);
        double turned = direction(wisp).Real() - before;
        EXPECT_LE(std::abs(turned), 1 + 1e-4);
        // It turns the short way toward the player.
        const double wanted = std::remainder(toward - before, 360.0);
        if (std::abs(wanted) > 1) {
            EXPECT_GT(turned * wanted, 0);
        }
    }

    h.Step(500);
    EXPECT_DOUBLE_EQ(step(wisp).Real(), 600);
    EXPECT_DOUBLE_EQ(dmg(wisp).Real(), 5);
    EXPECT_DOUBLE_EQ(image_alpha(wisp).Real(), 1);
    h.Step();
    EXPECT_DOUBLE_EQ(dmg(wisp).Real(), 0);
    EXPECT_NEAR(image_alpha(wisp).Real(), 0.95, 1e-6);
    const int left = StepUntil([&] { return Count(oEroWisp) == 0; }, 40);
    EXPECT_GE(left, 18);
    EXPECT_LE(left, 20);
}

TEST_F(Wisps, AnErosWispWithNoPlayerAtItsFirstStepNeverMoves) {
    Place(oEroWisp, 300, 300);
    ASSERT_TRUE(Start());
    CInstance* wisp = Of(oEroWisp)[0];
    h.Step(100);
    EXPECT_DOUBLE_EQ(x(wisp).Real(), 300);
    EXPECT_DOUBLE_EQ(y(wisp).Real(), 300);
    EXPECT_DOUBLE_EQ(speed(wisp).Real(), 0);
    EXPECT_DOUBLE_EQ(step(wisp).Real(), 100);
}

} // namespace
