// Hits on the enemy side: what a hit of each kind does to the target and to the attacker,
// stagger and its lock, hit-stop on a kill, sparks, poison clouds, deflected arrows and flame
// damage.
#include "EnemyGame.h"
#include "LeafBursts.h"

#include <algorithm>
#include <string>

using namespace vtl;

namespace {

const Var a("a"), b("b"), image_xscale("image_xscale"), mask_index("mask_index"),
    display_hit_fx("display_hit_fx"), hits_min("hits_min"), hits_lock("hits_lock"),
    hurt_states("hurt_states"), parent("parent"), xcenter("xcenter"), ycenter("ycenter"),
    performance("performance"), dir("dir");

// The palette system is started: the leaves of a hit draw through it.
class EnemyDamage : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        PlacePalettes("oDamagePalettesTest", {});
    }
};

double CentreX(CInstance* self) {
    return (EnemyGame::bbox_left(self).Real() + EnemyGame::bbox_right(self).Real()) / 2;
}
double CentreY(CInstance* self) {
    return (EnemyGame::bbox_top(self).Real() + EnemyGame::bbox_bottom(self).Real()) / 2;
}

TEST_F(EnemyDamage, AMeleeBoxStaggersTheTargetAndShowsItsSparkAtTheBoxCentre) {
    CInstance* box = nullptr;
    const int32_t enemy = AddEnemy();
    const int32_t melee =
        AddAttacker("oMeleeTest", oPlayerDamage, sLeafMask1, [&](CInstance* self, CInstance*) {
            box = self;
            type(self) = 0;
            dmg(self) = 2;
            facing(self) = -1;
            shake(self) = 3;
            hp(self) = 0;
            shake_freeze(self) = 0;
        });
    Place(enemy, 100, 200);
    // Made at the feet of a heroine standing just left of the enemy: the box, reaching
    // forward and up from there, covers the enemy's whole mask.
    Place(melee, 84, 200);
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(enemies.size(), 1u);
    ASSERT_NE(box, nullptr);
    CInstance* target = enemies[0];
    EXPECT_DOUBLE_EQ(hp(target).Real(), 3);
    EXPECT_DOUBLE_EQ(x_vel(target).Real(), -1);
    EXPECT_DOUBLE_EQ(y_vel(target).Real(), -2);
    EXPECT_DOUBLE_EQ(freeze(target).Real(), 15);
    EXPECT_DOUBLE_EQ(hurt(target).Real(), 15);
    EXPECT_DOUBLE_EQ(hit(target).Real(), 30);
    EXPECT_DOUBLE_EQ(spr_hurt(target).Real(), 0); // 3 is past the 0 hurt states
    EXPECT_EQ(Printed("Enemy receiving damage: 2\n"), 1u);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndEHurt}));
    const std::vector<CInstance*> sparks = Of(oFxHit);
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_DOUBLE_EQ(sprite_index(sparks[0]).Real(), sHitSmall);
    EXPECT_DOUBLE_EQ(x(sparks[0]).Real(), CentreX(target));
    EXPECT_DOUBLE_EQ(y(sparks[0]).Real(), CentreY(target));
    EXPECT_DOUBLE_EQ(facing(sparks[0]).Real(), -1);
    EXPECT_DOUBLE_EQ(a(target).Real(), id(sparks[0]).Real());
    EXPECT_DOUBLE_EQ(hp(box).Real(), -1);
    EXPECT_DOUBLE_EQ(shake_freeze(box).Real(), 1);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 3);
    // Leaves at the box centre, orbs where the spark is.
    EXPECT_EQ(LeafBursts(h), (std::vector<LeafBurst>{{1, CentreX(target), CentreY(target)}}));
    // Six orbs where the spark is, thrown the way the box faces.
    const std::vector<CInstance*> orbs = Of(oFxHit2);
    ASSERT_EQ(orbs.size(), 6u);
    for (CInstance* orb : orbs) {
        EXPECT_DOUBLE_EQ(x(orb).Real(), CentreX(target));
        EXPECT_DOUBLE_EQ(y(orb).Real(), CentreY(target));
        EXPECT_DOUBLE_EQ(dir(orb).Real(), 1);
    }
}

TEST_F(EnemyDamage, ArrowsDamagePierceOrBounceByPhaseAndTheTargetsArrowRule) {
    struct Case {
        const char* what;
        double can_recv_arrow_dmg, phase, facing;
        double hp, arrowHp;         // after three steps of overlap
        std::vector<double> sounds; // during those steps
        size_t reflected, listed;   // deflected arrows; ids in the arrow's list
    };
    const Case cases[] = {
        {"piercing arrow", 1, 1, 1, 4, 2, {sndEHurt}, 0, 1},
        {"ordinary arrow on an arrow-proof target",
         0,
         0,
         -1,
         5,
         -1,
         {sndNoDamage, sndNoDamage, sndNoDamage},
         3,
         0},
        {"piercing arrow on an arrow-proof target", 0, 1, 1, 5, 2, {}, 0, 1},
    };
    const int32_t enemy = AddEnemy();
    for (size_t row = 0; row < std::size(cases); ++row)
        Place(enemy, 100 + 150 * static_cast<int32_t>(row), 200);
    size_t made = 0;
    enemySetup = [&](CInstance* self) {
        can_recv_arrow_dmg(self) = cases[enemies.size() - 1].can_recv_arrow_dmg;
    };
    std::vector<CInstance*> arrows;
    ProjectileCreate([&](CInstance* self, CInstance* other) {
        const Case& c = cases[made++];
        arrows.push_back(self);
        type(self) = 3;
        phase(self) = c.phase;
        facing(self) = c.facing;
        dmg(self) = 1;
        hp(self) = 2;
        shake(self) = 0;
        enemy_id_list(self) = ds_list_create(self, other);
    });
    for (size_t row = 0; row < std::size(cases); ++row)
        Place(oPlayerProjectile, 96 + 150 * static_cast<int32_t>(row), 192);
    // The knocked-off arrows keep the values their creator gave them: their flight is not
    // under test here.
    game.objects[oReflectedArrow].events.clear();
    ASSERT_TRUE(Start());
    ASSERT_EQ(enemies.size(), std::size(cases));
    ASSERT_EQ(arrows.size(), std::size(cases));
    // The first overlap: the ordinary arrow bounces off once and loses 1 hp; the piercing
    // one on the target that takes it does its damage.
    h.Step();
    EXPECT_EQ(Count(oReflectedArrow), 1u);
    EXPECT_DOUBLE_EQ(hp(arrows[1]).Real(), 1);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 4);
    h.Step(2);
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.what);
        CInstance* target = enemies[row];
        EXPECT_DOUBLE_EQ(hp(target).Real(), c.hp);
        EXPECT_DOUBLE_EQ(hit(target).Real(), 30);
        EXPECT_DOUBLE_EQ(hp(arrows[row]).Real(), c.arrowHp);
        const Value list = enemy_id_list(arrows[row]);
        EXPECT_DOUBLE_EQ(ds_list_find_index(nullptr, nullptr, list, id(target)).Real(),
                         c.listed ? 0 : -1);
        const std::string adding = "Adding id: " + std::to_string(id(target).Int()) + "\n";
        EXPECT_EQ(Printed(adding), c.listed);
    }
    // Sounds of all three in the room's order; each case's own sounds must be among them.
    size_t hurt_sounds = 0, refused = 0;
    for (const Case& c : cases)
        for (double sound : c.sounds)
            (sound == sndEHurt ? hurt_sounds : refused) += 1;
    EXPECT_EQ(Played(sndEHurt), hurt_sounds);
    EXPECT_EQ(Played(sndNoDamage), refused);
    EXPECT_EQ(Printed("Enemy receiving damage (Phase): 1, -1\n"), 1u);
    // The ordinary arrow bounced off once per step, up and back the way it flew.
    const std::vector<CInstance*> bounced = Of(oReflectedArrow);
    ASSERT_EQ(bounced.size(), cases[1].reflected);
    for (CInstance* arrow : bounced) {
        EXPECT_DOUBLE_EQ(y_vel(arrow).Real(), -3);
        EXPECT_DOUBLE_EQ(x_vel(arrow).Real(), -2);
        EXPECT_DOUBLE_EQ(sprite_index(arrow).Real(), sprite_index(arrows[1]).Real());
    }
}

// Direct hits: a hitter calls enemyHit once per case on the step it is told, with the case's
// target and attacker, and records what that call did.
class DirectHits : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        // The street props draw through theirs.
        PlacePalettes("oHitPalettesTest", {cragprops_palettes});
    }
    struct Attack {
        double type, phase, dmg, facing, hp;
    };
    // Adds `count` targets and as many attackers (kept far from each other so that nothing
    // collides); `target` and `attack` set up instance i.
    int32_t AddPairs(size_t count, std::function<void(size_t, CInstance*)> target,
                     std::function<Attack(size_t)> attack) {
        const int32_t enemy = AddEnemy();
        enemySetup = [this, target](CInstance* self) { target(enemies.size() - 1, self); };
        const int32_t attacker =
            AddObject("oAttackerTest", [this, attack](CInstance* self, CInstance* other) {
                const Attack at = attack(attackers.size());
                attackers.push_back(self);
                type(self) = at.type;
                phase(self) = at.phase;
                dmg(self) = at.dmg;
                facing(self) = at.facing;
                hp(self) = at.hp;
                shake(self) = 2;
                shake_freeze(self) = 0;
                enemy_id_list(self) = ds_list_create(self, other);
            });
        for (size_t i = 0; i < count; ++i) {
            Place(enemy, 40 + 70 * static_cast<int32_t>(i % 8),
                  60 + 100 * static_cast<int32_t>(i / 8));
            Place(attacker, 600, 460);
        }
        const int32_t hitter = AddObject("oHitterTest", nullptr, [this](CInstance*, CInstance*) {
            ++step;
            for (size_t i = 0; i < enemies.size() && i < attackers.size(); ++i) {
                if (!hitOn(step, i)) continue;
                const size_t before = SoundsPlayed().size(), sparks = h.Instances(oFxHit).size();
                Call(vtl_Script_enemyHit, enemies[i], attackers[i]);
                record.push_back(
                    {i,
                     std::vector<double>(SoundsPlayed().begin() + static_cast<long>(before),
                                         SoundsPlayed().end()),
                     h.Instances(oFxHit).size() - sparks});
            }
        });
        Place(hitter, 620, 0);
        return attacker;
    }

    struct Record {
        size_t pair;
        std::vector<double> sounds;
        size_t sparks;
    };
    std::function<bool(int32_t step, size_t pair)> hitOn = [](int32_t step, size_t) {
        return step == 1;
    };
    std::vector<CInstance*> attackers;
    std::vector<Record> record;
    int32_t step = 0;
};

TEST_F(DirectHits, WhatEachKindOfHitDoesToTheTargetAndTheAttacker) {
    struct Case {
        const char* what;
        double can_ignore_dmg, can_ignore_arrow_dmg, can_recv_dmg, can_recv_arrow_dmg,
            display_hit_fx;
        Attack attack;
        double hit, hp, attackerHp, shakeFreeze, xVel;
        std::vector<double> sounds;
        size_t sparks;
    };
    const Attack melee{0, 0, 2, 1, 3}, arrow{3, 0, 2, 1, 3}, block{2, 0, 2, 1, 3};
    const Case cases[] = {
        {"ignores all damage", 1, 0, 1, 1, 2, melee, 0, 5, 3, 0, 0, {}, 0},
        {"ignores arrows: an arrow", 0, 1, 1, 1, 2, arrow, 0, 5, 3, 0, 0, {}, 0},
        {"ignores arrows: a melee hit", 0, 1, 1, 1, 2, melee, 30, 3, 2, 1, 1, {sndEHurt}, 1},
        {"takes no damage", 0, 0, 0, 1, 2, melee, 30, 5, 2, 0, 0, {}, 0},
        {"takes no damage: an arrow", 0, 0, 0, 1, 2, arrow, 30, 5, 2, 0, 0, {}, 0},
        {"no hit effects", 0, 0, 1, 1, 0, melee, 30, 3, 2, 1, 1, {sndEHurt}, 0},
        {"plain spark", 0, 0, 1, 1, 1, melee, 30, 3, 2, 1, 1, {sndEHurt}, 1},
        {"the player's block", 0, 0, 1, 1, 2, block, 30, 3, 2, 1, 1, {sndEHurt}, 0},
        {"an ordinary arrow", 0, 0, 1, 1, 2, arrow, 30, 3, 2, 1, 0, {sndEHurt}, 1},
    };
    AddPairs(
        std::size(cases),
        [&](size_t i, CInstance* self) {
            can_ignore_dmg(self) = cases[i].can_ignore_dmg;
            can_ignore_arrow_dmg(self) = cases[i].can_ignore_arrow_dmg;
            can_recv_dmg(self) = cases[i].can_recv_dmg;
            can_recv_arrow_dmg(self) = cases[i].can_recv_arrow_dmg;
            display_hit_fx(self) = cases[i].display_hit_fx;
        },
        [&](size_t i) { return cases[i].attack; });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(record.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(hit(enemies[i]).Real(), c.hit);
        EXPECT_DOUBLE_EQ(hp(enemies[i]).Real(), c.hp);
        EXPECT_DOUBLE_EQ(hp(attackers[i]).Real(), c.attackerHp);
        EXPECT_DOUBLE_EQ(shake_freeze(attackers[i]).Real(), c.shakeFreeze);
        EXPECT_DOUBLE_EQ(x_vel(enemies[i]).Real(), c.xVel);
        EXPECT_EQ(record[i].sounds, c.sounds);
        EXPECT_EQ(record[i].sparks, c.sparks);
    }
    // Where the sparks went: the plain one stays at (x, y - 16); the arrow's is at the arrow's
    // height, moved across to the target's box centre.
    CInstance* plain = h.Find(a(enemies[6]).Int());
    ASSERT_NE(plain, nullptr);
    EXPECT_DOUBLE_EQ(x(plain).Real(), x(enemies[6]).Real());
    EXPECT_DOUBLE_EQ(y(plain).Real(), y(enemies[6]).Real() - 16);
    CInstance* arrowSpark = h.Find(a(enemies[8]).Int());
    ASSERT_NE(arrowSpark, nullptr);
    EXPECT_DOUBLE_EQ(x(arrowSpark).Real(), CentreX(enemies[8]));
    EXPECT_DOUBLE_EQ(y(arrowSpark).Real(), y(attackers[8]).Real());
    // The arrow's spark gets orbs only; the block's hit no effect at all.
    for (const LeafBurst& burst : LeafBursts(h))
        EXPECT_FALSE(burst.x == CentreX(enemies[8]) && burst.y == CentreY(enemies[8]));
    // Six orbs at each of the three sparks (the melee hits' and the arrow's): none of the
    // block's.
    std::vector<CInstance*> sparks;
    for (size_t i : {size_t{2}, size_t{6}, size_t{8}})
        sparks.push_back(h.Find(a(enemies[i]).Int()));
    ASSERT_EQ(std::count(sparks.begin(), sparks.end(), nullptr), 0);
    EXPECT_EQ(Count(oFxHit2), 18u);
    std::vector<size_t> orbsAt(sparks.size(), 0);
    for (CInstance* orb : Of(oFxHit2))
        for (size_t k = 0; k < sparks.size(); ++k)
            orbsAt[k] +=
                x(orb).Real() == x(sparks[k]).Real() && y(orb).Real() == y(sparks[k]).Real();
    EXPECT_EQ(orbsAt, (std::vector<size_t>{6, 6, 6}));
    for (const ScriptCall& call : ScriptCalls())
        EXPECT_NE(call.self, id(enemies[7]).Real());
}

TEST_F(DirectHits, AStaggerNeedsEnoughHitsInTheWindowAndItsLockRestartsTheCount) {
    AddPairs(
        1,
        [](size_t, CInstance* self) {
            hits_min(self) = 3;
            hits_lock(self) = 30;
            hp(self) = 100;
        },
        [](size_t) {
            return Attack{0, 0, 1, 1, 100};
        });
    hitOn = [](int32_t step, size_t) { return step <= 12; };
    std::vector<double> counts, staggers;
    const int32_t watcher = AddObject("oWatcherTest", nullptr, [&](CInstance*, CInstance*) {
        if (enemies.empty() || step == 0 || step > 12) return;
        counts.push_back(hits(enemies[0]).Real());
        staggers.push_back(freeze(enemies[0]).Real() == 15 ? 1 : 0);
    });
    Place(watcher, 630, 0); // steps after the hitter
    ASSERT_TRUE(Start());
    h.Step(12);
    EXPECT_EQ(counts, (std::vector<double>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(staggers, (std::vector<double>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 88);
}

TEST_F(DirectHits, PoisonArrowsLeaveCloudsDrawingBothHeightsFirst) {
    equipped = {kPoisonArrow2};
    AddPairs(
        1, [](size_t, CInstance*) {},
        [](size_t) {
            return Attack{3, 0, 1, 1, 5};
        });
    ASSERT_TRUE(Start());
    // irandom(2) = 1: five clouds; each draws its two heights (6, 1), then its two offsets
    // across (4, 0), then the cloud's own create draws its angle, speed and direction (0 each:
    // it stays where it is made).
    std::vector<double> draws{1};
    for (int i = 0; i < 5; ++i)
        draws.insert(draws.end(), {6, 1, 4, 0, 0, 0, 0});
    h.QueueRandom(draws);
    h.Step();
    const std::vector<CInstance*> clouds = Of(oEnemyPoison);
    ASSERT_EQ(clouds.size(), 5u);
    for (CInstance* cloud : clouds) {
        EXPECT_DOUBLE_EQ(x(cloud).Real(), x(enemies[0]).Real() + 1 + 4 - 0);
        EXPECT_DOUBLE_EQ(y(cloud).Real(), y(enemies[0]).Real() + 6 - 1);
    }
}

TEST_F(DirectHits, TheArsonistsItemSetsEveryDamagingHitOnFireButNotTheFlamesOwn) {
    equipped = {kArsonist};
    const Attack kinds[] = {{0, 0, 1, -1, 5}, {2, 0, 1, 1, 5}, {3, 0, 1, 1, 5}};
    const double performances[] = {1, 0, 1};
    AddPairs(
        3, [](size_t, CInstance*) {}, [&](size_t i) { return kinds[i]; });
    ASSERT_TRUE(Start());
    h.Step(); // the flames touch their targets in this step's collisions already
    // Each flame takes its target's mask; having struck, it turns the mask off at its step.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CInstance* flame = h.Find(b(enemies[i]).Int());
        ASSERT_NE(flame, nullptr);
        EXPECT_DOUBLE_EQ(mask_index(flame).Real(), mask_index(enemies[i]).Real());
    }
    h.Step();
    const std::vector<CInstance*> flames = Of(oPlayerFlameDmg);
    ASSERT_EQ(flames.size(), 3u);
    EXPECT_EQ(Printed("creating flame damage\n"), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CInstance* target = enemies[i];
        CInstance* flame = h.Find(b(target).Int());
        ASSERT_NE(flame, nullptr);
        EXPECT_DOUBLE_EQ(parent(flame).Real(), id(target).Real());
        EXPECT_DOUBLE_EQ(x(flame).Real(), x(target).Real());
        EXPECT_EQ(mask_index(flame).Int(), sNothing);
        EXPECT_DOUBLE_EQ(xcenter(flame).Real(), CentreX(target));
        EXPECT_DOUBLE_EQ(ycenter(flame).Real(), CentreY(target));
        EXPECT_DOUBLE_EQ(facing(flame).Real(), kinds[i].facing);
        EXPECT_DOUBLE_EQ(performance(flame).Real(), performances[i]);
    }
}

// A kill while the player shows an attack holds the game for that attack's hit-stop; one room
// per case, as the player shows one sprite.
struct KillCase {
    const char* what;
    int32_t playerShows; // attack 0 .. 3, or -1 for the idle sprite
    double hp;           // of the target, before a hit of 2
    double sysFreeze;    // afterwards
    bool applied;        // the hit-stop line printed
};

class KillHitStop : public DirectHits, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillHitStop, SetsTheHitStopOfTheAttackShown) {
    const KillCase& c = GetParam();
    playerShows = c.playerShows;
    const double targetHp = c.hp;
    AddPairs(
        1, [targetHp](size_t, CInstance* self) { hp(self) = targetHp; },
        [](size_t) {
            return Attack{0, 0, 2, 1, 5};
        });
    Place(oPlayer, 300, 400);
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_DOUBLE_EQ(sys_freeze(global).Real(), c.sysFreeze);
    const std::string line =
        "APPLYING SYS_FREEZE: " + std::to_string(static_cast<int>(c.sysFreeze)) + "\n";
    EXPECT_EQ(Printed(line), c.applied ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, KillHitStop,
    ::testing::Values(KillCase{"first attack", 0, 1, EnemyGame::kFreeze1, true},
                      KillCase{"second attack", 1, 2, EnemyGame::kFreeze2, true},
                      KillCase{"third attack", 2, 1, EnemyGame::kFreeze3, true},
                      KillCase{"air attack", 3, 0.5, EnemyGame::kFreezeAir, true},
                      KillCase{"idle sprite: the hit-stop stays", -1, 1, 0, true},
                      KillCase{"a hit that leaves 1 hp", 2, 3, 0, false}),
    [](const ::testing::TestParamInfo<KillCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST_F(EnemyDamage, AKillByADamageAreaIsNeitherHitStopNorCounted) {
    playerShows = 2;
    Place(oPlayer, 300, 400);
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) { hp(self) = 1; };
    const int32_t blast =
        AddAttacker("oBlastTest", oDamageAll, enemySprite, [](CInstance* self, CInstance*) {
            type(self) = 1;
            dmg(self) = 5;
            facing(self) = 1;
            shake(self) = 2;
            hp(self) = 100;
        });
    Place(enemy, 100, 200);
    Place(blast, 100, 200);
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), -4);
    EXPECT_DOUBLE_EQ(killcount(enemies[0]).Real(), 0);
    EXPECT_EQ(Printed("Damage All hit\n"), 1u);
    EXPECT_EQ(Printed("APPLYING SYS_FREEZE"), 0u);
    EXPECT_DOUBLE_EQ(sys_freeze(global).Real(), 0);
    h.Step(); // the enemy's death: not a counted kill
    EXPECT_EQ(Count(enemy), 0u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
}

TEST_F(DirectHits, PropsGiveNoHitStopAndTheBossesPartsJiggle) {
    playerShows = 2;
    Place(oPlayer, 300, 400);
    UseEnemyEvents("oRudodoz");
    WatchScript("rudodoz_jiggle", vtl_Script_rudodoz_jiggle);
    // The chests draw through the boss's palettes, as the controller's start-up adds them.
    PlacePalettes("oRudodozChestPalettes", {rudodoz_palettes});
    const int32_t attacker = AddPairs(
        0, [](size_t, CInstance* self) { hp(self) = 1; },
        [](size_t) {
            return Attack{0, 0, 2, 1, 5};
        });
    hitOn = [](int32_t, size_t) { return false; };
    Place(oZovizProp1, 100, 300);
    Place(oRudodoz, 200, 300);
    Place(oRudodozBoobs, 400, 300);
    Place(oRudodozBoobs, 450, 300);
    Place(attacker, 600, 460);
    ASSERT_TRUE(Start());
    ASSERT_EQ(enemies.size(), 2u);
    ASSERT_EQ(attackers.size(), 1u);
    Call(vtl_Script_enemyHit, enemies[0], attackers[0]);
    EXPECT_EQ(Printed("APPLYING SYS_FREEZE"), 0u);
    EXPECT_TRUE(CallsOf("rudodoz_jiggle").empty());
    Call(vtl_Script_enemyHit, enemies[1], attackers[0]);
    EXPECT_EQ(Printed("APPLYING SYS_FREEZE: 7\n"), 1u);
    const std::vector<ScriptCall> jiggles = CallsOf("rudodoz_jiggle");
    ASSERT_EQ(jiggles.size(), 2u);
    std::vector<double> parts;
    for (CInstance* part : Of(oRudodozBoobs))
        parts.push_back(id(part).Real());
    for (const ScriptCall& call : jiggles)
        EXPECT_NE(std::find(parts.begin(), parts.end(), call.self), parts.end());
    // The boss at 0 hp is left to its own defeat; the prop dies here without being counted.
    h.Step();
    EXPECT_EQ(Count(oRudodoz), 1u);
    EXPECT_EQ(Count(oZovizProp1), 0u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
}

TEST_F(EnemyDamage, TheSparkFollowsTheHitBoxAndTheBuddysHitsLeaveNoLeavesOrOrbs) {
    struct Case {
        const char* what;
        bool buddy; // the attack of the player's buddy
        int32_t box;
        int32_t spark;
    };
    const Case cases[] = {
        {"first attack's box", false, sLeafMask1, sHitSmall},
        {"third attack's box", false, sLeafMask3, sHitLarge},
        {"air attack's box", false, sLeafAirMask, sHitAir},
        {"any other box: the spark's own sprite", false, sHitLarge, sHitMedium},
        {"the buddy's attack", true, sLeafMask1, sHitSmall},
    };
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) { hp(self) = 100; };
    const int32_t plain = AddObject("oPlainAttackerTest", nullptr);
    Place(enemy, 100, 200);
    Place(plain, 400, 400);
    Place(oRovaBuddyAttack, 500, 400);
    ASSERT_TRUE(Start());
    CInstance* target = enemies.at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* attacker = Of(c.buddy ? oRovaBuddyAttack : plain).at(0);
        type(attacker) = 0;
        dmg(attacker) = 1;
        hp(attacker) = 5;
        facing(attacker) = 1;
        shake(attacker) = 0;
        sprite_index(attacker) = c.box;
        ScriptCalls().clear();
        const size_t orbs = Count(oFxHit2), leaves = Count(oFxLeaf);
        Call(vtl_Script_enemyHit, target, attacker);
        CInstance* spark = h.Find(a(target).Int());
        ASSERT_NE(spark, nullptr);
        EXPECT_DOUBLE_EQ(sprite_index(spark).Real(), c.spark);
        EXPECT_EQ(Count(oFxLeaf) - leaves, c.buddy ? 0u : kLeavesPerBurst);
        EXPECT_EQ(Count(oFxHit2) - orbs, c.buddy ? 0u : 6u);
    }
}

} // namespace
