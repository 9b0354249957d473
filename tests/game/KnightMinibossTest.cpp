// The knight miniboss with its trigger played by the test: the entrance crouch, the fight
// loop's hops, slash and lunge, the summon of two swords after every second slash, what a
// hit cancels, and the defeat, however it begins.
#include "DrawRecorder.h"
#include "KnightGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using KnightMiniboss = KnightGame;

constexpr double kRed = 181 + 74 * 256 + 74 * 65536;

const Var hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock"),
    hurt_states("hurt_states"), speed_decl("speed_decl"), player_collide("player_collide"),
    my_shader("my_shader");

TEST_F(KnightMiniboss, CreateGivesTheKnightItsFightValuesOverTheParents) {
    WithPlayer();
    WithTrigger();
    ASSERT_TRUE(Start());
    ASSERT_NE(Knight(), nullptr);
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 40},
        {&dmg, 7},
        {&player_collide, 1},
        {&pattern, 0},
        {&dead, 0},
        {&slash_count, 0},
        {&hits_min, 2},
        {&hits_next, 100},
        {&hits_lock, 60},
        {&attack_object, -4},
        {&can_recv_arrow_dmg, 0},
        {&hurt_states, 2},
        {&speed_decl, 0.015},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&knockback_x, 0.9},
        {&knockback_y, 1.25},
        {&facing, 1},
        {&current_pal, 0},
        {&my_shader, static_cast<double>(shd_color_swapper_22)},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(Knight()).Real(), v.value) << v.var->Name();
}

// The clock does not run before the trigger gives the knight its mask; the crouch holds at
// frame 2 until the clock reaches 100, and the crouch's end then starts the fight.
TEST_F(KnightMiniboss, TheKnightHoldsItsLandingCrouchUntilItsClockReachesOneHundred) {
    WithPlayer();
    WithTrigger();
    ASSERT_TRUE(Start());
    for (int n = 0; n < 25; ++n) {
        h.Step();
        ASSERT_DOUBLE_EQ(Clock(), 9999);
        EXPECT_EQ(mask_index(Knight()).Int(), sNothing);
    }
    h.Step(10);
    EXPECT_EQ(mask_index(Knight()).Int(), sKnightMask);
    EXPECT_LT(Clock(), 10);
    bool landed = false;
    double fightAt = -1;
    for (int n = 0; n < 300 && fightAt < 0; ++n) {
        const double before = Clock();
        h.Step();
        if (Pattern() == 1) {
            fightAt = before;
            break;
        }
        if (Sprite() == sKnightLand) {
            landed = true;
            // Set back to frame 2 in the step, it moves on by one step's 0.15 after it.
            if (Clock() < 100) {
                EXPECT_LE(image_index(Knight()).Real(), 2.15 + 1e-6) << "clock " << Clock();
            }
        }
        EXPECT_DOUBLE_EQ(Clock(), before + 1);
    }
    EXPECT_TRUE(landed);
    EXPECT_DOUBLE_EQ(y(Knight()).Real(), kFloorTop - 48);
    // Released at 100, the crouch's last three frames take 20 steps at 0.15.
    EXPECT_GE(fightAt, 100);
    EXPECT_LE(fightAt, 122);
    // The crouch's end sets the clock to 0 before that frame's step counts it on.
    EXPECT_LE(Clock(), 1);
    EXPECT_EQ(Sprite(), sKnightIdle);
    EXPECT_EQ(Played(sndKnightLand), 1u);
}

// One whole loop and the summon after the second slash.
TEST_F(KnightMiniboss, TheFightLoopHopsInSlashesLungesHopsAwayAndSummonsAfterTwoSlashes) {
    BootToFight();
    CInstance* k = Knight();
    const double knightId = id(k).Real();

    ASSERT_TRUE(RunToClock(4));
    SoundsPlayed().clear();
    const double x4 = x(k).Real();
    h.Step(); // clock 5: the hop toward the player, after that step's gravity
    EXPECT_DOUBLE_EQ(facing(k).Real(), 1);
    EXPECT_DOUBLE_EQ(x_vel(k).Real(), 2);
    EXPECT_NEAR(y_vel(k).Real(), -1.85 + 0.15, 1e-9);
    EXPECT_DOUBLE_EQ(x(k).Real(), x4 + 2);
    EXPECT_EQ(Played(sndKnightJump), 1u);

    ASSERT_TRUE(RunToClock(44));
    EXPECT_EQ(Sprite(), sKnightLand); // it has come down
    EXPECT_EQ(Count(oKnightAttack), 0u);
    h.Step();
    const std::vector<CInstance*> boxes = Of(oKnightAttack);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(attack_object(k).Real(), id(boxes[0]).Real());
    EXPECT_DOUBLE_EQ(parent(boxes[0]).Real(), knightId);
    EXPECT_DOUBLE_EQ(x(boxes[0]).Real(), x(k).Real());
    EXPECT_DOUBLE_EQ(y(boxes[0]).Real(), y(k).Real());
    EXPECT_DOUBLE_EQ(slash_count(k).Real(), 1);
    EXPECT_EQ(Sprite(), sKnightAttack);
    EXPECT_NEAR(image_speed(k).Real(), 0.2, 1e-6);

    // The lunge: 3 a step from 88 to 97.
    ASSERT_TRUE(RunToClock(87));
    const double x87 = x(k).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(k).Real(), 3);
    ASSERT_TRUE(RunToClock(98));
    EXPECT_DOUBLE_EQ(x_vel(k).Real(), 0);
    EXPECT_DOUBLE_EQ(x(k).Real(), x87 + 30);

    // The slash animation's end (15 frames at 0.2) sets the clock to -100 (and the next step
    // of the frame counts on from there).
    double lastSlashClock = -1;
    while (Clock() >= 0) {
        lastSlashClock = Clock();
        h.Step();
    }
    EXPECT_GE(Clock(), -100);
    EXPECT_LE(Clock(), -99);
    EXPECT_EQ(Sprite(), sKnightIdle);
    EXPECT_NEAR(lastSlashClock, 45 + 75, 1);

    // 30 steps later the hop away.
    SoundsPlayed().clear();
    ASSERT_TRUE(RunToClock(-70));
    EXPECT_DOUBLE_EQ(x_vel(k).Real(), -2);
    EXPECT_EQ(Played(sndKnightJump), 1u);
    EXPECT_DOUBLE_EQ(Pattern(), 1); // one slash only: no summon on this landing

    // The second slash; its hop away lands into the summon.
    ASSERT_TRUE(RunToClock(46, 400));
    EXPECT_DOUBLE_EQ(slash_count(k).Real(), 2);
    EXPECT_EQ(Count(oKnightAttack), 2u); // the boxes keep no events here: the first stays
    for (int n = 0; n < 400 && Pattern() != 3; ++n)
        h.Step();
    ASSERT_DOUBLE_EQ(Pattern(), 3);
    EXPECT_EQ(Sprite(), sKnightLand);
    EXPECT_DOUBLE_EQ(Clock(), 0);

    ASSERT_TRUE(RunToClock(39));
    EXPECT_EQ(Count(oKnightAttack2), 0u);
    EXPECT_EQ(Count(chargefx1), 1u);
    EXPECT_EQ(Count(chargefxring), 1u);
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Count(oKnightAttack2), 2u);
    // Each sword flashes where it appeared: 32 to either side, at the room height 240.
    std::vector<double> swordsX;
    for (CInstance* flash : Of(oFxKnightAttack2)) {
        swordsX.push_back(x(flash).Real() - x(k).Real());
        EXPECT_DOUBLE_EQ(y(flash).Real(), 240);
    }
    std::sort(swordsX.begin(), swordsX.end());
    EXPECT_EQ(swordsX, (std::vector<double>{-32, 32}));
    EXPECT_EQ(Played(sndSwordAppear), 1u);
    // Sparks every tenth step from 1: 1, 11, 21, 31 so far.
    EXPECT_EQ(Count(oFxKnightAttack3), 4u);

    // The crouch holds through the summon, which ends at its step 200.
    ASSERT_TRUE(RunToClock(199));
    EXPECT_EQ(Sprite(), sKnightLand);
    EXPECT_LE(image_index(k).Real(), 2.15 + 1e-6);
    EXPECT_DOUBLE_EQ(Pattern(), 3);
    h.Step();
    EXPECT_DOUBLE_EQ(Pattern(), 1);
    EXPECT_DOUBLE_EQ(Clock(), 0);
    EXPECT_DOUBLE_EQ(slash_count(k).Real(), 0);
    EXPECT_EQ(Count(oKnightAttack2), 2u);
}

// Each hop turns the knight to the player's side first; level with it counts as its left.
TEST_F(KnightMiniboss, EachHopFacesThePlayerFirst) {
    BootToFight();
    CInstance* k = Knight();
    CInstance* player = players.at(0);
    x(player) = x(k).Real() - 60;
    ASSERT_TRUE(RunToClock(5));
    EXPECT_DOUBLE_EQ(facing(k).Real(), -1);
    EXPECT_DOUBLE_EQ(x_vel(k).Real(), -2);
    x(player) = 500;
    ASSERT_TRUE(RunToClock(-70, 300));
    EXPECT_DOUBLE_EQ(facing(k).Real(), 1);
    ASSERT_TRUE(RunToClock(4, 300));
    x(player) = x(k).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(facing(k).Real(), -1);
    EXPECT_DOUBLE_EQ(x_vel(k).Real(), -2);
}

// The palette row follows the room's lighting controller.
TEST_F(KnightMiniboss, ThePaletteRowFollowsTheRoomsLighting) {
    Place(oLightingController, 0, 0);
    BootToFight();
    EXPECT_DOUBLE_EQ(current_pal(Knight()).Real(), 0);
    const std::vector<CInstance*> lights = Of(oLightingController);
    ASSERT_EQ(lights.size(), 1u);
    type(lights[0]) = 1;
    h.Step();
    EXPECT_DOUBLE_EQ(current_pal(Knight()).Real(), 1);
}

// The charge effects sit 8 left of the point they centre on, 3 ahead of the knight.
TEST_F(KnightMiniboss, TheSummonsChargeEffectsAreCentredAheadOfTheKnight) {
    BootToFight();
    CInstance* k = Knight();
    slash_count(k) = 2;
    sprite_index(k) = sKnightLand;
    facing(k) = -1;
    h.Step(); // the summon begins
    ASSERT_DOUBLE_EQ(Pattern(), 3);
    ASSERT_TRUE(RunToClock(10));
    for (int32_t fx : {chargefx1, chargefxring}) {
        const std::vector<CInstance*> made = Of(fx);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_DOUBLE_EQ(x(made[0]).Real(), x(k).Real() - 8 - 3);
        EXPECT_DOUBLE_EQ(y(made[0]).Real(), y(k).Real() + 16);
    }
}

// A stagger (two blows within the window) stops the clock through hit-stop and hurt, cancels
// the summon before its swords, and the next landing starts it over.
TEST_F(KnightMiniboss, AHitDuringTheSummonCancelsItAndTheNextLandingRestartsIt) {
    WithBlows();
    BootToFight();
    CInstance* k = Knight();
    slash_count(k) = 2;
    sprite_index(k) = sKnightLand;
    h.Step();
    ASSERT_DOUBLE_EQ(Pattern(), 3);
    ASSERT_TRUE(RunToClock(20));
    Strike(1);
    Strike(1);
    ASSERT_DOUBLE_EQ(freeze(k).Real(), 15);
    ASSERT_DOUBLE_EQ(hurt(k).Real(), 60);
    // 15 steps of hit-stop, then 60 of hurt: the clock stays at 0 until the hurt runs out
    // in the 75th step, which counts again.
    for (int n = 0; n < 74; ++n) {
        h.Step();
        ASSERT_DOUBLE_EQ(Clock(), 0) << "step " << n;
        ASSERT_DOUBLE_EQ(Pattern(), 1);
        ASSERT_EQ(Sprite(), sKnightHit);
    }
    EXPECT_DOUBLE_EQ(slash_count(k).Real(), 2);
    h.Step();
    EXPECT_DOUBLE_EQ(Clock(), 1);
    EXPECT_EQ(Sprite(), sKnightIdle);
    // It hops in and lands into a new summon; no sword came of the cancelled one.
    for (int n = 0; n < 200 && Pattern() != 3; ++n) {
        h.Step();
        ASSERT_EQ(Count(oKnightAttack2), 0u);
    }
    ASSERT_DOUBLE_EQ(Pattern(), 3);
    ASSERT_TRUE(RunToClock(40));
    EXPECT_EQ(Count(oKnightAttack2), 2u);
}

// A hit during the slash takes its box away at once.
TEST_F(KnightMiniboss, AStaggerDuringTheSlashRemovesTheSlashBox) {
    WithBlows();
    BootToFight();
    CInstance* k = Knight();
    ASSERT_TRUE(RunToClock(50));
    ASSERT_EQ(Count(oKnightAttack), 1u);
    Strike(1);
    Strike(1);
    h.Step(2);
    EXPECT_EQ(Count(oKnightAttack), 0u);
    EXPECT_DOUBLE_EQ(Clock(), 0);
    EXPECT_DOUBLE_EQ(slash_count(k).Real(), 1);
}

// Twelve hit points still fight; anything below begins the defeat.
TEST_F(KnightMiniboss, TheDefeatBeginsOnlyBelowTwelveHitPoints) {
    BootToFight();
    CInstance* k = Knight();
    for (const double left : {40.0, 12.0}) {
        hp(k) = left;
        h.Step();
        EXPECT_DOUBLE_EQ(Pattern(), 1) << left;
        EXPECT_DOUBLE_EQ(dead(k).Real(), 0) << left;
        EXPECT_DOUBLE_EQ(dmg(k).Real(), 7) << left;
    }
    hp(k) = 11.999;
    h.Step();
    EXPECT_DOUBLE_EQ(Pattern(), 2);
    EXPECT_DOUBLE_EQ(dead(k).Real(), 1);
}

TEST_F(KnightMiniboss, ThePlayersArrowsNeverDamageTheKnight) {
    WithBlows();
    BootToFight();
    SoundsPlayed().clear();
    Strike(8, 3);
    EXPECT_DOUBLE_EQ(hp(Knight()).Real(), 40);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    Strike(8, 0);
    EXPECT_DOUBLE_EQ(hp(Knight()).Real(), 32);
}

// Mirrored by its facing; from the defeat's first jitter on it is no longer drawn at all.
TEST_F(KnightMiniboss, TheKnightIsDrawnByItsFacingUntilItsDefeatHidesIt) {
    BootToFight();
    CInstance* k = Knight();
    const double knightId = id(k).Real();
    const auto drawsOfKnight = [&] {
        std::vector<DrawCall> out;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == knightId) out.push_back(call);
        return out;
    };
    for (const double way : {1.0, -1.0}) {
        facing(k) = way;
        RecordDraws();
        h.Step();
        const std::vector<DrawCall> drawn = drawsOfKnight();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].args[0], Sprite());
        EXPECT_EQ(drawn[0].args[4], way);
        EXPECT_EQ(drawn[0].args[5], 1);
        EXPECT_EQ(drawn[0].args[8], 1);
    }
    hp(k) = 11;
    h.Step(2); // the defeat begins, then its first jitter
    RecordDraws();
    h.Step();
    EXPECT_TRUE(drawsOfKnight().empty());
}

// However the defeat begins, it ends the same way 200 steps after its clock starts: the
// arena opens, the camera is freed, flag 77 is set and the knight leaves a death burst.
struct DefeatCase {
    const char* name;
    double hp;
    std::vector<double> blows;
    int heldSteps; // steps the clock stays at 0 for a stagger still running
};
const DefeatCase kDefeats[] = {
    {"HitPointsSetTo11", 11, {}, 0},
    {"OneBlowFrom12To0", 12, {12}, 0},
    {"OneBlowFrom20ToMinus5", 20, {25}, 0},
    // Two blows stagger it: the hit-stop (15) and the hurt (60) hold the clock at 0 until
    // the 75th step.
    {"AStaggeringBlowTakesItBelow12", 13, {1, 1}, 74},
};

class KnightDefeat : public KnightGame, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(KnightDefeat, RunsItsFullCourse) {
    const DefeatCase& c = GetParam();
    {
        WithBlows();
        Place(oFogGate, 0, 200);
        Place(oFogGate, 600, 200);
        BootToFight();
        CInstance* k = Knight();
        event[73] = 3;
        // The summon under way: its swords are out.
        slash_count(k) = 2;
        sprite_index(k) = sKnightLand;
        h.Step();
        ASSERT_TRUE(RunToClock(41));
        ASSERT_EQ(Count(oKnightAttack2), 2u);
        const double knightId = id(k).Real();

        WatchScript("fadeMusicExt", vtl_Script_fadeMusicExt);
        ScriptCalls().clear();
        hp(k) = c.hp;
        for (double blow : c.blows)
            Strike(blow);
        SoundsPlayed().clear();
        h.Step();
        EXPECT_DOUBLE_EQ(Pattern(), 2);
        EXPECT_DOUBLE_EQ(dead(k).Real(), 1);
        EXPECT_DOUBLE_EQ(dmg(k).Real(), 0);
        EXPECT_DOUBLE_EQ(can_recv_dmg(k).Real(), 0);
        for (CInstance* sword : Of(oKnightAttack2))
            EXPECT_DOUBLE_EQ(dmg(sword).Real(), 0);
        for (int n = 0; n < c.heldSteps; ++n) {
            ASSERT_DOUBLE_EQ(Clock(), 0);
            h.Step();
        }
        // No damage taken any more.
        const double hpDefeated = hp(k).Real();
        Strike(5);
        EXPECT_DOUBLE_EQ(hp(k).Real(), hpDefeated);

        std::vector<CInstance*> trails;
        while (Knight() != nullptr && Clock() < 199)
            h.Step();
        const double xst0 = xst(k).Real();
        ASSERT_NE(Knight(), nullptr);
        EXPECT_DOUBLE_EQ(Clock(), 199);
        EXPECT_DOUBLE_EQ(visible(k).Real(), 0);
        EXPECT_EQ(Sprite(), sKnightHit);
        // After-images at 1, 6, ... 196, red, behind, of the knight.
        trails = Of(oTrailFx);
        EXPECT_EQ(trails.size(), 40u);
        for (CInstance* trail : trails) {
            EXPECT_LE(std::fabs(x(trail).Real() - xst0), 8);
            EXPECT_DOUBLE_EQ(clr(trail).Real(), kRed);
            EXPECT_DOUBLE_EQ(depthh(trail).Real(), 2);
            EXPECT_DOUBLE_EQ(mytarget(trail).Real(), knightId);
            EXPECT_DOUBLE_EQ(sprite(trail).Real(), sKnightHit);
        }
        // The knight flickers around where the defeat found it.
        EXPECT_LT(std::fabs(x(k).Real() - xst0), 8);
        EXPECT_EQ(Played(sndBossDie), 20u);
        const std::vector<ScriptCall> fades = CallsOf("fadeMusicExt");
        ASSERT_EQ(fades.size(), 1u);
        EXPECT_EQ(fades[0].args, (std::vector<double>{2000}));
        EXPECT_EQ(Count(oFogGate), 2u);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
        EXPECT_DOUBLE_EQ(event[77].Get().Real(), 0);

        const double cx = std::floor((bbox_left(k).Real() + bbox_right(k).Real()) / 2);
        const double cy = std::floor((bbox_top(k).Real() + bbox_bottom(k).Real()) / 2);
        h.Step();
        EXPECT_EQ(Knight(), nullptr);
        EXPECT_EQ(Count(oFogGate), 0u);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
        EXPECT_DOUBLE_EQ(event[77].Get().Real(), 1);
        EXPECT_DOUBLE_EQ(event[73].Get().Real(), 3);
        EXPECT_EQ(Played(sndMonsterDeath), 1u);
        const std::vector<CInstance*> bursts = Of(enemy_dead_fx);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_DOUBLE_EQ(x(bursts[0]).Real(), cx);
        EXPECT_DOUBLE_EQ(y(bursts[0]).Real(), cy);
        // Its own defeat, not the parent's death: no coins.
        EXPECT_EQ(Count(oMoney), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, KnightDefeat, ::testing::ValuesIn(kDefeats),
                         [](const ::testing::TestParamInfo<DefeatCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
