// Enemy deaths: who dies, what counts as a kill, the death's effects, cries and flags of
// particular enemies, and the rewards.
#include "BuiltinRecorder.h"
#include "EnemyGame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace vtl;

namespace {

const Var image_xscale("image_xscale"), image_angle("image_angle"), image_speed("image_speed"),
    depth("depth"), myson("myson"), mytarget("mytarget"), sprite("sprite"), frame("frame"),
    angle("angle"), xscale("xscale"), yscale("yscale"), depthh("depthh"), clr("clr"), amt("amt"),
    attribute("attribute"), attack_object("attack_object"), step2("step2");

using EnemyDeath = EnemyGame;

// Coins by the x they were dropped at (coins do not move here).
std::map<double, size_t> CoinsByX(const std::vector<CInstance*>& coins) {
    std::map<double, size_t> by;
    for (CInstance* coin : coins)
        ++by[EnemyGame::x(coin).Real()];
    return by;
}

TEST_F(EnemyDeath, OnlyAnEnemyOutOfHitPointsThatMayDieDies) {
    struct Case {
        const char* what;
        double hp, can_die;
        bool dies;
    };
    const Case cases[] = {
        {"0 hp, may not die", 0, 0, false},
        {"0 hp, may die only in part", 0, 0.9, false},
        {"0 hp", 0, 1, true},
        {"below 0 hp", -3, 1.5, true},
        {"hp within the tolerance of 0", 1e-11, 1, true},
        {"hp just past the tolerance", 1e-9, 1, false},
    };
    const int32_t enemy = AddEnemy();
    enemySetup = [&](CInstance* self) {
        const Case& c = cases[enemies.size() - 1];
        hp(self) = c.hp;
        can_die(self) = c.can_die;
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(enemy, 40 + 100 * static_cast<int32_t>(i), 200);
    // The coins stay where they were dropped: their own flight is not this test's.
    std::erase_if(game.objects[oMoney].events,
                  [](const qfpack::Event& e) { return e.type == 3; });
    ASSERT_TRUE(Start());
    h.Step(5);
    const std::vector<CInstance*> alive = Of(enemy);
    size_t deaths = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const bool found = std::find(alive.begin(), alive.end(), enemies[i]) != alive.end();
        EXPECT_EQ(found, !cases[i].dies);
        deaths += cases[i].dies;
    }
    // Every death counted once, and nothing at all for those that stay, step after step.
    EXPECT_DOUBLE_EQ(event[73].Real(), static_cast<double>(deaths));
    EXPECT_EQ(Played(sndMonsterDeath), deaths);
    EXPECT_EQ(Count(enemy_dead_fx), deaths);
    EXPECT_EQ(Count(oTrailFx_BmAdd), deaths);
    EXPECT_EQ(CoinsByX(Of(oMoney)).size(), deaths);
    EXPECT_EQ(SoundsPlayed().size(), deaths);
}

TEST_F(EnemyDeath, KillsCountUnlessADamageAreaOrSpikesDidThem) {
    const int32_t enemy = AddEnemy();
    enemySetup = [&](CInstance* self) {
        const size_t i = enemies.size() - 1;
        hp(self) = i < 2 ? 0 : 5;
        killcount(self) = i == 1 ? 0 : 1;
    };
    Place(enemy, 100, 200); // killed by the player
    Place(enemy, 200, 200); // killed by a damage area (its collision cleared killcount)
    Place(enemy, 300, 200); // walks into spikes
    Place(oSpikes, 292, 184);
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_DOUBLE_EQ(event[73].Real(), 1);
    EXPECT_EQ(Count(enemy), 1u);
    EXPECT_DOUBLE_EQ(hp(enemies[2]).Real(), 0); // the spikes' collision
    h.Step();
    EXPECT_EQ(Count(enemy), 0u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 1);
    EXPECT_EQ(Played(sndMonsterDeath), 3u);
}

TEST_F(EnemyDeath, ADeathShakesSoundsBurstsAndLeavesARedAfterImage) {
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) {
        hp(self) = 0;
        image_xscale(self) = -1;
        image_angle(self) = 30;
        image_speed(self) = 0;
        depth(self) = -5;
    };
    Place(enemy, 100, 200);
    ASSERT_TRUE(Start());
    CInstance* dying = enemies.at(0);
    const double enemyId = id(dying).Real();
    const double middleX = std::floor((bbox_left(dying).Real() + bbox_right(dying).Real()) / 2);
    const double middleY = std::floor((bbox_top(dying).Real() + bbox_bottom(dying).Real()) / 2);
    h.Step();
    EXPECT_EQ(Count(enemy), 0u);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 25);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndMonsterDeath}));
    const std::vector<CInstance*> bursts = Of(enemy_dead_fx);
    ASSERT_EQ(bursts.size(), 1u);
    // Made at the floored middle; the circle centres itself 8 pixels right of and below it.
    EXPECT_DOUBLE_EQ(x(bursts[0]).Real(), middleX + 8);
    EXPECT_DOUBLE_EQ(y(bursts[0]).Real(), middleY + 8);
    const std::vector<CInstance*> trails = Of(oTrailFx_BmAdd);
    ASSERT_EQ(trails.size(), 1u);
    CInstance* trail = trails[0];
    EXPECT_DOUBLE_EQ(x(trail).Real(), 100);
    EXPECT_DOUBLE_EQ(y(trail).Real(), 200);
    EXPECT_DOUBLE_EQ(mytarget(trail).Real(), enemyId);
    EXPECT_DOUBLE_EQ(sprite(trail).Real(), enemySprite);
    EXPECT_DOUBLE_EQ(frame(trail).Real(), 0);
    EXPECT_DOUBLE_EQ(angle(trail).Real(), 30);
    EXPECT_DOUBLE_EQ(xscale(trail).Real(), -1);
    EXPECT_DOUBLE_EQ(yscale(trail).Real(), 1);
    EXPECT_DOUBLE_EQ(depthh(trail).Real(), -5);
    EXPECT_DOUBLE_EQ(clr(trail).Real(), 255);
    // Coins from the enemy's x and the middle of its box, thrown up and to either side.
    const std::vector<CInstance*> coins = Of(oMoney);
    ASSERT_GE(coins.size(), 5u);
    ASSERT_LE(coins.size(), 8u);
    for (CInstance* coin : coins) {
        EXPECT_DOUBLE_EQ(x(coin).Real(), 100);
        EXPECT_DOUBLE_EQ(y(coin).Real(), middleY);
        EXPECT_GE(x_vel(coin).Real(), -1);
        EXPECT_LT(x_vel(coin).Real(), 1);
        EXPECT_LE(y_vel(coin).Real(), -1);
        EXPECT_GT(y_vel(coin).Real(), -2);
    }
}

// Coins over seeded runs: every enemy with the enemy parent's 5 .. 8 drops 5 to 8 coins.
class SeededCoins : public EnemyGame, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SeededCoins, FiveToEightCoinsAnEnemy) {
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) { hp(self) = 0; };
    for (int32_t i = 0; i < 12; ++i)
        Place(enemy, 40 + 50 * i, 200);
    ASSERT_TRUE(Start());
    h.SetSeed(GetParam());
    h.Step();
    const std::map<double, size_t> coins = CoinsByX(Of(oMoney));
    ASSERT_EQ(coins.size(), 12u);
    std::set<size_t> counts;
    for (const auto& [at, count] : coins) {
        SCOPED_TRACE(at);
        EXPECT_GE(count, 5u);
        EXPECT_LE(count, 8u);
        counts.insert(count);
    }
    EXPECT_GT(counts.size(), 1u); // the count is drawn, not fixed
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededCoins, ::testing::Values(1, 2, 3, 2101988));

// Rewards by the items worn, with the draws fixed: the star charm's chance (when worn), then
// the coin count.
struct RewardCase {
    const char* what;
    std::vector<double> equipped;
    std::vector<double> draws;
    double playerHp; // before
    size_t coins;
    double healed; // player_hp after
};

class Rewards : public EnemyGame, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Rewards, PayCoinsAndHitPoints) {
    const RewardCase& c = GetParam();
    equipped = c.equipped;
    playerHp = c.playerHp;
    const int32_t enemy = AddEnemy();
    enemySetup = [](CInstance* self) { hp(self) = 0; };
    Place(enemy, 100, 200);
    ASSERT_TRUE(Start());
    h.QueueRandom(c.draws);
    h.Step();
    EXPECT_EQ(Count(oMoney), c.coins);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.healed);
}

INSTANTIATE_TEST_SUITE_P(
    Items, Rewards,
    ::testing::Values(
        RewardCase{"fewest coins", {}, {5}, 50, 5, 50},
        RewardCase{"most coins", {}, {8.999}, 50, 8, 50},
        RewardCase{
            "star charm pays half again, fewest", {EnemyGame::kStarCharm}, {1, 7.5}, 50, 11, 50},
        RewardCase{
            "star charm pays half again, most", {EnemyGame::kStarCharm}, {1, 8.99}, 50, 13, 50},
        RewardCase{"star charm misses", {EnemyGame::kStarCharm}, {2, 5}, 50, 5, 50},
        RewardCase{"health drain heals instead of coins", {EnemyGame::kHealthDrain}, {}, 50, 0, 57},
        RewardCase{"branch heals and coins drop", {EnemyGame::kBranch}, {6}, 50, 6, 57},
        RewardCase{"healing stops at the maximum", {EnemyGame::kBranch}, {6}, 98, 6, 100},
        RewardCase{"both heal once, no coins",
                   {EnemyGame::kBranch, EnemyGame::kHealthDrain},
                   {},
                   50,
                   0,
                   57}),
    [](const ::testing::TestParamInfo<RewardCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST_F(EnemyDeath, APropDiesWithDebrisAndCoinsButIsNotCounted) {
    // The debris only marks where it was made.
    game.objects[oZovizProp4].events.clear();
    game.objects[oZovizProp4].parent = -1;
    Place(oZovizProp2, 100, 200);
    ASSERT_TRUE(Start());
    hp(Of(oZovizProp2).at(0)) = 0;
    h.QueueRandom({2.5, 6}); // two pieces of debris, six coins
    h.Step();
    EXPECT_EQ(Count(oZovizProp2), 0u);
    EXPECT_EQ(Count(oZovizProp4), 2u);
    EXPECT_EQ(Count(oMoney), 6u);
    EXPECT_EQ(Played(sndMonsterDeath), 1u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
}

TEST_F(EnemyDeath, ImpsCryAtADrawnPitchTheCatCriesPlainly) {
    UseEnemyEvents("oImp");
    UseEnemyEvents("oCatPheasant");
    // The cat's own destroy reads what its create (left out here) sets: no staff thrown and
    // no steps lived.
    enemySetup = [](CInstance* self) {
        hp(self) = 0;
        attack_object(self) = -4;
        step2(self) = 0;
    };
    Place(oImp, 100, 200);
    Place(oImp, 200, 200);
    Place(oCatPheasant, 300, 200);
    ASSERT_TRUE(Start());
    // First imp: the cry (ceil(0.5) = 1), the pitch down, the pitch up, five coins, each
    // with its gold roll (made plain) and its pushes; second imp: the other cry.
    std::vector<double> draws{0.5, 0.15, 0.05, 5};
    for (int coin = 0; coin < 5; ++coin) draws.insert(draws.end(), {0, 0.5, 0.5});
    draws.insert(draws.end(), {1.5, 0.1, 0.2, 5});
    h.QueueRandom(draws);
    WatchBuiltins({"audio_sound_pitch"});
    h.Step();
    // Each cry at 1 + up - down: 1 + 0.05 - 0.15, then 1 + 0.2 - 0.1.
    EXPECT_EQ(Played(sndImpDeath), 1u);
    EXPECT_EQ(Played(sndImpDeathAlt), 1u);
    const std::vector<BuiltinCall> pitches = CallsTo("audio_sound_pitch");
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_NEAR(pitches[0].args[1], 0.9, 1e-12);
    EXPECT_NEAR(pitches[1].args[1], 1.1, 1e-12);
    EXPECT_EQ(Played(sndCatDeath), 1u);
    EXPECT_EQ(Played(sndMonsterDeath), 3u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 3);
}

TEST_F(EnemyDeath, TheSpiderAndTheMinibossSetTheirFlagsAndTheMinibossDropsBones) {
    UseEnemyEvents("oMinibossEro");
    UseEnemyEvents("oSpider");
    enemySetup = [](CInstance* self) { hp(self) = 0; };
    Place(oMinibossEro, 200, 200);
    Place(oSpider, 400, 200);
    ASSERT_TRUE(Start());
    // Five bones (irandom(3) = 0), each turning its way in its create (0.5) and then pushed
    // across (1.5) before up (0.25).
    std::vector<double> draws{0};
    for (int i = 0; i < 5; ++i)
        draws.insert(draws.end(), {0.5, 1.5, 0.25});
    h.QueueRandom(draws);
    h.Step();
    const std::vector<CInstance*> bones = Of(oSkeletonBoneFx);
    ASSERT_EQ(bones.size(), 5u);
    for (CInstance* bone : bones) {
        EXPECT_DOUBLE_EQ(x(bone).Real(), 200);
        EXPECT_DOUBLE_EQ(x_vel(bone).Real(), 0.5);
        EXPECT_DOUBLE_EQ(y_vel(bone).Real(), -1.25);
    }
    EXPECT_DOUBLE_EQ(event[78].Real(), 1);
    EXPECT_DOUBLE_EQ(event[13].Real(), 1);
    EXPECT_DOUBLE_EQ(event[73].Real(), 2);
}

TEST_F(EnemyDeath, AGoldenBakmanDropsCoinsOfFive) {
    UseEnemyEvents("oBakman");
    // Every coin made plain (whatever its own gold roll gave), and left where it was dropped.
    h.AddCode(game, "vtl_Object_oMoney_Create_0", [](CInstance* self, CInstance* other) {
        vtl_Object_oMoney_Create_0(self, other);
        amt(self) = 1;
    });
    std::erase_if(game.objects[oMoney].events,
                  [](const qfpack::Event& e) { return e.type == 3; });
    enemySetup = [this](CInstance* self) {
        hp(self) = 0;
        if (enemies.size() == 1) attribute(self) = "golden";
        if (enemies.size() == 2) attribute(self) = "silver";
    };
    Place(oBakman, 100, 200);
    Place(oBakman, 200, 200);
    Place(oBakman, 300, 200); // no attribute at all
    ASSERT_TRUE(Start());
    h.Step();
    std::map<double, std::vector<double>> values;
    for (CInstance* coin : Of(oMoney))
        values[x(coin).Real()].push_back(amt(coin).Real());
    ASSERT_EQ(values.size(), 3u);
    for (double value : values[100])
        EXPECT_DOUBLE_EQ(value, 5);
    for (double at : {200.0, 300.0})
        for (double value : values[at])
            EXPECT_DOUBLE_EQ(value, 1) << at;
}

} // namespace
