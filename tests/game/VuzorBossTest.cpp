// The Vuzor's fight: her creation, the picker's rows, what each pattern makes (her leaves,
// balls, shots, rain and curtains are checked where and with what values they are made), her
// hover, the change to phase 2 at the arena's middle with its ring volleys and to phase 3
// with its slams and taunt, a hit's cancelling, and her defeat with the achievement.
#include "SteamGame.h"
#include "VuzorGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using VuzorBoss = VuzorGame;

const Var shake_max("shake_max"), hits_next("hits_next"),
    player_reference_hp("player_reference_hp"), curse_maxresist("curse_maxresist"),
    action_limit("action_limit"), speed_decl("speed_decl");

// The picker's rows: phase 1 near (closer than 240), phase 1 far, phases 2 and 3.
const std::vector<double> kNearRow = {1, 2, 3, 4, 6, 3, 3};
const std::vector<double> kFarRow = {1, 10, 10, 10};
const std::vector<double> kLateRow = {8, 4, 9, 8, 9, 8};

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

// Instances in the order they were made.
std::vector<CInstance*> ByAge(std::vector<CInstance*> all) {
    std::sort(all.begin(), all.end(), [](CInstance* a, CInstance* b) {
        return VuzorGame::id(a).Real() < VuzorGame::id(b).Real();
    });
    return all;
}

TEST_F(VuzorBoss, CreationClosesTheArenaAndSetsHerFightValues) {
    BootArena(100, true, true);
    CInstance* boss = Boss();
    std::vector<double> gateXs;
    for (CInstance* gate : Of(oFogGate)) {
        gateXs.push_back(x(gate).Real());
        EXPECT_DOUBLE_EQ(y(gate).Real(), 0);
        EXPECT_DOUBLE_EQ(image_yscale(gate).Real(), 13);
    }
    std::sort(gateXs.begin(), gateXs.end());
    EXPECT_EQ(gateXs, (std::vector<double>{kRoomWidth - 640, kRoomWidth - 16}));
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 220},
        {&maxhp, 220},
        {&hp2, 220},
        {&phase, 1},
        {&pattern, 4},
        {&step, 0},
        {&step2, 0},
        {&player_collide, 0},
        {&dmg, 0},
        {&item_drop, 1},
        {&attack_object, -4},
        {&danmaku_flag, 0},
        {&maxy, 176},
        {&home_x, kBossX},
        {&home_y, kBossY},
        {&speedx, 0},
        {&speedy, 0},
        {&facing, -1},
        {&money_min, 0},
        {&money_max, 0},
        {&action_limit, 2},
        {&hurt_states, 3},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&shake_max, 4},
        {&hits_min, 2},
        {&hits_next, 100},
        {&hits_lock, 600},
        {&knockback_x, 0.8},
        {&knockback_y, 1.125},
        {&speed_decl, 0.02},
        {&curse_maxresist, 10000},
        {&player_reference_hp, playerHp},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(sprite_index(boss).Int(), sChoirIdle2Open);
    EXPECT_FLOAT_EQ(image_speed(boss).Real(), 0.1);
    EXPECT_EQ(mask_index(boss).Int(), sChoirMask);
    EXPECT_EQ(TextOf(boss_name(boss)), "Vuzor");
}

// Each row by its forced roll; a roll of 0 leaves the pattern; `step` is never touched. Phase 1
// measures the distance to the player (239 is near, 240 far) and, without a player, takes
// the far row.
TEST_F(VuzorBoss, ThePickerChoosesItsRowByPhaseAndDistance) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        const char* what;
        double phase, distance;
        const std::vector<double>& row;
    };
    const Case cases[] = {
        {"phase 1 at 239", 1, 239, kNearRow},
        {"phase 1 at 240", 1, 240, kFarRow},
        {"phase 2, near", 2, 30, kLateRow},
        {"phase 3, far", 3, 400, kLateRow},
    };
    auto roll = [&](double drawn) {
        pattern(boss) = 42;
        step(boss) = 17;
        h.QueueRandom({drawn});
        Call(vtl_Script_choir_rng, boss, boss);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 17);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phase(boss) = c.phase;
        x(Player()) = x(boss).Real();
        y(Player()) = y(boss).Real() + c.distance;
        for (size_t r = 1; r <= c.row.size(); ++r) {
            roll(static_cast<double>(r) - 0.5);
            EXPECT_DOUBLE_EQ(rdm(boss).Real(), static_cast<double>(r));
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.row[r - 1]) << "roll " << r;
        }
        roll(0);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 42);
    }
    phase(boss) = 1;
    instance_destroy(Player(), Player());
    roll(1.5);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 10);
}

// Pattern 1 takes the player's x as her home on her lowest line at step 5 (nothing without a
// player) and at 150 stops where she is and rolls the picker.
TEST_F(VuzorBoss, TheDriftGoesAboveThePlayerAndStopsAtStep150) {
    BootArena(300);
    CInstance* boss = Boss();
    RunPattern(vtl_Script_choir_pattern1, 1, 149);
    EXPECT_DOUBLE_EQ(home_x(boss).Real(), 300);
    EXPECT_DOUBLE_EQ(home_y(boss).Real(), 176);
    x(boss) = 350;
    home_y(boss) = 0;
    h.QueueRandom({0.5});
    RunPattern(vtl_Script_choir_pattern1, 150, 150);
    EXPECT_DOUBLE_EQ(home_x(boss).Real(), 350);
    EXPECT_DOUBLE_EQ(home_y(boss).Real(), 176);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);

    instance_destroy(Player(), Player());
    RunPattern(vtl_Script_choir_pattern1, 5, 5);
    EXPECT_DOUBLE_EQ(home_x(boss).Real(), 350);
}

// The leaf ring: warnings in front of her at step 5, one leaf at her at 65 (it builds the
// ring itself), the picker at 200. Pattern 3 sends every leaf home and brakes her by 0.1 a
// step from step 6.
TEST_F(VuzorBoss, TheLeafRingIsRaisedThenCalledBackWhileSheBrakes) {
    BootArena();
    CInstance* boss = Boss();
    const double bx = x(boss).Real(), by = y(boss).Real();
    RunPattern(vtl_Script_choir_pattern2, 1, 64);
    EXPECT_DOUBLE_EQ(home_x(boss).Real(), bx);
    EXPECT_DOUBLE_EQ(home_y(boss).Real(), 176);
    for (int32_t object : {chargefx1, chargefxring}) {
        const std::vector<CInstance*> made = Of(object);
        ASSERT_EQ(made.size(), 1u) << object;
        EXPECT_DOUBLE_EQ(x(made[0]).Real(), bx - 8);
        EXPECT_DOUBLE_EQ(y(made[0]).Real(), by - 8);
        EXPECT_DOUBLE_EQ(depth(made[0]).Real(), -2);
    }
    EXPECT_EQ(Count(oChoirLeafShield), 0u);
    RunPattern(vtl_Script_choir_pattern2, 65, 199);
    const std::vector<CInstance*> leaves = Of(oChoirLeafShield);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_DOUBLE_EQ(x(leaves[0]).Real(), bx);
    EXPECT_DOUBLE_EQ(y(leaves[0]).Real(), by);
    h.QueueRandom({1.5});
    RunPattern(vtl_Script_choir_pattern2, 200, 200);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 10);

    Make(oChoirLeafShield, 300, 100);
    x(boss) = 420;
    home_y(boss) = 0;
    speedx(boss) = 0.25;
    speedy(boss) = -0.15;
    std::vector<std::pair<double, double>> speeds;
    RunPattern(vtl_Script_choir_pattern3, 1, 8,
               [&](int) { speeds.emplace_back(speedx(boss).Real(), speedy(boss).Real()); });
    for (CInstance* leaf : Of(oChoirLeafShield))
        EXPECT_DOUBLE_EQ(homing(leaf).Real(), 1);
    EXPECT_DOUBLE_EQ(home_x(boss).Real(), 420);
    EXPECT_DOUBLE_EQ(home_y(boss).Real(), 176);
    ASSERT_EQ(speeds.size(), 8u);
    EXPECT_DOUBLE_EQ(speeds[4].first, 0.25); // step 5: not yet
    EXPECT_NEAR(speeds[5].first, 0.15, 1e-9);
    EXPECT_NEAR(speeds[5].second, -0.05, 1e-9);
    EXPECT_NEAR(speeds[6].first, 0.05, 1e-9);
    EXPECT_DOUBLE_EQ(speeds[6].second, 0);
    EXPECT_DOUBLE_EQ(speeds[7].first, 0);
}

// A pattern with nothing to do ends in the same call as its step-5 test: the count restarts
// and the picker names the next pattern.
TEST_F(VuzorBoss, LeafPatternsWithNothingToDoEndAtOnce) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        const char* what;
        ScriptFunction script;
        bool leafOut;
    };
    const Case cases[] = {
        {"ring while a leaf is out", vtl_Script_choir_pattern2, true},
        {"call back without leaves", vtl_Script_choir_pattern3, false},
        {"detonate without leaves", vtl_Script_choir_pattern6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CInstance* leaf : Of(oChoirLeafShield))
            instance_destroy(leaf, leaf);
        pattern(boss) = 0;
        h.Step();
        if (c.leafOut) Make(oChoirLeafShield, 300, 100);
        const size_t warnings = Count(chargefx1);
        h.QueueRandom({3.5});
        RunPattern(c.script, 5, 5);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), 4);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 10);
        EXPECT_EQ(Count(chargefx1), warnings);
        EXPECT_EQ(Count(oChoirLeafShield), c.leafOut ? 1u : 0u);
        EXPECT_EQ(Count(oBombBlast), 0u);
    }
}

// Three leaves: two warnings at each (steps 5 and 15), then at 40 the explosion, a double
// blast at each leaf and seven flashes and seven glows around each within 32 pixels; no
// leaf is left.
TEST_F(VuzorBoss, DetonatingThreeLeavesLeavesThreeBlastsAndFortyTwoGlows) {
    BootArena();
    CInstance* boss = Boss();
    const std::pair<double, double> at[] = {{400, 150}, {450, 170}, {500, 150}};
    for (const auto& [lx, ly] : at)
        Make(oChoirLeafShield, lx, ly);
    RunPattern(vtl_Script_choir_pattern6, 1, 39);
    EXPECT_EQ(Count(chargefx1), 6u);
    EXPECT_EQ(Count(chargefxring), 6u);
    for (CInstance* warning : Of(chargefx1)) {
        const bool atLeaf = std::any_of(std::begin(at), std::end(at), [&](const auto& leaf) {
            return x(warning).Real() == leaf.first - 8 && y(warning).Real() == leaf.second - 8;
        });
        EXPECT_TRUE(atLeaf);
    }
    SoundsPlayed().clear();
    RunPattern(vtl_Script_choir_pattern6, 40, 40);
    h.Step();
    EXPECT_EQ(Count(oChoirLeafShield), 0u);
    EXPECT_EQ(Played(sndExplosion), 1u);
    EXPECT_EQ(ShakesBy(boss), (std::vector<double>{30}));
    std::vector<CInstance*> blasts = Of(oBombBlast);
    ASSERT_EQ(blasts.size(), 3u);
    std::sort(blasts.begin(), blasts.end(),
              [](CInstance* a, CInstance* b) { return x(a).Real() < x(b).Real(); });
    for (size_t i = 0; i < blasts.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(blasts[i]).Real(), at[i].first);
        EXPECT_DOUBLE_EQ(y(blasts[i]).Real(), at[i].second);
        EXPECT_DOUBLE_EQ(blast_scale(blasts[i]).Real(), 2);
    }
    for (int32_t object : {oFxB, oChoirFx1}) {
        const std::vector<CInstance*> made = Of(object);
        EXPECT_EQ(made.size(), 21u) << object;
        for (CInstance* glow : made) {
            const bool near = std::any_of(std::begin(at), std::end(at), [&](const auto& leaf) {
                return std::fabs(xstart(glow).Real() - leaf.first) <= 32 &&
                       std::fabs(ystart(glow).Real() - leaf.second) <= 32;
            });
            EXPECT_TRUE(near) << object;
        }
    }
    h.QueueRandom({0.5});
    RunPattern(vtl_Script_choir_pattern6, 300, 300);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
}

// Four balls at her along diagonals 1 to 4 at step 60, where she then holds; at 220 phase 1
// goes on to the leaf ring without the picker, later phases roll it.
TEST_F(VuzorBoss, FourBallsThenTheLeafRingInPhaseOneOrThePickerLater) {
    BootArena();
    CInstance* boss = Boss();
    x(boss) = 500;
    y(boss) = 150;
    RunPattern(vtl_Script_choir_pattern4, 1, 59);
    ASSERT_EQ(Count(chargefx1), 1u);
    EXPECT_DOUBLE_EQ(depth(Of(chargefx1)[0]).Real(), -2);
    EXPECT_EQ(Count(oChoirBall1), 0u);
    RunPattern(vtl_Script_choir_pattern4, 60, 60);
    const std::vector<CInstance*> balls = ByAge(Of(oChoirBall1));
    ASSERT_EQ(balls.size(), 4u);
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_DOUBLE_EQ(launch_dir(balls[i]).Real(), static_cast<double>(i + 1));
        EXPECT_DOUBLE_EQ(x(balls[i]).Real(), 500);
        EXPECT_DOUBLE_EQ(y(balls[i]).Real(), 150);
    }
    EXPECT_DOUBLE_EQ(home_x(boss).Real(), 500);
    EXPECT_DOUBLE_EQ(home_y(boss).Real(), 150);
    EXPECT_EQ(ShakesBy(boss), (std::vector<double>{30}));

    struct Case {
        double phase, pattern, rdm;
    };
    for (const Case& c : {Case{1, 2, 99}, Case{2, 4, 2}}) {
        phase(boss) = c.phase;
        rdm(boss) = 99;
        if (c.phase != 1) h.QueueRandom({1.5});
        RunPattern(vtl_Script_choir_pattern4, 220, 220);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0) << c.phase;
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.pattern) << c.phase;
        EXPECT_DOUBLE_EQ(rdm(boss).Real(), c.rdm) << c.phase;
    }
}

// The spiral curtain started by a returning leaf: a spiral bullet at her every eighth step
// from 9 to 297 while her drift brakes to a stop; at 400 the drift pattern follows without
// the picker.
TEST_F(VuzorBoss, TheCurtainSpiralsWhileSheStopsThenTheDriftFollows) {
    BootArena();
    CInstance* boss = Boss();
    speedx(boss) = -0.35;
    speedy(boss) = 0.2;
    std::vector<int> firedAt;
    RunPattern(vtl_Script_choir_pattern5, 1, 399, [&](int s) {
        if (Count(oChoirDanmaku) > firedAt.size()) firedAt.push_back(s);
    });
    ASSERT_EQ(firedAt.size(), 37u);
    EXPECT_EQ(firedAt.front(), 9);
    EXPECT_EQ(firedAt.back(), 297);
    for (CInstance* bullet : Of(oChoirDanmaku)) {
        EXPECT_DOUBLE_EQ(type(bullet).Real(), 1);
        EXPECT_DOUBLE_EQ(x(bullet).Real(), x(boss).Real());
    }
    EXPECT_DOUBLE_EQ(speedx(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(speedy(boss).Real(), 0);
    rdm(boss) = 99;
    RunPattern(vtl_Script_choir_pattern5, 400, 400);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(rdm(boss).Real(), 99);
}

// The rain controller at her at step 1; four homing shots 96 to 128 above the player and up
// to 144 across at steps 10 to 40 (the height drawn first), each with a shake; two weaving
// balls 96 above the player at step 5. Without a player the shots and balls are not made.
TEST_F(VuzorBoss, RainHomingShotsAndWeavingBallsAreMadeAroundThePlayer) {
    BootArena(300);
    CInstance* boss = Boss();
    RunPattern(vtl_Script_choir_pattern8, 1, 1);
    const std::vector<CInstance*> rain = Of(oChoirRainController);
    ASSERT_EQ(rain.size(), 1u);
    EXPECT_DOUBLE_EQ(x(rain[0]).Real(), x(boss).Real());
    h.QueueRandom({2.5});
    RunPattern(vtl_Script_choir_pattern8, 300, 300);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 10);

    const double px = x(Player()).Real(), py = y(Player()).Real();
    RunPattern(vtl_Script_choir_pattern9, 1, 9);
    h.QueueRandom({10, 100, 40, 0, 0, 144, 31.5, 144, 0});
    RunPattern(vtl_Script_choir_pattern9, 10, 30);
    const std::vector<CInstance*> shots = ByAge(Of(oChoirHoming));
    ASSERT_EQ(shots.size(), 3u);
    const double xs[] = {px + 60, px - 144, px + 144};
    const double ys[] = {py - 106, py - 96, py - 127.5};
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(shots[i]).Real(), xs[i]) << i;
        EXPECT_DOUBLE_EQ(y(shots[i]).Real(), ys[i]) << i;
    }
    instance_destroy(Player(), Player());
    RunPattern(vtl_Script_choir_pattern9, 31, 40);
    EXPECT_EQ(Count(oChoirHoming), 3u);
    EXPECT_EQ(ShakesBy(boss), (std::vector<double>{15, 15, 15, 15}));
    RunPattern(vtl_Script_choir_pattern10, 1, 99);
    EXPECT_EQ(Count(oChoirBall1), 0u);
    EXPECT_EQ(ShakesBy(boss).size(), 4u);
}

TEST_F(VuzorBoss, TwoWeavingBallsDropAboveThePlayer) {
    BootArena(300);
    CInstance* boss = Boss();
    const double px = x(Player()).Real(), py = y(Player()).Real();
    RunPattern(vtl_Script_choir_pattern10, 1, 99);
    const std::vector<CInstance*> balls = ByAge(Of(oChoirBall1));
    ASSERT_EQ(balls.size(), 2u);
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_DOUBLE_EQ(launch_dir(balls[i]).Real(), static_cast<double>(i + 1));
        EXPECT_DOUBLE_EQ(sinn(balls[i]).Real(), 1);
        EXPECT_DOUBLE_EQ(x(balls[i]).Real(), px);
        EXPECT_DOUBLE_EQ(y(balls[i]).Real(), py - 96);
    }
    EXPECT_DOUBLE_EQ(xxx(boss).Real(), px);
    EXPECT_DOUBLE_EQ(yyy(boss).Real(), py - 96);
    EXPECT_EQ(ShakesBy(boss), (std::vector<double>{30}));
    h.QueueRandom({0.5});
    RunPattern(vtl_Script_choir_pattern10, 100, 100);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
}

// In phase 1 she swings around her home with her speeds capped at 1 across and 0.2 up and
// down, never below her lowest line; without a player she keeps her speed but stays put.
TEST_F(VuzorBoss, SheHoversAroundHerHomeWithinHerSpeedLimits) {
    BootArena();
    CInstance* boss = Boss();
    home_x(boss) = 700;
    home_y(boss) = 400;
    double maxAcross = 0, maxUpDown = 0;
    for (int n = 0; n < 300; ++n) {
        h.Step();
        maxAcross = std::max(maxAcross, std::fabs(speedx(boss).Real()));
        maxUpDown = std::max(maxUpDown, std::fabs(speedy(boss).Real()));
        ASSERT_LE(y(boss).Real(), 176);
    }
    EXPECT_LT(maxAcross, 1);
    EXPECT_GT(maxAcross, 0.9);
    EXPECT_LT(maxUpDown, 0.2);
    EXPECT_GT(x(boss).Real(), kBossX + 150);
    EXPECT_DOUBLE_EQ(y(boss).Real(), 176);

    instance_destroy(Player(), Player());
    speedx(boss) = 0.5;
    const double before = x(boss).Real();
    h.Step(4);
    EXPECT_DOUBLE_EQ(speedx(boss).Real(), 0.5);
    EXPECT_DOUBLE_EQ(x(boss).Real(), before);
}

// Below 122 (of 220) she starts the phase change at once: the leaves go, a flash, she sits at
// (640, 176) and ignores hits while she gathers light for 240 steps; then the homing shots
// follow with her ring volleys on: 30 bullets at her clock's 240 and 30 more at 242. Below 67
// phase 3 begins with a flash and her slam.
TEST_F(VuzorBoss, BelowHalfHerHealthSheChangesPhaseAtTheArenasMiddle) {
    BootArena(100, true, true);
    CInstance* boss = Boss();
    Make(oChoirLeafShield, 400, 150);
    Make(oChoirLeafShield, 500, 150);
    pattern(boss) = 1;
    step(boss) = 30;
    hp(boss) = 122;
    h.Step();
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    SoundsPlayed().clear();
    hp(boss) = 121;
    h.Step();
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 2);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 7);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1); // started from 0 in the same step
    EXPECT_EQ(Count(oChoirLeafShield), 0u);
    EXPECT_EQ(Count(oFxFlash), 1u);
    EXPECT_DOUBLE_EQ(x(boss).Real(), 640);
    EXPECT_DOUBLE_EQ(y(boss).Real(), 176);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 1);
    EXPECT_EQ(sprite_index(boss).Int(), sChoirDefeated);
    EXPECT_EQ(Count(oChoirChargeFx), 4u);
    Strike(boss, 5);
    Strike(boss, 5);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 121);
    EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);

    while (step(boss).Real() < 240 && pattern(boss).Real() == 7)
        h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 9);
    EXPECT_DOUBLE_EQ(danmaku_flag(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(player_collide(boss).Real(), 1);
    EXPECT_EQ(Count(oChoirChargeFx), 4u * 48);
    EXPECT_EQ(Played(sndRuzozCharge), 48u);
    ASSERT_DOUBLE_EQ(step2(boss).Real(), 239);
    EXPECT_EQ(Count(oChoirDanmaku2), 0u);
    h.Step();
    EXPECT_EQ(Count(oChoirDanmaku2), 30u);
    EXPECT_EQ(Played(sndChoirAttack2), 1u);
    h.Step();
    EXPECT_EQ(Count(oChoirDanmaku2), 30u);
    h.Step();
    EXPECT_EQ(Count(oChoirDanmaku2), 60u);
    x(boss) = 600;
    h.Step();
    EXPECT_DOUBLE_EQ(x(boss).Real(), 640);

    hp(boss) = 67;
    h.Step();
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 2);
    hp(boss) = 66;
    h.Step();
    EXPECT_DOUBLE_EQ(phase(boss).Real(), 3);
    EXPECT_EQ(Count(oFxFlash), 2u);
    EXPECT_EQ(sprite_index(boss).Int(), sChoirSlam);
    EXPECT_FLOAT_EQ(image_speed(boss).Real(), 0.2);
}

// A ring: one bullet every 12 degrees made at (x - 4, y), each knowing her as `papa` and
// moving at 1 toward her clock plus its angle: scattered by up to 80 either way in phase 2,
// exact in phase 3. The warnings come at 200 and 210.
TEST_F(VuzorBoss, RingVolleysTurnWithHerClockScatteredInPhaseTwoExactInPhaseThree) {
    BootArena();
    CInstance* boss = Boss();
    danmaku_flag(boss) = 1;
    phase(boss) = 3;
    step2(boss) = 199;
    h.Step();
    step2(boss) = 209;
    h.Step();
    for (int32_t object : {purplechargefxring, oFxRedCircle}) {
        ASSERT_EQ(Count(object), 2u) << object;
        EXPECT_DOUBLE_EQ(x(Of(object)[0]).Real(), x(boss).Real() - 8) << object;
    }
    for (const double ringPhase : {2.0, 3.0}) {
        SCOPED_TRACE(ringPhase);
        for (CInstance* bullet : Of(oChoirDanmaku2))
            instance_destroy(bullet, bullet);
        phase(boss) = ringPhase;
        step2(boss) = 239;
        const double bx = x(boss).Real(), by = y(boss).Real();
        h.Step();
        std::vector<CInstance*> ring = Of(oChoirDanmaku2);
        ASSERT_EQ(ring.size(), 30u);
        std::sort(ring.begin(), ring.end(), [](CInstance* a, CInstance* b) {
            return orbit_angle(a).Real() < orbit_angle(b).Real();
        });
        bool scattered = false;
        for (size_t k = 0; k < ring.size(); ++k) {
            CInstance* bullet = ring[k];
            EXPECT_DOUBLE_EQ(orbit_angle(bullet).Real(), 12.0 * static_cast<double>(k));
            EXPECT_DOUBLE_EQ(papa(bullet).Real(), id(boss).Real());
            EXPECT_DOUBLE_EQ(xstart(bullet).Real(), bx - 4);
            EXPECT_DOUBLE_EQ(ystart(bullet).Real(), by);
            EXPECT_NEAR(speed(bullet).Real(), 1, 1e-9);
            double off = std::fmod(direction(bullet).Real() - (240 + 12.0 * k), 360.0);
            if (off > 180) off -= 360;
            if (off < -180) off += 360;
            if (ringPhase == 3)
                EXPECT_NEAR(off, 0, 1e-6) << k;
            else
                EXPECT_LE(std::fabs(off), 80) << k;
            scattered = scattered || std::fabs(off) > 1e-6;
        }
        EXPECT_EQ(scattered, ringPhase == 2);
    }
}

// A hit that staggers her outside the phase change: she stops, the pattern is dropped with
// `step` -15 and the picker rolls again on every held step; the falling bolts and her attack
// box go (other shots stay). During the phase change a hold leaves `step` alone; in phase 3
// she shows her hurt sprite.
TEST_F(VuzorBoss, AHitDropsThePatternExceptThePhaseChange) {
    BootArena();
    CInstance* boss = Boss();
    for (int n = 0; n < 3; ++n)
        Make(oRodoriThunder, 100 + 10 * n, -32);
    attack_object(boss) = id(Make(oRodoriSwordAttack, 300, 100));
    Make(oChoirBall1, 300, 100);
    pattern(boss) = 9;
    step(boss) = 50;
    rdm(boss) = 99;
    speedx(boss) = 0.5;
    x_vel(boss) = 1;
    Strike(boss, 1);
    Strike(boss, 1);
    ASSERT_GT(freeze(boss).Real(), 0);
    h.Step();
    EXPECT_EQ(Count(oRodoriThunder), 0u);
    EXPECT_EQ(Count(oRodoriSwordAttack), 0u);
    EXPECT_EQ(Count(oChoirBall1), 1u);
    EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
    const double rolled = rdm(boss).Real();
    ASSERT_GE(rolled, 1);
    ASSERT_LE(rolled, 4);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), kFarRow[static_cast<size_t>(rolled) - 1]);
    EXPECT_DOUBLE_EQ(speedx(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(x_vel(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(hp(boss).Real(), 218);
    EXPECT_DOUBLE_EQ(image_index(boss).Real(), spr_hurt(boss).Real());
    rdm(boss) = 99;
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), -15);
    EXPECT_NE(rdm(boss).Real(), 99);

    struct Case {
        const char* what;
        double freeze, hurt;
    };
    for (const Case& c : {Case{"frozen", 5, 0}, Case{"hurt", 0, 10}}) {
        SCOPED_TRACE(c.what);
        pattern(boss) = 7;
        step(boss) = 100;
        freeze(boss) = c.freeze;
        hurt(boss) = c.hurt;
        h.Step();
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 7);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 100);
    }
    phase(boss) = 3;
    pattern(boss) = 8;
    freeze(boss) = 5;
    h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sChoirHurt);
    EXPECT_DOUBLE_EQ(image_speed(boss).Real(), 0);
}

// Phase 3: her taunt at the start of each round of her clock, skipped while a dialogue entry
// exists; each slam sounds and shakes once on reaching frame 5; the slam's end loops it on
// frame 6, restarting it in full on a roll of 1 in 6.
TEST_F(VuzorBoss, PhaseThreeTauntsOnceARoundAndEachSlamLandsOnce) {
    game.sprites[static_cast<size_t>(sChoirSlam)].frames = 12;
    BootArena();
    CInstance* boss = Boss();
    phase(boss) = 3;
    step2(boss) = 0;
    Call(vtl_Script_setSprite, boss, boss, sChoirSlam, 0.2);
    image_index(boss) = 4.4;
    SoundsPlayed().clear();
    ScriptCalls().clear();
    h.Step();
    const std::vector<ScriptCall> taunts = CallsOf("dialogLocalStyle");
    ASSERT_EQ(taunts.size(), 1u);
    EXPECT_EQ(taunts[0].args, (std::vector<double>{x(boss).Real(), y(boss).Real() + 24, 0, 0,
                                                   id(boss).Real(), 350}));
    EXPECT_EQ(Count(oDialog), 1u);
    EXPECT_EQ(Played(sndChurchSpikeBlock), 1u);
    EXPECT_EQ(ShakesBy(boss), (std::vector<double>{10}));
    h.Step(3); // frame 5 again, and on: no second impact
    EXPECT_EQ(Played(sndChurchSpikeBlock), 1u);

    step2(boss) = 400; // the clock wraps; a dialogue entry is still there
    h.Step(2);
    EXPECT_DOUBLE_EQ(step2(boss).Real(), 1);
    EXPECT_EQ(CallsOf("dialogLocalStyle").size(), 1u);

    struct Case {
        double roll, frame;
    };
    for (const Case& c : {Case{2.5, 6}, Case{0.5, 0}}) {
        soundflag(boss) = 1;
        h.QueueRandom({c.roll});
        vtl_Object_oChoirBoss_Other_7(boss, boss);
        EXPECT_DOUBLE_EQ(image_index(boss).Real(), c.frame) << c.roll;
        EXPECT_DOUBLE_EQ(soundflag(boss).Real(), 0);
    }
}

// The swelling glow drifts below 0.1 a step, grows to full size in 10 steps and keeps it,
// and fades by 0.02 a step until it is gone; the spark rises at 1 to 1.4 a step, stops after
// 28 steps at most and fades the same way.
TEST_F(VuzorBoss, GlowsSwellOrRiseAndFadeAway) {
    BootArena();
    h.QueueRandom({0.05, 90});
    CInstance* glow = Make(oChoirFx1, 200, 100);
    const int32_t glowId = id(glow).Int();
    EXPECT_FLOAT_EQ(speed(glow).Real(), 0.05);
    EXPECT_FLOAT_EQ(direction(glow).Real(), 90);
    EXPECT_DOUBLE_EQ(image_xscale(glow).Real(), 0);
    h.QueueRandom({0.4});
    CInstance* spark = Make(oChoirFx2, 300, 100);
    const int32_t sparkId = id(spark).Int();
    EXPECT_FLOAT_EQ(vspeed(spark).Real(), -1.4);
    for (int n = 1; n <= 45; ++n) {
        h.Step();
        const double scale = std::min(1.0, 0.1 * n);
        ASSERT_NEAR(image_xscale(glow).Real(), scale, 1e-6) << n;
        ASSERT_NEAR(image_yscale(glow).Real(), scale, 1e-6) << n;
        ASSERT_NEAR(image_alpha(glow).Real(), 1 - 0.02 * n, 1e-5) << n;
        ASSERT_NEAR(vspeed(spark).Real(), std::min(0.0, -1.4 + 0.05 * n), 1e-6) << n;
        ASSERT_DOUBLE_EQ(image_xscale(spark).Real(), 1);
    }
    EXPECT_LT(y(glow).Real(), 100);
    EXPECT_NEAR(y(spark).Real(), 100 - 18.9, 0.5); // 1.35 + 1.3 + ... + 0.05
    h.Step(7);
    EXPECT_EQ(h.Find(glowId), nullptr);
    EXPECT_EQ(h.Find(sparkId), nullptr);
}

// The defeat below 12: the camera freed, her shots and the gates removed while the leaves
// stay, the victory flag, "ACH_CHOIR" only with Steam and only while it is not held, the
// silence, and her death decoy where she was, with her reward flag and her facing.
class VuzorDefeat : public VuzorGame {
  protected:
    void TearDown() override {
        VuzorGame::TearDown();
        h.Shutdown();
        steam.Close();
    }
    SteamGame steam;
};

TEST_F(VuzorDefeat, SheClearsTheArenaRecordsTheVictoryAndLeavesHerDecoy) {
    steam.Declare("ACH_CHOIR");
    steam.DeliverStats();
    steam.Use(game);
    BootArena(100, false);
    h.Step(); // Steam's stats arrive
    steam.Take();
    constexpr int32_t kShots[] = {oChoirRainController, oChoirRain,    oChoirHoming,
                                  oChoirBall1,          oChoirDanmaku, oChoirDanmaku2};
    struct Case {
        const char* what;
        double steamApi, itemDrop, facing;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Steam, not held", 1, 1, 1, {"GetAchievement ACH_CHOIR", "SetAchievement ACH_CHOIR"}},
        {"Steam, held", 1, 0, -1, {"GetAchievement ACH_CHOIR"}},
        {"no Steam", 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steam_api(global) = c.steamApi;
        event[106] = 0;
        cam_focus(global) = 2;
        CInstance* boss = Make(oChoirBoss, 500, 150);
        const int32_t bossId = id(boss).Int();
        ASSERT_EQ(Count(oFogGate), 2u);
        for (int32_t shot : kShots)
            Make(shot, 300, 100);
        Make(oChoirLeafShield, 400, 120);
        Make(oChoirLeafShield, 600, 120);
        phase(boss) = 3; // past the phase change, which would clear the leaves itself
        pattern(boss) = 8;
        step(boss) = 100;
        hp(boss) = 5;
        item_drop(boss) = c.itemDrop;
        facing(boss) = c.facing;
        ScriptCalls().clear();
        h.Step();
        EXPECT_EQ(h.Find(bossId), nullptr);
        for (int32_t shot : kShots)
            EXPECT_EQ(Count(shot), 0u) << shot;
        EXPECT_EQ(Count(oFogGate), 0u);
        EXPECT_EQ(Count(oChoirLeafShield), 2u);
        EXPECT_DOUBLE_EQ(event[106].Real(), 1);
        std::vector<std::string> calls;
        for (const std::string& line : steam.Take())
            if (line.find("Achievement ") != std::string::npos) calls.push_back(line);
        EXPECT_EQ(calls, c.calls);
        const std::vector<ScriptCall> music = CallsOf("playMusic");
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].args, (std::vector<double>{static_cast<double>(sndGeyser)}));
        const std::vector<CInstance*> decoys = Of(oChoirDeathDecoy);
        ASSERT_EQ(decoys.size(), 1u);
        EXPECT_DOUBLE_EQ(x(decoys[0]).Real(), 500);
        EXPECT_DOUBLE_EQ(y(decoys[0]).Real(), 150);
        EXPECT_DOUBLE_EQ(item_drop(decoys[0]).Real(), c.itemDrop);
        EXPECT_DOUBLE_EQ(image_xscale(decoys[0]).Real(), c.facing);
        // The boss freed the camera; the decoy, made after, turns it to itself.
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
        EXPECT_DOUBLE_EQ(focus_x(global).Real(), 500 - 160);
        for (CInstance* leftover : Of(oChoirDeathDecoy))
            instance_destroy(leftover, leftover);
        for (CInstance* leaf : Of(oChoirLeafShield))
            instance_destroy(leaf, leaf);
        h.Step();
    }
}

// Her body is drawn and struck about her halo's middle, 16 below her position: at her lowest
// line (48 over the floor, as in her arena) and 16 above it, where her hover swings her, the
// first blow of a heroine standing on the floor just before her reaches her, from either
// side, and a blow from 64 away does not.
TEST_F(VuzorBoss, AStandingBlowReachesHerOverHerLowestLine) {
    BootArena(100);
    CInstance* boss = Boss();
    struct Case {
        double from;  // the heroine's x against hers
        double faces; // her facing, toward the boss
        bool struck;
    };
    const Case cases[] = {{-24, 1, true}, {24, -1, true}, {-64, 1, false}, {64, -1, false}};
    for (double over : {48, 64}) {
        y(boss) = kFloorTop - over;
        for (const Case& c : cases) {
            CInstance* box = Make(oPlayerDamage, kBossX + c.from, kFloorTop);
            sprite_index(box) = sLeafMask1;
            image_xscale(box) = c.faces;
            EXPECT_EQ(place_meeting(box, box, x(box), y(box), oChoirBoss).Real() == 1, c.struck)
                << "from " << c.from << ", " << over << " over the floor";
            instance_destroy(box, box);
        }
    }
}

} // namespace
