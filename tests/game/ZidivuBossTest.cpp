// Zidivu's fight: her creation, the picker by distance, the roll's harmless stretch, the dash
// and the attack patterns, a pattern handing over within the step, the hit that abandons a
// pattern, her animation ends, the debug key, and her defeat, which hands the reward flag to
// Verazuva and leaves the arena closed.
#include "ZidivuGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using ZidivuBoss = ZidivuGame;

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

TEST_F(ZidivuBoss, CreationPrintsHerPlaceClosesTheArenaEndsTheIntroAndSetsHerFightValues) {
    BootArena();
    CInstance* boss = Zidivu();
    EXPECT_EQ(Printed("Lupe coordinates: 560 176"), 1u);
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(d(boss).Int(), id(gates[0]).Int());
    EXPECT_EQ(dd(boss).Int(), id(gates[1]).Int());
    const double gateX[] = {320, 624};
    for (size_t i = 0; i < gates.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(gates[i]).Real(), gateX[i]) << i;
        EXPECT_DOUBLE_EQ(y(gates[i]).Real(), 0) << i;
        EXPECT_DOUBLE_EQ(image_yscale(gates[i]).Real(), 13) << i;
    }
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 100},
        {&maxhp, 100},
        {&hp2, 100},
        {&player_collide, 1},
        {&dmg, 3},
        {&item_drop, 1},
        {&can_recv_arrow_dmg, 0},
        {&can_recv_dmg, 1},
        {&money_min, 0},
        {&money_max, 0},
        {&attack_object, -4},
        {&speed_accl, 0.01},
        {&speed_decl, 0.02},
        {&knockback_x, 0.8},
        {&knockback_y, 1.125},
        {&curse, 0},
        {&curse_resist, 0},
        {&curse_maxresist, 10000},
        {&poison, 0},
        {&poison_resist, 0},
        {&poison_maxresist, 120},
        {&facing, 1},
        {&hurt_states, 2},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&shake_max, 4},
        {&hits_min, 2},
        {&hits_next, 100},
        {&hits_lock, 250},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(boss).Int(), sZidivuMask);
    EXPECT_EQ(sprite_index(boss).Int(), sZidivuIdle);
    EXPECT_EQ(TextOf(boss_name(boss)), "Zidivu");
}

// She starts in pattern 2 at step 0: the first thing she does is its charge, at step 2.
TEST_F(ZidivuBoss, TheFightOpensWithTheDashsCharge) {
    Place(oPlayer, 400, static_cast<int32_t>(kFloorTop));
    Place(oZidivuBoss, static_cast<int32_t>(kZidivuX), static_cast<int32_t>(kZidivuY));
    ASSERT_TRUE(StartAt());
    CInstance* boss = Zidivu();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 2);
    h.Step();
    EXPECT_EQ(Count(chargefx1), 0u);
    h.Step();
    ASSERT_DOUBLE_EQ(step(boss).Real(), 2);
    const std::vector<CInstance*> flashes = Of(chargefx1), rings = Of(chargefxring);
    ASSERT_EQ(flashes.size(), 1u);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_DOUBLE_EQ(x(flashes[0]).Real(), x(boss).Real() - 8);
    EXPECT_DOUBLE_EQ(y(flashes[0]).Real(), y(boss).Real() - 8);
    EXPECT_DOUBLE_EQ(x(rings[0]).Real(), x(boss).Real() - 8);
}

// Closer than 100 pixels: rdm = ceil(random(5)) names 1, 2, 2, 3, 4; at 100 or more,
// rdm = ceil(random(3)) names 1, 5, 1. A roll of 0 and a missing player leave `pattern`;
// `step` is never touched.
TEST_F(ZidivuBoss, ThePickerRollsAmongFiveCloseByAndAmongThreeFromAHundredPixelsOn) {
    BootArena();
    CInstance* boss = Zidivu();
    struct Case {
        double distance, roll, pattern;
    };
    const Case cases[] = {
        {99.9, 1, 1}, {99.9, 2, 2}, {99.9, 3, 2}, {99.9, 4, 3}, {99.9, 5, 4}, {99.9, 0, 42},
        {100, 1, 1},  {100, 2, 5},  {100, 3, 1},  {250, 2, 5},  {100, 0, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " roll " + std::to_string(c.roll));
        PutPlayer(x(boss).Real() - c.distance, y(boss).Real());
        pattern(boss) = 42;
        step(boss) = 17;
        h.QueueRandom({c.roll == 0 ? 0.0 : c.roll - 0.5});
        Call(vtl_Script_zidivu_rng, boss, boss);
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), c.roll);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 17);
    }

    // Without a player nothing is drawn and nothing changes.
    instance_destroy(Player(), Player());
    h.Step();
    ASSERT_EQ(Count(oPlayer), 0u);
    pattern(boss) = 3;
    rdm(boss) = 9;
    h.QueueRandom({0.5});
    Call(vtl_Script_zidivu_rng, boss, boss);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 3);
    EXPECT_DOUBLE_EQ(rdm(boss).Real(), 9);
    EXPECT_DOUBLE_EQ(random(10).Real(), 0.5);
}

// The roll: from step 5 to 24 hits do nothing to her and touching her does nothing to the
// player; from 25 on both count again, with 3 contact damage. She rolls at 2 toward the
// player and from 25 slows by 0.1 a step.
TEST_F(ZidivuBoss, TheRollTakesAndDealsNoDamageFromStepFiveTo24AndDealsThreeFrom25) {
    BootArena(400);
    CInstance* boss = Zidivu();
    pattern(boss) = 1;
    step(boss) = 0;
    facing(boss) = -1;
    for (int s = 1; s <= 45; ++s) {
        SCOPED_TRACE(s);
        h.Step();
        ASSERT_DOUBLE_EQ(step(boss).Real(), s);
        if (s < 5) continue;
        const bool rolling = s < 25;
        EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), rolling ? 1 : 0);
        EXPECT_DOUBLE_EQ(dmg(boss).Real(), rolling ? 0 : 3);
        const double speed = rolling ? -2 : std::min(0.0, -2 + 0.1 * (s - 24));
        EXPECT_NEAR(x_vel(boss).Real(), speed, 1e-9);
        if (s == 5) {
            EXPECT_DOUBLE_EQ(facing(boss).Real(), 1); // the player is to her left
            EXPECT_EQ(sprite_index(boss).Int(), sZidivuRoll);
            EXPECT_EQ(Played(sndRoll), 1u);
        }
        if (s == 5 || s == 24 || s == 25 || s == 40) {
            const double hpBefore = hp(boss).Real();
            Strike(boss, 4);
            EXPECT_DOUBLE_EQ(hpBefore - hp(boss).Real(), rolling ? 0 : 4);
            freeze(boss) = 0;
            hurt(boss) = 0;
            hits(boss) = 0;
            PlayerReady();
            const double before = PlayerHp();
            Call(vtl_Script_playerHit, boss, Player());
            EXPECT_DOUBLE_EQ(before - PlayerHp(), rolling ? 0 : 3);
        }
    }
}

// At step 50 of the roll `next` = ceil(random(5)): 1 or 5 end in the picker, 2 in pattern 5,
// 3 and 4 in pattern 4, always from step 0.
TEST_F(ZidivuBoss, TheRollsLastStepChoosesThePickerOrAGroundStrike) {
    BootArena();
    CInstance* boss = Zidivu();
    PutPlayer(x(boss).Real() - 50, y(boss).Real());
    struct Case {
        double next, pattern;
        bool picker;
    };
    // The picker's own roll is 4 (close by: pattern 3).
    const Case cases[] = {{1, 3, true}, {2, 5, false}, {3, 4, false}, {4, 4, false}, {5, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        pattern(boss) = 1;
        step(boss) = 50;
        rdm(boss) = 0;
        h.QueueRandom({c.next - 0.5, 3.5});
        Call(vtl_Script_zidivu_1, boss, boss);
        EXPECT_DOUBLE_EQ(next(boss).Real(), c.next);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), c.picker ? 4 : 0);
        random(1); // the picker's roll when it was not drawn
    }
}

// The patterns with a close or ground attack: the charges (two steps apart by ten) at
// (x - 8, y - 8), then at the attack step she turns to the player, takes the attack's pose
// and makes its hit box on herself, tied to her; at the end step the picker runs from step 0.
TEST_F(ZidivuBoss, EachAttackPatternChargesStrikesWithItsHitBoxAndEndsInThePicker) {
    BootArena();
    CInstance* boss = Zidivu();
    PutPlayer(x(boss).Real() - 50, y(boss).Real());
    struct Case {
        ScriptFunction script;
        bool charged;
        int at;
        int32_t sprite, object;
        int end;
    };
    const Case cases[] = {
        {vtl_Script_zidivu_2, true, 25, sZidivuAttack1, oZidivuAttack1, 0},
        {vtl_Script_zidivu_3, true, 25, sZidivuAttack2, oZidivuAttack2, 140},
        {vtl_Script_zidivu_4, false, 1, sZidivuAttack3, oZidivuGroundAttack, 90},
        {vtl_Script_zidivu_5, false, 1, sZidivuAttack4, oZidivuGroundAttack2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        facing(boss) = -1;
        attack_object(boss) = -4;
        pattern(boss) = 9;
        std::vector<int> chargedAt;
        RunPattern(boss, c.script, 1, c.end > 0 ? c.end - 1 : 69, [&](int s) {
            if (Count(chargefx1) > chargedAt.size()) chargedAt.push_back(s);
            if (s == c.at - 1) {
                EXPECT_EQ(Count(c.object), 0u);
            }
            if (s != c.at) return;
            const std::vector<CInstance*> boxes = Of(c.object);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(attack_object(boss).Int(), id(boxes[0]).Int());
            EXPECT_EQ(parent(boxes[0]).Int(), id(boss).Int());
            EXPECT_DOUBLE_EQ(x(boxes[0]).Real(), x(boss).Real());
            EXPECT_DOUBLE_EQ(y(boxes[0]).Real(), y(boss).Real());
            EXPECT_EQ(sprite_index(boss).Int(), c.sprite);
            EXPECT_FLOAT_EQ(image_speed(boss).Real(), 0.2);
            EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
        });
        EXPECT_EQ(Count(c.object), 1u);
        EXPECT_EQ(chargedAt, c.charged ? std::vector<int>({2, 12}) : std::vector<int>());
        EXPECT_EQ(Count(chargefxring), chargedAt.size());
        for (CInstance* flash : Of(chargefx1)) {
            EXPECT_DOUBLE_EQ(x(flash).Real(), x(boss).Real() - 8);
            EXPECT_DOUBLE_EQ(y(flash).Real(), y(boss).Real() - 8);
        }
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 9);
        if (c.end > 0) {
            h.QueueRandom({4.5}); // close by: pattern 4
            step(boss) = c.end;
            Call(c.script, boss, boss);
            EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
            EXPECT_DOUBLE_EQ(rdm(boss).Real(), 5);
        }
        pattern(boss) = 9; // no pattern runs while the next case is set up
        for (int32_t object : {c.object, chargefx1, chargefxring})
            for (CInstance* made : Of(object))
                instance_destroy(made, made);
        h.Step();
    }
}

// The dash's end at step 70: ceil(random(2)) = 1 the picker, otherwise pattern 3.
TEST_F(ZidivuBoss, TheDashEndsInThePickerOrTheSecondAttack) {
    BootArena();
    CInstance* boss = Zidivu();
    PutPlayer(x(boss).Real() - 50, y(boss).Real());
    struct Case {
        double coin, pattern;
    };
    for (const Case c : {Case{1, 4}, Case{2, 3}}) {
        SCOPED_TRACE(c.coin);
        pattern(boss) = 2;
        step(boss) = 70;
        h.QueueRandom({c.coin - 0.5, 4.5});
        Call(vtl_Script_zidivu_2, boss, boss);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern);
        random(1);
    }
}

// The lunge: 3 pixels a step toward the player from step 30, stopped dead at 38 whatever the
// physics did in between.
TEST_F(ZidivuBoss, TheDashLungesThreePixelsAStepFromStep30To38) {
    BootArena(400);
    CInstance* boss = Zidivu();
    pattern(boss) = 2;
    step(boss) = 0;
    while (step(boss).Real() < 29)
        h.Step();
    const double x0 = x(boss).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), -3);
    h.Step(7);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 37);
    EXPECT_DOUBLE_EQ(x0 - x(boss).Real(), 24);
    x_vel(boss) = -1.5; // as if something had slowed her
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(x0 - x(boss).Real(), 24);
}

// A pattern that names a higher-numbered one in its last step has that one run in the same
// step from step 0, where it does nothing; its first action comes on the next step.
TEST_F(ZidivuBoss, APatternHandingOverToAHigherOneRunsItInTheSameStepFromZero) {
    BootArena(400);
    CInstance* boss = Zidivu();
    pattern(boss) = 1;
    step(boss) = 49;
    h.QueueRandom({1.5}); // `next` 2: the second ground strike
    h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 5);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_EQ(Count(oZidivuGroundAttack2), 0u);
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
    EXPECT_EQ(Count(oZidivuGroundAttack2), 1u);
    EXPECT_EQ(sprite_index(boss).Int(), sZidivuAttack4);
}

// Two counted hits freeze and hurt her: on every held step the pattern is abandoned (step 0,
// the picker), her hit boxes go (not Verazuva's) and she shows her hurt pose; frozen, she
// neither counts nor moves.
TEST_F(ZidivuBoss, AHitAbandonsThePatternClearsHerAttacksAndHoldsHerStill) {
    BootArena(400);
    CInstance* boss = Zidivu();
    pattern(boss) = 3;
    step(boss) = 30;
    for (int32_t object :
         {oZidivuAttack1, oZidivuAttack2, oZidivuGroundAttack, oZidivuGroundAttack2, oMagAttack})
        Make(object, x(boss).Real(), y(boss).Real());
    Strike(boss);
    Strike(boss);
    ASSERT_DOUBLE_EQ(freeze(boss).Real(), 15);
    ASSERT_DOUBLE_EQ(hurt(boss).Real(), 60);
    const double x0 = x(boss).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_EQ(sprite_index(boss).Int(), sZidivuHurt);
    EXPECT_FLOAT_EQ(image_speed(boss).Real(), 0);
    const double picked = pattern(boss).Real();
    EXPECT_TRUE(picked == 1 || picked == 5) << picked; // 160 pixels from the player
    for (int32_t object :
         {oZidivuAttack1, oZidivuAttack2, oZidivuGroundAttack, oZidivuGroundAttack2})
        EXPECT_EQ(Count(object), 0u) << object;
    EXPECT_EQ(Count(oMagAttack), 1u);
    for (int n = 0; n < 10; ++n) {
        h.Step();
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(x(boss).Real(), x0);
    }
}

// A finished roll or attack returns her to the idle pose at 0.1; any other sprite loops on.
TEST_F(ZidivuBoss, AFinishedRollOrAttackEndsInTheIdlePose) {
    BootArena();
    CInstance* boss = Zidivu();
    struct Case {
        int32_t sprite;
        bool idles;
    };
    const Case cases[] = {{sZidivuRoll, true},    {sZidivuAttack1, true}, {sZidivuAttack2, true},
                          {sZidivuAttack3, true}, {sZidivuAttack4, true}, {sZidivuHurt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        Call(vtl_Script_setSprite, boss, boss, c.sprite, 0.3);
        vtl_Object_oZidivuBoss_Other_7(boss, boss);
        EXPECT_EQ(sprite_index(boss).Int(), c.idles ? sZidivuIdle : c.sprite);
        EXPECT_FLOAT_EQ(image_speed(boss).Real(), c.idles ? 0.1 : 0.3);
    }
}

// While debugging, W takes 50 hit points; otherwise it does nothing.
TEST_F(ZidivuBoss, TheDebugKeyTakesFiftyHitPointsOnlyWhileDebugging) {
    for (const double debugging : {0.0, 1.0}) {
        SCOPED_TRACE(debugging);
        StartOver();
        BootArena();
        sys_debug(global) = debugging;
        h.KeyDown(87);
        h.Step();
        h.KeyUp(87);
        h.Step();
        EXPECT_DOUBLE_EQ(hp(Zidivu()).Real(), debugging == 1 ? 50 : 100);
    }
}

// Below 12 hit points (also at 0 or less) she hands her reward flag to every Verazuva first
// form, shakes the screen, dies with a burst at her box's centre and a red after-image, takes
// her hit boxes and every explosion spawner and explosion with her, and is gone; the gates
// stay, and the enemy parent's own death adds nothing.
TEST_F(ZidivuBoss, BelowTwelveHitPointsSheHandsOnHerRewardFlagAndIsGoneWithHerAttacks) {
    struct Case {
        double hp;
        bool beaten;
    };
    for (const Case c : {Case{11.9, true}, Case{-5, true}, Case{12, false}}) {
        SCOPED_TRACE(c.hp);
        StartOver();
        BootArena();
        CInstance* boss = Zidivu();
        const double bossId = id(boss).Real();
        CInstance* first = Make(oMagBoss, 360, 100);
        CInstance* second = Make(oMagBoss, 600, 100);
        item_drop(first) = 1;
        item_drop(second) = 1;
        item_drop(boss) = 0;
        for (int32_t object :
             {oZidivuAttack1, oZidivuAttack2, oZidivuGroundAttack, oZidivuGroundAttack2,
              oKExplosionBoss, oKExplosionBoss, oKExplosion, oMagAttack})
            Make(object, 500, 150);
        const double centreX = std::floor((bbox_left(boss).Real() + bbox_right(boss).Real()) / 2);
        const double centreY = std::floor((bbox_top(boss).Real() + bbox_bottom(boss).Real()) / 2);
        image_xscale(boss) = facing(boss).Real();
        SoundsPlayed().clear();
        sys_screen_shake(global) = 0;
        hp(boss) = c.hp;
        h.Step();
        EXPECT_EQ(Count(oFogGate), 2u);
        if (!c.beaten) {
            EXPECT_EQ(Count(oZidivuBoss), 1u);
            EXPECT_DOUBLE_EQ(item_drop(first).Real(), 1);
            EXPECT_EQ(Count(oKExplosion), 1u);
            continue;
        }
        EXPECT_EQ(Count(oZidivuBoss), 0u);
        EXPECT_DOUBLE_EQ(item_drop(first).Real(), 0);
        EXPECT_DOUBLE_EQ(item_drop(second).Real(), 0);
        EXPECT_EQ(Played(sndMonsterDeath), 1u);
        EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 25);
        const std::vector<CInstance*> bursts = Of(enemy_dead_fx);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_DOUBLE_EQ(x(bursts[0]).Real(), centreX);
        EXPECT_DOUBLE_EQ(y(bursts[0]).Real(), centreY);
        const std::vector<CInstance*> trails = Of(oTrailFx_BmAdd);
        ASSERT_EQ(trails.size(), 1u);
        CInstance* trail = trails[0];
        EXPECT_DOUBLE_EQ(image_alpha(trail).Real(), 1.5);
        EXPECT_DOUBLE_EQ(mytarget(trail).Real(), bossId);
        EXPECT_EQ(sprite(trail).Int(), sZidivuIdle);
        EXPECT_DOUBLE_EQ(xscale(trail).Real(), 1);
        EXPECT_DOUBLE_EQ(yscale(trail).Real(), 1);
        EXPECT_DOUBLE_EQ(depthh(trail).Real(), 1);
        EXPECT_DOUBLE_EQ(clr(trail).Real(), 255);
        for (int32_t object : {oZidivuAttack1, oZidivuAttack2, oZidivuGroundAttack,
                               oZidivuGroundAttack2, oKExplosionBoss, oKExplosion})
            EXPECT_EQ(Count(object), 0u) << object;
        EXPECT_EQ(Count(oMagAttack), 1u);
        EXPECT_EQ(Count(oMoney), 0u);
    }
}

} // namespace
