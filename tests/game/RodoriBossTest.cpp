// Rodori's fight: her creation, the opening lightning, the picker, the approach and its dash,
// what each finished move leads to (the buff among them), a hit's cancelling, her defeat
// once on the ground, the strength of her attacks before and after the buff, the bolt's life
// and her defeated figure's last 400 steps.
#include "RodoriGame.h"
#include "scripts/boss_patterns.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using RodoriBoss = RodoriGame;

// The kit's text of a value (empty for anything but a string).
std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

TEST_F(RodoriBoss, CreationClosesTheArenaEndsTheIntroAndSetsHerFightValues) {
    BootArena();
    CInstance* boss = Boss();
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    const double width = room_width(boss).Real();
    EXPECT_DOUBLE_EQ(x(gates[0]).Real(), 0);
    EXPECT_DOUBLE_EQ(x(gates[1]).Real(), width - 16);
    for (CInstance* gate : gates) {
        EXPECT_DOUBLE_EQ(y(gate).Real(), 0);
        EXPECT_DOUBLE_EQ(image_yscale(gate).Real(), 13);
    }
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 130},
        {&maxhp, 130},
        {&hp2, 130},
        {&item_drop, 1},
        {&buffed, 0},
        {&action_limit, 2},
        {&attack_object, -4},
        {&money_min, 0},
        {&money_max, 0},
        {&player_collide, 1},
        {&speed_accl, 0.01},
        {&speed_decl, 0.02},
        {&knockback_x, 0.8},
        {&knockback_y, 1.125},
        {&curse_maxresist, 10000},
        {&hurt_states, 2},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&shake_max, 4},
        {&hits_min, 2},
        {&hits_next, 100},
        {&hits_lock, 250},
        {&player_reference_hp, playerHp},
        {&dmg, 2},
        {&can_recv_dmg, 1},
        {&can_ignore_dmg, 0},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(boss).Int(), sRodoriMask);
    EXPECT_EQ(TextOf(boss_name(boss)), "Rodori");
}

// 55 idle steps, then the slam pose and the thunder sound at step 5 and, at step 8, 3 + irandom(2)
// bolts 32 pixels above the room, each at the player's x plus one draw of 48 less another;
// each bolt takes its frame from a draw of its own.
TEST_F(RodoriBoss, TheFightOpensWithLightningAroundThePlayer) {
    constexpr double kPlayerX = 300;
    Place(oPlayer, static_cast<int32_t>(kPlayerX), static_cast<int32_t>(kFloorTop));
    Place(oRodoriBoss, static_cast<int32_t>(kBossX), static_cast<int32_t>(kFloorTop) - 16);
    ASSERT_TRUE(StartAt());
    CInstance* boss = Boss();
    EXPECT_DOUBLE_EQ(step(boss).Real(), -50);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 5);
    while (step(boss).Real() < 4)
        h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriIdle);
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriSlam);
    EXPECT_EQ(Played(sndRodoriThunder1), 1u);
    h.Step(2);
    EXPECT_EQ(Count(oRodoriThunder), 0u);
    // irandom(2) gives 1: four bolts; then per bolt the two spreads and its frame.
    h.QueueRandom({1, 10, 40, 2.5, 48, 0, 0.2, 0, 48, 3, 5, 5, 1.5});
    h.Step();
    ASSERT_DOUBLE_EQ(step(boss).Real(), 8);
    EXPECT_DOUBLE_EQ(target_x(boss).Real(), kPlayerX);
    EXPECT_DOUBLE_EQ(rrddmm(boss).Real(), 1);
    const std::vector<CInstance*> bolts = Of(oRodoriThunder);
    ASSERT_EQ(bolts.size(), 4u);
    const double xs[] = {kPlayerX - 30, kPlayerX + 48, kPlayerX - 48, kPlayerX};
    const double types[] = {3, 1, 3, 2};
    for (size_t i = 0; i < bolts.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(bolts[i]).Real(), xs[i]) << i;
        EXPECT_DOUBLE_EQ(y(bolts[i]).Real(), -32) << i;
        EXPECT_DOUBLE_EQ(type(bolts[i]).Real(), types[i]) << i;
        EXPECT_DOUBLE_EQ(dmg(bolts[i]).Real(), 0) << i;
    }
}

// rdm = ceil(random(7)); rolls 1 to 7 name patterns 1, 3, 5, 1, 5, 1, 5; a roll of 0 leaves
// the pattern as it was; the step is never touched.
TEST_F(RodoriBoss, ThePickerNamesPatternsOneThreeAndFiveAndARollOfZeroChangesNothing) {
    BootArena();
    CInstance* boss = Boss();
    const double expected[] = {42, 1, 3, 5, 1, 5, 1, 5};
    for (int roll = 0; roll <= 7; ++roll) {
        pattern(boss) = 42;
        step(boss) = 17;
        h.QueueRandom({roll == 0 ? 0.0 : roll - 0.5});
        Call(vtl_Script_rodori_rng, boss, boss);
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), roll);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), expected[roll]) << "roll " << roll;
        EXPECT_DOUBLE_EQ(step(boss).Real(), 17);
    }
}

// Pattern 1's step 6: she slashes when the player is in front of her within reach, or when she
// has no moves left; otherwise she spends a move and hands over to the dash, which runs in the
// same frame at its step 0 (and so does nothing yet). Her sprite faces left (scale 1): the
// reach lies to her left.
TEST_F(RodoriBoss, TheGroundSlashNeedsThePlayerInReachOrNoMovesLeft) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        const char* what;
        double playerX, moves;
        bool slashes;
    };
    const Case cases[] = {
        {"in reach on her left", kBossX - 50, 2, true},
        {"out of reach", kBossX - 200, 2, false},
        {"out of reach without moves", kBossX - 200, 0, true},
        {"close but behind her", kBossX + 40, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x(Player()) = c.playerX;
        Call(vtl_Script_setSprite, boss, boss, sRodoriIdle, 0.2);
        facing(boss) = 1;
        image_xscale(boss) = 1;
        action_limit(boss) = c.moves;
        pattern(boss) = 1;
        step(boss) = 5;
        h.Step();
        if (c.slashes) {
            const std::vector<CInstance*> boxes = Of(oRodoriSwordAttack);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(attack_object(boss).Int(), id(boxes[0]).Int());
            EXPECT_EQ(parent(boxes[0]).Int(), id(boss).Int());
            EXPECT_EQ(sprite_index(boss).Int(), sRodoriAttack);
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
            EXPECT_DOUBLE_EQ(action_limit(boss).Real(), c.moves);
            EXPECT_DOUBLE_EQ(facing(boss).Real(), c.playerX < kBossX ? 1 : -1);
            instance_destroy(boxes[0], boxes[0]);
        } else {
            EXPECT_EQ(Count(oRodoriSwordAttack), 0u);
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), 7);
            EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
            EXPECT_DOUBLE_EQ(action_limit(boss).Real(), c.moves - 1);
            EXPECT_EQ(Count(chargefx1), 0u);
        }
        h.Step();
    }
}

// The dash warns twice (steps 2 and 11), turns to the player and runs 15 pixels a step toward
// her from step 25 to 29; at 30 it stops and names pattern 1. With no moves left it jumps to
// step 30 in its first call: still, pattern 1 named, no warning.
TEST_F(RodoriBoss, TheDashWarnsTwiceAndRunsAtThePlayerUnlessNoMovesAreLeft) {
    BootArena(kBossX + 250);
    CInstance* boss = Boss();
    action_limit(boss) = 0;
    x_vel(boss) = 3;
    pattern(boss) = 7;
    step(boss) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
    EXPECT_EQ(Count(chargefx1), 0u);

    pattern(boss) = 7;
    step(boss) = 0;
    action_limit(boss) = 1;
    const double x0 = x(boss).Real();
    std::vector<double> warnedAt;
    for (int s = 1; s <= 30; ++s) {
        const size_t before = Count(chargefx1);
        h.Step();
        if (Count(chargefx1) > before) warnedAt.push_back(s);
    }
    EXPECT_EQ(warnedAt, (std::vector<double>{2, 11}));
    EXPECT_EQ(Count(chargefxring), 2u);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), -1);
    EXPECT_DOUBLE_EQ(x(boss).Real(), x0 + 75);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
}

// What her animation-end event does for each finished sprite. The backflip's end offers the
// buff below two thirds of her health (86.67 of 130) once; else it rolls the picker.
TEST_F(RodoriBoss, EachFinishedMoveNamesTheNextPattern) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        const char* what;
        int32_t sprite;
        double hp, buffed;
        std::vector<double> rolls; // queued for the picker
        double pattern, moves, buffedAfter;
        int32_t spriteAfter;
    };
    const Case cases[] = {
        {"lightning", sRodoriSlam, 130, 0, {}, 7, 2, 0, sRodoriIdle},
        {"ground slash", sRodoriAttack, 130, 0, {}, 2, 2, 0, sRodoriIdle},
        {"ground slash, buffed", sRodoriAttack, 130, 1, {}, 6, 1, 1, sRodoriAttack},
        {"air slash", sRodoriAttackAir, 130, 1, {}, 2, 2, 1, sRodoriIdle},
        {"plunge", sRodoriPlunge, 130, 0, {}, 2, 2, 0, sRodoriIdle},
        {"buff", sRodoriBuff, 80, 0, {}, 2, 1, 1, sRodoriIdle},
        {"backflip below two thirds", sRodoriBackflip, 86.6, 0, {}, 4, 1, 0, sRodoriBackflip},
        {"backflip below two thirds, buffed",
         sRodoriBackflip,
         86.6,
         1,
         {1.5},
         3,
         1,
         1,
         sRodoriBackflip},
        {"backflip at two thirds", sRodoriBackflip, 130 / 1.5, 0, {2.5}, 5, 1, 0, sRodoriBackflip},
        {"backflip, full health", sRodoriBackflip, 130, 0, {0.5}, 1, 1, 0, sRodoriBackflip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call(vtl_Script_setSprite, boss, boss, c.sprite, 0.2);
        hp(boss) = c.hp;
        buffed(boss) = c.buffed;
        action_limit(boss) = 1;
        pattern(boss) = 9;
        step(boss) = 33;
        x_vel(boss) = 1;
        const size_t buffTime = Printed("buff time");
        if (!c.rolls.empty()) h.QueueRandom(c.rolls);
        vtl_Object_oRodoriBoss_Other_7(boss, boss);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(action_limit(boss).Real(), c.moves);
        EXPECT_DOUBLE_EQ(buffed(boss).Real(), c.buffedAfter);
        EXPECT_EQ(sprite_index(boss).Int(), c.spriteAfter);
        EXPECT_DOUBLE_EQ(x_vel(boss).Real(),
                         c.sprite == sRodoriSlam || c.sprite == sRodoriPlunge ? 1 : 0);
        const bool offered = c.sprite == sRodoriBackflip && c.hp < 130 / 1.5;
        EXPECT_EQ(Printed("buff time") - buffTime, offered ? 1u : 0u);
    }
}

// The buff: touch damage 4 instead of 2; the sword boxes and the shock wave made afterwards
// deal 14, 18 and 15 instead of 12, 15 and 12, while one made before keeps its damage; the
// after-images follow her every third step.
TEST_F(RodoriBoss, TheBuffStrengthensHerTouchAndEveryAttackMadeAfterIt) {
    BootArena();
    CInstance* boss = Boss();
    struct Made {
        int32_t object;
        double plain, strong;
    };
    const Made made[] = {
        {oRodoriSwordAttack, 12, 14}, {oRodoriSwordAttack2, 15, 18}, {oRodoriAOE, 12, 15}};
    std::vector<CInstance*> before;
    for (const Made& m : made) {
        before.push_back(Make(m.object, 100, 100));
        EXPECT_DOUBLE_EQ(dmg(before.back()).Real(), m.plain) << m.object;
    }
    EXPECT_DOUBLE_EQ(dmg(boss).Real(), 2);

    Call(vtl_Script_setSprite, boss, boss, sRodoriBuff, 0.1);
    vtl_Object_oRodoriBoss_Other_7(boss, boss);
    ASSERT_DOUBLE_EQ(buffed(boss).Real(), 1);
    for (size_t i = 0; i < std::size(made); ++i) {
        EXPECT_DOUBLE_EQ(dmg(before[i]).Real(), made[i].plain) << made[i].object;
        EXPECT_DOUBLE_EQ(dmg(Make(made[i].object, 100, 100)).Real(), made[i].strong)
            << made[i].object;
    }
    before.clear(); // the boxes and waves end with their animations
    EXPECT_EQ(Count(oTrailFx), 0u);
    step(boss) = 0;
    h.Step(4); // steps 1 to 4: one after-image, at step 4
    EXPECT_DOUBLE_EQ(dmg(boss).Real(), 4);
    EXPECT_EQ(Count(oTrailFx), 1u);
}

// While the buff's sprite shows, melee and arrows pass through her.
TEST_F(RodoriBoss, HitsDuringTheBuffPoseDoNotLand) {
    BootArena();
    CInstance* boss = Boss();
    Call(vtl_Script_setSprite, boss, boss, sRodoriBuff, 0.1);
    pattern(boss) = 4;
    step(boss) = 10;
    h.Step();
    EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(can_ignore_arrow_dmg(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(can_recv_arrow_dmg(boss).Real(), 0);
    Strike(boss, 5);
    Strike(boss, 5);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 130);
    EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
}

// A hit that staggers her (two strikes: `hits_min` is 2) cancels every falling bolt and her
// sword box at once, holds her in the hurt pose and starts pattern 2 at step -15; after the
// hurt time she stands idle at step -14.
TEST_F(RodoriBoss, AHitCancelsHerBoltsAndSwordAndSendsHerBackToPatternTwo) {
    BootArena();
    CInstance* boss = Boss();
    for (int n = 0; n < 3; ++n)
        Make(oRodoriThunder, 100 + 10 * n, -32);
    boss::Melee(boss, boss, oRodoriSwordAttack);
    const int32_t notHers = id(Make(oRodoriSwordAttack2, 100, 100)).Int(); // it stays
    pattern(boss) = 5;
    step(boss) = 20;
    Strike(boss, 1);
    Strike(boss, 1);
    ASSERT_GT(freeze(boss).Real(), 0);
    h.Step();
    EXPECT_EQ(Count(oRodoriThunder), 0u);
    EXPECT_EQ(Count(oRodoriSwordAttack), 0u);
    EXPECT_EQ(Count(oRodoriSwordAttack2), 1u);
    EXPECT_NE(h.Find(notHers), nullptr);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);
    EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriHurt1);
    EXPECT_DOUBLE_EQ(image_index(boss).Real(), spr_hurt(boss).Real());
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 128);
    // The frame in which the hurt time runs out already runs pattern 2 at step -14.
    int held = 1;
    while (hurt(boss).Real() > 0 || freeze(boss).Real() > 0) {
        EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
        EXPECT_EQ(sprite_index(boss).Int(), sRodoriHurt1);
        h.Step();
        ++held;
        ASSERT_LT(held, 200);
    }
    EXPECT_EQ(held, 15 + 60);
    EXPECT_DOUBLE_EQ(step(boss).Real(), -14);
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriIdle);
}

// The backflip: the idle pose at -14, a move spent at 1 (the picker, and no backflip, when
// none is left), the backflip pose at 5 and seven one-step pushes away from the player.
TEST_F(RodoriBoss, TheBackflipPushesHerAwayInSevenOneStepPulses) {
    BootArena(kBossX - 100);
    CInstance* boss = Boss();
    action_limit(boss) = 2;
    SoundsPlayed().clear();
    std::vector<std::pair<int, double>> pushes;
    RunPattern(vtl_Script_rodori_2, -14, 60, [&](int s) {
        if (s == -14) {
            EXPECT_EQ(sprite_index(boss).Int(), sRodoriIdle);
        }
        if (s == 5) {
            EXPECT_EQ(sprite_index(boss).Int(), sRodoriBackflip);
        }
        if (x_vel(boss).Real() != 0) pushes.emplace_back(s, x_vel(boss).Real());
    });
    EXPECT_DOUBLE_EQ(action_limit(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    EXPECT_EQ(pushes, (std::vector<std::pair<int, double>>{
                          {20, 10}, {26, 11}, {36, 1}, {41, 7}, {46, 9}, {51, 5}, {56, 7}}));
    EXPECT_EQ(Played(sndRodoriBackflip), 1u);

    // One move left: spent at step 1, the picker names the next pattern and the count restarts.
    Call(vtl_Script_setSprite, boss, boss, sRodoriIdle, 0.2);
    action_limit(boss) = 1;
    pattern(boss) = 2;
    step(boss) = 1;
    h.QueueRandom({1.5});
    Call(vtl_Script_rodori_2, boss, boss);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 3);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(action_limit(boss).Real(), 2);
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriIdle);
}

// The buff pattern: its pose at step 5 and a mote with its sound every sixth step from 31 to
// 127, each at x + (step / -10) × facing, 15 above her.
TEST_F(RodoriBoss, TheBuffPatternLeavesSeventeenMotes) {
    BootArena();
    CInstance* boss = Boss();
    facing(boss) = -1;
    SoundsPlayed().clear();
    std::vector<double> motesAt;
    RunPattern(vtl_Script_rodori_4, 1, 135, [&](int s) {
        if (s == 5) {
            EXPECT_EQ(sprite_index(boss).Int(), sRodoriBuff);
        }
        if (Count(oFxRodoriBuff) > motesAt.size()) motesAt.push_back(s);
    });
    ASSERT_EQ(motesAt.size(), 17u);
    EXPECT_EQ(motesAt.front(), 31);
    EXPECT_EQ(motesAt.back(), 127);
    EXPECT_EQ(Played(sndRodoriBuff), 17u);
    const std::vector<CInstance*> motes = Of(oFxRodoriBuff);
    EXPECT_NEAR(x(motes.front()).Real(), x(boss).Real() + 3.1, 1e-4);
    EXPECT_NEAR(x(motes.back()).Real(), x(boss).Real() + 12.7, 1e-4);
    EXPECT_DOUBLE_EQ(y(motes.front()).Real(), y(boss).Real() - 15);
}

// The leap: a crouch at 5, the jump at 27 and the plunge at 55; on landing she stops, makes the
// shock wave 112 above her, plunges and leaves twenty curse clouds that all rise.
TEST_F(RodoriBoss, TheLeapLandsWithAShockWaveAndTwentyRisingCurseClouds) {
    BootArena(kBossX - 120);
    CInstance* boss = Boss();
    pattern(boss) = 3;
    step(boss) = 0;
    SoundsPlayed().clear();
    h.Step(5);
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriPreJump);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    while (step(boss).Real() < 27)
        h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriJump);
    EXPECT_EQ(Played(sndRodoriJump), 1u);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), -3);
    EXPECT_EQ(mask_index(boss).Int(), sRodoriJumpMask);
    int n = 0;
    while (Count(oRodoriAOE) == 0 && n++ < 200)
        h.Step();
    ASSERT_EQ(Count(oRodoriAOE), 1u);
    EXPECT_EQ(sprite_index(boss).Int(), sRodoriPlunge);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
    CInstance* wave = Of(oRodoriAOE)[0];
    EXPECT_DOUBLE_EQ(x(wave).Real(), x(boss).Real());
    EXPECT_DOUBLE_EQ(y(wave).Real(), y(boss).Real() - 112);
    EXPECT_EQ(Played(sndRodoriAttack3), 1u);
    const std::vector<CInstance*> clouds = Of(oEnemyCurse);
    ASSERT_EQ(clouds.size(), 20u);
    for (CInstance* cloud : clouds) {
        EXPECT_LE(std::fabs(x(cloud).Real() - x(boss).Real()), 64);
        EXPECT_LE(vspeed(cloud).Real(), -0.5);
        EXPECT_GE(vspeed(cloud).Real(), -1.5);
    }
    // The crouch counted steps though the debug console.
    EXPECT_GE(Printed("27"), 1u);
}

// Below 12 hit points nothing happens while she is in the air (not even at or below 0); the
// step after she lands her attacks go, the vertical shake stops, the music fades over two
// seconds, the reward is left only while she earned it, and her defeated figure takes her
// place facing her way.
TEST_F(RodoriBoss, DefeatWaitsForTheGroundThenHandsOverToHerDefeatedFigure) {
    struct Case {
        const char* what;
        double hp, itemDrop;
    };
    const Case cases[] = {{"reward earned", 5, 1}, {"hit below zero, reward lost", -20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        // Sword boxes and a shock wave that outlast the fall.
        for (int32_t sprite : {sRodoriAttackMask, sRodoriAttackAirMask, sRodoriImpact})
            game.sprites[static_cast<size_t>(sprite)].frames = 100;
        BootArena();
        CInstance* boss = Boss();
        const int32_t bossId = id(boss).Int();
        for (int32_t object : {oRodoriThunder, oRodoriSwordAttack, oRodoriSwordAttack2, oRodoriAOE})
            Make(object, 100, 100);
        hp(boss) = c.hp;
        item_drop(boss) = c.itemDrop;
        facing(boss) = -1;
        y(boss) -= 40;
        grounded(boss) = 0;
        ScriptCalls().clear();
        SoundsPlayed().clear();
        int airborne = 0;
        double lastX = 0, lastY = 0;
        while (h.Find(bossId) != nullptr && airborne < 100) {
            const double wasGrounded = grounded(h.Find(bossId)).Real();
            lastX = x(h.Find(bossId)).Real();
            lastY = y(h.Find(bossId)).Real();
            sys_screen_shake_y(global) = 30;
            h.Step();
            if (h.Find(bossId) != nullptr) {
                ++airborne;
                for (int32_t object :
                     {oRodoriThunder, oRodoriSwordAttack, oRodoriSwordAttack2, oRodoriAOE})
                    EXPECT_EQ(Count(object), 1u) << object;
                EXPECT_EQ(Count(NPC_Rodori_Death), 0u);
            } else {
                EXPECT_EQ(wasGrounded, 1);
            }
        }
        ASSERT_EQ(h.Find(bossId), nullptr);
        EXPECT_GT(airborne, 1);
        for (int32_t object : {oRodoriThunder, oRodoriSwordAttack, oRodoriSwordAttack2, oRodoriAOE})
            EXPECT_EQ(Count(object), 0u) << object;
        EXPECT_DOUBLE_EQ(sys_screen_shake_y(global).Real(), 0);
        const std::vector<ScriptCall> fades = CallsOf("fadeMusicExt");
        ASSERT_EQ(fades.size(), 1u);
        EXPECT_EQ(fades[0].args, (std::vector<double>{2000}));
        EXPECT_EQ(Played(sndRodoriDeathscream), 1u);
        const std::vector<CInstance*> figures = Of(NPC_Rodori_Death);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_DOUBLE_EQ(x(figures[0]).Real(), lastX);
        EXPECT_DOUBLE_EQ(y(figures[0]).Real(), lastY);
        EXPECT_DOUBLE_EQ(image_xscale(figures[0]).Real(), -1);
        const std::vector<CInstance*> sparkles = Of(ct_sparkle4);
        ASSERT_EQ(sparkles.size(), c.itemDrop == 1 ? 1u : 0u);
        if (!sparkles.empty()) {
            EXPECT_DOUBLE_EQ(x(sparkles[0]).Real(), lastX - 16);
            EXPECT_DOUBLE_EQ(y(sparkles[0]).Real(), lastY);
        }
    }
}

// The debug key (W) takes 50 hit points a press, only while debugging.
TEST_F(RodoriBoss, TheDebugKeyTakesFiftyHitPointsOnlyWhileDebugging) {
    BootArena();
    CInstance* boss = Boss();
    for (double debug : {0.0, 1.0}) {
        sys_debug(global) = debug;
        h.KeyDown(87);
        h.Step();
        h.KeyUp(87);
        h.Step();
        EXPECT_DOUBLE_EQ(hp(boss).Real(), debug == 1 ? 80 : 130);
    }
    sys_debug(global) = 0;
}

// A bolt: harmless and fading in for 49 steps, striking for steps 50 to 54 with 12 (15 when
// she is buffed at the strike, whenever the bolt was made), then harmless with no mask; the
// vertical shake is cut at step 70; the bolt is gone at step 100.
TEST_F(RodoriBoss, ABoltHurtsOnlyInItsStepsFiftyToFiftyFour) {
    struct Case {
        const char* what;
        bool buffLater;
        double strike;
    };
    const Case cases[] = {{"plain", false, 12}, {"buffed after it was made", true, 15}};
    BootArena();
    CInstance* boss = Boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buffed(boss) = 0;
        CInstance* bolt = Make(oRodoriThunder, 100, -32);
        const int32_t boltId = id(bolt).Int();
        EXPECT_DOUBLE_EQ(image_alpha(bolt).Real(), 0.5);
        SoundsPlayed().clear();
        for (int s = 1; s <= 99; ++s) {
            if (s == 30 && c.buffLater) buffed(boss) = 1;
            if (s == 60) sys_screen_shake_y(global) = 150;
            h.Step();
            ASSERT_NE(h.Find(boltId), nullptr) << s;
            ASSERT_DOUBLE_EQ(step(bolt).Real(), s);
            const double want = s >= 50 && s <= 54 ? c.strike : 0;
            EXPECT_DOUBLE_EQ(dmg(bolt).Real(), want) << s;
            EXPECT_EQ(mask_index(bolt).Int(), s >= 55 ? sNothing : sLightingMask) << s;
            if (s == 50) {
                EXPECT_EQ(Played(sndRodoriThunder2), 1u);
            }
            if (s == 70) {
                EXPECT_DOUBLE_EQ(sys_screen_shake_y(global).Real(), 0);
            }
            EXPECT_DOUBLE_EQ(image_index(bolt).Real(), type(bolt).Real());
        }
        h.Step();
        EXPECT_EQ(h.Find(boltId), nullptr);
    }
}

// The ground slash's box sounds at its frames 5 and 14, rides on her one step behind and
// turns with her; the air slash's box sounds once when made. Each lives one pass of its
// mask animation (here fifteen frames at 0.3), then prints its line and goes.
TEST_F(RodoriBoss, SwordBoxesRideOnHerAndLiveOnePassOfTheirMask) {
    game.sprites[static_cast<size_t>(sRodoriAttackMask)].frames = 15;
    BootArena();
    CInstance* boss = Boss();
    SoundsPlayed().clear();
    const Value air = boss::Melee(boss, boss, oRodoriSwordAttack2);
    EXPECT_EQ(Played(sndRodoriAttack2), 1u);
    CInstance* airBox = h.Find(air.Int());
    instance_destroy(airBox, airBox);
    const Value ground = boss::Melee(boss, boss, oRodoriSwordAttack);
    CInstance* box = h.Find(ground.Int());
    EXPECT_FLOAT_EQ(static_cast<float>(image_speed(box).Real()), 0.3f);
    EXPECT_EQ(sprite_index(box).Int(), sRodoriAttackMask);
    EXPECT_EQ(mask_index(box).Int(), sRodoriAttackMask);
    EXPECT_DOUBLE_EQ(visible(box).Real(), 0);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(box).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(box).Real(), 0);
    facing(boss) = -1;
    const size_t ended = Printed("RODORI ATTACK DEAD");
    std::vector<int> soundedAt;
    int lived = 0;
    while (h.Find(ground.Int()) != nullptr && lived < 100) {
        const size_t before = Played(sndRodoriAttack);
        h.Step();
        ++lived;
        if (Played(sndRodoriAttack) > before) soundedAt.push_back(lived);
        if (lived == 1) {
            EXPECT_DOUBLE_EQ(x(box).Real(), x(boss).Real());
            EXPECT_DOUBLE_EQ(y(box).Real(), y(boss).Real());
            EXPECT_DOUBLE_EQ(image_xscale(box).Real(), -1);
        }
    }
    // Frame 5 is reached in the 14th step (4.2, ceil 5), frame 14 in the 44th (13.2).
    EXPECT_EQ(soundedAt, (std::vector<int>{14, 44}));
    EXPECT_NEAR(lived, 50, 1);
    EXPECT_EQ(Printed("RODORI ATTACK DEAD"), ended + 1);
}

// Her defeated figure: its line at step 100, the fade and ten motes from step 301, and at step
// 400 both gates go and the victory is kept; the figure stays on its last frame.
TEST_F(RodoriBoss, HerDefeatedFigureSpeaksFadesAndOpensTheArenaAtStepFourHundred) {
    BootArena();
    ASSERT_EQ(Count(oFogGate), 2u);
    instance_destroy(Boss(), Boss());
    h.Step();
    CInstance* figure = Make(NPC_Rodori_Death, 150, 300);
    image_xscale(figure) = -1;
    EXPECT_EQ(sprite_index(figure).Int(), sRodoriDeath);
    ScriptCalls().clear();
    for (int s = 1; s <= 400; ++s) {
        h.Step();
        ASSERT_DOUBLE_EQ(step(figure).Real(), s);
        if (s == 99) {
            EXPECT_TRUE(CallsOf("dialogLocalStyle").empty());
        }
        if (s == 100) {
            const std::vector<ScriptCall> lines = CallsOf("dialogLocalStyle");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].self, id(figure).Real());
            EXPECT_EQ(lines[0].args, (std::vector<double>{142, 316, 0, id(figure).Real(), 0, 100}));
        }
        if (s == 300) {
            EXPECT_DOUBLE_EQ(image_alpha(figure).Real(), 1);
            EXPECT_EQ(Count(oFxRodoriDeath), 0u);
        }
        if (s == 301) {
            const std::vector<CInstance*> motes = Of(oFxRodoriDeath);
            ASSERT_EQ(motes.size(), 10u);
            for (CInstance* mote : motes) {
                EXPECT_DOUBLE_EQ(x(mote).Real(), 154);
                EXPECT_DOUBLE_EQ(y(mote).Real(), 308);
            }
            EXPECT_NEAR(image_alpha(figure).Real(), 0.9, 1e-6);
        }
        if (s == 399) {
            EXPECT_EQ(Count(oFogGate), 2u);
            EXPECT_DOUBLE_EQ(event[61].Real(), 0);
        }
    }
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_DOUBLE_EQ(event[61].Real(), 1);
    ASSERT_NE(h.Find(id(figure).Int()), nullptr);
    EXPECT_GE(image_index(figure).Real(), 13);
    EXPECT_LT(image_index(figure).Real(), 14);
}

} // namespace
