// The mosquito's encounter: the arena controller's intro and the figure that becomes the boss,
// the boss's creation and glow, the picker's tables, the warp, the dogs, the bite and its box,
// the quick laser, a stagger during the long laser, the two lasers' lives and the defeat.
#include "MosquitoGame.h"
#include "StoredReals.h"
#include "scripts/boss_patterns.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

using MosquitoBoss = MosquitoGame;

constexpr double kControllerX = 288, kControllerY = 176;
constexpr double kNear[] = {4, 3, 5, 4, 2, 5}, kFar[] = {1, 3, 6, 6, 3, 5};

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

// With the encounter already started in the save, the controller is gone at creation and the
// player passing its place changes nothing.
TEST_F(MosquitoBoss, TheControllerLeavesAtOnceWhenTheEncounterHasStarted) {
    started = 1;
    Place(oMosquitoBossController, static_cast<int32_t>(kControllerX),
          static_cast<int32_t>(kControllerY));
    BootArena(100, false);
    h.Step(3);
    EXPECT_EQ(Count(oMosquitoBossController), 0u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_TRUE(CallsOf("playMusic").empty());
}

// The intro, counted from the step in which the player is first left of x 288: cutscene,
// silence, camera and flag at once; the gates on the 102nd step; rumbles on the 160th and
// 300th; on the 400th the cutscene ends and the intro figure appears at (160, 102). About 110
// steps later the boss stands in its place on its idle frame, with its music.
TEST_F(MosquitoBoss, TheControllerRunsTheIntroAndItsFigureBecomesTheBoss) {
    Place(oMosquitoBossController, static_cast<int32_t>(kControllerX),
          static_cast<int32_t>(kControllerY));
    Place(UndergroundLamp, 120, 16);
    BootArena(kControllerX, false);
    h.Step(5); // at x 288 the player has not passed it yet
    CInstance* controller = Of(oMosquitoBossController).at(0);
    EXPECT_DOUBLE_EQ(step(controller).Real(), -100);
    EXPECT_DOUBLE_EQ(event[116].Real(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);

    x(Player()) = kControllerX - 0.5;
    h.Step();
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 68);
    EXPECT_DOUBLE_EQ(focus_y(global).Real(), 176);
    EXPECT_DOUBLE_EQ(event[116].Real(), 1);
    EXPECT_DOUBLE_EQ(step(controller).Real(), -99);
    EXPECT_EQ(ArgsOf("playMusic"), (std::vector<std::vector<double>>{{bgmNothing(global).Real()}}));

    SoundsPlayed().clear();
    std::vector<int> gatesAt, rumblesAt;
    for (int n = 2; n <= 400; ++n) {
        const size_t gates = Count(oFogGate), dust = Count(oDustFX);
        h.Step();
        if (Count(oFogGate) > gates) gatesAt.push_back(n);
        if (Count(oDustFX) > dust) {
            rumblesAt.push_back(n);
            EXPECT_EQ(Count(oDustFX) - dust, 10u) << n;
            EXPECT_NE(extra_angle(Of(UndergroundLamp).at(0)).Real(), 0) << n;
        }
        if (n == 399) {
            EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
            EXPECT_EQ(Count(oRuzozIntroDecoy), 0u);
        }
    }
    EXPECT_EQ(gatesAt, (std::vector<int>{102}));
    EXPECT_EQ(rumblesAt, (std::vector<int>{160, 300}));
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_DOUBLE_EQ(x(gates[0]).Real(), 68);
    EXPECT_DOUBLE_EQ(x(gates[1]).Real(), 372);
    for (CInstance* gate : gates) {
        EXPECT_DOUBLE_EQ(y(gate).Real(), 0);
        EXPECT_DOUBLE_EQ(image_yscale(gate).Real(), 13);
    }
    // Dust falls from just below the ceiling, mostly left of the controller.
    for (CInstance* mote : Of(oDustFX)) {
        EXPECT_GT(x(mote).Real(), kControllerX - 240);
        EXPECT_LT(x(mote).Real(), kControllerX + 48);
        EXPECT_GT(y(mote).Real(), 8);
        EXPECT_LE(y(mote).Real(), 16);
    }
    EXPECT_EQ(ArgsOf("shakeController"),
              (std::vector<std::vector<double>>{{0.7, 0.7, 20}, {0.7, 0.7, 20}}));
    EXPECT_EQ(Played(sndExplosion), 2u);
    EXPECT_EQ(Played(sndRuzozIntro), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(Count(oMosquitoBossController), 0u);
    const std::vector<CInstance*> figures = Of(oRuzozIntroDecoy);
    ASSERT_EQ(figures.size(), 1u);
    CInstance* figure = figures[0];
    EXPECT_DOUBLE_EQ(x(figure).Real(), 160);
    EXPECT_DOUBLE_EQ(y(figure).Real(), 102);
    EXPECT_EQ(sprite_index(figure).Int(), sRuzozAppear);

    const int32_t figureId = id(figure).Int();
    double lastFrame = 0;
    int steps = 0;
    while (h.Find(figureId) != nullptr && steps < 200) {
        lastFrame = image_index(figure).Real();
        h.Step();
        ++steps;
        if (steps == 1) {
            EXPECT_EQ(Count(oMosquitoBossParticle), 1u);
        }
    }
    EXPECT_NEAR(steps, 110, 2);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_DOUBLE_EQ(x(Boss()).Real(), 160);
    EXPECT_DOUBLE_EQ(y(Boss()).Real(), 102);
    EXPECT_EQ(sprite_index(Boss()).Int(), sMosquitoIdle);
    EXPECT_NEAR(image_index(Boss()).Real(), std::fmod(lastFrame + 0.135, 6), 1e-4);
    EXPECT_EQ(CallsOf("playMusic").back().args, (std::vector<double>{bgmBoss(global).Real()}));
}

// The boss's values after its create, its glow fading in over six steps and its first
// darkness mote in its first step.
TEST_F(MosquitoBoss, CreationSetsItsFightValuesAndItsGlowFadesIn) {
    BootArena(500, true, true);
    CInstance* boss = Boss();
    struct Expected {
        const Var* var;
        double value;
    };
    const Expected values[] = {
        {&flag, 0},          {&hp, 180},           {&maxhp, 180},     {&hp2, 180},
        {&dmg, 5},           {&player_collide, 1}, {&money_min, 0},   {&money_max, 0},
        {&walk_spd, 0.15},   {&item_drop, 1},      {&hits_min, 200},  {&hits_next, 100},
        {&hits_lock, 60},    {&attack_object, -4}, {&hurt_states, 2}, {&speed_run, 1},
        {&speed_accl, 0.01}, {&speed_decl, 0.015}, {&steps_hurt, 60}, {&steps_freeze, 15},
        {&knockback_x, 0.9}, {&knockback_y, 1.05}, {&pattern, 1},     {&step, 0},
        {&step2, 0},         {&facing, 1},         {&alpha, 0},
    };
    for (const Expected& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(boss).Real(), v.value) << v.var->Name();
    EXPECT_EQ(TextOf(boss_name(boss)), "Mosquito");
    EXPECT_EQ(mask_index(boss).Int(), sMosquitoIdleMask);
    EXPECT_EQ(Count(oMosquitoBossParticle), 0u);
    EXPECT_GE(increase_rate(boss).Real(), 0.001);
    EXPECT_LT(increase_rate(boss).Real(), 0.004);
    EXPECT_GE(alpha2(boss).Real(), 0.1 - 1e-9);
    EXPECT_LE(alpha2(boss).Real(), 0.5 + 1e-9);
    EXPECT_EQ(ArgsOf("playMusic"), (std::vector<std::vector<double>>{{bgmBoss(global).Real()}}));
    h.Step();
    EXPECT_EQ(Count(oMosquitoBossParticle), 1u);
    EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
    EXPECT_NEAR(alpha(boss).Real(), 0.05, 1e-9);
    h.Step(5);
    EXPECT_NEAR(alpha(boss).Real(), 0.3, 1e-9);
    h.Step(5);
    EXPECT_NEAR(alpha(boss).Real(), 0.3, 1e-9);
    EXPECT_EQ(Count(oMosquitoBossParticle), 2u); // its 11th step
}

// The picker: the near table below 150 pixels, the far one from 150 on; `ref_step` 100 below
// half of (maxhp + 12); `step` untouched. Without a player it changes nothing.
TEST_F(MosquitoBoss, ThePickerChoosesByTheDistanceToThePlayer) {
    BootArena();
    CInstance* boss = Boss();
    struct Case {
        double distance;
        const double* table;
    };
    const Case cases[] = {{149.9, kNear}, {150, kFar}};
    for (const Case& c : cases) {
        x(Player()) = x(boss).Real() + c.distance;
        y(Player()) = y(boss).Real();
        for (int roll = 1; roll <= 6; ++roll) {
            SCOPED_TRACE(std::to_string(c.distance) + " roll " + std::to_string(roll));
            pattern(boss) = 42;
            step(boss) = 17;
            h.QueueRandom({roll - 0.5});
            Call(vtl_Script_mosquito_rng, boss, boss);
            EXPECT_DOUBLE_EQ(rdm(boss).Real(), roll);
            EXPECT_DOUBLE_EQ(pattern(boss).Real(), c.table[roll - 1]);
            EXPECT_DOUBLE_EQ(step(boss).Real(), 17);
        }
    }
    struct Health {
        double hp, refStep;
    };
    for (const Health& c : {Health{95, 100}, Health{96, 200}}) {
        hp(boss) = c.hp;
        Call(vtl_Script_mosquito_rng, boss, boss);
        EXPECT_DOUBLE_EQ(ref_step(boss).Real(), c.refStep) << c.hp;
    }

    instance_destroy(Player(), Player());
    h.Step();
    ASSERT_EQ(Count(oPlayer), 0u);
    hp(boss) = 50;
    pattern(boss) = 42;
    rdm(boss) = 9;
    Call(vtl_Script_mosquito_rng, boss, boss);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 42);
    EXPECT_DOUBLE_EQ(rdm(boss).Real(), 9);
    EXPECT_DOUBLE_EQ(ref_step(boss).Real(), 200);
}

// Pattern 1: still until step 181, then a drift at `walk_spd` toward the player's side, chosen
// anew at 361 (a player at the boss's own x counts as left of it), and a stop at 481.
TEST_F(MosquitoBoss, TheFirstPatternHoversThenDriftsTowardThePlayerTwice) {
    BootArena(kBossX + 100);
    CInstance* boss = Boss();
    facing(boss) = -1;
    std::vector<std::pair<int, double>> changes;
    double speed = 0;
    RunPattern(vtl_Script_mosquito_1, 1, 481, [&](int s) {
        if (s == 300) x(Player()) = x(boss).Real();
        if (x_vel(boss).Real() != speed) {
            speed = x_vel(boss).Real();
            changes.emplace_back(s, speed);
            EXPECT_DOUBLE_EQ(facing(boss).Real(), speed == 0 ? facing(boss).Real() : speed / 0.15);
        }
    });
    EXPECT_EQ(changes, (std::vector<std::pair<int, double>>{{181, 0.15}, {361, -0.15}, {481, 0}}));
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_EQ(CallsOf("mosquito_rng").size(), 1u);
}

// The warp: an after-image where it was and off to x 0 at step 35, an after-image at the
// destination at 220, and there at 225 with `step` -20. The destination is the player's x kept
// between 128 and 320, or its own x + 32 without a player.
TEST_F(MosquitoBoss, TheWarpReappearsAtThePlayersXKeptInsideTheArena) {
    struct Case {
        const char* what;
        double playerX; // below 0: no player
        double warp;
    };
    const Case cases[] = {{"player far right", 400, 320},
                          {"player far left", 50, 128},
                          {"inside", 200, 200},
                          {"no player", -1, kBossX + 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        BootArena(c.playerX < 0 ? 500 : c.playerX);
        CInstance* boss = Boss();
        if (c.playerX < 0) {
            instance_destroy(Player(), Player());
            h.Step();
        }
        const double bossX = x(boss).Real(), bossY = y(boss).Real();
        RunPattern(vtl_Script_mosquito_2, 1, 225, [&](int s) {
            if (s == 35) {
                EXPECT_DOUBLE_EQ(x(boss).Real(), 0);
            }
        });
        EXPECT_DOUBLE_EQ(warp_x(boss).Real(), c.warp);
        EXPECT_DOUBLE_EQ(x(boss).Real(), c.warp);
        EXPECT_DOUBLE_EQ(step(boss).Real(), -20);
        const std::vector<CInstance*> trails = Of(oTrailFx);
        ASSERT_EQ(trails.size(), 2u);
        EXPECT_DOUBLE_EQ(x(trails[0]).Real(), bossX);
        EXPECT_DOUBLE_EQ(x(trails[1]).Real(), c.warp);
        EXPECT_EQ(myson(boss).Int(), id(trails[1]).Int());
        for (CInstance* trail : trails) {
            EXPECT_DOUBLE_EQ(y(trail).Real(), bossY);
            EXPECT_EQ(mytarget(trail).Int(), id(boss).Int());
            EXPECT_EQ(sprite(trail).Int(), sMosquitoIdle);
            EXPECT_DOUBLE_EQ(frame(trail).Real(), 1);
            EXPECT_DOUBLE_EQ(depthh(trail).Real(), -1);
            EXPECT_DOUBLE_EQ(clr(trail).Real(), 181 + 74 * 256 + 74 * 65536);
        }
    }
}

// The dogs: a rumble every fifth step from 6 to `ref_step` - 4 with five motes on each side a
// dog may come, then dogs at height 192 beside the boss (right of it below x 256, left of it
// above 192), and every dog in the room, one placed before the fight too, tamed.
TEST_F(MosquitoBoss, TheDogsComeBesideTheBossAndEveryDogIsTamed) {
    struct Case {
        double bossX;
        std::vector<double> dogsAt;
    };
    const Case cases[] = {{224, {288, 160}}, {300, {236}}, {150, {214}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bossX);
        StartOver();
        Place(oEnemyDog, 600, 200);
        BootArena();
        CInstance* boss = Boss();
        CInstance* placed = Of(oEnemyDog).at(0);
        x(boss) = c.bossX;
        ref_step(boss) = 200;
        SoundsPlayed().clear();
        RunPattern(vtl_Script_mosquito_3, 1, 199, [](int) {});
        EXPECT_EQ(Count(oEnemyDog), 1u);
        EXPECT_EQ(Played(sndRuzozCharge), 39u); // steps 6, 11, ..., 196
        EXPECT_EQ(Count(oMosquitoBossParticle), 39u * 5 * c.dogsAt.size());
        step(boss) = 200;
        Call(vtl_Script_mosquito_3, boss, boss);
        std::vector<CInstance*> dogs = Of(oEnemyDog);
        ASSERT_EQ(dogs.size(), 1 + c.dogsAt.size());
        std::vector<double> at;
        for (CInstance* dog : dogs) {
            if (dog == placed) continue;
            at.push_back(x(dog).Real());
            EXPECT_DOUBLE_EQ(y(dog).Real(), 192);
            EXPECT_DOUBLE_EQ(killcount(dog).Real(), 0);
        }
        std::sort(at.begin(), at.end(), std::greater<>());
        EXPECT_EQ(at, c.dogsAt);
        for (CInstance* dog : dogs) {
            EXPECT_DOUBLE_EQ(hp(dog).Real(), 3);
            EXPECT_DOUBLE_EQ(money_min(dog).Real(), 0);
            EXPECT_DOUBLE_EQ(money_max(dog).Real(), 0);
            EXPECT_DOUBLE_EQ(alert(dog).Real(), 1);
        }
        EXPECT_DOUBLE_EQ(killcount(placed).Real(), 1);
        RunPattern(vtl_Script_mosquito_3, 201, 440, [](int) {});
        EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
        EXPECT_EQ(CallsOf("mosquito_rng").size(), 1u);
    }
}

// The bite: turned to the player at step 5, the bite pose and its box at 65. The box rides on
// the boss, sounds once at frame 10 and ends with the pose, whose end gives a pause of 100
// steps and the next pattern.
TEST_F(MosquitoBoss, TheBiteBoxRidesOnTheBossAndEndsWithTheBite) {
    BootArena(kBossX + 100);
    CInstance* boss = Boss();
    facing(boss) = -1;
    pattern(boss) = 4;
    step(boss) = 0;
    h.Step(5);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), 1);
    h.Step(60);
    ASSERT_DOUBLE_EQ(step(boss).Real(), 65);
    EXPECT_EQ(sprite_index(boss).Int(), sMosquitoBite);
    EXPECT_EQ(mask_index(boss).Int(), sMosquitoMask2);
    const std::vector<CInstance*> boxes = Of(oRuzozAttack);
    ASSERT_EQ(boxes.size(), 1u);
    CInstance* box = boxes[0];
    const int32_t boxId = id(box).Int();
    EXPECT_EQ(attack_object(boss).Int(), boxId);
    EXPECT_EQ(parent(box).Int(), id(boss).Int());
    EXPECT_EQ(sprite_index(box).Int(), sRuzozBiteHitbox);
    EXPECT_DOUBLE_EQ(dmg(box).Real(), 17);
    EXPECT_DOUBLE_EQ(visible(box).Real(), 0);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(box).Real(), 1);
    SoundsPlayed().clear();
    const size_t rolls = CallsOf("mosquito_rng").size();
    int lived = 0;
    while (h.Find(boxId) != nullptr && lived < 200) {
        x(boss) = 230 + lived % 3;
        facing(boss) = lived % 2 == 0 ? 1 : -1;
        h.Step();
        ++lived;
        if (h.Find(boxId) == nullptr) break;
        EXPECT_DOUBLE_EQ(x(box).Real(), x(boss).Real());
        EXPECT_DOUBLE_EQ(y(box).Real(), y(boss).Real());
        EXPECT_DOUBLE_EQ(image_xscale(box).Real(), facing(boss).Real());
    }
    EXPECT_NEAR(lived, 95, 1);
    EXPECT_EQ(Played(sndKnightAttack), 1u);
    EXPECT_EQ(sprite_index(boss).Int(), sMosquitoIdle);
    EXPECT_DOUBLE_EQ(step(boss).Real(), -99);
    EXPECT_EQ(CallsOf("mosquito_rng").size(), rolls + 1);
}

// The bite hurts only while the jaws close: frames 9 to 12 of its box have masks, the
// wind-up before them and the recoil after none. A point in reach of all four (60 pixels
// ahead of the boss, 70 below it) is touched in those frames alone, facing either way.
TEST_F(MosquitoBoss, TheBiteBoxHurtsOnlyWhileTheJawsClose) {
    for (const double way : {1.0, -1.0}) {
        SCOPED_TRACE(way);
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        facing(boss) = way;
        const int32_t boxId = boss::Melee(boss, boss, oRuzozAttack).Int();
        std::set<int32_t> seen, touched;
        for (int lived = 0; lived < 200 && h.Find(boxId) != nullptr; ++lived) {
            h.Step();
            CInstance* box = h.Find(boxId);
            if (box == nullptr) break;
            ASSERT_DOUBLE_EQ(image_xscale(box).Real(), way);
            const int32_t frame = static_cast<int32_t>(std::floor(image_index(box).Real()));
            seen.insert(frame);
            const Value hit = collision_point(box, box, x(box) + 60 * way, y(box) + 70,
                                              oRuzozAttack, true, false);
            if (hit.Int() == boxId) touched.insert(frame);
        }
        EXPECT_EQ(seen.size(), 19u);
        EXPECT_EQ(touched, (std::set<int32_t>{9, 10, 11, 12}));
    }
}

// A strike on the bite box passes while the boss is not hurt; while it is, or once the boss is
// gone, the strike breaks the box.
TEST_F(MosquitoBoss, StrikingTheBiteBoxBreaksItOnlyWhileTheBossIsHurtOrGone) {
    struct Case {
        const char* what;
        double hurt;
        bool bossGone, breaks;
    };
    const Case cases[] = {{"boss fighting", 0, false, false},
                          {"boss hurt", 30, false, true},
                          {"boss gone", 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        const int32_t boxId = boss::Melee(boss, boss, oRuzozAttack).Int();
        CInstance* box = h.Find(boxId);
        hurt(boss) = c.hurt;
        if (c.bossGone) {
            parent(box) = 99999999;
        }
        vtl_Object_oRuzozAttack_Collision_4(box, strike);
        h.Step();
        EXPECT_EQ(h.Find(boxId) == nullptr, c.breaks);
        EXPECT_DOUBLE_EQ(hp(boss).Real(), 180);
    }
}

// The quick laser: charge warnings at steps 10 and 20 just behind the mouth, the beam at 50
// from the mouth toward the way the boss faces, and the next pattern at 200.
TEST_F(MosquitoBoss, TheQuickLaserIsChargedTwiceAndFiredFromTheMouth) {
    BootArena(100);
    CInstance* boss = Boss();
    const double bx = x(boss).Real(), by = y(boss).Real();
    std::vector<int> chargedAt;
    RunPattern(vtl_Script_mosquito_5, 1, 200, [&](int s) {
        if (Count(chargefx1) > chargedAt.size()) chargedAt.push_back(s);
        if (s == 49) {
            EXPECT_EQ(Count(oMosquitoQuickLaser), 0u);
        }
    });
    EXPECT_EQ(chargedAt, (std::vector<int>{10, 20}));
    EXPECT_EQ(Count(chargefxring), 2u);
    for (CInstance* flash : Of(chargefx1)) {
        EXPECT_DOUBLE_EQ(x(flash).Real(), bx + 4);
        EXPECT_DOUBLE_EQ(y(flash).Real(), by + 42);
    }
    const std::vector<CInstance*> lasers = Of(oMosquitoQuickLaser);
    ASSERT_EQ(lasers.size(), 1u);
    EXPECT_DOUBLE_EQ(x(lasers[0]).Real(), bx - 8);
    EXPECT_DOUBLE_EQ(y(lasers[0]).Real(), by + 50);
    EXPECT_DOUBLE_EQ(image_angle(lasers[0]).Real(), 180);
    EXPECT_DOUBLE_EQ(image_xscale(lasers[0]).Real(), 640);
    EXPECT_EQ(ArgsOf("shakeScreen"), (std::vector<std::vector<double>>{{20}}));
    EXPECT_DOUBLE_EQ(step(boss).Real(), 0);
    EXPECT_EQ(CallsOf("mosquito_rng").size(), 1u);
}

// A laser opens ever faster until it reaches its thickness, holds, then closes by 0.05 a step.
// The quick one takes 15 + 30 + 20 steps. The long one opens in 21 and holds 180; its closing
// from 2 by 0.05 a step leaves 7.8e-7 after the 40th step in the single-precision scale the
// runner keeps, so it ends in the 41st.
TEST_F(MosquitoBoss, TheLasersOpenHoldAndCloseInTheirOwnTimes) {
    struct Case {
        int32_t object;
        double damage, thickness;
        int32_t sound;
        int opening, holding, closing;
    };
    const Case cases[] = {{oMosquitoQuickLaser, 11, 1, sndLaserbeam, 15, 30, 20},
                          {oMosquitoLongLaser, 27, 2, sndLongBeam, 21, 180, 41}};
    BootArena();
    facing(Boss()) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(stored::StepBelowZero(c.thickness, -0.05, true), c.closing);
        SoundsPlayed().clear();
        CInstance* laser = Make(c.object, 40, 40);
        const int32_t laserId = id(laser).Int();
        EXPECT_EQ(Played(c.sound), 1u);
        EXPECT_DOUBLE_EQ(dmg(laser).Real(), c.damage);
        EXPECT_DOUBLE_EQ(image_angle(laser).Real(), 0);
        EXPECT_DOUBLE_EQ(image_yscale(laser).Real(), 0);
        int steps[3] = {0, 0, 0};
        double widest = 0;
        int n = 0;
        while (h.Find(laserId) != nullptr && n < 400) {
            const int phase = laser_phase(laser).Int();
            h.Step();
            ++n;
            ++steps[phase];
            if (h.Find(laserId) != nullptr) widest = std::max(widest, image_yscale(laser).Real());
            if (n == 1) {
                EXPECT_DOUBLE_EQ(image_yscale(laser).Real(), 0);
            }
            if (n == 2) {
                EXPECT_GT(image_yscale(laser).Real(), 0);
            }
        }
        EXPECT_EQ(steps[0], c.opening);
        EXPECT_EQ(steps[1], c.holding);
        EXPECT_EQ(steps[2], c.closing);
        EXPECT_DOUBLE_EQ(widest, c.thickness);
    }
}

// Four hits within 100 steps of each other during the long laser stagger the boss: the laser
// goes at once, the usual stagger rule is back, and every step of the stagger rolls the next
// pattern with `step` -100; the step after the stagger counts -99. Hits more than 100 steps
// apart do not stagger it.
TEST_F(MosquitoBoss, FourQuickHitsDuringTheLongLaserStaggerTheBoss) {
    struct Case {
        double firstAt;
        int apart;
        bool staggers;
    };
    const Case cases[] = {{310, 20, true}, {10, 101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        StartOver();
        BootArena();
        CInstance* boss = Boss();
        pattern(boss) = 6;
        step(boss) = 0;
        while (step(boss).Real() < c.firstAt)
            h.Step();
        EXPECT_DOUBLE_EQ(hits_min(boss).Real(), 4);
        EXPECT_DOUBLE_EQ(hits_lock(boss).Real(), 250);
        for (int hit = 0; hit < 3; ++hit) {
            Strike(boss);
            h.Step(c.apart);
        }
        ASSERT_EQ(Count(oMosquitoLongLaser), 1u);
        ASSERT_DOUBLE_EQ(pattern(boss).Real(), 6);
        Strike(boss);
        if (!c.staggers) {
            EXPECT_DOUBLE_EQ(freeze(boss).Real(), 0);
            h.Step();
            EXPECT_EQ(Count(oMosquitoLongLaser), 1u);
            EXPECT_DOUBLE_EQ(hits_min(boss).Real(), 4);
            continue;
        }
        ASSERT_GT(freeze(boss).Real(), 0);
        const size_t rolls = CallsOf("mosquito_rng").size();
        h.Step();
        EXPECT_EQ(Count(oMosquitoLongLaser), 0u);
        EXPECT_DOUBLE_EQ(hits_min(boss).Real(), 200);
        EXPECT_DOUBLE_EQ(hits_next(boss).Real(), 100);
        EXPECT_DOUBLE_EQ(hits_lock(boss).Real(), 60);
        int held = 1;
        while (freeze(boss).Real() > 0 || hurt(boss).Real() > 0) {
            EXPECT_DOUBLE_EQ(step(boss).Real(), -100);
            h.Step();
            ++held;
            ASSERT_LT(held, 200);
        }
        EXPECT_EQ(held, 15 + 60);
        EXPECT_EQ(CallsOf("mosquito_rng").size() - rolls, static_cast<size_t>(held - 1));
        EXPECT_DOUBLE_EQ(step(boss).Real(), -99);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), kFar[rdm(boss).Int() - 1]);
        EXPECT_DOUBLE_EQ(hp(boss).Real(), 176);
    }
}

// Below 12 hit points the fight is cleared at once: both lasers, the bite box and every dog go,
// the cutscene starts and the music falls silent. The boss trembles, melts at step 240 and
// holds the melt's last frame; at 400 the arena opens, the camera is let go, the reward is
// left at (x, 176) only while it was earned, and the boss is gone.
TEST_F(MosquitoBoss, TheDefeatClearsTheFightMeltsAndOpensTheArena) {
    for (double itemDrop : {1.0, 0.0}) {
        SCOPED_TRACE(itemDrop);
        StartOver();
        BootArena(500, true, true);
        CInstance* boss = Boss();
        const int32_t bossId = id(boss).Int();
        Make(oFogGate, 68, 0);
        Make(oFogGate, 372, 0);
        Make(oMosquitoQuickLaser, 100, 40);
        Make(oMosquitoLongLaser, 100, 40);
        boss::Melee(boss, boss, oRuzozAttack);
        Make(oEnemyDog, 400, 200);
        Make(oEnemyDog, 500, 200);
        cam_focus(global) = 1;
        item_drop(boss) = itemDrop;
        pattern(boss) = 3;
        step(boss) = 50;
        hp(boss) = 5;
        SoundsPlayed().clear();
        h.Step();
        for (int32_t object : {oMosquitoQuickLaser, oMosquitoLongLaser, oRuzozAttack, oEnemyDog})
            EXPECT_EQ(Count(object), 0u) << object;
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
        EXPECT_DOUBLE_EQ(flag(boss).Real(), 1);
        EXPECT_DOUBLE_EQ(dmg(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 7);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
        EXPECT_EQ(sprite_index(boss).Int(), sRuzozShake);
        EXPECT_EQ(ArgsOf("playMusicNoFade"),
                  (std::vector<std::vector<double>>{{bgmNothing(global).Real()}}));
        const double bossX = x(boss).Real();
        for (int s = 2; s <= 399; ++s) {
            h.Step();
            ASSERT_DOUBLE_EQ(step(boss).Real(), s);
            if (s == 239) {
                EXPECT_EQ(sprite_index(boss).Int(), sRuzozShake);
            }
            if (s == 240) {
                EXPECT_EQ(sprite_index(boss).Int(), sRuzozMelt);
                EXPECT_EQ(Played(sndRuzozDeath), 1u);
            }
        }
        EXPECT_EQ(sprite_index(boss).Int(), sRuzozMelt);
        EXPECT_GE(image_index(boss).Real(), 13);
        EXPECT_LT(image_index(boss).Real(), 14);
        EXPECT_EQ(Count(oFogGate), 2u);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
        h.Step();
        EXPECT_EQ(h.Find(bossId), nullptr);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
        EXPECT_EQ(Count(oFogGate), 0u);
        const std::vector<CInstance*> sparkles = Of(ct_sparkle14);
        ASSERT_EQ(sparkles.size(), itemDrop == 1 ? 1u : 0u);
        if (!sparkles.empty()) {
            EXPECT_DOUBLE_EQ(x(sparkles[0]).Real(), bossX);
            EXPECT_DOUBLE_EQ(y(sparkles[0]).Real(), 176);
        }
    }
}

} // namespace
