// The Queen's first-form patterns, run by a bare stand-in for her body in a walled arena: the
// floor dive and where she rises, the wall dive and where she comes out, the bouncing triangle
// and its side, the slow triangles, the mega bomb, the change of phase and the two ends of
// the form. What the patterns create keeps no events, so a test reads what she made of it.
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"
#include "scripts/boss_patterns.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), pattern("pattern"), mask_index("mask_index"), image_alpha("image_alpha"),
    image_angle("image_angle"), hspeed("hspeed"), vspeed("vspeed"), speed("speed"),
    direction("direction"), dir("dir"), angle("angle"), spd("spd"), parent("parent"),
    y_meeting("y_meeting"), x_dir("x_dir"), zigangle("zigangle"), hp2("hp2"), hits_min("hits_min"),
    item_drop("item_drop"), bgm("bgm"), cutscene("cutscene"), add("add"), xt("xt");

// Her patterns by number, as her step event runs them.
constexpr ScriptFunction kQueenPatterns[] = {
    vtl_Script_queen1_1, vtl_Script_queen1_2, vtl_Script_queen1_3, vtl_Script_queen1_4,
    vtl_Script_queen2_1, vtl_Script_queen2_2, vtl_Script_queen1_5, vtl_Script_queen2_3};

// The arena: a floor whose top is at y 208 and a ceiling, between walls at x 624 and 944
// (16 wide, from y 16 down to the floor).
constexpr int32_t kFloorTop = 208;
// Her body hangs 58 pixels from her position (where her floor splash leaves): she lands with
// her position that far over the floor, her landing's blasts 42 under it, at her feet.
constexpr int32_t kBody = 58;

class QueenPatterns : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 1280;
        Inert({oQueenSplashFx, oQueenSplash, oKExplosionBoss, oQueenExplosion1, oQueenAttack1,
               oQueenAttack3, oQueen2BallBoss, oQueen2Ball, chargefx1, chargefxring,
               purplechargefxring, oFxRedCircle, oQueenMegaBomb, oQueenChargeBoss,
               oQueenDeathParticle, oMosquitoBossParticle, oModularFlash, ending01_NPC,
               oQueenBoss2});
        // The player stands wherever a test puts it.
        std::erase_if(game.objects[oPlayer].events,
                      [](const qfpack::Event& e) { return e.type != 0; });
        qfpack::Object& queen = game.objects[oQueenBoss1];
        queen.parent = -1;
        queen.events = {
            {0, 0,
             h.AddCode(game, "oQueenTestCreate",
                       [](CInstance* self, CInstance* other) {
                           Call(vtl_Script_initPhysics, self, other);
                           const VarValue start[] = {
                               {&phase, 1},         {&pattern, 0}, {&step, 0},      {&maxhp, 130},
                               {&hp, 130},          {&hp2, 130},   {&item_drop, 1}, {&facing, -1},
                               {&image_alpha, 0.9}, {&zigangle, 0}};
                           SetValues(self, start);
                           mask_index(self) = sQueen1Mask;
                       })},
            {3, 0, h.AddCode(game, "oQueenTestStep", [this](CInstance* self, CInstance* other) {
                 boss::Dispatch(self, other, false, kQueenPatterns);
                 seen.push_back({x(self).Real(), y(self).Real(), x_vel(self).Real()});
                 if (moving) Call(vtl_Script_stepPhysics, self, other);
             })}};
        const int32_t world = AddObject("oQueenTestWorld", [](CInstance*, CInstance*) {
            bgm(global) = -1;
            cutscene(global) = 0;
            event[96] = 0;
        });
        Place(world, 0, 0);
        Solid(600, kFloorTop, 26, 1);
        Solid(600, 0, 26, 1);
        Solid(624, 16, 1, 12);
        Solid(944, 16, 1, 12);
        WatchScript("queen1_rng", vtl_Script_queen1_rng);
        WatchScript("queen2_rng", vtl_Script_queen2_rng);
        WatchScript("fadeMusic", vtl_Script_fadeMusic);
    }

    // Boots the arena with her at (800, 100) and the player at (px, 192).
    void Start(int32_t px = 300) {
        Place(oQueenBoss1, 800, 100);
        Place(oPlayer, px, 192);
        ASSERT_TRUE(StartAt());
        queenId = id(Of(oQueenBoss1).at(0)).Real();
        ScriptCalls().clear();
    }
    // Her, or null once she is gone.
    CInstance* Queen() const { return h.Find(static_cast<int32_t>(queenId)); }
    // A new first form in place of one that is gone (or destroyed now).
    void NewQueen() {
        if (Queen() != nullptr) instance_destroy(Queen(), Queen());
        CInstance* maker = players.at(0);
        queenId = instance_create(maker, maker, 800, 100, oQueenBoss1).Real();
    }
    // Starts pattern `number` from step `from` (she acts at from + 1 in the next step), at
    // (atX, atY), standing still with her normal mask; clears what earlier runs made.
    void Begin(double number, double from = 0, double atX = 800, double atY = 100) {
        CInstance* queen = Queen();
        pattern(queen) = number;
        step(queen) = from;
        x(queen) = atX;
        y(queen) = atY;
        x_vel(queen) = 0;
        y_vel(queen) = 0;
        mask_index(queen) = sQueen1Mask;
        visible(queen) = 1;
        for (int32_t made :
             {oQueenSplashFx, oQueenSplash, oKExplosionBoss, oQueenExplosion1, oQueenAttack1,
              oQueenAttack3, oQueen2BallBoss, oQueen2Ball, chargefx1, chargefxring})
            for (CInstance* instance : Of(made))
                instance_destroy(instance, instance);
        seen.clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        ScriptCalls().clear();
    }
    // Steps until her clock reads `n` (at most 1000 frames).
    void RunTo(double n) {
        for (int frame = 0; frame < 1000 && Queen() != nullptr && step(Queen()) != n; ++frame)
            h.Step();
        ASSERT_NE(Queen(), nullptr);
        ASSERT_DOUBLE_EQ(step(Queen()).Real(), n);
    }
    void NoPlayer() {
        for (CInstance* player : Of(oPlayer))
            instance_destroy(player, player);
    }
    double PlayerId() const { return id(players.at(0)).Real(); }
    // The ids of who played `sound`, in order.
    std::vector<double> PlayersOf(double sound) const {
        std::vector<double> who;
        for (size_t k = 0; k < SoundsPlayed().size(); ++k)
            if (SoundsPlayed()[k] == sound) who.push_back(SoundPlayers()[k]);
        return who;
    }

    struct Seen {
        double x, y, xVel;
    };
    // Her place and speed right after each pattern call, before she moves.
    std::vector<Seen> seen;
    bool moving = true;
    double queenId = -1;
};

TEST_F(QueenPatterns, TheFloorDiveRisesUnderThePlayerButNeverLeftOfX676) {
    Start();
    struct Case {
        const char* what;
        double playerX; // < 0: no player
        double risesAt;
    };
    const Case cases[] = {
        {"player left of the limit", 300, 676},
        {"player in the arena", 900, 900},
        {"no player: where she is", -1, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.playerX < 0)
            NoPlayer();
        else
            x(players.at(0)) = c.playerX;
        Begin(1);
        RunTo(2);
        EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 0);
        RunTo(119);
        // She met the floor once: one splash, and her mask is the empty one.
        EXPECT_EQ(Count(oQueenSplash), 2u);
        EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sNothing);
        const double landedY = y(Queen()).Real();
        EXPECT_DOUBLE_EQ(landedY, kFloorTop - kBody);
        const size_t dropsBefore = Count(oQueenSplashFx);
        EXPECT_GE(dropsBefore, 5u);
        EXPECT_LE(dropsBefore, 11u);
        EXPECT_EQ(Count(chargefx1), 2u); // at 90 and 100, where she will rise
        for (CInstance* flash : Of(chargefx1)) {
            EXPECT_DOUBLE_EQ(x(flash).Real(), c.risesAt);
            EXPECT_DOUBLE_EQ(y(flash).Real(), 208);
        }
        seen.clear();
        h.Step();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_DOUBLE_EQ(seen[0].x, c.risesAt);
        EXPECT_DOUBLE_EQ(seen[0].y, landedY + 48);
        EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 1);
        EXPECT_DOUBLE_EQ(y_vel(Queen()).Real(), -5);
        // Each drop of the rise comes with a column of four explosions flying upward.
        const size_t drops = Count(oQueenSplashFx) - dropsBefore;
        EXPECT_EQ(Count(oQueenExplosion1), 4 * drops);
        for (CInstance* blast : Of(oQueenExplosion1)) {
            EXPECT_NEAR(dir(blast).Real(), 90, 5);
            EXPECT_GE(y(blast).Real(), 200);
        }
        EXPECT_EQ(Count(oQueenSplash), 4u);
        // Phase one: no balls and no explosions on landing.
        EXPECT_EQ(Count(oQueen2BallBoss), 0u);
        EXPECT_EQ(Count(oKExplosionBoss), 0u);
    }
}

TEST_F(QueenPatterns, InPhaseTwoTheFloorDiveTakesTheBallsAlongAndEndsWithAnAimedShot) {
    Start(700);
    phase(Queen()) = 2;
    Begin(1);
    instance_create(Queen(), Queen(), 800, 100, oQueen2BallBoss);
    instance_create(Queen(), Queen(), 800, 100, oQueen2Ball);
    RunTo(2);
    EXPECT_EQ(Count(oQueen2BallBoss) + Count(oQueen2Ball), 0u);
    for (int frame = 0; frame < 58 && Count(oKExplosionBoss) == 0; ++frame)
        h.Step();
    // Landing: two slow explosions at her feet (already drifting apart) and the sound of
    // her coming.
    const std::vector<CInstance*> blasts = Of(oKExplosionBoss);
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_NEAR(x(blasts[0]).Real(), 800 - 16, 0.21);
    EXPECT_NEAR(hspeed(blasts[0]).Real(), -0.2, 1e-6);
    EXPECT_NEAR(x(blasts[1]).Real(), 800, 0.21);
    EXPECT_NEAR(hspeed(blasts[1]).Real(), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(y(blasts[0]).Real(), kFloorTop - kBody + 42);
    RunTo(60);
    EXPECT_EQ(PlayersOf(sndRudodozAppear).size(), 1u);
    RunTo(120);
    const std::vector<CInstance*> rings = Of(oQueen2BallBoss);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_DOUBLE_EQ(parent(rings[0]).Real(), queenId);
    EXPECT_DOUBLE_EQ(x(rings[0]).Real(), 700);
    RunTo(131);
    EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sQueen1Mask);
    RunTo(239);
    EXPECT_EQ(Count(oQueenAttack1), 0u);
    h.Step();
    const std::vector<CInstance*> shots = Of(oQueenAttack1);
    ASSERT_EQ(shots.size(), 1u);
    const double toPlayer =
        point_direction(seen.back().x, seen.back().y, x(players.at(0)), y(players.at(0))).Real();
    // Made 16 pixels below her place at the call, the shot has already flown one step.
    EXPECT_NEAR(x(shots[0]).Real(), seen.back().x, 4.001);
    EXPECT_NEAR(y(shots[0]).Real(), seen.back().y + 16, 4.001);
    EXPECT_NEAR(angle(shots[0]).Real(), toPlayer, 1e-3);
    EXPECT_DOUBLE_EQ(spd(shots[0]).Real(), 4);
    EXPECT_NEAR(speed(shots[0]).Real(), 4, 1e-6);
    EXPECT_NEAR(direction(shots[0]).Real(), toPlayer, 1e-3);
    EXPECT_EQ(PlayersOf(sndQueenAttack), std::vector<double>{queenId});
    EXPECT_TRUE(CallsOf("queen1_rng").empty());
    RunTo(339);
    h.Step();
    EXPECT_EQ(CallsOf("queen1_rng").size(), 1u);
    EXPECT_DOUBLE_EQ(step(Queen()).Real(), -60);
}

TEST_F(QueenPatterns, TheWallDiveComesOutOfTheOppositeWallMovingOnAtFive) {
    Start(300);
    struct Case {
        const char* what;
        double draw; // of random(2) at step 2
        double comesOutAt, xVel, sheetAngle;
    };
    const Case cases[] = {
        {"diving right", 0.5, 656, 5, 270},
        {"diving left", 1.5, 960, -5, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(2, 1);
        h.QueueRandom({c.draw});
        h.Step();
        EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 0);
        RunTo(119);
        // She hit the wall once: stopped, with the empty mask, and one splash turned to it.
        EXPECT_DOUBLE_EQ(x_vel(Queen()).Real(), 0);
        EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sNothing);
        const std::vector<CInstance*> hit = Of(oQueenSplash);
        ASSERT_EQ(hit.size(), 2u);
        EXPECT_DOUBLE_EQ(image_angle(hit[0]).Real(), c.xVel > 0 ? 90 : 270);
        for (CInstance* drop : Of(oQueenSplashFx))
            EXPECT_LT(hspeed(drop).Real() * c.xVel, 0); // thrown back from the wall
        const size_t dropsBefore = Count(oQueenSplashFx);
        seen.clear();
        h.Step();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_DOUBLE_EQ(seen[0].x, c.comesOutAt);
        EXPECT_DOUBLE_EQ(seen[0].xVel, c.xVel);
        EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 1);
        EXPECT_DOUBLE_EQ(facing(Queen()).Real(), -1); // the player is left of both sides
        const std::vector<CInstance*> drops = Of(oQueenSplashFx);
        EXPECT_GE(drops.size() - dropsBefore, 5u);
        for (size_t k = dropsBefore; k < drops.size(); ++k)
            EXPECT_GT(hspeed(drops[k]).Real() * c.xVel, 0); // thrown along her way
        const std::vector<CInstance*> sheets = Of(oQueenSplash);
        ASSERT_EQ(sheets.size(), 4u);
        EXPECT_DOUBLE_EQ(image_angle(sheets[2]).Real(), c.sheetAngle);
        EXPECT_DOUBLE_EQ(image_angle(sheets[3]).Real(), c.sheetAngle);
        EXPECT_EQ(Count(oQueen2BallBoss), 0u);
        EXPECT_EQ(Count(oKExplosionBoss), 0u);
    }
}

TEST_F(QueenPatterns, TheTriangleComesInOnTheSideAwayFromThePlayer) {
    Start(900);
    moving = false;
    struct Case {
        const char* what;
        bool freshQueen;
        double playerX; // < 0: no player
        double xDir, comesInAt;
    };
    const Case cases[] = {
        {"a first run with the player at the centre goes right", true, 800, 1, 672},
        {"player right", false, 900, 1, 672},
        {"player left", false, 700, -1, 928},
        {"at the centre a later run keeps its side", false, 800, -1, 928},
        {"a first run without a player goes right", true, -1, 1, 672},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.freshQueen) NewQueen();
        if (c.playerX < 0)
            NoPlayer();
        else
            x(players.at(0)) = c.playerX;
        Begin(3, 59);
        h.Step();
        EXPECT_DOUBLE_EQ(x_dir(Queen()).Real(), c.xDir);
        EXPECT_DOUBLE_EQ(x(Queen()).Real(), c.comesInAt);
        EXPECT_DOUBLE_EQ(y(Queen()).Real(), 40);
        EXPECT_DOUBLE_EQ(y_vel(Queen()).Real(), 20);
        EXPECT_DOUBLE_EQ(dmg(Queen()).Real(), 13);
        EXPECT_DOUBLE_EQ(can_recv_dmg(Queen()).Real(), 0);
        EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sQueenBigTriangleMask);
        EXPECT_DOUBLE_EQ(sprite_index(Queen()).Real(), sQueenBigTriangle);
    }
}

// Her bounces are driven here by the impact flag her movement step would set.
TEST_F(QueenPatterns, TheTriangleBouncesFromStep61To184AndStopsAt186) {
    Start(900);
    Begin(3);
    RunTo(59);
    EXPECT_EQ(Count(oQueenSplash), 2u); // she met the floor once, and the drops only fall
    EXPECT_GE(Count(oQueenSplashFx), 5u);
    for (CInstance* drop : Of(oQueenSplashFx))
        EXPECT_DOUBLE_EQ(vspeed(drop).Real(), 0);
    moving = false;
    h.Step(); // 60: she comes back as the triangle
    EXPECT_DOUBLE_EQ(x_dir(Queen()).Real(), 1);
    struct Case {
        const char* what;
        double atStep, atY;
        bool bounces;
        double yVel;
    };
    const Case cases[] = {
        {"off the floor", 61, 192, true, -20},
        {"off the ceiling", 100, 16, true, 20},
        {"the last bounce", 184, 192, true, -20},
        {"none at 185", 185, 192, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunTo(c.atStep - 1);
        SoundsPlayed().clear();
        y(Queen()) = c.atY;
        x_vel(Queen()) = 0;
        y_vel(Queen()) = 7;
        y_meeting(Queen()) = 1;
        const double turned = zigangle(Queen()).Real();
        h.QueueRandom({6});
        h.Step();
        y_meeting(Queen()) = 0;
        EXPECT_DOUBLE_EQ(y_vel(Queen()).Real(), c.yVel);
        EXPECT_DOUBLE_EQ(x_vel(Queen()).Real(), c.bounces ? 2 : 0);
        EXPECT_DOUBLE_EQ(zigangle(Queen()).Real(), turned + (c.bounces ? 6 : 0));
        EXPECT_EQ(Played(sndQueenAttack), c.bounces ? 1u : 0u);
    }
    h.Step(); // 186: she stops where she is and is herself again
    EXPECT_DOUBLE_EQ(y_vel(Queen()).Real(), 0);
    EXPECT_DOUBLE_EQ(dmg(Queen()).Real(), 2);
    EXPECT_DOUBLE_EQ(can_recv_dmg(Queen()).Real(), 1);
    EXPECT_DOUBLE_EQ(zigangle(Queen()).Real(), 0);
    EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sQueen1Mask);
    EXPECT_DOUBLE_EQ(sprite_index(Queen()).Real(), sQueen1Idle);
    RunTo(209);
    h.Step();
    EXPECT_DOUBLE_EQ(step(Queen()).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(Queen()).Real(), 1);
    EXPECT_TRUE(CallsOf("queen1_rng").empty());
}

TEST_F(QueenPatterns, SlowTrianglesLeaveFromTheTopCentre) {
    Start(900);
    moving = false;
    struct Case {
        const char* what;
        double number;
        std::vector<double> angles;
        const char* mode;
    };
    const Case cases[] = {
        {"three slow triangles", 4, {270, 180, 0}, "nondanmaku"},
        {"two triangles that fire rings", 5, {180, 0}, "danmaku"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.number, 0, 700, 150);
        RunTo(2);
        EXPECT_DOUBLE_EQ(x(Queen()).Real(), 800);
        EXPECT_DOUBLE_EQ(y(Queen()).Real(), 80);
        RunTo(59);
        EXPECT_EQ(Count(oQueenAttack3), 0u);
        h.Step();
        const std::vector<CInstance*> triangles = Of(oQueenAttack3);
        ASSERT_EQ(triangles.size(), c.angles.size());
        for (size_t k = 0; k < triangles.size(); ++k) {
            // Made at (800, 96), each has already flown one step of 2.
            const double rad = c.angles[k] * 3.14159265358979 / 180;
            EXPECT_NEAR(x(triangles[k]).Real() - 2 * std::cos(rad), 800, 1e-4);
            EXPECT_NEAR(y(triangles[k]).Real() + 2 * std::sin(rad), 96, 1e-4);
            EXPECT_DOUBLE_EQ(angle(triangles[k]).Real(), c.angles[k]);
            EXPECT_NEAR(direction(triangles[k]).Real(), c.angles[k], 1e-4);
            EXPECT_NEAR(speed(triangles[k]).Real(), 2, 1e-6);
            EXPECT_DOUBLE_EQ(spd(triangles[k]).Real(), 2);
            EXPECT_STREQ(type(triangles[k]).Get().Text(), c.mode);
        }
        EXPECT_EQ(Played(sndQueenAttack), 1u);
    }
}

TEST_F(QueenPatterns, TheSlowTrianglesFadeHerInAndEndWithARoll) {
    Start(900);
    moving = false;
    Begin(4);
    h.Step();
    EXPECT_DOUBLE_EQ(image_alpha(Queen()).Real(), 0);
    RunTo(62);
    EXPECT_NEAR(image_alpha(Queen()).Real(), 0.9, 1e-6);
    RunTo(199);
    EXPECT_TRUE(CallsOf("queen1_rng").empty());
    h.Step();
    EXPECT_EQ(CallsOf("queen1_rng").size(), 1u);
    EXPECT_DOUBLE_EQ(step(Queen()).Real(), 0);
}

TEST_F(QueenPatterns, TheDanmakuTrianglesLeaveALongPauseBeforeTheFloorDive) {
    Start(900);
    moving = false;
    Begin(5);
    RunTo(2);
    EXPECT_DOUBLE_EQ(hits_min(Queen()).Real(), 30000);
    EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 1);
    RunTo(699);
    h.Step();
    EXPECT_DOUBLE_EQ(step(Queen()).Real(), -400);
    EXPECT_DOUBLE_EQ(pattern(Queen()).Real(), 1);
    EXPECT_EQ(Count(oQueenAttack3), 2u);
}

TEST_F(QueenPatterns, TheMegaBombComesAfterThreeChargesAndTheRollAfterIt) {
    Start(900);
    moving = false;
    Begin(6);
    RunTo(59);
    EXPECT_EQ(Count(purplechargefxring), 3u);
    EXPECT_EQ(Count(oFxRedCircle), 3u);
    for (int32_t object : {purplechargefxring, oFxRedCircle})
        for (CInstance* made : Of(object)) {
            EXPECT_DOUBLE_EQ(x(made).Real(), 792);
            EXPECT_DOUBLE_EQ(y(made).Real(), 124);
        }
    EXPECT_EQ(Count(oQueenMegaBomb), 0u);
    h.Step();
    const std::vector<CInstance*> bombs = Of(oQueenMegaBomb);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_DOUBLE_EQ(x(bombs[0]).Real(), 800);
    EXPECT_DOUBLE_EQ(y(bombs[0]).Real(), 138);
    RunTo(499);
    EXPECT_TRUE(CallsOf("queen2_rng").empty());
    h.Step();
    EXPECT_EQ(CallsOf("queen2_rng").size(), 1u);
    EXPECT_DOUBLE_EQ(step(Queen()).Real(), 0);
    EXPECT_EQ(Count(oQueenMegaBomb), 1u);
    EXPECT_EQ(Count(purplechargefxring), 3u);
}

TEST_F(QueenPatterns, TheChangeOfPhaseFlickersThenRefillsHerAndStartsPhaseTwo) {
    Start(900);
    moving = false;
    phase(Queen()) = 2; // as her step event sets it when it selects the change
    hp(Queen()) = 5;
    Begin(7, 0, 700, 120);
    h.Step();
    EXPECT_DOUBLE_EQ(can_recv_dmg(Queen()).Real(), 0);
    for (int frame = 2; frame < 180; ++frame) {
        h.Step();
        EXPECT_LE(std::abs(x(Queen()).Real() - 700), 8);
        EXPECT_LE(std::abs(y(Queen()).Real() - 120), 8);
        if (frame >= 6) {
            EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 0);
        }
    }
    // A charge every fifth step from 6 to 176, heard as hers.
    EXPECT_EQ(PlayersOf(sndRuzozCharge), std::vector<double>(35, queenId));
    h.Step(); // 180
    EXPECT_DOUBLE_EQ(x(Queen()).Real(), 800);
    EXPECT_DOUBLE_EQ(y(Queen()).Real(), 80);
    EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sNothing);
    EXPECT_DOUBLE_EQ(image_alpha(Queen()).Real(), 0);
    RunTo(239);
    EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(maxhp(Queen()).Real(), 150);
    EXPECT_DOUBLE_EQ(hp(Queen()).Real(), 150);
    EXPECT_DOUBLE_EQ(hp2(Queen()).Real(), 150);
    EXPECT_DOUBLE_EQ(pattern(Queen()).Real(), 5);
    EXPECT_DOUBLE_EQ(step(Queen()).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(Queen()).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(Queen()).Real(), 1);
    EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sQueen1Mask);
    const std::vector<CInstance*> rings = Of(oQueen2BallBoss);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_DOUBLE_EQ(parent(rings[0]).Real(), queenId);
    RunTo(60);
    EXPECT_NEAR(image_alpha(Queen()).Real(), 0.9, 1e-6);
}

TEST_F(QueenPatterns, TheEndOfTheFirstFormLeadsToTheEndingTheFlagChooses) {
    Start(900);
    moving = false;
    struct Case {
        const char* what;
        double flag;
    };
    const Case cases[] = {{"first ending", 0}, {"second form", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        event[96] = c.flag;
        if (Queen() == nullptr) NewQueen();
        for (int32_t made : {ending01_NPC, oQueenBoss2, oQueenDeathParticle, oMosquitoBossParticle,
                             oModularFlash, oQueenChargeBoss, purplechargefxring})
            for (CInstance* instance : Of(made))
                instance_destroy(instance, instance);
        Begin(8, 0, 700, 120);
        item_drop(Queen()) = 0; // carried over to the second form
        instance_create(Queen(), Queen(), 700, 120, oQueen2Ball);
        h.Step();
        EXPECT_EQ(CallsOf("fadeMusic").size(), 1u);
        EXPECT_DOUBLE_EQ(mask_index(Queen()).Real(), sNothing);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(Queen()).Real(), 1);
        EXPECT_DOUBLE_EQ(can_recv_dmg(Queen()).Real(), 0);
        const std::vector<CInstance*> charge = Of(oQueenChargeBoss);
        ASSERT_EQ(charge.size(), 1u);
        EXPECT_DOUBLE_EQ(x(charge[0]).Real(), 716);
        EXPECT_DOUBLE_EQ(y(charge[0]).Real(), 152);
        // The jitter keeps her within 2 pixels and ends at 241.
        for (int frame = 2; frame < 160; ++frame) {
            h.Step();
            EXPECT_LE(std::abs(x(Queen()).Real() - 700), 2);
            EXPECT_LE(std::abs(y(Queen()).Real() - 120), 2);
        }
        EXPECT_TRUE(PlayersOf(sndQueenScream).empty());
        h.Step(); // 160
        EXPECT_EQ(PlayersOf(sndQueenScream),
                  c.flag == 0 ? std::vector<double>{queenId} : std::vector<double>{});
        RunTo(239);
        const double atX = x(Queen()).Real(), atY = y(Queen()).Real();
        h.Step(); // 240
        EXPECT_EQ(Count(oQueen2Ball), 0u);
        if (c.flag == 0) {
            EXPECT_EQ(Queen(), nullptr);
            const std::vector<CInstance*> ending = Of(ending01_NPC);
            ASSERT_EQ(ending.size(), 1u);
            EXPECT_DOUBLE_EQ(x(ending[0]).Real(), atX);
            EXPECT_DOUBLE_EQ(y(ending[0]).Real(), atY);
            h.Step(20);
            EXPECT_EQ(Count(oQueenDeathParticle), 0u);
            EXPECT_TRUE(PlayersOf(sndExplosion).empty());
            continue;
        }
        EXPECT_EQ(Count(ending01_NPC), 0u);
        h.Step(); // 241: the last shake of her place
        const double stillX = x(Queen()).Real();
        RunTo(249);
        EXPECT_DOUBLE_EQ(x(Queen()).Real(), stillX);
        EXPECT_EQ(Count(oQueenDeathParticle), 0u);
        h.Step(); // 250
        const std::vector<CInstance*> motes = Of(oQueenDeathParticle);
        ASSERT_EQ(motes.size(), 30u);
        EXPECT_DOUBLE_EQ(x(motes[0]).Real(), stillX);
        EXPECT_EQ(PlayersOf(sndExplosion), std::vector<double>{PlayerId()});
        RunTo(262);
        EXPECT_LT(image_alpha(Queen()).Real(), 0); // faded out within 18 steps of 240
        RunTo(839);
        // Dark motes rose from the arena's floor every fifth step from 481 to 816.
        const std::vector<CInstance*> dark = Of(oMosquitoBossParticle);
        EXPECT_EQ(dark.size(), 3u * 68);
        for (CInstance* mote : dark) {
            EXPECT_GE(x(mote).Real(), 640);
            EXPECT_LT(x(mote).Real(), 960);
            EXPECT_DOUBLE_EQ(y(mote).Real(), 208);
        }
        EXPECT_EQ(PlayersOf(sndRuzozCharge), std::vector<double>(68, PlayerId()));
        EXPECT_EQ(Count(oQueenBoss2), 0u);
        h.Step(); // 840
        EXPECT_EQ(Queen(), nullptr);
        EXPECT_EQ(PlayersOf(sndQueenScream), std::vector<double>{PlayerId()});
        const std::vector<CInstance*> second = Of(oQueenBoss2);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_DOUBLE_EQ(x(second[0]).Real(), 800);
        EXPECT_DOUBLE_EQ(y(second[0]).Real(), 112);
        EXPECT_DOUBLE_EQ(item_drop(second[0]).Real(), 0);
        const std::vector<CInstance*> flashes = Of(oModularFlash);
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_DOUBLE_EQ(image_alpha(flashes[0]).Real(), 1.5);
        EXPECT_DOUBLE_EQ(add(flashes[0]).Real(), 0.02);
        EXPECT_DOUBLE_EQ(xt(flashes[0]).Real(), 1);
        EXPECT_STREQ(type(flashes[0]).Get().Text(), "decreasing");
    }
}

} // namespace
