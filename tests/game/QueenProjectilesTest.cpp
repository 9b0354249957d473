// The Queen's bullets and mega bomb, the danmaku triangle, the hopping ball and the ring of
// balls, each made on its own as a pattern makes it: trails, ends, contact damage, the
// bomb's timeline, the triangle's spiral and the ring's orbits.
#include "QueenAttackGame.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var phase("phase"), ballsL("ballsL"), ballsR("ballsR"), anglevalue("anglevalue"),
    angle2("angle2"), radius("radius"), flag("flag"), hv("hv"), scale2("scale2");

constexpr double kPi = std::numbers::pi;

class QueenProjectiles : public QueenAttackGame {};

// ---- The bullets -----------------------------------------------------------------------------

// A dark puff in the first step and every fifth after it, each sent its own way.
TEST_F(QueenProjectiles, ABulletLeavesAPuffInItsFirstStepAndEveryFifthAfter) {
    for (int32_t object : {oQueenBullet, oQueenBullet2}) {
        SCOPED_TRACE(object);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* bullet = Make(object, 300, 200);
        EXPECT_NEAR(image_alpha(bullet).Real(), 0.75, 1e-6);
        EXPECT_NEAR(image_speed(bullet).Real(), 0.4, 1e-6);
        EXPECT_DOUBLE_EQ(dmg(bullet).Real(), 20);
        std::vector<size_t> puffs;
        for (int n = 1; n <= 11; ++n) {
            h.Step();
            puffs.push_back(Count(oQueenExplosion1));
        }
        EXPECT_EQ(puffs, (std::vector<size_t>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));
        for (CInstance* puff : Of(oQueenExplosion1)) {
            EXPECT_GE(dir(puff).Real(), 0);
            EXPECT_LT(dir(puff).Real(), 360);
        }
    }
}

// How a bullet ends decides what it leaves: the small one smokes only on a wall, the large
// one explodes (two explosion trails thrown apart 16 pixels above it, and smoke) whichever
// way it goes.
TEST_F(QueenProjectiles, WhatABulletLeavesDependsOnItsKindAndHowItEnds) {
    enum class End { Edge, Wall, Cleared };
    struct Case {
        const char* name;
        int32_t object;
        End end;
        size_t smoke, trails;
        std::vector<double> shakes;
        bool sound;
    };
    const Case cases[] = {
        {"small, out of the room", oQueenBullet, End::Edge, 0, 0, {}, false},
        {"small, on a wall", oQueenBullet, End::Wall, 5, 0, {6}, false},
        {"small, cleared by the boss", oQueenBullet, End::Cleared, 0, 0, {}, false},
        {"large, out of the room", oQueenBullet2, End::Edge, 5, 2, {20}, true},
        {"large, on a wall", oQueenBullet2, End::Wall, 5, 2, {20}, true},
        {"large, cleared by the boss", oQueenBullet2, End::Cleared, 5, 2, {20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Inert({oKExplosionBoss});
        Solid(96, 192);
        ASSERT_TRUE(Begin());
        // At the room's right edge flying out, on the wall, or in the open.
        const double bx = c.end == End::Edge ? 647 : c.end == End::Wall ? 100 : 300;
        CInstance* bullet = Make(c.object, bx, 200);
        const double bulletId = id(bullet).Real();
        if (c.end == End::Edge) hspeed(bullet) = 2;
        if (c.end == End::Cleared) DestroyAll(c.object);
        // Whatever the bullet left has moved for one step since.
        h.Step(c.end == End::Cleared ? 1 : 2);
        EXPECT_FALSE(Exists(bulletId));
        const double endX = c.end == End::Edge ? 649 : bx;
        const std::vector<CInstance*> smoke = Of(oSmokeCloud2);
        EXPECT_EQ(smoke.size(), c.smoke);
        for (CInstance* puff : smoke) {
            EXPECT_DOUBLE_EQ(parent(puff).Real(), bulletId);
            EXPECT_NEAR(x(puff).Real(), endX, 0.2); // drifting at most 0.1 a step since
        }
        const std::vector<CInstance*> trails = Of(oKExplosionBoss);
        ASSERT_EQ(trails.size(), c.trails);
        std::multiset<double> sideways;
        for (CInstance* trail : trails) {
            EXPECT_NEAR(std::fabs(x(trail).Real() - endX), 0.9, 1e-3); // one step thrown apart
            EXPECT_NEAR(y(trail).Real(), 184, 1e-3);
            sideways.insert(std::round(hspeed(trail).Real() * 10));
        }
        if (c.trails == 2) {
            EXPECT_EQ(sideways, (std::multiset<double>{-9, 9}));
        }
        EXPECT_EQ(Shakes(), c.shakes);
        EXPECT_EQ(Played(sndRudodozAppear), c.sound ? 1u : 0u);
    }
}

// Each puff drifts back along the bullet's flight mirrored about the horizontal: draws of its
// speed first, then the two spreads of its direction.
TEST_F(QueenProjectiles, WallSmokeDriftsAlongTheMirroredFlightWithItsDrawsInOrder) {
    Solid(96, 192);
    ASSERT_TRUE(Begin());
    CInstance* bullet = Make(oQueenBullet, 100, 200);
    angle(bullet) = 30;
    std::vector<double> draws = {90}; // the trail puff of the first step
    for (int i = 0; i < 5; ++i) {
        draws.push_back(0.01 * i); // speed
        draws.push_back(i);        // added spread
        draws.push_back(7);        // taken spread
    }
    h.QueueRandom(draws);
    h.Step();
    const std::vector<CInstance*> smoke = Of(oSmokeCloud2);
    ASSERT_EQ(smoke.size(), 5u);
    std::multiset<double> speeds, headings;
    for (CInstance* puff : smoke) {
        speeds.insert(std::round(speed(puff).Real() * 1000));
        headings.insert(std::round(std::fmod(direction(puff).Real() + 360, 360)));
    }
    EXPECT_EQ(speeds, (std::multiset<double>{50, 60, 70, 80, 90}));
    EXPECT_EQ(headings, (std::multiset<double>{323, 324, 325, 326, 327}));
}

// ---- Contact -----------------------------------------------------------------------------

// Every attack of the fight hurts by its own damage on touch, stays, and shrugs off blows.
TEST_F(QueenProjectiles, EachAttackHurtsThePlayerByItsDamageAndCannotBeHurt) {
    struct Case {
        int32_t object;
        double dmg, dx, dy; // offset from the player's box centre
    };
    const Case cases[] = {
        {oQueenBullet, 20, 0, 0},  {oQueenBullet2, 20, 0, 0},     {oQueenMegaBomb, 30, 0, 0},
        {oQueenDanmaku, 15, 0, 0}, {oQueen3BallAttack, 17, 0, 4}, {oKExplosion, 15, -12, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        StartOver();
        Place(oPlayer, 300, 208); // box 292 .. 307, 192 .. 207
        ASSERT_TRUE(Begin());
        PlayerReady();
        CInstance* attack = Make(c.object, 300 + c.dx, 200 + c.dy);
        const double attackId = id(attack).Real();
        Strike(attack, 5);
        EXPECT_DOUBLE_EQ(hp(attack).Real(), 5);
        const double before = player_hp(global).Real();
        h.Step();
        EXPECT_FALSE(CallsOf("playerHit").empty());
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), before - c.dmg);
        EXPECT_TRUE(Exists(attackId));
    }
}

// ---- The mega bomb -------------------------------------------------------------------------

// Grows for 59 steps, hurts through step 180, shakes the screen through step 199 and goes
// in step 277; its sound is the player's.
TEST_F(QueenProjectiles, TheMegaBombHurtsFor180StepsAndGoesInStep277) {
    Place(oPlayer, 600, 460);
    ASSERT_TRUE(Begin());
    CInstance* bomb = Make(oQueenMegaBomb, 300, 200);
    const double bombId = id(bomb).Real();
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndQueenMegaBomb}));
    EXPECT_EQ(SoundPlayers(), (std::vector<double>{id(Of(oPlayer).at(0)).Real()}));
    EXPECT_EQ(mask_index(bomb).Real(), sQueenMegaBombMask);
    const double narrow = bbox_right(bomb).Real() - bbox_left(bomb).Real();
    h.Step(59);
    EXPECT_NEAR(scale2(bomb).Real(), 1.059, 1e-9);
    EXPECT_NEAR(image_xscale(bomb).Real(), 1.059, 1e-6);
    h.Step(60);
    EXPECT_NEAR(scale2(bomb).Real(), 1.059, 1e-9);
    EXPECT_GT(bbox_right(bomb).Real() - bbox_left(bomb).Real(), narrow + 6);
    h.Step(61);
    EXPECT_DOUBLE_EQ(step(bomb).Real(), 180);
    EXPECT_DOUBLE_EQ(dmg(bomb).Real(), 30);
    h.Step();
    EXPECT_DOUBLE_EQ(dmg(bomb).Real(), 0);
    h.Step(95);
    EXPECT_DOUBLE_EQ(step(bomb).Real(), 276);
    EXPECT_TRUE(Exists(bombId));
    h.Step();
    EXPECT_FALSE(Exists(bombId));
    std::vector<double> shakes(199, 6); // steps 1 .. 199
    shakes.insert(shakes.begin(), 40);
    EXPECT_EQ(Shakes(), shakes);
}

// Harmless from step 181, its mask still touches the player.
TEST_F(QueenProjectiles, TheSpentMegaBombStillTouchesButNoLongerHurts) {
    Place(oPlayer, 600, 460);
    ASSERT_TRUE(Begin());
    PlayerReady();
    Make(oQueenMegaBomb, 300, 200);
    h.Step(185);
    CInstance* p = Of(oPlayer).at(0);
    x(p) = 300;
    y(p) = 208;
    ScriptCalls().clear();
    const double before = player_hp(global).Real();
    h.Step();
    EXPECT_FALSE(CallsOf("playerHit").empty());
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), before);
}

// The core, the middle glow twice and the flash, added and filtered; with the debug switch
// on, then the collision mask at full opacity in normal blending.
TEST_F(QueenProjectiles, TheMegaBombDrawsThreeLayersAndItsMaskWhileDebugging) {
    for (double debug : {0.0, 1.0}) {
        SCOPED_TRACE(debug);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* bomb = Make(oQueenMegaBomb, 300, 200);
        h.Step(10);
        sys_debug(global) = debug;
        RecordDraws();
        h.Step();
        const std::vector<DrawCall> draws = SpritesOf(id(bomb).Real());
        ASSERT_EQ(draws.size(), debug == 1 ? 5u : 4u);
        const double frames[] = {0, 1, 1, 2};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(draws[i].args[0], sQueenMegaBomb);
            EXPECT_EQ(draws[i].args[1], frames[i]);
            EXPECT_EQ(draws[i].blend, 1);
            EXPECT_TRUE(draws[i].interpolation);
        }
        EXPECT_NEAR(draws[0].args[4], 0.711, 1e-9); // scale1 after 11 steps
        EXPECT_NEAR(draws[1].args[8], 0.3, 1e-9);   // alpha2 after steps 6 .. 11
        if (debug == 1) {
            EXPECT_EQ(draws[4].args[0], sQueenMegaBombMask);
            EXPECT_EQ(draws[4].args[8], 1);
            EXPECT_EQ(draws[4].blend, 0);
            EXPECT_FALSE(draws[4].interpolation);
        }
        EXPECT_EQ(BlendInForce(), 0);
        EXPECT_FALSE(InterpolationInForce());
    }
}

// ---- The danmaku triangle ----------------------------------------------------------------

// Left of the view's centre it turns counter-clockwise, from the centre on clockwise.
TEST_F(QueenProjectiles, ADanmakuTurnsAwayFromTheViewCentreItStartsOn) {
    struct Case {
        double dx; // from the view's left edge
        double turn;
    };
    for (const Case c : {Case{159, 4}, Case{160, -4}, Case{161, -4}}) {
        SCOPED_TRACE(c.dx);
        StartOver();
        UseView(100, 0);
        ASSERT_TRUE(Begin());
        CInstance* shot = Make(oQueenDanmaku, 100 + c.dx, 120);
        EXPECT_DOUBLE_EQ(anglevalue(shot).Real(), c.turn);
        EXPECT_DOUBLE_EQ(image_xscale(shot).Real(), 0.5);
        h.Step(3);
        EXPECT_DOUBLE_EQ(angle(shot).Real(), 3 * c.turn);
        EXPECT_NEAR(radius(shot).Real(), 0.06, 1e-12);
        // Steps of 0.02, 0.04 and 0.06 pixels along the turning heading.
        double ex = 100 + c.dx, ey = 120;
        for (int n = 1; n <= 3; ++n) {
            const double a = n * c.turn * kPi / 180;
            ex += std::cos(a) * 0.02 * n;
            ey -= std::sin(a) * 0.02 * n;
        }
        EXPECT_NEAR(x(shot).Real(), ex, 1e-4);
        EXPECT_NEAR(y(shot).Real(), ey, 1e-4);
    }
}

// Spiralling for 399 steps, fading from its 400th, gone in its 407th.
TEST_F(QueenProjectiles, ADanmakuFadesFromItsStep400AndGoesInIts407th) {
    ASSERT_TRUE(Begin());
    CInstance* shot = Make(oQueenDanmaku, 320, 240);
    const double shotId = id(shot).Real();
    h.Step(399);
    EXPECT_DOUBLE_EQ(flag(shot).Real(), 0);
    EXPECT_NEAR(image_alpha(shot).Real(), 0.75, 1e-6);
    h.Step();
    EXPECT_DOUBLE_EQ(flag(shot).Real(), 1);
    EXPECT_NEAR(image_alpha(shot).Real(), 0.65, 1e-6);
    h.Step(6);
    ASSERT_TRUE(Exists(shotId));
    EXPECT_DOUBLE_EQ(angle2(shot).Real(), 406);
    h.Step();
    EXPECT_FALSE(Exists(shotId));
}

// ---- The hopping ball ------------------------------------------------------------------------

// Hops, eases sideways by |hv| / 250 + 0.01 a step and bursts where it lands.
TEST_F(QueenProjectiles, AHoppingBallEasesSidewaysAndBurstsWhereItLands) {
    Solid(0, 300, 40, 1);
    ASSERT_TRUE(Begin());
    CInstance* ball = Make(oQueen3BallAttack, 320, 200);
    const double ballId = id(ball).Real();
    hv(ball) = -6;
    h.Step();
    EXPECT_LT(y(ball).Real(), 200);
    EXPECT_NEAR(x_vel(ball).Real(), -0.034, 1e-9);
    int steps = 1;
    double lastVel = 0, lastX = 0, lastY = 0;
    while (Exists(ballId) && steps < 300) {
        lastVel = x_vel(ball).Real();
        lastX = x(ball).Real();
        lastY = y(ball).Real();
        EXPECT_TRUE(Of(oQueenExplosion1).empty());
        h.Step();
        ++steps;
    }
    ASSERT_FALSE(Exists(ballId));
    EXPECT_GT(lastVel, -6); // landed before it reached its full speed
    EXPECT_NEAR(lastVel, -0.034 * (steps - 1), 1e-6);
    EXPECT_NEAR(lastY, 292, 1e-3); // resting on the floor
    const std::vector<CInstance*> puffs = Of(oQueenExplosion1);
    ASSERT_EQ(puffs.size(), 5u);
    for (CInstance* puff : puffs)
        EXPECT_NEAR(x(puff).Real(), lastX, 1e-3);
    EXPECT_EQ(Played(sndExplosion), 1u);
    EXPECT_EQ(Shakes(), (std::vector<double>{20}));
}

// ---- The ring of balls -------------------------------------------------------------------

class QueenRing : public QueenAttackGame {
  protected:
    void SetUp() override {
        QueenAttackGame::SetUp();
        queenObject =
            AddObject("oQueenRingTestQueen", [](CInstance* self, CInstance*) { phase(self) = 2; });
        Place(queenObject, 300, 100);
    }
    // Boots with the ring made at the stand-in Queen and following her.
    void BootRing() {
        ASSERT_TRUE(Begin());
        queen = Of(queenObject).at(0);
        ring = Make(oQueen2BallBoss, 300, 100);
        ringId = id(ring).Real();
        parent(ring) = id(queen);
        for (int32_t i = 0; i < 10; ++i) {
            left.push_back(ballsL(ring)[i].Real());
            right.push_back(ballsR(ring)[i].Real());
        }
    }
    // Where ball i of a pair (side 1 the first, -1 the second) belongs at ring step `n`
    // around the centre (cx, cy): x, y, scale.
    static std::vector<double> Expected(int n, int i, double side, double cx, double cy) {
        const double a = n / (2 * kPi) * 0.2 + 2 * kPi / 10 * i;
        const double s = std::sin(a), c = std::cos(a);
        return {cx + 32 * s, cy + side * 32 * s + 8 * c, 0.2 * c + 1};
    }
    void ExpectPlaced(int n, double cx, double cy) {
        for (int32_t i = 0; i < 10; ++i)
            for (double side : {1.0, -1.0}) {
                CInstance* ball = h.Find(static_cast<int32_t>((side > 0 ? left : right)[i]));
                ASSERT_NE(ball, nullptr);
                const std::vector<double> want = Expected(n, i, side, cx, cy);
                EXPECT_NEAR(x(ball).Real(), want[0], 1e-3) << i << " " << side;
                EXPECT_NEAR(y(ball).Real(), want[1], 1e-3) << i << " " << side;
                EXPECT_NEAR(image_xscale(ball).Real(), want[2], 1e-5);
                EXPECT_NEAR(depth(ball).Real(), -want[2], 1e-5);
            }
    }

    int32_t queenObject = -1;
    CInstance* queen = nullptr;
    CInstance* ring = nullptr;
    double ringId = 0;
    std::vector<double> left, right;
};

TEST_F(QueenRing, TwentyBallsAreMadeInvisibleAtTheRingAndFadeInToAThird) {
    BootRing();
    const std::vector<CInstance*> balls = Of(oQueen2Ball);
    ASSERT_EQ(balls.size(), 20u);
    std::set<double> ids(left.begin(), left.end());
    ids.insert(right.begin(), right.end());
    EXPECT_EQ(ids.size(), 20u);
    for (CInstance* ball : balls) {
        EXPECT_DOUBLE_EQ(x(ball).Real(), 300);
        EXPECT_DOUBLE_EQ(y(ball).Real(), 100);
        EXPECT_DOUBLE_EQ(image_alpha(ball).Real(), 0);
    }
    CInstance* first = balls[0];
    h.Step();
    EXPECT_NEAR(image_alpha(first).Real(), 0.05, 1e-6);
    h.Step(5);
    EXPECT_NEAR(image_alpha(first).Real(), 0.3, 1e-6);
    h.Step(3);
    EXPECT_NEAR(image_alpha(first).Real(), 0.3, 1e-6);
}

TEST_F(QueenRing, TheRingTurnsItsBallsOnTwoTiltedOrbits32PixelsBelowTheQueen) {
    BootRing();
    h.Step();
    EXPECT_DOUBLE_EQ(y(ring).Real(), 132);
    ExpectPlaced(0, 300, 132);
    x(queen) = 340;
    h.Step(40);
    EXPECT_DOUBLE_EQ(x(ring).Real(), 340);
    ExpectPlaced(40, 340, 132);
}

// When the Queen turns to phase 1 the ring places its balls once more and goes; the balls
// stay where they were. Without a Queen it keeps its place and keeps turning, and a ball
// already gone is skipped.
TEST_F(QueenRing, TheRingGoesAtPhaseOneAndOutlivesItsQueen) {
    BootRing();
    h.Step(10);
    phase(queen) = 1;
    h.Step();
    EXPECT_FALSE(Exists(ringId));
    EXPECT_EQ(Count(oQueen2Ball), 20u);
    ExpectPlaced(10, 300, 132);
    h.Step(5);
    ExpectPlaced(10, 300, 132);

    StartOver();
    left.clear();
    right.clear();
    BootRing();
    h.Step(10);
    CInstance* self = queen;
    instance_destroy(self, self);
    CInstance* gone = h.Find(static_cast<int32_t>(left[3]));
    instance_destroy(gone, gone);
    left.erase(left.begin() + 3);
    h.Step(20);
    ASSERT_TRUE(Exists(ringId));
    EXPECT_DOUBLE_EQ(x(ring).Real(), 300);
    EXPECT_DOUBLE_EQ(y(ring).Real(), 132);
    EXPECT_EQ(Count(oQueen2Ball), 19u);
    CInstance* ball = h.Find(static_cast<int32_t>(right[0]));
    const std::vector<double> want = Expected(29, 0, -1, 300, 132);
    EXPECT_NEAR(x(ball).Real(), want[0], 1e-3);
    EXPECT_NEAR(y(ball).Real(), want[1], 1e-3);
}

} // namespace
