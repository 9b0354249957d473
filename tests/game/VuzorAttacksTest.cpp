// The Vuzor boss's attack objects, each made on its own as a pattern makes it: the homing
// shot, the ball, the two bullet curtains, the rain and the leaf ring. The boss is a bare
// instance whose `phase`, `pattern` and `step` a test sets; the effects and after-images the
// attacks leave are inert markers that a test counts and reads.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), pattern("pattern"), homing("homing"), touched("touched"),
    orbit_angle("orbit_angle"), image_alpha("image_alpha"), image_angle("image_angle"),
    mask_index("mask_index"), depth("depth"), hspeed("hspeed"), vspeed("vspeed"), spd("spd"),
    scale("scale"), sinn("sinn"), launch_dir("launch_dir"), papa("papa"),
    rain_period("rain_period"), freex("freex"), mytarget("mytarget"), sprite("sprite"),
    depthh("depthh"), clr("clr"), player_dmg("player_dmg"), sys_debug("sys_debug");

constexpr double kPi = std::numbers::pi;
constexpr double kTrailColour = 181 + 74 * 256 + 74 * 65536;

class VuzorAttacks : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oChoirBoss, oChoirFx2, chargefx1, chargefxring, oTrailFx_BmAdd});
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_shakeScreen);
        UnwatchScript(vtl_Script_playerHit);
        FoeRoomGame::TearDown();
    }

    // Boots the room and starts the watches.
    bool Begin() {
        if (!StartAt()) return false;
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("playerHit", vtl_Script_playerHit);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        return true;
    }
    // Places the bare boss at (x, y) in `bossPhase` running `bossPattern`; before Begin.
    void PlaceBoss(int32_t px, int32_t py) { Place(oChoirBoss, px, py); }
    CInstance* Boss() const { return Of(oChoirBoss).at(0); }
    void SetBoss(double bossPhase, double bossPattern, double bossStep) {
        phase(Boss()) = bossPhase;
        pattern(Boss()) = bossPattern;
        step(Boss()) = bossStep;
    }
    // Makes an instance of `object` at (x, y) now, its create run (as a pattern does, outside
    // any step); the strike box is its creator.
    CInstance* Make(int32_t object, double px, double py) {
        const Value made = instance_create(strike, strike, px, py, object);
        return h.Find(made.Int());
    }
    bool Exists(double instanceId) const {
        return h.Find(static_cast<int32_t>(instanceId)) != nullptr;
    }
    std::vector<double> Shakes() const {
        std::vector<double> got;
        for (const ScriptCall& call : CallsOf("shakeScreen"))
            got.push_back(call.args.empty() ? -1 : call.args[0]);
        return got;
    }
    size_t ShakesOf(double strength) const {
        size_t n = 0;
        for (double s : Shakes())
            n += s == strength ? 1 : 0;
        return n;
    }
};

// ---- The leaf ring ---------------------------------------------------------------------

// One leaf made at the boss builds the ring: places 1 to 12, each a turn of pi/6 on from the
// last, on the 54 x 48 ellipse centred 16 px below the boss. One more made while twelve exist
// is a thirteenth, and no chain follows it.
TEST_F(VuzorAttacks, OneLeafBuildsARingOfTwelveAndAnotherAddsOnlyAThirteenth) {
    PlaceBoss(300, 150);
    ASSERT_TRUE(Begin());
    Make(oChoirLeafShield, 300, 150);
    std::vector<CInstance*> leaves = Of(oChoirLeafShield);
    ASSERT_EQ(leaves.size(), 12u);
    std::set<long> places;
    for (CInstance* leaf : leaves) {
        const double place = orbit_angle(leaf).Real() / (kPi / 6);
        EXPECT_NEAR(place, std::round(place), 1e-9);
        places.insert(std::lround(place));
        EXPECT_DOUBLE_EQ(image_alpha(leaf).Real(), 0);
        EXPECT_DOUBLE_EQ(dmg(leaf).Real(), 5);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(leaf).Real(), 0);
        EXPECT_DOUBLE_EQ(mask_index(leaf).Real(), sChoirBall2);
    }
    EXPECT_EQ(places, (std::set<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    std::map<double, double> angleOf;
    for (CInstance* leaf : leaves)
        angleOf[id(leaf).Real()] = orbit_angle(leaf).Real();
    h.Step();
    for (CInstance* leaf : leaves) {
        const double a = angleOf[id(leaf).Real()] + 0.015;
        EXPECT_NEAR(x(leaf).Real(), 300 + std::cos(a) * 54, 1e-4); // positions are single floats
        EXPECT_NEAR(y(leaf).Real(), 150 - std::sin(a) * 48 + 16, 1e-4);
        EXPECT_NEAR(image_alpha(leaf).Real(), 0.2, 1e-6);
        EXPECT_DOUBLE_EQ(image_angle(leaf).Real(), 4);
    }
    CInstance* extra = Make(oChoirLeafShield, 300, 150);
    EXPECT_EQ(Count(oChoirLeafShield), 13u);
    EXPECT_NEAR(orbit_angle(extra).Real(), 13 * kPi / 6, 1e-9);
}

// Without a boss a leaf makes no other and goes in its first step.
TEST_F(VuzorAttacks, ALeafWithoutABossMakesNoRingAndGoes) {
    ASSERT_TRUE(Begin());
    const double leafId = id(Make(oChoirLeafShield, 300, 150)).Real();
    EXPECT_EQ(Count(oChoirLeafShield), 1u);
    h.Step();
    EXPECT_FALSE(Exists(leafId));
}

// Sent home, the leaves fly into the boss shaking the screen. The first to arrive while the
// boss is in phase 1 and not yet in pattern 5 starts that pattern from step 0, once; every
// leaf fades out from its touch and is gone in the 20th step after it.
TEST_F(VuzorAttacks, HomingLeavesStartTheCurtainOnceInPhaseOneAndFadeOut) {
    struct Case {
        const char* name;
        double phase, pattern;
        bool redirected;
    };
    const Case cases[] = {
        {"phase 1, pattern 3", 1, 3, true},
        {"phase 1, already pattern 5", 1, 5, false},
        {"phase 2", 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        PlaceBoss(300, 150);
        ASSERT_TRUE(Begin());
        SetBoss(c.phase, c.pattern, 77);
        Make(oChoirLeafShield, 300, 150);
        h.Step(6); // faded in
        std::map<double, int> touchedAt, goneAt;
        std::vector<CInstance*> leaves = Of(oChoirLeafShield);
        ASSERT_EQ(leaves.size(), 12u);
        for (CInstance* leaf : leaves) {
            EXPECT_NEAR(image_alpha(leaf).Real(), 1, 1e-6);
            homing(leaf) = 1;
            touchedAt[id(leaf).Real()] = -1;
        }
        ScriptCalls().clear();
        int firstTouch = -1;
        for (int frame = 1; frame <= 300 && Count(oChoirLeafShield) > 0; ++frame) {
            h.Step();
            for (auto& [leafId, at] : touchedAt) {
                CInstance* leaf = h.Find(static_cast<int32_t>(leafId));
                if (leaf == nullptr) {
                    if (!goneAt.contains(leafId)) goneAt[leafId] = frame;
                    continue;
                }
                if (at < 0 && touched(leaf) == 1) at = frame;
            }
            bool any = false;
            for (auto& [leafId, at] : touchedAt)
                any = any || at >= 0;
            if (firstTouch < 0 && any) {
                firstTouch = frame;
                if (c.redirected) {
                    EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), 5);
                    EXPECT_DOUBLE_EQ(step(Boss()).Real(), 0);
                } else {
                    EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), c.pattern);
                    EXPECT_DOUBLE_EQ(step(Boss()).Real(), 77);
                }
                step(Boss()) = 33; // the pattern runs on: later arrivals must leave it be
            }
        }
        ASSERT_GT(firstTouch, 0);
        EXPECT_EQ(Count(oChoirLeafShield), 0u);
        EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), c.redirected ? 5 : c.pattern);
        EXPECT_DOUBLE_EQ(step(Boss()).Real(), 33);
        for (auto& [leafId, at] : touchedAt) {
            ASSERT_GE(at, 0) << leafId;
            EXPECT_EQ(goneAt[leafId], at + 20) << leafId;
        }
        // Every step while returning, 5.
        EXPECT_GE(ShakesOf(5), 12u);
        EXPECT_EQ(ShakesOf(5), Shakes().size());
    }
}

// Orbiting leaves do not touch the boss to any effect.
TEST_F(VuzorAttacks, OrbitingLeavesOverTheBossChangeNothing) {
    PlaceBoss(300, 150);
    ASSERT_TRUE(Begin());
    SetBoss(1, 3, 77);
    CInstance* leaf = Make(oChoirLeafShield, 300, 150);
    const double leafId = id(leaf).Real();
    h.Step(3);
    // Every leaf of the ring stays faded in and the boss keeps its pattern.
    for (int frame = 0; frame < 60; ++frame) {
        for (CInstance* l : Of(oChoirLeafShield)) {
            x(Boss()) = x(l); // the boss sits on a leaf
            y(Boss()) = y(l);
        }
        h.Step();
    }
    EXPECT_TRUE(Exists(leafId));
    for (CInstance* l : Of(oChoirLeafShield))
        EXPECT_DOUBLE_EQ(touched(l).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(Boss()).Real(), 3);
    EXPECT_DOUBLE_EQ(step(Boss()).Real(), 77);
}

// ---- The rain --------------------------------------------------------------------------

class VuzorRain : public VuzorAttacks {
  protected:
    void SetUp() override {
        VuzorAttacks::SetUp();
        Inert({oChoirRain}); // drops stay where they are made
    }
    // Runs a controller made at the boss for `frames` steps; the player moves off after the
    // first. The frames in which drops were made, and how many each time.
    std::map<int, size_t> Rain(int frames) {
        std::map<int, size_t> bursts;
        size_t drops = 0;
        for (int frame = 1; frame <= frames; ++frame) {
            h.Step();
            if (frame == 1 && !Of(oPlayer).empty()) x(Of(oPlayer).at(0)) = 500;
            if (Count(oChoirRain) != drops) bursts[frame] = Count(oChoirRain) - drops;
            drops = Count(oChoirRain);
        }
        return bursts;
    }
};

// In phase 2: a burst of three every third step from 61 to 298, on the x where the player
// stood at the first step, marked there at the top of the room; gone at step 300.
TEST_F(VuzorRain, InPhaseTwoEightyBurstsOfThreeFallOnTheMarkedSpot) {
    PlaceBoss(300, 100);
    Place(oPlayer, 200, 300);
    ASSERT_TRUE(Begin());
    SetBoss(2, 8, 1);
    CInstance* controller = Make(oChoirRainController, 300, 100);
    const double controllerId = id(controller).Real();
    EXPECT_DOUBLE_EQ(rain_period(controller).Real(), 3);
    const std::map<int, size_t> bursts = Rain(299);
    EXPECT_DOUBLE_EQ(freex(controller).Real(), 200);
    ASSERT_EQ(bursts.size(), 80u);
    int expected = 61;
    for (const auto& [frame, drops] : bursts) {
        EXPECT_EQ(frame, expected);
        EXPECT_EQ(drops, 3u);
        expected += 3;
    }
    EXPECT_EQ(Count(oChoirRain), 240u);
    for (CInstance* drop : Of(oChoirRain)) {
        EXPECT_GT(x(drop).Real(), 200 - 32);
        EXPECT_LT(x(drop).Real(), 200 + 32);
        EXPECT_DOUBLE_EQ(y(drop).Real(), -16);
    }
    for (int32_t mark : {chargefx1, chargefxring}) {
        ASSERT_EQ(Count(mark), 1u);
        EXPECT_DOUBLE_EQ(x(Of(mark).at(0)).Real(), 192);
        EXPECT_DOUBLE_EQ(y(Of(mark).at(0)).Real(), 0);
    }
    EXPECT_EQ(ShakesOf(5), 80u);
    EXPECT_TRUE(Exists(controllerId));
    h.Step();
    EXPECT_FALSE(Exists(controllerId));
}

// In the other phases every fifth step from 61 to 296 is a chance, taken on a coin toss (here
// queued: taken at every other chance).
TEST_F(VuzorRain, InOtherPhasesEveryFifthStepIsACoinToss) {
    for (double bossPhase : {1.0, 3.0}) {
        SCOPED_TRACE(bossPhase);
        StartOver();
        Inert({oChoirRain});
        PlaceBoss(300, 100);
        Place(oPlayer, 200, 300);
        ASSERT_TRUE(Begin());
        SetBoss(bossPhase, 8, 1);
        CInstance* controller = Make(oChoirRainController, 300, 100);
        EXPECT_DOUBLE_EQ(rain_period(controller).Real(), 5);
        std::map<int, size_t> bursts;
        size_t drops = 0;
        for (int frame = 1; frame <= 300; ++frame) {
            if (frame > 60 && frame % 5 == 1) {
                const bool take = (frame - 61) / 5 % 2 == 0;
                if (take)
                    h.QueueRandom({0.5, 1, 2, 3, 4, 5, 6});
                else
                    h.QueueRandom({1.5});
            }
            h.Step();
            if (Count(oChoirRain) != drops) bursts[frame] = Count(oChoirRain) - drops;
            drops = Count(oChoirRain);
        }
        ASSERT_EQ(bursts.size(), 24u);
        int expected = 61;
        for (const auto& [frame, n] : bursts) {
            EXPECT_EQ(frame, expected);
            EXPECT_EQ(n, 3u);
            expected += 10;
        }
        // The queued draws: 200 + 1 - 2, 200 + 3 - 4 and 200 + 5 - 6.
        for (CInstance* drop : Of(oChoirRain))
            EXPECT_DOUBLE_EQ(x(drop).Real(), 199);
        EXPECT_EQ(Count(oChoirRainController), 0u);
    }
}

// No player at the first step: it goes at once, marks nothing and drops nothing. No boss: the
// period stays unset and no rain falls, without an error, until step 300.
TEST_F(VuzorRain, WithoutAPlayerItGoesAtOnceAndWithoutABossItNeverRains) {
    {
        PlaceBoss(300, 100);
        ASSERT_TRUE(Begin());
        SetBoss(2, 8, 1);
        const double controllerId = id(Make(oChoirRainController, 300, 100)).Real();
        h.Step();
        EXPECT_FALSE(Exists(controllerId));
        h.Step(100);
        EXPECT_EQ(Count(oChoirRain), 0u);
        EXPECT_EQ(Count(chargefx1) + Count(chargefxring), 0u);
    }
    StartOver();
    Inert({oChoirRain});
    Place(oPlayer, 200, 300);
    ASSERT_TRUE(Begin());
    CInstance* controller = Make(oChoirRainController, 300, 100);
    const double controllerId = id(controller).Real();
    EXPECT_FALSE(rain_period(controller).Get().IsReal());
    const std::map<int, size_t> bursts = Rain(299);
    EXPECT_TRUE(bursts.empty());
    EXPECT_TRUE(Exists(controllerId));
    EXPECT_EQ(Count(chargefx1), 1u);
    h.Step();
    EXPECT_FALSE(Exists(controllerId)); // and no run-time error on the way
}

// A drop falls and bursts where it meets a solid: the explosion, a shake of 7 and two sparks
// 8 px below it. One still more than 32 px above the view after its first fall (20 px, its
// speed at creation) bursts in that step.
TEST_F(VuzorAttacks, ARainDropBurstsOnASolidOrAboveTheView) {
    struct Case {
        const char* name;
        double y;
        int steps; // to the burst
    };
    const Case cases[] = {
        {"falling onto the floor", -16, -1},
        {"33 px above the view after its first fall", -53, 1},
        {"32 px above it after its first fall", -52, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Solid(0, 400, 40, 1);
        ASSERT_TRUE(Begin());
        CInstance* drop = Make(oChoirRain, 300, c.y);
        const double dropId = id(drop).Real();
        EXPECT_DOUBLE_EQ(y_vel(drop).Real(), 20);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(drop).Real(), 1);
        int frame = 0;
        while (Exists(dropId) && frame < 100) {
            h.Step();
            ++frame;
        }
        ASSERT_FALSE(Exists(dropId));
        if (c.steps > 0) {
            EXPECT_EQ(frame, c.steps);
        } else {
            EXPECT_GT(frame, 1);
        }
        const std::vector<CInstance*> sparks = Of(oChoirFx2);
        ASSERT_EQ(sparks.size(), 2u);
        for (CInstance* spark : sparks) {
            EXPECT_LT(std::fabs(x(spark).Real() - 300), 8);
            if (c.steps < 0) {
                EXPECT_NEAR(y(spark).Real(), 400 - 16 + 8, 16); // on the floor
            }
        }
        EXPECT_EQ(Played(sndExplosion), 1u);
        EXPECT_EQ(Shakes(), (std::vector<double>{7}));
    }
}

// ---- The homing shot -------------------------------------------------------------------

// It hangs still until its 60th step, then flies at 6 toward where the player stood, and bursts
// on the wall into 5 to 7 sparks with the explosion and a shake of 25.
TEST_F(VuzorAttacks, AHomingShotFiresAtStepSixtyAndBurstsOnAWall) {
    Solid(96, 96, 1, 10); // a wall at x 96 .. 111, y 96 .. 255
    Place(oPlayer, 40, 208);
    ASSERT_TRUE(Begin());
    CInstance* shot = Make(oChoirHoming, 300, 120);
    const double shotId = id(shot).Real();
    EXPECT_EQ(Played(sndChoirAttack1), 1u);
    EXPECT_DOUBLE_EQ(mask_index(shot).Real(), sChoirAttack1Mask);
    EXPECT_DOUBLE_EQ(dmg(shot).Real(), 10);
    EXPECT_DOUBLE_EQ(scale(shot).Real(), 1);
    ASSERT_EQ(Count(chargefxring), 1u);
    EXPECT_DOUBLE_EQ(x(Of(chargefxring).at(0)).Real(), 292);
    EXPECT_DOUBLE_EQ(y(Of(chargefxring).at(0)).Real(), 112);
    h.Step(59);
    EXPECT_DOUBLE_EQ(x(shot).Real(), 300);
    EXPECT_DOUBLE_EQ(y(shot).Real(), 120);
    EXPECT_DOUBLE_EQ(x_vel(shot).Real(), 0);
    CInstance* p = Of(oPlayer).at(0);
    const double d = std::atan2(-(y(p).Real() - 120), x(p).Real() - 300);
    h.Step();
    EXPECT_DOUBLE_EQ(spd(shot).Real(), 6);
    EXPECT_NEAR(x_vel(shot).Real(), std::cos(d) * 6, 1e-5);
    EXPECT_NEAR(y_vel(shot).Real(), -std::sin(d) * 6, 1e-5);
    EXPECT_GE(scale(shot).Real(), 1);
    EXPECT_LT(scale(shot).Real(), 1.5);
    x(p) = 600; // it is not steered again
    y(p) = 20;
    int frames = 0;
    while (Exists(shotId) && frames < 100) {
        EXPECT_NEAR(x_vel(shot).Real(), std::cos(d) * 6, 1e-5);
        h.Step();
        ++frames;
    }
    ASSERT_FALSE(Exists(shotId));
    const size_t sparks = Count(oChoirFx2);
    EXPECT_GE(sparks, 5u);
    EXPECT_LE(sparks, 7u);
    for (CInstance* spark : Of(oChoirFx2))
        EXPECT_LE(std::fabs(x(spark).Real() - 120), 9); // its mask stopped at the wall's face
    EXPECT_EQ(Played(sndExplosion), 1u);
    EXPECT_EQ(Shakes(), (std::vector<double>{25}));
}

// No player at step 60: it never fires and stays. More than 32 px above the view's top (or 16
// below the room) it bursts in its first step; at the edge it stays.
TEST_F(VuzorAttacks, AHomingShotBurstsOffScreenAndHangsWithoutAPlayer) {
    struct Case {
        const char* name;
        double y;
        int view; // view top (-1: no view)
        bool bursts;
    };
    const Case cases[] = {
        {"no player, in the open", 120, -1, false},
        {"32 px above the room top", -32, -1, false},
        {"33 px above the room top", -33, -1, true},
        {"33 px above a lower view's top", 67, 100, true},
        {"16 px below the room", 496, -1, false},
        {"17 px below the room", 497, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        if (c.view >= 0) UseView(0, c.view);
        ASSERT_TRUE(Begin());
        CInstance* shot = Make(oChoirHoming, 300, c.y);
        const double shotId = id(shot).Real();
        h.Step();
        EXPECT_EQ(!Exists(shotId), c.bursts);
        if (c.bursts) {
            EXPECT_EQ(Shakes(), (std::vector<double>{25}));
            continue;
        }
        h.Step(100);
        ASSERT_TRUE(Exists(shotId));
        EXPECT_DOUBLE_EQ(x(shot).Real(), 300);
        EXPECT_DOUBLE_EQ(y(shot).Real(), c.y);
        EXPECT_DOUBLE_EQ(x_vel(shot).Real(), 0);
        EXPECT_DOUBLE_EQ(y_vel(shot).Real(), 0);
    }
}

// Its layers: the previous frame plain and faint, then glows added at `scale`.
TEST_F(VuzorAttacks, AHomingShotDrawsAFaintPlainFrameThenAddedGlows) {
    for (double debug : {0.0, 1.0}) {
        SCOPED_TRACE(debug);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* shot = Make(oChoirHoming, 300, 120);
        h.Step(2);
        sys_debug(global) = debug;
        image_alpha(shot) = 0.8;
        RecordDraws();
        h.Step();
        const double s = scale(shot).Real();
        const std::vector<DrawCall> all = DrawCalls();
        std::vector<DrawCall> draws;
        for (const DrawCall& call : all)
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(shot).Real())
                draws.push_back(call);
        ASSERT_EQ(draws.size(), debug == 1 ? 6u : 5u);
        struct Layer {
            double sprite, frame, scale, alpha;
            int blend;
        };
        const Layer layers[] = {
            {sChoirAttack1, -1, 1, 0.2, 0}, {sChoirExtraFx, 0, s, 0.2, 1},
            {sChoirAttack1, -1, s, 0.4, 1}, {sChoirAttack1, 0, s, 0.4, 1},
            {sChoirExtraFx, 0, s, 0.2, 1},
        };
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(draws[i].args[0], layers[i].sprite);
            EXPECT_EQ(draws[i].args[1], layers[i].frame);
            EXPECT_NEAR(draws[i].args[4], layers[i].scale, 1e-9);
            EXPECT_NEAR(draws[i].args[8], layers[i].alpha, 1e-6);
            EXPECT_EQ(draws[i].blend, layers[i].blend);
            EXPECT_EQ(draws[i].interpolation, layers[i].blend == 1);
        }
        if (debug == 1) {
            EXPECT_EQ(draws[5].args[0], sChoirAttack1Mask);
            EXPECT_EQ(draws[5].args[8], 0.5);
            EXPECT_EQ(draws[5].blend, 0);
        }
        EXPECT_EQ(BlendInForce(), 0);
        EXPECT_FALSE(InterpolationInForce());
    }
}

// ---- The ball --------------------------------------------------------------------------

// Launched at step 2 on the diagonal `launch_dir` names at 3 per axis (any other value: not
// at all), braked by 0.1 per axis per step from step 10.
TEST_F(VuzorAttacks, ABallLaunchesOnItsDiagonalAndSlowsToAHalt) {
    struct Case {
        double dir, h, v;
    };
    const Case cases[] = {{1, 3, -3}, {2, -3, -3}, {3, -3, 3}, {4, 3, 3}, {0, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* ball = Make(oChoirBall1, 300, 200);
        EXPECT_EQ(Played(sndChoirAttack1), 1u);
        EXPECT_DOUBLE_EQ(dmg(ball).Real(), 20);
        launch_dir(ball) = c.dir;
        h.Step();
        EXPECT_DOUBLE_EQ(hspeed(ball).Real(), 0);
        h.Step();
        EXPECT_DOUBLE_EQ(hspeed(ball).Real(), c.h);
        EXPECT_DOUBLE_EQ(vspeed(ball).Real(), c.v);
        h.Step(8); // step 10: the first brake
        EXPECT_NEAR(std::fabs(hspeed(ball).Real()), std::fabs(c.h) > 0 ? 2.9 : 0, 1e-5);
        h.Step(80);
        EXPECT_DOUBLE_EQ(hspeed(ball).Real(), 0);
        EXPECT_DOUBLE_EQ(vspeed(ball).Real(), 0);
        // 3 px a step in steps 2 .. 9, then 2.9, 2.8 .. 0.1.
        EXPECT_NEAR(x(ball).Real(), 300 + (c.h == 0 ? 0 : c.h / 3 * (8 * 3 + 43.5)), 1e-3);
    }
}

// `sinn` 0: dashes at the player (32 px above) in steps 100 .. 119 and ends at step 200 with a
// shake of 20 and nothing left behind. `sinn` 1: falls 2 px a step, swaying (launch_dir 2
// mirrored), never aims and never ends.
TEST_F(VuzorAttacks, ABallEndsAtStepTwoHundredOnlyWhenNotFalling) {
    for (double mode : {0.0, 1.0}) {
        SCOPED_TRACE(mode);
        StartOver();
        Place(oPlayer, 300, 400);
        ASSERT_TRUE(Begin());
        CInstance* ball = Make(oChoirBall1, 300, 100);
        CInstance* mirror = Make(oChoirBall1, 300, 100);
        const double ballId = id(ball).Real();
        launch_dir(ball) = 1;
        launch_dir(mirror) = 2;
        sinn(ball) = mode;
        sinn(mirror) = mode;
        h.Step(99);
        const double x0 = x(ball).Real(), y0 = y(ball).Real();
        const double mx0 = x(mirror).Real();
        SoundsPlayed().clear();
        h.Step();
        EXPECT_EQ(Played(sndChoirAttack2), 2u);
        if (mode == 0) {
            EXPECT_NEAR(hspeed(ball).Real() * hspeed(ball).Real() +
                            vspeed(ball).Real() * vspeed(ball).Real(),
                        9, 1e-4);
            EXPECT_GT(vspeed(ball).Real(), 2.5); // down toward the player
            h.Step(99);
            EXPECT_TRUE(Exists(ballId));
            const size_t before = h.Instances().size();
            ScriptCalls().clear();
            h.Step();
            EXPECT_FALSE(Exists(ballId));
            EXPECT_EQ(Shakes(), (std::vector<double>{20, 20}));
            EXPECT_EQ(h.Instances().size(), before - 2); // no effect, no trail in that step
        } else {
            EXPECT_DOUBLE_EQ(hspeed(ball).Real(), 0);
            EXPECT_NEAR(y(ball).Real(), y0 + 2, 1e-4);
            EXPECT_NEAR(x(ball).Real(), x0 - std::sin(1.0 / 25), 1e-4);
            EXPECT_NEAR(x(mirror).Real(), mx0 + std::sin(1.0 / 25), 1e-4);
            h.Step(300);
            EXPECT_TRUE(Exists(ballId));
            EXPECT_NEAR(y(ball).Real(), y0 + 2 * 301, 1e-3);
            EXPECT_TRUE(Shakes().empty());
        }
    }
}

// ---- The bullet curtains ---------------------------------------------------------------

// Every spiral bullet traces the same spiral: step n moves 0.075 n px at heading 4 n degrees.
// Its 251st step (`step` 250) still moves and leaves its trail before it goes.
TEST_F(VuzorAttacks, ASpiralBulletEndsAtStepTwoFiftyAfterThatStepsMove) {
    ASSERT_TRUE(Begin());
    CInstance* bullet = Make(oChoirDanmaku, 320, 240);
    const double bulletId = id(bullet).Real();
    EXPECT_EQ(Played(sndChoirAttack2), 1u);
    EXPECT_DOUBLE_EQ(dmg(bullet).Real(), 18);
    type(bullet) = 1;
    double ex = 320, ey = 240;
    for (int n = 1; n <= 251; ++n) {
        ex += std::cos(4.0 * n * kPi / 180) * 0.075 * n;
        ey -= std::sin(4.0 * n * kPi / 180) * 0.075 * n;
        h.Step();
        if (n == 250) {
            ASSERT_TRUE(Exists(bulletId));
            EXPECT_DOUBLE_EQ(step(bullet).Real(), 250);
            EXPECT_NEAR(x(bullet).Real(), ex, 1e-2);
            EXPECT_NEAR(y(bullet).Real(), ey, 1e-2);
        }
    }
    EXPECT_FALSE(Exists(bulletId));
    // A trail at every odd step: 1, 3 .. 251, the last where the final move took it.
    const std::vector<CInstance*> trails = Of(oTrailFx_BmAdd);
    ASSERT_EQ(trails.size(), 126u);
    CInstance* last = trails.back();
    EXPECT_NEAR(x(last).Real(), ex, 1e-2);
    EXPECT_NEAR(y(last).Real(), ey, 1e-2);
    EXPECT_DOUBLE_EQ(mytarget(last).Real(), bulletId);
    EXPECT_DOUBLE_EQ(sprite(last).Real(), sChoirBall1);
    EXPECT_DOUBLE_EQ(depthh(last).Real(), -1);
    EXPECT_DOUBLE_EQ(clr(last).Real(), kTrailColour);
}

// Without `type` 1 a spiral bullet neither turns nor ends.
TEST_F(VuzorAttacks, ASpiralBulletWithoutItsTypeStaysPut) {
    ASSERT_TRUE(Begin());
    CInstance* bullet = Make(oChoirDanmaku, 320, 240);
    h.Step(300);
    ASSERT_EQ(Count(oChoirDanmaku), 1u);
    EXPECT_DOUBLE_EQ(x(bullet).Real(), 320);
    EXPECT_DOUBLE_EQ(step(bullet).Real(), 300);
}

// A ring bullet goes only when more than 8 px outside the room (strictly), or at step 1000.
TEST_F(VuzorAttacks, ARingBulletGoesOnlyWhenMoreThanEightPixelsOutside) {
    struct Case {
        double x, y;
        bool gone;
    };
    const Case cases[] = {
        {648, 100, false}, {648.001, 100, true}, {-8, 100, false}, {-8.001, 100, true},
        {300, 488, false}, {300, 488.001, true}, {300, -8, false}, {300, -8.001, true},
    };
    PlaceBoss(300, 100);
    ASSERT_TRUE(Begin());
    std::vector<double> ids;
    for (const Case& c : cases) {
        CInstance* bullet = Make(oChoirDanmaku2, c.x, c.y);
        EXPECT_DOUBLE_EQ(papa(bullet).Real(), id(Boss()).Real());
        EXPECT_DOUBLE_EQ(dmg(bullet).Real(), 5);
        ids.push_back(id(bullet).Real());
    }
    EXPECT_EQ(Played(sndChoirAttack2), 0u);
    h.Step();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(!Exists(ids[i]), cases[i].gone) << cases[i].x << ", " << cases[i].y;
    h.Step(998);
    EXPECT_EQ(Count(oChoirDanmaku2), 4u);
    h.Step();
    EXPECT_EQ(Count(oChoirDanmaku2), 0u);
}

// It flies as the boss's motion_set sends it.
TEST_F(VuzorAttacks, ARingBulletFliesByItsBuiltInMotion) {
    ASSERT_TRUE(Begin());
    CInstance* bullet = Make(oChoirDanmaku2, 300, 200);
    EXPECT_DOUBLE_EQ(papa(bullet).Real(), -4); // no boss
    motion_set(bullet, bullet, 90, 2);
    h.Step(10);
    EXPECT_NEAR(x(bullet).Real(), 300, 1e-9);
    EXPECT_NEAR(y(bullet).Real(), 180, 1e-9);
}

// ---- Contact ---------------------------------------------------------------------------

// Every attack hurts the player by its damage on touch and survives it; the player's blows
// pass through all but the leaf, which takes them without losing hit points.
TEST_F(VuzorAttacks, EachAttackHurtsByTouchSurvivesAndTakesNoDamage) {
    struct Case {
        int32_t object;
        double dmg;
        bool counted; // blows do not pass through it
    };
    const Case cases[] = {
        {oChoirHoming, 10, false},  {oChoirBall1, 20, false}, {oChoirDanmaku, 18, false},
        {oChoirDanmaku2, 5, false}, {oChoirRain, 10, false},  {oChoirLeafShield, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        StartOver();
        const bool leaf = c.object == oChoirLeafShield;
        if (leaf) PlaceBoss(300, 100); // a leaf without a boss goes before it can touch
        Place(oPlayer, 300, 208);      // box 292 .. 307, 192 .. 207
        ASSERT_TRUE(Begin());
        PlayerReady();
        CInstance* attack = Make(c.object, 296, 196);
        const double attackId = id(attack).Real();
        if (leaf) { // the player stands where the first leaf of the ring goes next
            const double a = orbit_angle(attack).Real() + 0.015;
            CInstance* p = Of(oPlayer).at(0);
            x(p) = 300 + std::cos(a) * 54 + 8;
            y(p) = 100 - std::sin(a) * 48 + 16 + 16;
        }
        EXPECT_DOUBLE_EQ(can_recv_dmg(attack).Real(), 0);
        const double hpBefore = hp(attack).Real();
        Strike(attack, 5);
        EXPECT_DOUBLE_EQ(hp(attack).Real(), hpBefore);
        EXPECT_EQ(can_ignore_dmg(attack).Real() == 0, c.counted);
        if (c.object == oChoirRain) y_vel(attack) = 0; // hold it on the player for one step
        const double before = player_hp(global).Real();
        h.Step();
        EXPECT_FALSE(CallsOf("playerHit").empty());
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), before - c.dmg);
        EXPECT_TRUE(Exists(attackId));
    }
}

} // namespace
