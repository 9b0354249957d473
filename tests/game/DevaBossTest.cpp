// Deva's fight: her creation, the start of the fight through her user event 0, the first
// attack's roll and the orb ring, the pillar rows with the count held in the air, a roll of
// 0, the defeat threshold and the defeat's platforms, floor and fall out of the room.
#include "DevaGame.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using DevaBoss = DevaGame;

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

TEST_F(DevaBoss, CreationLeavesHerWaitingWithHerFightValues) {
    BootArena();
    CInstance* boss = Boss();
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&hp, 200},          {&maxhp, 200},         {&hp2, 200},          {&dmg, 2},
        {&pattern, 0},       {&defeat_step, 0},     {&item_drop, 1},      {&my_shader, 3},
        {&money_min, 0},     {&money_max, 0},       {&steps_hurt, 60},    {&steps_freeze, 15},
        {&knockback_x, 0.8}, {&knockback_y, 1.125}, {&player_collide, 1}, {&poison_maxresist, 100},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(TextOf(boss_name(boss)), "Deva");
    // Waiting: the count runs but no pattern acts; she faces the player on her right.
    h.Step(80);
    EXPECT_EQ(Count(DevaOrb1) + Count(DevaAtk1) + Count(oDevaBakBlock), 0u);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    x(Of(oPlayer).at(0)) = 20;
    h.Step();
    EXPECT_DOUBLE_EQ(facing(boss).Real(), -1);
}

// User event 0: the decoy goes, step 100 in pattern 4, the boss music without a fade, the
// cutscene ends, the intro controller goes and two gates close the room's sides. The first
// roll comes at step 400; a roll of 1 is the orb ring at pattern 1's step 70: four rings of
// sixteen at radii 12 to 48, pi/8 apart.
TEST_F(DevaBoss, UserEventZeroStartsTheFightAndTheFirstAttackComesAtStepFourHundred) {
    Place(deva_intro_cutscene_controller, 128, 176);
    BootArena();
    CInstance* boss = Boss();
    Make(oPlayerDecoy, 40, 300);
    Call(vtl_Script_fireEvent, boss, boss, oBossDeva, 0);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 100);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    const std::vector<ScriptCall> music = CallsOf("playMusicNoFade");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].args, (std::vector<double>{bgmBoss5(global).Real()}));
    h.Step();
    EXPECT_EQ(Count(deva_intro_cutscene_controller), 0u);
    EXPECT_EQ(Count(oPlayerDecoy), 0u);
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(fog_gate_left(boss).Int(), id(gates[0]).Int());
    EXPECT_EQ(fog_gate_right(boss).Int(), id(gates[1]).Int());
    const double gate_x[] = {0, 320 - 16};
    for (size_t i = 0; i < gates.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(gates[i]).Real(), gate_x[i]) << i;
        EXPECT_DOUBLE_EQ(y(gates[i]).Real(), 0) << i;
        EXPECT_DOUBLE_EQ(image_yscale(gates[i]).Real(), 45) << i;
    }

    ASSERT_TRUE(StepTo([&] { return step(boss).Real() >= 399; }, 400));
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
    h.QueueRandom({0.5}); // ceil(0.5): pattern 1
    h.Step();
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 1);
    ASSERT_TRUE(StepTo([&] { return step(boss).Real() >= 69; }, 100));
    EXPECT_EQ(Count(DevaOrb1), 0u);
    h.Step();
    const std::vector<CInstance*> orbs = Of(DevaOrb1);
    ASSERT_EQ(orbs.size(), 64u);
    std::map<double, std::vector<double>> rings; // radius -> phases
    for (CInstance* orb : orbs)
        rings[radius(orb).Real()].push_back(angle(orb).Real());
    const double eighth = std::numbers::pi / 8;
    double expected_radius = 12;
    for (auto& [r, phases] : rings) {
        EXPECT_DOUBLE_EQ(r, expected_radius);
        expected_radius += 12;
        ASSERT_EQ(phases.size(), 16u) << r;
        // Sixteen neighbours pi/8 apart: every direction of the ring once.
        std::vector<bool> seen(16, false);
        for (double phase : phases) {
            const double k = std::fmod(phase / eighth, 16);
            const long slot = std::lround(k) % 16;
            EXPECT_NEAR(k, std::round(k), 1e-9) << phase;
            seen[static_cast<size_t>(slot)] = true;
        }
        for (bool s : seen)
            EXPECT_TRUE(s) << r;
    }
}

// Pattern 3's pillar rules move the count one past their own step, so each fires once even
// when the count is held (she is in the air): blocks rising at 4 at x +- 16, 32, 48 and 64,
// a pillar 20 left of and 48 above each.
TEST_F(DevaBoss, PillarRowsFireOnceEachEvenWhileTheCountIsHeld) {
    BootArena();
    CInstance* boss = Boss();
    pattern(boss) = 3;
    const double bx = x(boss).Real(), by = y(boss).Real();
    const double starts[] = {60, 65, 70, 75};
    for (double start : starts) {
        step(boss) = start;
        Call(vtl_Script_deva_p3, boss, boss);
        EXPECT_DOUBLE_EQ(step(boss).Real(), start + 1);
        Call(vtl_Script_deva_p3, boss, boss); // the count held: nothing more
    }
    const std::vector<CInstance*> blocks = Of(oDevaBakBlock);
    const std::vector<CInstance*> pillars = Of(energypillar_fx);
    ASSERT_EQ(blocks.size(), 8u);
    ASSERT_EQ(pillars.size(), 8u);
    const double offsets[] = {16, -16, 32, -32, 48, -48, 64, -64};
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_DOUBLE_EQ(x(blocks[i]).Real(), bx + offsets[i]) << i;
        EXPECT_DOUBLE_EQ(y(blocks[i]).Real(), by) << i;
        EXPECT_DOUBLE_EQ(y_vel(blocks[i]).Real(), -4) << i;
        EXPECT_DOUBLE_EQ(dmg(blocks[i]).Real(), 5) << i;
        EXPECT_DOUBLE_EQ(x(pillars[i]).Real(), bx + offsets[i] - 20) << i;
        EXPECT_DOUBLE_EQ(y(pillars[i]).Real(), by - 48) << i;
    }
    // The steps 1 and 11 rules too: once each, the wind-up before the count moves to 2.
    step(boss) = 1;
    Call(vtl_Script_deva_p3, boss, boss);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 2);
    EXPECT_EQ(sprite_index(boss).Int(), sDevaSpin);
    EXPECT_DOUBLE_EQ(y_vel(boss).Real(), 0);
    step(boss) = 11;
    Call(vtl_Script_deva_p3, boss, boss);
    Call(vtl_Script_deva_p3, boss, boss);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 12);
    EXPECT_EQ(Count(chargefx1), 2u);
}

// Her step event holds the count in pattern 3 while she is in the air, and only there.
TEST_F(DevaBoss, InTheAirOnlyThePillarPatternHoldsTheCount) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        double pattern, advance;
    };
    const Case cases[] = {{3, 0}, {4, 1}, {0, 1}};
    for (const Case& c : cases) {
        y(boss) = 100; // well above the floor: she falls for several steps
        grounded(boss) = 0;
        y_vel(boss) = 0;
        pattern(boss) = c.pattern;
        step(boss) = 30;
        h.Step();
        EXPECT_EQ(grounded(boss).Real(), 0) << c.pattern;
        EXPECT_DOUBLE_EQ(step(boss).Real(), 30 + c.advance) << c.pattern;
    }
}

// A roll of 0 names pattern 0: no script runs until the defeat names pattern 5.
TEST_F(DevaBoss, ARollOfZeroLeavesHerIdle) {
    BootArena();
    CInstance* boss = Boss();
    pattern(boss) = 4;
    step(boss) = 399;
    h.QueueRandom({0});
    h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 0);
    h.Step(300);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 0);
    EXPECT_EQ(Count(DevaOrb1) + Count(DevaAtk1) + Count(oDevaBakBlock), 0u);
    hp(boss) = 100;
    h.Step();
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 5);
}

// A spin keeps its pose on the ground at animation speed 0.3; its end is one hop, and the
// hop's end the idle pose.
TEST_F(DevaBoss, ASpinEndsInOneHopAndThenIdle) {
    BootArena();
    CInstance* boss = Boss();
    Call(vtl_Script_setSprite, boss, boss, sDevaSpin, 0.1);
    h.Step();
    EXPECT_EQ(sprite_index(boss).Int(), sDevaSpin);
    EXPECT_FLOAT_EQ(image_speed(boss).Real(), 0.3);
    const int32_t after[] = {sDevaHop, sDevaIdle, sDevaIdle};
    for (int32_t expected : after) {
        vtl_Object_oBossDeva_Other_7(boss, boss);
        EXPECT_EQ(sprite_index(boss).Int(), expected);
    }
}

// maxhp / 1.5 itself is not below the threshold; anything lower starts the defeat.
TEST_F(DevaBoss, TheDefeatStartsOnlyBelowTwoThirdsOfHerHealth) {
    struct Case {
        double hp;
        bool defeated;
    };
    const Case cases[] = {{200.0 / 1.5, false}, {133.33, true}, {-5, true}};
    for (const Case& c : cases) {
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        pattern(boss) = 4;
        hp(boss) = c.hp;
        h.Step(3);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.defeated ? 5 : 4) << c.hp;
        EXPECT_DOUBLE_EQ(defeat_step(boss).Real(), c.defeated ? 3 : 0) << c.hp;
        EXPECT_NE(Boss(), nullptr) << c.hp; // no hit points left does not remove her
    }
}

// At 240 every platform gets 15 smoke clouds and collapses, and a cutscene starts; at 300 a
// floor for the player, the camera freed, the platforms without collision, and she falls
// harmlessly through everything; once below the room she is gone.
TEST_F(DevaBoss, TheDefeatBreaksTheFloorAndSheFallsOutOfTheRoom) {
    Place(DevaBossPlatform, 16, 224);
    Place(DevaBossPlatform, 304, 224);
    BootArena();
    CInstance* boss = Boss();
    pattern(boss) = 4;
    hp(boss) = 100;
    ASSERT_TRUE(StepTo([&] { return defeat_step(boss).Real() >= 239; }, 300));
    EXPECT_EQ(Count(oSmokeCloud), 0u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1); // the test world's own
    cutscene(global) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    const std::vector<CInstance*> platforms = Of(DevaBossPlatform);
    ASSERT_EQ(platforms.size(), 2u);
    const std::vector<CInstance*> smoke = Of(oSmokeCloud);
    ASSERT_EQ(smoke.size(), 30u);
    // Fifteen from each platform's x to 48 pixels right of it (the platforms stand far apart).
    for (CInstance* platform : platforms) {
        const double px = x(platform).Real();
        size_t over = 0;
        for (CInstance* cloud : smoke)
            if (x(cloud).Real() >= px && x(cloud).Real() <= px + 48) ++over;
        EXPECT_EQ(over, 15u) << px;
    }
    for (CInstance* cloud : smoke)
        EXPECT_DOUBLE_EQ(y(cloud).Real(), 224 - 16);
    for (CInstance* platform : platforms)
        EXPECT_DOUBLE_EQ(flag(platform).Real(), 1);

    ASSERT_TRUE(StepTo([&] { return defeat_step(boss).Real() >= 299; }, 100));
    EXPECT_EQ(Count(oSolid), 1u); // the test's floor
    h.Step();
    CInstance* made = h.Find(floor_solid(boss).Int());
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(x(made).Real(), 0);
    EXPECT_DOUBLE_EQ(y(made).Real(), 672);
    EXPECT_DOUBLE_EQ(image_xscale(made).Real(), 20);
    EXPECT_FLOAT_EQ(image_yscale(made).Real(), 0.1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_DOUBLE_EQ(dmg(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(can_recv_dmg(boss).Real(), 0);
    EXPECT_EQ(sprite_index(boss).Int(), sDevaPanic);
    for (CInstance* platform : Of(DevaBossPlatform))
        EXPECT_EQ(mask_index(platform).Int(), sNothing);
    EXPECT_EQ(Count(oDevaStones), platforms.size());

    // She falls through the test floor at 400 and out of the 720-high room.
    double lowest = 0;
    ASSERT_TRUE(StepTo(
        [&] {
            if (Boss() == nullptr) return true;
            lowest = y(Boss()).Real();
            return false;
        },
        600));
    EXPECT_GT(lowest, 400);
}

} // namespace
