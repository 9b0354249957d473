// The Arsonist's whip hit box, fire balls and hovering orbs, each made on its own as his
// patterns make them: the lash's hit window and its ride on the boss, the balls' passage out
// of solids, bounce, harm and fade, and the orbs' bob, charge and burst.
#include "ArsonistAttackGame.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var target_object("object_index");

class ArsonistAttacks : public ArsonistAttackGame {};

constexpr double kReddish = 181 + 74 * 256 + 74 * 65536;

// ---- The whip's hit box --------------------------------------------------------------------

// The lash strikes only while frames 10, 11 and 12 are shown, each within its own mask, on the
// side the boss faces (1: toward smaller x); it rides on the boss, or stays where it is when
// it has no boss, and goes when its fourteen frames have run.
TEST_F(ArsonistAttacks, TheWhipStrikesOnlyInItsFramesTenToTwelveWhereItsMasksReach) {
    struct Case {
        const char* what;
        bool boss;
        double facing;
        double dx, dy; // the player's feet from the boss's
        std::set<int> frames;
    };
    const Case cases[] = {
        {"low, in front", true, 1, -40, 0, {10, 11, 12}},
        {"high, in front: only the first lash frame reaches", true, 1, -40, -20, {10}},
        {"behind", true, -1, -40, 0, {}},
        {"in front, facing the other way", true, -1, 40, 0, {10, 11, 12}},
        {"without a boss", false, 1, -40, 0, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        Place(oPlayer, 300, 400);
        if (c.boss) Place(oArsonistBoss, 200, 400);
        ASSERT_TRUE(Begin());
        PlayerReady();
        const double px = 300, py = 400;
        CInstance* boss = c.boss ? Of(oArsonistBoss).at(0) : nullptr;
        if (boss) {
            x(boss) = px - c.dx;
            y(boss) = py - c.dy;
            facing(boss) = c.facing;
        }
        // Made where the boss stands (or at that spot without him).
        CInstance* whip = Make(oArsonistWhipAttack, px - c.dx, py - c.dy);
        const double whipId = id(whip).Real();
        if (boss) parent(whip) = id(boss);
        std::set<int> hitFrames;
        std::vector<int> missedFrames;
        int lived = 0;
        while (Exists(whipId) && lived < 100) {
            // The boss shuffles to and fro; the box must keep up with him.
            if (boss) x(boss) += lived % 2 == 0 ? 1 : -1;
            player_invul(global) = 0;
            player_hp(global) = 100;
            ScriptCalls().clear();
            const double before = player_hp(global).Real();
            h.Step();
            ++lived;
            if (!Exists(whipId)) break;
            const int frame = static_cast<int>(std::floor(image_index(whip).Real() + 1e-9));
            const bool hurt = player_hp(global).Real() < before;
            if (hurt) {
                hitFrames.insert(frame);
                EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), 17);
            } else if (c.frames.count(frame)) {
                missedFrames.push_back(frame);
            }
            EXPECT_EQ(HitsBy(whipId) > 0, hurt) << lived;
            if (boss) {
                EXPECT_DOUBLE_EQ(x(whip).Real(), x(boss).Real()) << lived;
                EXPECT_DOUBLE_EQ(image_xscale(whip).Real(), c.facing);
            } else {
                EXPECT_DOUBLE_EQ(x(whip).Real(), px - c.dx);
                EXPECT_DOUBLE_EQ(image_xscale(whip).Real(), 1);
            }
        }
        EXPECT_EQ(hitFrames, c.frames);
        EXPECT_TRUE(missedFrames.empty());
        EXPECT_NEAR(lived, 70, 1); // fourteen frames at a fifth of a frame a step
    }
}

// The box's values, and its sound: once, in the step in which its frame first rounds up to 10.
TEST_F(ArsonistAttacks, TheWhipSoundsOnceInTheStepItsFrameRoundsUpToTen) {
    Place(oArsonistBoss, 200, 400);
    ASSERT_TRUE(Begin());
    CInstance* boss = Of(oArsonistBoss).at(0);
    CInstance* whip = Make(oArsonistWhipAttack, 200, 400);
    EXPECT_DOUBLE_EQ(parent(whip).Real(), -4);
    parent(whip) = id(boss);
    EXPECT_DOUBLE_EQ(dmg(whip).Real(), 17);
    EXPECT_EQ(sprite_index(whip).Int(), sArsonistWhipHitbox);
    EXPECT_EQ(mask_index(whip).Int(), sArsonistWhipHitbox);
    EXPECT_FLOAT_EQ(static_cast<float>(image_speed(whip).Real()), 0.2f);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(whip).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(whip).Real(), 0);
    const double whipId = id(whip).Real();
    std::vector<int> soundedAt;
    for (int s = 1; s <= 80 && Exists(whipId); ++s) {
        const size_t before = Played(sndArsonistWhip);
        h.Step();
        if (Played(sndArsonistWhip) > before) soundedAt.push_back(s);
    }
    EXPECT_EQ(soundedAt, (std::vector<int>{46})); // image_index 9.2
    EXPECT_EQ(SoundPlayers(), (std::vector<double>{whipId}));
}

// Drawn only when the debug switch was on at its creation: the lash turned to its facing, then
// its mask; switching the debug switch on later shows nothing of a box made without it.
TEST_F(ArsonistAttacks, TheWhipIsDrawnOnlyWhenMadeWhileDebugging) {
    ASSERT_TRUE(Begin());
    CInstance* hidden = Make(oArsonistWhipAttack, 200, 400);
    sys_debug(global) = 1;
    CInstance* shown = Make(oArsonistWhipAttack, 300, 400);
    facing(shown) = -1;
    EXPECT_DOUBLE_EQ(visible(hidden).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(shown).Real(), 1);
    RecordDraws();
    h.Step(3);
    EXPECT_TRUE(SpritesOf(id(hidden).Real()).empty());
    const std::vector<DrawCall> draws = SpritesOf(id(shown).Real());
    ASSERT_EQ(draws.size(), 6u); // three frames of lash and mask
    EXPECT_EQ(draws[0].args[0], sArsonistWhipHitbox);
    EXPECT_EQ(draws[0].args[4], -1); // turned by facing
    EXPECT_EQ(draws[1].args[0], sArsonistWhipHitbox);
    EXPECT_EQ(draws[1].args[2], 300);
    EXPECT_EQ(draws[1].args[3], 400);
    EXPECT_EQ(draws[1].args[8], 1);
    sys_debug(global) = 0;
}

// ---- The fire ball ---------------------------------------------------------------------------

// Made inside a block it rises through it, collides from the first step it overlaps no solid
// and then lands on that block instead of falling back through it.
TEST_F(ArsonistAttacks, ABallMadeInsideASolidPassesThroughUntilItIsClear) {
    Solid(288, 176, 3, 3); // 288 .. 335, 176 .. 223
    ASSERT_TRUE(Begin());
    CInstance* free = Make(oArsonistBall, 100, 300);
    EXPECT_DOUBLE_EQ(solid_ignore(free).Real(), 0);
    CInstance* ball = Make(oArsonistBall, 312, 200);
    EXPECT_DOUBLE_EQ(solid_ignore(ball).Real(), 1);
    EXPECT_DOUBLE_EQ(speed_gravity(ball).Real(), 0.5);
    EXPECT_DOUBLE_EQ(y_bounce(ball).Real(), 0.85);
    x_vel(ball) = 0;
    y_vel(ball) = -2.5;
    int clearedAt = 0, landings = 0;
    double lowest = 0;
    for (int s = 1; s <= 120; ++s) {
        const double yBefore = y(ball).Real();
        h.Step();
        if (!clearedAt && solid_ignore(ball).Real() == 0) {
            clearedAt = s;
            // Its box (8 pixels up, 7 down) was clear of the block when the step began.
            EXPECT_LT(yBefore + 7, 176);
        }
        if (clearedAt) {
            ASSERT_DOUBLE_EQ(solid_ignore(ball).Real(), 0) << s;
            lowest = std::max(lowest, y(ball).Real());
            landings += grounded(ball).Real() == 1 ? 1 : 0;
        } else {
            ASSERT_GE(yBefore + 7, 176) << s;
        }
    }
    EXPECT_GT(clearedAt, 0);
    EXPECT_GT(landings, 0);
    EXPECT_DOUBLE_EQ(lowest, 168); // on the block, never back inside it
}

// On the floor it keeps 85 percent of its falling speed upward; once that would be below 0.2
// it stops bouncing and rolls to a stop, 0.02 a step.
TEST_F(ArsonistAttacks, ABallBouncesWithEightyFivePercentThenRollsToAStop) {
    ASSERT_TRUE(Begin());
    CInstance* ball = Make(oArsonistBall, 300, 386);
    x_vel(ball) = 0.5;
    y_vel(ball) = 0;
    std::vector<double> bounces; // the upward speed over the falling speed of each bounce
    for (int s = 1; s <= 175; ++s) {
        const double falling = y_vel(ball).Real();
        h.Step();
        if (y_vel(ball).Real() < 0 && falling > 0) bounces.push_back(-y_vel(ball).Real() / falling);
    }
    ASSERT_GE(bounces.size(), 3u);
    for (double ratio : bounces)
        EXPECT_NEAR(ratio, 0.85, 1e-9);
    EXPECT_DOUBLE_EQ(y_vel(ball).Real(), 0);
    EXPECT_DOUBLE_EQ(grounded(ball).Real(), 1);
    EXPECT_DOUBLE_EQ(y(ball).Real(), kFloorTop - 8);
    // Rolling: 0.02 less each step until it stands.
    x_vel(ball) = 0.1;
    h.Step();
    EXPECT_NEAR(x_vel(ball).Real(), 0.08, 1e-9);
    h.Step(4);
    EXPECT_DOUBLE_EQ(x_vel(ball).Real(), 0);
}

// Harmful (10) until its alarm in its 180th step; from that step harmless and fading by 0.02,
// gone in the 51st step counted from the alarm's.
TEST_F(ArsonistAttacks, ABallHurtsUntilItsAlarmThenFadesAndGoes) {
    Place(oPlayer, 100, 400);
    ASSERT_TRUE(Begin());
    PlayerReady();
    CInstance* ball = Make(oArsonistBall, 500, 392);
    const double ballId = id(ball).Real();
    EXPECT_DOUBLE_EQ(dmg(ball).Real(), 10);
    h.Step(179);
    EXPECT_DOUBLE_EQ(countdown(ball).Real(), 0);
    EXPECT_DOUBLE_EQ(dmg(ball).Real(), 10);
    EXPECT_DOUBLE_EQ(f(ball).Real(), 1);
    EXPECT_NEAR(r(ball).Real(), 0.6, 1e-9);
    h.Step();
    EXPECT_DOUBLE_EQ(countdown(ball).Real(), 1);
    EXPECT_DOUBLE_EQ(dmg(ball).Real(), 0);
    EXPECT_NEAR(f(ball).Real(), 0.98, 1e-9);
    h.Step(49);
    ASSERT_TRUE(Exists(ballId));
    EXPECT_NEAR(f(ball).Real(), 0, 1e-9);
    h.Step();
    EXPECT_FALSE(Exists(ballId));
}

// Touching the player hurts by 10 before the alarm and does nothing after it.
TEST_F(ArsonistAttacks, ABallTouchingThePlayerAfterItsAlarmDoesNothing) {
    struct Case {
        int steps;
        double loss;
    };
    for (const Case c : {Case{100, 10}, Case{190, 0}}) {
        SCOPED_TRACE(c.steps);
        StartOver();
        Place(oPlayer, 100, 400);
        ASSERT_TRUE(Begin());
        CInstance* ball = Make(oArsonistBall, 500, 392);
        h.Step(c.steps);
        PlayerReady();
        x(Player()) = x(ball).Real();
        ScriptCalls().clear();
        const double before = player_hp(global).Real();
        h.Step();
        EXPECT_GT(HitsBy(id(ball).Real()), 0u);
        EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), c.loss);
    }
}

// The glow under the ball, added, then the ball at its `f`; the mask last while debugging.
TEST_F(ArsonistAttacks, ABallDrawsItsGlowThenItselfAdded) {
    ASSERT_TRUE(Begin());
    CInstance* ball = Make(oArsonistBall, 300, 392);
    h.Step(10);
    sys_debug(global) = 1;
    RecordDraws();
    h.Step();
    const std::vector<DrawCall> draws = SpritesOf(id(ball).Real());
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args[0], sArsonistFx1);
    EXPECT_NEAR(draws[0].args[4], 0.22, 1e-9); // r after 11 steps
    EXPECT_NEAR(draws[0].args[8], 0.5, 1e-9);
    EXPECT_EQ(draws[0].blend, 1);
    EXPECT_EQ(draws[1].args[0], sArsonistBall2);
    EXPECT_EQ(draws[1].args[8], 1);
    EXPECT_EQ(draws[1].blend, 1);
    EXPECT_EQ(draws[2].args[0], sArsonistBall2); // its mask
    EXPECT_EQ(draws[2].blend, 0);
    EXPECT_EQ(BlendInForce(), 0);
    sys_debug(global) = 0;
}

// ---- The hovering orb ------------------------------------------------------------------------

// Without a player it drifts and bobs 16 pixels about its line until its step count reaches
// 1000: 1000 steps for the first of a pair, 1240 for the second (its count starts at -240).
TEST_F(ArsonistAttacks, AnOrbWithoutAPlayerNeverBurstsAndEndsAtStepOneThousand) {
    for (const double start : {0.0, -240.0}) {
        SCOPED_TRACE(start);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* orb = Make(oArsonistProjectile, 320, 200);
        const double orbId = id(orb).Real();
        step(orb) = start;
        hspeed(orb) = 0.1;
        const int life = static_cast<int>(1000 - start);
        for (int s = 1; s < life; ++s) {
            h.Step();
            const double count = start + s;
            ASSERT_DOUBLE_EQ(step(orb).Real(), count);
            ASSERT_NEAR(y(orb).Real(), 200 + 16 * std::sin(count / 10), 1e-4) << s;
        }
        EXPECT_NEAR(x(orb).Real(), 320 + 0.1 * (life - 1), 0.01); // x is kept in single precision
        EXPECT_DOUBLE_EQ(flag(orb).Real(), 0);
        h.Step();
        EXPECT_FALSE(Exists(orbId));
        EXPECT_EQ(Count(oArsonistPillar), 0u);
        EXPECT_TRUE(SoundsPlayed().empty());
    }
}

// Flying at the player, it is caught within 50 pixels: it shows the charge pair that step,
// brakes 0.25 a step, and in its 70th flagged step bursts, whatever the player does: a pillar
// from the top of the room, 30 puffs and 10 smoke clouds about it, three flames on the line
// y 180, a reddish after-image of the boss where he stood, and the boss pulled over the orb.
TEST_F(ArsonistAttacks, AnOrbCaughtNearThePlayerBurstsInItsSeventiethStepAndPullsTheBoss) {
    for (const bool withBoss : {true, false}) {
        SCOPED_TRACE(withBoss);
        StartOver();
        Place(oPlayer, 200, 400);
        if (withBoss) Place(oArsonistBoss, 500, 400);
        ASSERT_TRUE(Begin());
        CInstance* boss = withBoss ? Of(oArsonistBoss).at(0) : nullptr;
        if (boss) {
            sprite_index(boss) = sArsonistFire;
            facing(boss) = 1;
            image_xscale(boss) = 1;
            angle(boss) = 0;
        }
        CInstance* orb = Make(oArsonistProjectile, 330.5, 384);
        const double orbId = id(orb).Real();
        hspeed(orb) = -3;
        int caughtAt = 0;
        for (int s = 1; s <= 60 && !caughtAt; ++s) {
            h.Step();
            if (flag(orb).Real() == 1) caughtAt = s;
        }
        ASSERT_GT(caughtAt, 0);
        EXPECT_DOUBLE_EQ(step2(orb).Real(), 1);
        ASSERT_EQ(Count(chargefx1), 1u);
        ASSERT_EQ(Count(chargefxring), 1u);
        // Where it was in its step, before the motion moved it on.
        EXPECT_DOUBLE_EQ(x(Of(chargefx1)[0]).Real(), x(orb).Real() + 2.75 - 8);
        EXPECT_DOUBLE_EQ(y(Of(chargefx1)[0]).Real(), y(orb).Real() - 16);
        EXPECT_DOUBLE_EQ(x(Of(chargefxring)[0]).Real(), x(Of(chargefx1)[0]).Real());
        EXPECT_DOUBLE_EQ(hspeed(orb).Real(), -2.75);
        // The player walks away: the orb is committed.
        x(Player()) = 40;
        h.Step(12);
        EXPECT_DOUBLE_EQ(hspeed(orb).Real(), 0);
        h.Step(56);
        ASSERT_DOUBLE_EQ(step2(orb).Real(), 69);
        ASSERT_TRUE(Exists(orbId));
        EXPECT_EQ(Count(oArsonistPillar), 0u);
        const double ox = x(orb).Real(), stepBefore = step(orb).Real();
        const double oy = 384 + 16 * std::sin((stepBefore + 1) / 10);
        const double bossX = boss ? x(boss).Real() : 0;
        SoundsPlayed().clear();
        ScriptCalls().clear();
        h.Step();
        EXPECT_FALSE(Exists(orbId));
        EXPECT_EQ(Played(sndExplosion), 1u);
        EXPECT_EQ(Shakes(), (std::vector<double>{30}));
        const std::vector<CInstance*> pillars = Of(oArsonistPillar);
        ASSERT_EQ(pillars.size(), 1u);
        EXPECT_DOUBLE_EQ(y(pillars[0]).Real(), 0);
        EXPECT_LT(std::fabs(x(pillars[0]).Real() - ox), 16);
        const std::vector<CInstance*> puffs = Of(oFxB), smoke = Of(oSmokeCloud), fires = Of(oFire);
        EXPECT_EQ(puffs.size(), 30u);
        EXPECT_EQ(smoke.size(), 10u);
        for (const std::vector<CInstance*>* group : {&puffs, &smoke})
            for (CInstance* one : *group) {
                EXPECT_LT(std::fabs(x(one).Real() - ox), 16);
                EXPECT_LT(std::fabs(y(one).Real() - (oy - 32)), 16.001);
            }
        ASSERT_EQ(fires.size(), 3u);
        for (CInstance* fire : fires) {
            EXPECT_DOUBLE_EQ(y(fire).Real(), 180);
            EXPECT_GT(x(fire).Real(), ox - 32);
            EXPECT_LT(x(fire).Real(), ox + 8);
        }
        const std::vector<CInstance*> images = Of(oTrailFx_BmAdd);
        if (!boss) {
            EXPECT_TRUE(images.empty());
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        CInstance* image = images[0];
        EXPECT_DOUBLE_EQ(myson(boss).Real(), id(image).Real());
        EXPECT_DOUBLE_EQ(x(image).Real(), bossX);
        EXPECT_DOUBLE_EQ(y(image).Real(), 400);
        EXPECT_DOUBLE_EQ(mytarget(image).Real(), id(boss).Real());
        EXPECT_DOUBLE_EQ(sprite(image).Real(), sArsonistFire);
        EXPECT_DOUBLE_EQ(frame(image).Real(), 1);
        EXPECT_DOUBLE_EQ(angle(image).Real(), 0);
        EXPECT_NEAR(xscale(image).Real(), 0.9, 1e-9);
        EXPECT_NEAR(yscale(image).Real(), 0.9, 1e-9);
        EXPECT_DOUBLE_EQ(depthh(image).Real(), 2);
        EXPECT_DOUBLE_EQ(clr(image).Real(), kReddish);
        EXPECT_DOUBLE_EQ(x(boss).Real(), std::ceil(ox));
    }
}

// The burst's draws: two for the pillar's x; for each puff and smoke cloud two for its y offset,
// then two for its x offset; for each flame random(32) before random(8).
TEST_F(ArsonistAttacks, AnOrbsBurstDrawsItsOffsetsInTheGamesOrder) {
    Place(oPlayer, 300, 400);
    ASSERT_TRUE(Begin());
    CInstance* orb = Make(oArsonistProjectile, 300, 384);
    h.Step(69);
    ASSERT_DOUBLE_EQ(step2(orb).Real(), 69);
    const double ox = x(orb).Real();
    std::vector<double> draws = {5, 1}; // pillar: +4
    for (int n = 0; n < 30; ++n)        // puffs: y +2, x +4
        draws.insert(draws.end(), {3, 1, 6, 2});
    for (int n = 0; n < 10; ++n) // smoke: y -2, x -1
        draws.insert(draws.end(), {1, 3, 2, 3});
    for (int n = 0; n < 3; ++n) // flames: x -16
        draws.insert(draws.end(), {20, 4});
    h.QueueRandom(draws);
    const double stepBefore = step(orb).Real();
    h.Step();
    const double oy = 384 + 16 * std::sin((stepBefore + 1) / 10);
    ASSERT_EQ(Count(oArsonistPillar), 1u);
    EXPECT_DOUBLE_EQ(x(Of(oArsonistPillar)[0]).Real(), ox + 4);
    for (CInstance* puff : Of(oFxB)) {
        EXPECT_DOUBLE_EQ(x(puff).Real(), ox + 4);
        EXPECT_NEAR(y(puff).Real(), oy + 2 - 32, 1e-4);
    }
    for (CInstance* cloud : Of(oSmokeCloud)) {
        EXPECT_DOUBLE_EQ(x(cloud).Real(), ox - 1);
        EXPECT_NEAR(y(cloud).Real(), oy - 2 - 32, 1e-4);
    }
    for (CInstance* fire : Of(oFire))
        EXPECT_DOUBLE_EQ(x(fire).Real(), ox - 16);
}

// Two orbs of a pair are caught at different steps and burst separately, each 70 steps after
// its own first close step, each raising its own pillar.
TEST_F(ArsonistAttacks, TheOrbsOfAPairBurstEachInItsOwnTime) {
    Place(oPlayer, 200, 400);
    ASSERT_TRUE(Begin());
    CInstance* first = Make(oArsonistProjectile, 260, 384);
    CInstance* second = Make(oArsonistProjectile, 290, 384);
    const double firstId = id(first).Real(), secondId = id(second).Real();
    step(second) = -240;
    hspeed(first) = -3;
    hspeed(second) = -3;
    std::vector<int> caught, burst;
    bool firstCaught = false, secondCaught = false;
    for (int s = 1; s <= 120; ++s) {
        const bool firstThere = Exists(firstId), secondThere = Exists(secondId);
        h.Step();
        if (firstThere && !firstCaught && Exists(firstId) && flag(first).Real() == 1) {
            firstCaught = true;
            caught.push_back(s);
        }
        if (secondThere && !secondCaught && Exists(secondId) && flag(second).Real() == 1) {
            secondCaught = true;
            caught.push_back(s);
        }
        if (firstThere && !Exists(firstId)) burst.push_back(s);
        if (secondThere && !Exists(secondId)) burst.push_back(s);
    }
    ASSERT_EQ(caught.size(), 2u);
    EXPECT_LT(caught[0], caught[1]);
    EXPECT_EQ(burst, (std::vector<int>{caught[0] + 69, caught[1] + 69}));
    EXPECT_EQ(Count(oArsonistPillar), 2u);
}

// ---- All three, and the pillar ---------------------------------------------------------------

// The player's blows and arrows and the damage-all hazards pass through every one of them: no
// damage, no hit-stop, no sound, and the blow is not spent on them.
TEST_F(ArsonistAttacks, PlayerAttacksAndHazardsLeaveThemUntouched) {
    struct Case {
        const char* what;
        int32_t parent;
        double type;
    };
    const Case hitters[] = {
        {"a blow", oPlayerDamage, 0}, {"an arrow", oPlayerDamage, 3}, {"a blast", oDamageAll, 1}};
    for (const Case& c : hitters) {
        SCOPED_TRACE(c.what);
        StartOver();
        const int32_t hitter = AddAttacker("oArsonistTestHitter", c.parent, enemySprite,
                                           [c](CInstance* self, CInstance*) {
                                               type(self) = c.type;
                                               dmg(self) = 5;
                                               facing(self) = 1;
                                               shake(self) = 2;
                                               hp(self) = 100;
                                           });
        for (const int32_t at : {100, 200, 300, 400})
            Place(hitter, at, 300);
        ASSERT_TRUE(Begin());
        std::vector<CInstance*> targets = {
            Make(oArsonistWhipAttack, 100, 296), Make(oArsonistBall, 200, 292),
            Make(oArsonistProjectile, 300, 292), Make(oArsonistPillar, 400, 250)};
        image_index(targets[0]) = 10; // the lash reaches, its sound already played
        image_speed(targets[0]) = 0;
        sound_flag(targets[0]) = 1;
        image_speed(targets[1]) = 0;
        y_vel(targets[1]) = 0;
        speed_gravity(targets[1]) = 1; // hangs where it is
        for (CInstance* target : targets)
            hp(target) = 50;
        h.Step();
        for (CInstance* target : targets) {
            SCOPED_TRACE(target_object(target).Real());
            EXPECT_DOUBLE_EQ(hp(target).Real(), 50);
            EXPECT_DOUBLE_EQ(freeze(target).Real(), 0);
            EXPECT_DOUBLE_EQ(hurt(target).Real(), 0);
            EXPECT_DOUBLE_EQ(hit(target).Real(), 0);
        }
        for (CInstance* one : Of(hitter))
            EXPECT_DOUBLE_EQ(hp(one).Real(), 100);
        EXPECT_TRUE(SoundsPlayed().empty());
        EXPECT_EQ(Printed("Enemy receiving damage"), 0u);
    }
}

} // namespace
