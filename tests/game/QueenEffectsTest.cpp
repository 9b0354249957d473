// The Queen fight's splashes, explosion trails, charge and arena mist, each made on its own:
// lifetimes, what they drop or throw and when, whom they aim at, and how they draw.
#include "BuiltinRecorder.h"
#include "QueenAttackGame.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var scale("scale"), xp("xp"), yp("yp"), alpha2("alpha2"), increasing("increasing"),
    mist_offset("mist_offset"), image_index("image_index");

constexpr double kPi = std::numbers::pi;

double Degrees(double x1, double y1, double x2, double y2) {
    const double d = std::atan2(-(y2 - y1), x2 - x1) * 180 / kPi;
    return d < 0 ? d + 360 : d;
}

class QueenEffects : public QueenAttackGame {
  protected:
    // Steps until the instance is gone (at most `limit`); the steps it took, or -1.
    int StepsToGo(double instanceId, int limit) {
        for (int n = 1; n <= limit; ++n) {
            h.Step();
            if (!Exists(instanceId)) return n;
        }
        return -1;
    }
};

// ---- Splashes --------------------------------------------------------------------------------

// One pass through its frames at 0.3 a step: 6 frames in 20 steps, 7 in 24.
TEST_F(QueenEffects, ASplashPlaysOnceAndDrawsTwoUprightHalfAlphaCopies) {
    struct Case {
        int32_t sprite;
        int steps;
    };
    for (const Case c : {Case{sQueenSplash1, 20}, Case{sQueenSplash2, 24}}) {
        SCOPED_TRACE(c.sprite);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* splash = Make(oQueenSplash, 200, 200);
        sprite_index(splash) = c.sprite;
        image_angle(splash) = 90;
        image_yscale(splash) = 3; // never used: the splash is drawn at its own height
        const double splashId = id(splash).Real();
        RecordDraws();
        h.Step();
        const std::vector<DrawCall> draws = SpritesOf(splashId);
        ASSERT_EQ(draws.size(), 2u);
        for (const DrawCall& call : draws) {
            EXPECT_EQ(call.args[0], c.sprite);
            EXPECT_EQ(call.args[5], 1);
            EXPECT_EQ(call.args[6], 90);
            EXPECT_EQ(call.args[8], 0.5);
            EXPECT_EQ(call.blend, 1);
        }
        EXPECT_EQ(BlendInForce(), 0);
        const int more = StepsToGo(splashId, 40);
        EXPECT_GE(more + 1, c.steps - 1);
        EXPECT_LE(more + 1, c.steps + 1);
    }
}

// A spark takes its size and turn from two draws, moves as its creator set it off and fades
// out in 25 steps, however small it is.
TEST_F(QueenEffects, ASparkFadesIn25StepsAtItsRandomSizeAndTurn) {
    ASSERT_TRUE(Begin());
    h.QueueRandom({0.001, 123});
    CInstance* spark = Make(oQueenSplashFx, 200, 200);
    const double sparkId = id(spark).Real();
    EXPECT_DOUBLE_EQ(scale(spark).Real(), 0.001);
    EXPECT_DOUBLE_EQ(angle(spark).Real(), 123);
    vspeed(spark) = -1;
    h.Step();
    EXPECT_NEAR(y(spark).Real(), 199, 1e-6);
    EXPECT_NEAR(image_xscale(spark).Real(), 0.001, 1e-6);
    EXPECT_NEAR(image_angle(spark).Real(), 123, 1e-4);
    const int more = StepsToGo(sparkId, 40);
    EXPECT_GE(more + 1, 25);
    EXPECT_LE(more + 1, 26);
}

// ---- Explosion trails --------------------------------------------------------------------

// Forty explosions, at steps 1, 4, ... 118, each where the spawner was; gone at step 120.
TEST_F(QueenEffects, ASpawnerDropsFortyExplosionsAlongItsArcAndGoesAtStep120) {
    ASSERT_TRUE(Begin());
    h.QueueRandom({1.5}); // launched at -3.5
    CInstance* spawner = Make(oKExplosionBoss, 300, 300);
    const double spawnerId = id(spawner).Real();
    hspeed(spawner) = 0.9;
    EXPECT_DOUBLE_EQ(vspeed(spawner).Real(), -3.5);
    EXPECT_NEAR(gravity(spawner).Real(), 0.1, 1e-6);
    std::set<double> seen;
    std::vector<int> dropped;
    for (int n = 1; n <= 119; ++n) {
        const double sx = x(spawner).Real(), sy = y(spawner).Real();
        h.Step();
        ASSERT_TRUE(Exists(spawnerId)) << n;
        const size_t before = seen.size();
        if (Collect(oKExplosion, seen) == 0) continue;
        dropped.push_back(n);
        ASSERT_EQ(seen.size(), before + 1);
        CInstance* made = h.Find(static_cast<int32_t>(*seen.rbegin()));
        EXPECT_NEAR(x(made).Real(), sx, 1e-3);
        EXPECT_NEAR(y(made).Real(), sy, 1e-3);
    }
    std::vector<int> expected;
    for (int n = 1; n <= 118; n += 3)
        expected.push_back(n);
    EXPECT_EQ(dropped, expected);
    EXPECT_EQ(dropped.size(), 40u);
    h.Step();
    EXPECT_FALSE(Exists(spawnerId));
    EXPECT_EQ(Collect(oKExplosion, seen), 0u);
}

// An explosion touches the player while its frame is below 2 and nothing from then on (its
// mask is emptied); it ends at its animation's end.
TEST_F(QueenEffects, AnExplosionHurtsOnlyInItsFirstTwoFramesAndEndsWithItsAnimation) {
    Place(oPlayer, 300, 208);
    ASSERT_TRUE(Begin());
    PlayerReady();
    player_invul(global) = 1; // no hurt: only the touch is looked at
    CInstance* blast = Make(oKExplosion, 288, 188);
    const double blastId = id(blast).Real();
    EXPECT_EQ(mask_index(blast).Real(), sKExplosion);
    EXPECT_NEAR(image_alpha(blast).Real(), 0.5, 1e-6);
    int lastTouch = 0, emptied = 0, steps = 0;
    while (Exists(blastId) && steps < 40) {
        const size_t touches = CallsOf("playerHit").size();
        h.Step();
        ++steps;
        if (!Exists(blastId)) break;
        if (CallsOf("playerHit").size() > touches) lastTouch = steps;
        if (emptied == 0 && mask_index(blast).Real() == sNothing) {
            emptied = steps;
            EXPECT_GE(image_index(blast).Real(), 2);
        }
    }
    EXPECT_EQ(CallsOf("playerHit").size(), static_cast<size_t>(lastTouch));
    EXPECT_GE(lastTouch, 9);
    EXPECT_LE(lastTouch, emptied);
    EXPECT_GE(emptied, 10);
    EXPECT_LE(emptied, 12);
    EXPECT_GE(steps, 24);
    EXPECT_LE(steps, 26);
}

// ---- The charge ----------------------------------------------------------------------------

// Sounds at steps 6, 11, ... 116; eight streaks and a shake at 3, 5, ... 119; gone at 130.
TEST_F(QueenEffects, TheChargeSoundsBurstsAndEndsOnItsTimeline) {
    ASSERT_TRUE(Begin());
    CInstance* charge = Make(oQueenChargeBoss, 320, 240);
    const double chargeId = id(charge).Real();
    std::set<double> streaks;
    std::vector<int> sounded, burst;
    for (int n = 1; n <= 129; ++n) {
        const size_t sounds = SoundsPlayed().size();
        h.Step();
        if (SoundsPlayed().size() > sounds) {
            sounded.push_back(n);
            EXPECT_EQ(SoundsPlayed().back(), sndRuzozCharge);
        }
        const size_t made = Collect(oQueenChargeFx, streaks);
        if (made > 0) {
            burst.push_back(n);
            EXPECT_EQ(made, 8u) << n;
        }
    }
    ASSERT_TRUE(Exists(chargeId));
    h.Step();
    EXPECT_FALSE(Exists(chargeId));
    std::vector<int> wantSounds, wantBursts;
    for (int n = 6; n <= 116; n += 5)
        wantSounds.push_back(n);
    for (int n = 3; n <= 119; n += 2)
        wantBursts.push_back(n);
    EXPECT_EQ(sounded, wantSounds);
    EXPECT_EQ(burst, wantBursts);
    EXPECT_EQ(streaks.size(), 472u);
    EXPECT_EQ(Shakes(), std::vector<double>(59, 3));
}

// With no Queen a streak stays unturned where it was scattered, shrinking and fading, and
// goes in its ninth step (its alpha is single precision).
TEST_F(QueenEffects, AStreakWithNoQueenStaysPutAndGoesInItsNinthStep) {
    ASSERT_TRUE(Begin());
    h.QueueRandom({0.25, 10, 30, 20, 5}); // thickness, then x left and right, y up and down
    CInstance* streak = Make(oQueenChargeFx, 320, 240);
    const double streakId = id(streak).Real();
    EXPECT_DOUBLE_EQ(x(streak).Real(), 340);
    EXPECT_DOUBLE_EQ(y(streak).Real(), 225);
    EXPECT_DOUBLE_EQ(image_yscale(streak).Real(), 0.75);
    EXPECT_NEAR(image_alpha(streak).Real(), 0.9, 1e-6);
    h.Step(8);
    ASSERT_TRUE(Exists(streakId));
    EXPECT_DOUBLE_EQ(x(streak).Real(), 340);
    EXPECT_DOUBLE_EQ(y(streak).Real(), 225);
    EXPECT_DOUBLE_EQ(image_angle(streak).Real(), 0);
    EXPECT_NEAR(image_xscale(streak).Real(), 0.2, 1e-6);
    EXPECT_NEAR(image_yscale(streak).Real(), -0.05, 1e-6); // mirrored in its last steps
    h.Step();
    EXPECT_FALSE(Exists(streakId));
}

// A streak aims 16 pixels below the first form or 16 above the second; with both, the
// first form's offset holds and the second form's point steers it.
TEST_F(QueenEffects, AStreakFliesAtTheQueenForm) {
    struct Case {
        const char* name;
        bool first, second;
        double yp, tx, ty; // the offset kept and the point steered at
    };
    const Case cases[] = {
        {"first form", true, false, -16, 100, 116},
        {"second form", false, true, 16, 500, 384},
        {"both", true, true, -16, 500, 416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        if (c.first) Place(oQueenBoss1, 100, 100);
        if (c.second) Place(oQueenBoss2, 500, 400);
        ASSERT_TRUE(Begin());
        h.QueueRandom({0.25, 10, 10, 10, 10});
        CInstance* streak = Make(oQueenChargeFx, 320, 240);
        EXPECT_DOUBLE_EQ(xp(streak).Real(), 0);
        EXPECT_DOUBLE_EQ(yp(streak).Real(), c.yp);
        h.Step();
        EXPECT_DOUBLE_EQ(speed(streak).Real(), 7);
        EXPECT_NEAR(direction(streak).Real(), Degrees(320, 240, c.tx, c.ty), 1e-3);
        const double moved = std::hypot(x(streak).Real() - 320, y(streak).Real() - 240);
        EXPECT_NEAR(moved, 7, 1e-3);
    }
}

// ---- The arena mist ----------------------------------------------------------------------

// The alpha rises from 0.0275 to 0.15 over about 1225 steps, then swings between 0.055 and
// 0.15 and never leaves that range.
TEST_F(QueenEffects, TheMistBreathesBetweenItsBoundsAfterFirstRising) {
    ASSERT_TRUE(Begin());
    CInstance* mist = Make(oQueenBGFx, 0, 0);
    EXPECT_DOUBLE_EQ(alpha2(mist).Real(), 0.0275);
    int turned = 0;
    for (int n = 1; n <= 1300 && turned == 0; ++n) {
        h.Step();
        if (increasing(mist).Real() == 0) turned = n;
    }
    EXPECT_GE(turned, 1224);
    EXPECT_LE(turned, 1226);
    EXPECT_DOUBLE_EQ(alpha2(mist).Real(), 0.15);
    double low = 1, high = 0;
    for (int n = 0; n < 2000; ++n) {
        h.Step();
        low = std::min(low, alpha2(mist).Real());
        high = std::max(high, alpha2(mist).Real());
    }
    EXPECT_NEAR(low, 0.055, 1e-12);
    EXPECT_NEAR(high, 0.15, 1e-12);
}

// One plain layer drifting up and left, then three added copies a pixel apart drifting
// down and right, all from the view's corner.
TEST_F(QueenEffects, TheMistDrawsOnePlainAndThreeAddedLayersAcrossTheView) {
    UseView(100, 50);
    ASSERT_TRUE(Begin());
    Make(oQueenBGFx, 0, 0);
    h.Step(49);
    WatchBuiltins({"draw_sprite_tiled_ext", "draw_set_blend_mode"});
    h.Step(); // the offset is now 50 x 0.02 = 1
    std::vector<std::string> order;
    std::vector<std::vector<double>> corners;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_blend_mode") {
            order.push_back("blend " + std::to_string(static_cast<int>(call.args[0])));
            continue;
        }
        if (call.args[0] != sBigMist) continue;
        order.push_back("mist");
        corners.push_back({call.args[2], call.args[3]});
        EXPECT_NEAR(call.args[7], 0.0275 + 50 * 0.0001, 1e-9);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"mist", "blend 1", "mist", "mist", "mist", "blend 0"}));
    ASSERT_EQ(corners.size(), 4u);
    const double want[4][2] = {{99, 49}, {101, 51}, {102, 52}, {100, 50}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i][0], want[i][0], 1e-9);
        EXPECT_NEAR(corners[i][1], want[i][1], 1e-9);
    }
}

} // namespace
