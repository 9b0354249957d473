// Deva's shots: the orb that circles her, flies off at its 150th step and bursts at its 400th
// (a hit dispels it unless it is still fading at 400), the blast's shower that stays light
// while more than three blasts exist, and the aimed shot that splits at its 160th step when
// the player never came near, or makes nothing once it has left the room.
#include "DevaGame.h"

#include <cmath>
#include <numbers>
#include <vector>

using namespace vtl;

namespace {

using DevaProjectiles = DevaGame;

// An orb on the 24-pixel ring at phase 0 flies at step 150 outward along its phase at 0.25
// and bursts at step 400 where it is; struck at step 397 it is still fading at 400 and
// bursts, struck at 300 it is gone within 5 steps and makes nothing.
TEST_F(DevaProjectiles, AnOrbFliesAtOneFiftyAndBurstsAtFourHundredUnlessDispelledEarlier) {
    struct Case {
        double struckAt;
        bool bursts;
    };
    const Case cases[] = {{397, true}, {300, false}};
    for (const Case& c : cases) {
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        CInstance* orb = Make(DevaOrb1, x(boss).Real(), y(boss).Real());
        radius(orb) = 24;
        angle(orb) = 0;
        ASSERT_TRUE(StepTo([&] { return step(orb).Real() >= 149; }, 200));
        EXPECT_DOUBLE_EQ(fly(orb).Real(), 0);
        EXPECT_NEAR(x(orb).Real(), x(boss).Real() + 24 * std::cos(-0.005 * 148), 1e-4);
        EXPECT_DOUBLE_EQ(dmg(orb).Real(), 7);
        h.Step();
        EXPECT_DOUBLE_EQ(fly(orb).Real(), 1);
        EXPECT_DOUBLE_EQ(speed(orb).Real(), 0.25);
        // -(angle + moving) in degrees, moving being -0.005 a step for 150 steps.
        EXPECT_NEAR(direction(orb).Real(), 0.75 * 180 / std::numbers::pi, 1e-4);

        ASSERT_TRUE(StepTo([&] { return step(orb).Real() >= c.struckAt; }, 300));
        vtl_Object_DevaOrb1_Collision_4(orb, orb);
        EXPECT_DOUBLE_EQ(dmg(orb).Real(), 0);
        double at_x = 0, at_y = 0;
        const int32_t orb_id = id(orb).Int(); // (the orb is freed once it is gone)
        const bool gone = StepTo(
            [&] {
                if (h.Find(orb_id) == nullptr) return true;
                at_x = x(orb).Real();
                at_y = y(orb).Real();
                return false;
            },
            10);
        ASSERT_TRUE(gone) << c.struckAt;
        const std::vector<CInstance*> blasts = Of(DevaBomb);
        if (!c.bursts) {
            EXPECT_TRUE(blasts.empty()) << c.struckAt;
            continue;
        }
        ASSERT_EQ(blasts.size(), 1u) << c.struckAt;
        EXPECT_NEAR(x(blasts[0]).Real(), at_x, 1); // where the orb was on its last step
        EXPECT_NEAR(y(blasts[0]).Real(), at_y, 1);
    }
}

// Without the boss an orb stops following her and fades out within 5 steps.
TEST_F(DevaProjectiles, AnOrbWithoutTheBossFadesOut) {
    BootArena();
    CInstance* orb = Make(DevaOrb1, 100, 100);
    radius(orb) = 12;
    angle(orb) = 1;
    h.Step(100);
    ASSERT_GT(image_alpha(orb).Real(), 0.8);
    instance_destroy(Boss(), Boss());
    const double x0 = x(orb).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(x(orb).Real(), x0);
    EXPECT_DOUBLE_EQ(dmg(orb).Real(), 0);
    EXPECT_TRUE(StepTo([&] { return Count(DevaOrb1) == 0; }, 4));
    EXPECT_EQ(Count(DevaBomb), 0u);
}

// Each blast counts the blasts alive at its first step, itself included: up to three each
// make 60 dark explosions and 20 curse clouds; with four, each makes only 15 explosions.
TEST_F(DevaProjectiles, ABlastsShowerIsFullOnlyWhileAtMostThreeBlastsExist) {
    struct Case {
        int blasts;
        size_t explosions, curses;
    };
    const Case cases[] = {{1, 60, 20}, {3, 180, 60}, {4, 60, 0}};
    for (const Case& c : cases) {
        StartOver();
        BootArena();
        for (int n = 0; n < c.blasts; ++n)
            Make(DevaBomb, 100 + 10 * n, 200);
        for (CInstance* blast : Of(DevaBomb)) {
            EXPECT_DOUBLE_EQ(dmg(blast).Real(), 15);
            EXPECT_DOUBLE_EQ(visible(blast).Real(), 0); // not in debug play
        }
        h.Step();
        EXPECT_EQ(Count(oFxDarkExplosion), c.explosions) << c.blasts;
        EXPECT_EQ(Count(oEnemyCurse), c.curses) << c.blasts;
        for (CInstance* fx : Of(oFxDarkExplosion)) {
            EXPECT_LE(std::abs(y(fx).Real() - 200), 32);
        }
        // Five steps of life.
        h.Step(3);
        EXPECT_EQ(Count(DevaBomb), static_cast<size_t>(c.blasts)) << c.blasts;
        h.Step(2);
        EXPECT_EQ(Count(DevaBomb), 0u) << c.blasts;
    }
}

// A shot fired upward from low in the room never comes within 110 pixels of the player: it
// brakes from its 101st step and splits into three blasts at its 160th. A shot fired down out
// of the room makes none.
TEST_F(DevaProjectiles, AShotThatNeverComesNearSplitsAtItsHundredSixtiethStep) {
    struct Case {
        double direction;
        size_t blasts;
    };
    const Case cases[] = {{90, 3}, {270, 0}};
    for (const Case& c : cases) {
        StartOver();
        BootArena();
        CInstance* shot = Make(DevaAtk1, 40, 690);
        angle(shot) = c.direction;
        spd(shot) = 2;
        motion_set(shot, shot, c.direction, 2);
        const double shotId = id(shot).Real();
        int steps = 0;
        double speedAt100 = -1, speedAt101 = -1;
        while (h.Find(static_cast<int32_t>(shotId)) != nullptr && steps < 200) {
            h.Step();
            ++steps;
            if (h.Find(static_cast<int32_t>(shotId)) == nullptr) break;
            EXPECT_DOUBLE_EQ(flag(shot).Real(), 0) << steps;
            if (steps == 100) speedAt100 = speed(shot).Real();
            if (steps == 101) speedAt101 = speed(shot).Real();
        }
        EXPECT_EQ(Count(DevaBomb), c.blasts) << c.direction;
        if (c.blasts == 0) {
            EXPECT_LT(steps, 100) << c.direction;
            continue;
        }
        EXPECT_EQ(steps, 160);
        EXPECT_DOUBLE_EQ(speedAt100, 2);
        EXPECT_NEAR(speedAt101, 1.95, 1e-6);
    }
}

} // namespace
