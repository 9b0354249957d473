// The Arsonist's fight: his creation (and his absence once beaten), the hit counting that
// flinches him, the hazards, the picker, the whip's reach, the volleys, the eruptions, the
// back-jump, and his defeat, which waits for the ground and ends 480 steps later.
#include "ArsonistGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using ArsonistBoss = ArsonistGame;

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

TEST_F(ArsonistBoss, CreationClosesTheArenaStartsHisMusicAndSetsHisFightValues) {
    BootArena();
    CInstance* boss = Boss();
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(d(boss).Int(), id(gates[0]).Int());
    EXPECT_EQ(dd(boss).Int(), id(gates[1]).Int());
    const double gateX[] = {0, 640 - 16}, gateScale[] = {12, 13};
    for (size_t i = 0; i < gates.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(gates[i]).Real(), gateX[i]) << i;
        EXPECT_DOUBLE_EQ(y(gates[i]).Real(), 0) << i;
        EXPECT_DOUBLE_EQ(image_yscale(gates[i]).Real(), gateScale[i]) << i;
    }
    const std::vector<std::vector<double>> music = Calls("playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_DOUBLE_EQ(music[0].at(0), sndGeyser);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 250},
        {&maxhp, 350},
        {&hp2, 250},
        {&item_drop, 1},
        {&deathflag, 0},
        {&attack_object, -4},
        {&money_min, 0},
        {&money_max, 0},
        {&player_collide, 1},
        {&speed_accl, 0.01},
        {&speed_decl, 0.02},
        {&knockback_x, 0.8},
        {&knockback_y, 1.125},
        {&facing, 1},
        {&hurt_states, 2},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&shake_max, 4},
        {&hits_min, 2},
        {&hits_next, 100},
        {&hits_lock, 250},
        {&dmg, 1},
        {&can_recv_dmg, 1},
        {&can_die, 1},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(boss).Int(), sArsonistMask);
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistIdle);
    EXPECT_EQ(TextOf(boss_name(boss)), "The Arsonist");
}

// The fight starts in pattern 1 at step 0: its charge begins at step 5.
TEST_F(ArsonistBoss, TheFightOpensWithTheFireEruptionsCharge) {
    BootArena(600, true, true);
    CInstance* boss = Boss();
    while (step(boss).Real() < 5)
        h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistToCharge);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), -1); // the player stands to his right
}

TEST_F(ArsonistBoss, OnceBeatenHeLeavesAtOnceWithoutGatesOrMusic) {
    beaten = true;
    BootArena(600, false);
    Make(oArsonistBoss, kBossX, kFloorTop);
    h.Step();
    EXPECT_EQ(Count(oArsonistBoss), 0u);
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_TRUE(Calls("playMusic").empty());
}

// Two counted hits less than 100 steps apart flinch him: frozen 15 steps, hurt 60, the
// pattern abandoned with a pause of 15 steps and the next one rolled on every held step.
TEST_F(ArsonistBoss, TwoHitsFlinchHimOnlyWhenLessThanAHundredStepsApart) {
    struct Case {
        int gap;
        bool flinches;
    };
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        SCOPED_TRACE(c.gap);
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        Strike(boss);
        h.Step(c.gap);
        EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);
        Strike(boss);
        EXPECT_DOUBLE_EQ(hp(boss).Real(), 248);
        if (!c.flinches) {
            EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);
            EXPECT_DOUBLE_EQ(hurt(boss).Real(), 0);
            continue;
        }
        EXPECT_DOUBLE_EQ(freeze(boss).Real(), 15);
        EXPECT_DOUBLE_EQ(hurt(boss).Real(), 60);
        h.Step();
        EXPECT_EQ(sprite_index(boss).Int(), sArsonistHurt);
        EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 6); // the player is 280 pixels away
        EXPECT_DOUBLE_EQ(ref_step(boss).Real(), 30);
    }
}

// After a flinch the hits of the next 249 steps count for nothing; from the 250th on, two
// hits flinch him again.
TEST_F(ArsonistBoss, HitsCountForNothingFor249StepsAfterAFlinch) {
    BootArena();
    CInstance* boss = Boss();
    Strike(boss);
    Strike(boss);
    ASSERT_DOUBLE_EQ(freeze(boss).Real(), 15);
    h.Step(249);
    ASSERT_DOUBLE_EQ(freeze(boss).Real(), 0);
    ASSERT_DOUBLE_EQ(hurt(boss).Real(), 0);
    Strike(boss);
    Strike(boss);
    EXPECT_DOUBLE_EQ(hurt(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 246); // the hits still cost hit points
    h.Step();
    Strike(boss);
    Strike(boss);
    EXPECT_DOUBLE_EQ(freeze(boss).Real(), 15);
    EXPECT_DOUBLE_EQ(hurt(boss).Real(), 60);
}

// A flinch cancels the whip while it is out.
TEST_F(ArsonistBoss, AFlinchDestroysTheWhip) {
    BootArena(kBossX - 60);
    CInstance* boss = Boss();
    pattern(boss) = 5;
    step(boss) = 4;
    h.Step();
    ASSERT_EQ(Count(oArsonistWhipAttack), 1u);
    Strike(boss);
    Strike(boss);
    h.Step(2);
    EXPECT_EQ(Count(oArsonistWhipAttack), 0u);
}

// Spikes cost a hit point and a full flinch on every step of contact, without hit counting;
// his own fire (a damage-all hazard as well) does nothing to him.
TEST_F(ArsonistBoss, SpikesCostAHitPointAndAFlinchEachStepButFireDoesNothing) {
    struct Case {
        int32_t hazard;
        double hpLost, freeze;
    };
    for (const Case c : {Case{oSpikes, 3, 15}, Case{oFire, 0, 0}}) {
        SCOPED_TRACE(c.hazard);
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        Make(c.hazard, x(boss).Real(), y(boss).Real() - 16);
        h.Step(3);
        EXPECT_DOUBLE_EQ(hp(boss).Real(), 250 - c.hpLost);
        EXPECT_DOUBLE_EQ(freeze(boss).Real(), c.freeze);
        EXPECT_DOUBLE_EQ(hits(boss).Real(), 0);
    }
}

// Near the player (closer than 200) a roll of nine names the pattern; at 200 or more the
// volleys come without a roll. The picker always sets `ref_step` 30, and without a player it
// does nothing at all.
TEST_F(ArsonistBoss, ThePickerRollsNearThePlayerAndThrowsVolleysFromAfar) {
    BootArena();
    CInstance* boss = Boss();
    const double bossX = x(boss).Real(), bossY = y(boss).Real();
    PutPlayer(bossX - 199.9, bossY);
    const double expected[] = {42, 5, 5, 2, 3, 4, 1, 5, 2, 6};
    for (int roll = 0; roll <= 9; ++roll) {
        pattern(boss) = 42;
        step(boss) = 17;
        ref_step(boss) = 0;
        h.QueueRandom({roll == 0 ? 0.0 : roll - 0.5});
        Call(vtl_Script_arsonist_rng, boss, boss);
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), roll);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), expected[roll]) << "roll " << roll;
        EXPECT_DOUBLE_EQ(step(boss).Real(), 17);
        EXPECT_DOUBLE_EQ(ref_step(boss).Real(), 30);
    }

    for (const double away : {200.0, 300.0}) {
        PutPlayer(bossX + away, bossY);
        pattern(boss) = 42;
        rdm(boss) = 7;
        h.QueueRandom({0.5});
        Call(vtl_Script_arsonist_rng, boss, boss);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 6) << away;
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), 7) << away;
        EXPECT_DOUBLE_EQ(random(1).Real(), 0.5) << "no roll at " << away;
    }

    instance_destroy(Player(), Player());
    h.Step();
    pattern(boss) = 42;
    ref_step(boss) = 0;
    Call(vtl_Script_arsonist_rng, boss, boss);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 42);
    EXPECT_DOUBLE_EQ(ref_step(boss).Real(), 0);
}

// The whip at step 5 needs part of the player's mask in the band 16 to 112 pixels in front
// of him (he faces left at scale 1). Otherwise the pattern ends at step 5 and the picker
// runs in the same step, and the pattern it names runs too, at step 0.
TEST_F(ArsonistBoss, TheWhipNeedsThePlayerInFrontWithinItsBand) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        const char* what;
        double playerX;
        bool whips;
    };
    const Case cases[] = {
        {"in the band", kBossX - 60, true},
        {"near the far end", kBossX - 110, true},
        {"behind him", kBossX + 40, false},
        {"beyond the band", kBossX - 130, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutPlayer(c.playerX, kFloorTop);
        Call(vtl_Script_setSprite, boss, boss, sArsonistIdle, 0.2);
        facing(boss) = 1;
        image_xscale(boss) = 1;
        attack_object(boss) = -4;
        pattern(boss) = 5;
        step(boss) = 4;
        h.QueueRandom({5.5}); // the picker's roll, when it runs: 6, pattern 1
        h.Step();
        if (c.whips) {
            const std::vector<CInstance*> whips = Of(oArsonistWhipAttack);
            ASSERT_EQ(whips.size(), 1u);
            EXPECT_EQ(attack_object(boss).Int(), id(whips[0]).Int());
            EXPECT_EQ(parent(whips[0]).Int(), id(boss).Int());
            EXPECT_DOUBLE_EQ(x(whips[0]).Real(), x(boss).Real());
            EXPECT_EQ(sprite_index(boss).Int(), sArsonistWhip);
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), 5);
            EXPECT_DOUBLE_EQ(step(boss).Real(), 5);
            instance_destroy(whips[0], whips[0]);
        } else {
            EXPECT_EQ(Count(oArsonistWhipAttack), 0u);
            EXPECT_EQ(sprite_index(boss).Int(), sArsonistIdle);
            EXPECT_DOUBLE_EQ(rdm(boss).Real(), 6);
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
            EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        }
        h.Step();
    }
}

// Pattern 6: `nmb` = ceil(random(2)) + 1 at step 5; a pair of projectiles at steps 30, 40
// and, with three volleys, 50; at step 420 the picker.
TEST_F(ArsonistBoss, TheVolleysComeInPairsAtStepsThirtyFortyAndFifty) {
    struct Case {
        double roll, volleys;
    };
    for (const Case c : {Case{0.5, 2}, Case{1.5, 3}}) {
        SCOPED_TRACE(c.volleys);
        StartOver();
        BootArena(kBossX - 150);
        CInstance* boss = Boss();
        pattern(boss) = 6;
        step(boss) = 4;
        ref_step(boss) = 30;
        h.QueueRandom({c.roll});
        h.Step();
        EXPECT_DOUBLE_EQ(nmb(boss).Real(), c.volleys);
        EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
        EXPECT_EQ(sprite_index(boss).Int(), sArsonistFire);
        std::vector<int> firedAt;
        for (int s = 6; s <= 419; ++s) {
            const size_t before = Count(oArsonistProjectile);
            h.Step();
            ASSERT_DOUBLE_EQ(step(boss).Real(), s);
            const std::vector<CInstance*> shots = Of(oArsonistProjectile);
            if (shots.size() == before) continue;
            firedAt.push_back(s);
            ASSERT_EQ(shots.size(), before + 2);
            CInstance* first = shots[before];
            CInstance* second = shots[before + 1];
            for (CInstance* shot : {first, second}) {
                // made at his x, then moved once by their own speed
                EXPECT_DOUBLE_EQ(x(shot).Real() - hspeed(shot).Real(), x(boss).Real());
                EXPECT_DOUBLE_EQ(y(shot).Real(), y(boss).Real() - 16);
                EXPECT_DOUBLE_EQ(hspeed(shot).Real(), -3);
            }
            EXPECT_DOUBLE_EQ(step(second).Real(), -240);
        }
        const std::vector<int> expected =
            c.volleys == 3 ? std::vector<int>{30, 40, 50} : std::vector<int>{30, 40};
        EXPECT_EQ(firedAt, expected);
        EXPECT_DOUBLE_EQ(nmb(boss).Real(), 0);
        h.Step();
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(ref_step(boss).Real(), 30);
    }
}

// Pattern 1: the charge (a sound every 5 steps, four particles every 3) from step 6 to 99,
// the stab at 60, and at 100 the explosion: 60 blasts and 20 smoke clouds scattered around a
// point 32 above his feet, three flames and five fireballs thrown up; at 300 the picker.
TEST_F(ArsonistBoss, TheFireEruptionChargesThenThrowsFlamesAndFireballs) {
    BootArena(kBossX + 100);
    CInstance* boss = Boss();
    pattern(boss) = 1;
    step(boss) = 4;
    h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistToCharge);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), -1);
    SoundsPlayed().clear();
    h.Step(94); // steps 6 to 99
    EXPECT_EQ(Played(sndRuzozCharge), 19u);
    EXPECT_EQ(Count(oArsonistChargeFx), 4u * 31u);
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistStab);
    const double bx = x(boss).Real(), by = y(boss).Real();
    h.Step();
    ASSERT_DOUBLE_EQ(step(boss).Real(), 100);
    EXPECT_EQ(Played(sndExplosion), 1u);
    EXPECT_EQ(Count(oFxB), 60u);
    EXPECT_EQ(Count(oSmokeCloud), 20u);
    for (CInstance* puff : Of(oFxB)) {
        EXPECT_LE(std::abs(x(puff).Real() - bx), 32);
        EXPECT_LE(std::abs(y(puff).Real() - (by - 32)), 32);
    }
    const std::vector<CInstance*> flames = Of(oFire);
    ASSERT_EQ(flames.size(), 3u);
    for (CInstance* flame : flames) {
        EXPECT_GT(x(flame).Real(), bx - 32);
        EXPECT_LT(x(flame).Real(), bx + 8);
        EXPECT_DOUBLE_EQ(y(flame).Real(), by - 32);
    }
    const std::vector<CInstance*> balls = Of(oArsonistBall);
    ASSERT_EQ(balls.size(), 5u);
    for (CInstance* ball : balls) {
        EXPECT_GE(x_vel(ball).Real(), -1);
        EXPECT_LT(x_vel(ball).Real(), 1);
        EXPECT_LE(y_vel(ball).Real(), -1);
        EXPECT_GT(y_vel(ball).Real(), -2);
        EXPECT_DOUBLE_EQ(y(ball).Real(), by - 32);
    }
    h.Step(200);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
}

// Pattern 3: the longer charge (to step 129), the stab at 100 and, at 140, five pillars at the
// top of the room within 64 pixels of him, the blasts and three flames.
TEST_F(ArsonistBoss, ThePillarEruptionRaisesFivePillarsFromTheTopOfTheRoom) {
    BootArena(kBossX + 100);
    CInstance* boss = Boss();
    pattern(boss) = 3;
    step(boss) = 4;
    h.Step(96); // to step 100
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistStab);
    h.Step(40);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 140);
    EXPECT_EQ(Count(oArsonistChargeFx), 4u * 41u);
    const std::vector<CInstance*> pillars = Of(oArsonistPillar);
    ASSERT_EQ(pillars.size(), 5u);
    for (CInstance* pillar : pillars) {
        EXPECT_LT(std::abs(x(pillar).Real() - x(boss).Real()), 64);
        EXPECT_DOUBLE_EQ(y(pillar).Real(), 0);
    }
    EXPECT_EQ(Count(oFxB), 60u);
    EXPECT_EQ(Count(oFire), 3u);
    h.Step(60);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
}

// Pattern 2: a hop away from the player at step 5; the first red after-image at step 6 and
// one every fifth step while in the air; the idle pose on landing; at 60 the picker.
TEST_F(ArsonistBoss, TheBackJumpHopsAwayLeavingRedAfterImagesUntilItLands) {
    BootArena(kBossX - 100);
    CInstance* boss = Boss();
    pattern(boss) = 2;
    step(boss) = 4;
    const double x0 = x(boss).Real();
    h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistBackdash);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 3);
    EXPECT_EQ(Count(oTrailFx_BmAdd), 0u);
    h.Step();
    const std::vector<CInstance*> images = Of(oTrailFx_BmAdd);
    ASSERT_EQ(images.size(), 1u);
    CInstance* image = images[0];
    EXPECT_EQ(mytarget(image).Int(), id(boss).Int());
    EXPECT_DOUBLE_EQ(frame(image).Real(), 1);
    EXPECT_DOUBLE_EQ(xscale(image).Real(), 0.9);
    EXPECT_DOUBLE_EQ(yscale(image).Real(), 0.9);
    EXPECT_DOUBLE_EQ(depthh(image).Real(), 2);
    EXPECT_DOUBLE_EQ(clr(image).Real(), make_colour_rgb(181, 74, 74).Real());
    const int landed = StepUntil([&] { return sprite_index(boss).Int() == sArsonistIdle; }, 60);
    ASSERT_GT(landed, 0);
    EXPECT_GT(x(boss).Real(), x0); // away from the player on his left
    const size_t images_in_air = Count(oTrailFx_BmAdd);
    EXPECT_GE(images_in_air, 1u);
    while (step(boss).Real() < 59)
        h.Step();
    EXPECT_EQ(Count(oTrailFx_BmAdd), images_in_air);
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
}

// Pattern 4: the walk toward the player from step 5, turning with the player; at 200 he stops.
TEST_F(ArsonistBoss, TheWalkFollowsThePlayerAndStopsAtStepTwoHundred) {
    BootArena(kBossX + 150);
    CInstance* boss = Boss();
    pattern(boss) = 4;
    step(boss) = 4;
    h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistWalk);
    EXPECT_FLOAT_EQ(image_speed(boss).Real(), 0.15);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0.5);
    PutPlayer(kBossX - 150, kFloorTop);
    h.Step();
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), -0.5);
    while (step(boss).Real() < 199)
        h.Step();
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), -0.5);
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
}

// Below 12 hit points in the air nothing happens until he lands; then, in the landing step:
// the flag, a flash, every fire and attack of his gone, the companion called off, the music
// faded, the camera on him and pattern 7 from step 1. At 240 he vanishes and leaves the
// reward; at 480 the gates go, the companion gets its scene, and he is gone while the
// cutscene flag stays set.
TEST_F(ArsonistBoss, TheDefeatWaitsForTheGroundAndEndsFourHundredEightySteps) {
    BootArena();
    CInstance* boss = Boss();
    CInstance* buddy = Make(oRovaBuddy, 500, kFloorTop);
    target(buddy) = oArsonistBoss;
    item_drop(buddy) = 0;
    for (int32_t attack :
         {oFire, oArsonistBall, oArsonistProjectile, oArsonistPillar, oArsonistWhipAttack})
        Make(attack, 100, 100);
    hp(boss) = 11;
    y(boss) = kFloorTop - 40;
    grounded(boss) = 0;
    h.Step(3);
    ASSERT_DOUBLE_EQ(grounded(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(deathflag(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(event[kBeaten].Real(), 0);
    EXPECT_EQ(Count(oArsonistBall), 1u);
    const int frames = StepUntil([&] { return deathflag(boss).Real() == 1; }, 60);
    ASSERT_GT(frames, 0);
    EXPECT_DOUBLE_EQ(grounded(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(event[kBeaten].Real(), 1);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 7);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
    EXPECT_EQ(sprite_index(boss).Int(), sArsonistHurt);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), x(boss).Real() - 160);
    EXPECT_DOUBLE_EQ(dmg(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(can_recv_dmg(boss).Real(), 0);
    const std::vector<CInstance*> flashes = Of(oModularFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_DOUBLE_EQ(decayvalue(flashes[0]).Real(), 0.02);
    EXPECT_DOUBLE_EQ(add(flashes[0]).Real(), 1);
    EXPECT_DOUBLE_EQ(image_alpha(flashes[0]).Real(), 1);
    EXPECT_EQ(TextOf(type(flashes[0])), "decreasing");
    for (int32_t attack :
         {oFire, oArsonistBall, oArsonistProjectile, oArsonistPillar, oArsonistWhipAttack})
        EXPECT_EQ(Count(attack), 0u) << attack;
    EXPECT_DOUBLE_EQ(target(buddy).Real(), -4);
    EXPECT_EQ(Calls("fadeMusic").size(), 1u);
    EXPECT_EQ(Count(oArsonistPillarFx), 1u);

    // Hits no longer flinch him during the defeat.
    Strike(boss);
    Strike(boss);
    EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);

    const double bx = x(boss).Real(), by = y(boss).Real();
    h.Step(238);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 239);
    EXPECT_DOUBLE_EQ(visible(boss).Real(), 1);
    h.Step();
    EXPECT_DOUBLE_EQ(visible(boss).Real(), 0);
    const std::vector<CInstance*> sparkles = Of(ct_sparkle17);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_DOUBLE_EQ(x(sparkles[0]).Real(), bx - 8);
    EXPECT_DOUBLE_EQ(y(sparkles[0]).Real(), by - 20);
    EXPECT_EQ(Count(oFxB), 60u);
    EXPECT_EQ(Count(oSmokeCloud), 20u);
    EXPECT_DOUBLE_EQ(item_drop(buddy).Real(), 0);

    h.Step(239);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 479);
    EXPECT_EQ(Count(oFogGate), 2u);
    h.Step();
    EXPECT_EQ(Boss(), nullptr);
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_EQ(Count(oArsonistPillarFx), 96u); // steps 1, 6, ..., 476
    EXPECT_EQ(TextOf(specialParameter(buddy)), "Arsonist Cutscene");
    EXPECT_DOUBLE_EQ(item_drop(buddy).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(Calls("transformBackToHuman").size(), 1u);
}

// Without the reward still due the defeat leaves no sparkle and gives the companion nothing.
TEST_F(ArsonistBoss, ALostRewardLeavesNoSparkle) {
    BootArena();
    CInstance* boss = Boss();
    CInstance* buddy = Make(oRovaBuddy, 500, kFloorTop);
    item_drop(buddy) = 0;
    item_drop(boss) = 0;
    hp(boss) = 5;
    h.Step(480);
    EXPECT_EQ(Boss(), nullptr);
    EXPECT_EQ(Count(ct_sparkle17), 0u);
    EXPECT_DOUBLE_EQ(item_drop(buddy).Real(), 0);
    EXPECT_EQ(TextOf(specialParameter(buddy)), "Arsonist Cutscene");
}

TEST_F(ArsonistBoss, HeStaysThirtyTwoPixelsInsideTheRoom) {
    BootArena();
    CInstance* boss = Boss();
    for (const double at : {5.0, 630.0}) {
        x(boss) = at;
        h.Step();
        EXPECT_DOUBLE_EQ(x(boss).Real(), at < 320 ? 32 : 640 - 32) << at;
    }
}

} // namespace
