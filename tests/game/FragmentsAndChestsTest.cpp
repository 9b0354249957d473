// Vitality and crest fragments (the health they give, the pickup that waits for the ground,
// the crest's sparkles, the additive draw) and the small chests (coins, decoy, flags, the
// trap chest, chests that stay shut or start open).
#include "DrawRecorder.h"
#include "EnemyGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var touched("touched"), son("son"), step("step"), step2("step2"), angle("angle"),
    amount("amount"), grounded("grounded"), b("b"), open("open"), player_collide("player_collide"),
    sonny("sonny"), x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_alpha("image_alpha"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max");

// A fragment stand-in: a test object whose create makes its glow as the fragments do, whose
// step runs the fragment scripts and whose user event 0 records the reward and removes it.
class Fragments : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        qfpack::Object& player = game.objects[static_cast<size_t>(oPlayer)];
        player.events.clear();
        player.persistent = false;
        const int32_t box = AddSprite("sFragmentTestBox", 16, 16, 8, 8);
        fragment = AddObject(
            "oFragmentTest",
            [](CInstance* self, CInstance* other) {
                touched(self) = 0;
                step(self) = 0;
                step2(self) = 0;
                angle(self) = 0;
                son(self) = instance_create(self, other, x(self), y(self), oVitFx);
            },
            [this](CInstance* self, CInstance* other) {
                Call(vtl_Script_vigFragStep, self, other);
                if (crest) Call(vtl_Script_crestFragStep, self, other);
            },
            box);
        game.objects[static_cast<size_t>(fragment)].events.push_back(
            {7, 10, h.AddCode(game, "oFragmentTest_User0", [this](CInstance* self, CInstance* other) {
                 rewardedAt = steps;
                 instance_destroy(self, other);
             })});
        game.objects[static_cast<size_t>(fragment)].events.push_back(
            {8, 0, h.AddCode(game, "oFragmentTest_Draw", [](CInstance* self, CInstance* other) {
                 Call(vtl_Script_vitFragDrawEvent, self, other);
             })});
        game.objects[static_cast<size_t>(oVitFx)].events.clear();
        // The spinning decoy only has to be made here (its own events draw through the
        // palettes the controller sets up).
        game.objects[static_cast<size_t>(oPlayerDecoy)].events.clear();
    }
    void Run(int32_t frames) {
        for (int32_t n = 0; n < frames; ++n) {
            ++steps;
            h.Step();
        }
    }
    CInstance* Player() { return h.Instances(oPlayer).at(0); }

    int32_t fragment = -1;
    bool crest = false;
    int32_t steps = 0, rewardedAt = -1;
};

TEST_F(Fragments, AVitalityFragmentGivesOneOrTwoByDifficulty) {
    std::string got;
    const int32_t probe = AddObject("oAmountProbe", [&](CInstance* self, CInstance* other) {
        for (const double difficulty : {0, 1, 2, 3, 4, 5}) {
            amount(self) = -1;
            event[99] = difficulty;
            Call(vtl_Script_vitFragAmounts, self, other);
            got += std::to_string(static_cast<int>(amount(self).Real())) + " ";
        }
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(got, "2 2 2 1 1 -1 ");
}

TEST_F(Fragments, ATouchInTheAirWaitsForTheGroundThenTheRewardComesOnTheSeventyFifthGroundedStep) {
    Place(fragment, 100, 100);
    Place(oPlayer, 140, 180);
    ASSERT_TRUE(Boot());
    CInstance* frag = h.Instances(fragment).at(0);
    grounded(Player()) = 0;
    touched(frag) = 1;
    Run(5);
    EXPECT_EQ(visible(frag).Real(), 0);
    EXPECT_EQ(visible(son(frag)).Real(), 0);
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty()) << "no decoy while the player is airborne";
    EXPECT_EQ(step(frag).Real(), 0);
    // It lands: the sequence starts where it stands.
    x(Player()) = 150;
    grounded(Player()) = 1;
    Run(1);
    const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(x(decoys[0]).Real(), 150);
    EXPECT_EQ(sprite_index(decoys[0]).Real(), sDudoSpin);
    EXPECT_EQ(h.Instances(itemget_fx_boss).size(), 1u);
    EXPECT_EQ(visible(Player()).Real(), 0);
    const int32_t landed = steps;
    Run(73);
    EXPECT_EQ(rewardedAt, -1);
    Run(1);
    EXPECT_EQ(rewardedAt, landed + 74) << "the 75th grounded step";
    EXPECT_TRUE(h.Instances(fragment).empty());
}

// The counter runs 1 to 201 and is set back to 0 at the end of its 201st step, so the next
// step counts 1 again.
TEST_F(Fragments, CrestSparklesRepeatWithTheirCounterUntilTouched) {
    crest = true;
    // The motes are counted here, not played (they fade out within 400 steps).
    game.objects[static_cast<size_t>(oDudoSpellFx2)].events.clear();
    Place(fragment, 100, 100);
    ASSERT_TRUE(Boot());
    std::vector<int32_t> rings;
    for (int32_t n = 1; n <= 404; ++n) {
        const size_t before = h.Instances(oOrbFxRing).size();
        Run(1);
        if (h.Instances(oOrbFxRing).size() > before) rings.push_back(n);
        ASSERT_LE(h.Instances(oOrbFxRing).size(), before + 1) << "never two rings in one step";
    }
    EXPECT_EQ(rings, (std::vector<int32_t>{1, 181, 187, 202, 382, 388, 403}));
    EXPECT_EQ(h.Instances(oDudoSpellFx2).size(), 29u) << "counts 1, 16 … 196, twice, then 1";
    CInstance* frag = h.Instances(fragment).at(0);
    const double counted = step2(frag).Real();
    instance_create(frag, frag, 0, 0, oPlayer); // the touch needs a player to wait for
    grounded(Player()) = 0;
    touched(frag) = 1;
    Run(20);
    EXPECT_EQ(step2(frag).Real(), counted) << "no sparkles once touched";
}

TEST_F(Fragments, AFragmentDrawsAdditivelyAtAlmostFullAlpha) {
    Place(fragment, 100, 100);
    Place(oPlayer, 300, 180);
    ASSERT_TRUE(Boot());
    image_alpha(h.Instances(fragment).at(0)) = 0.3;
    RecordDraws();
    Run(1);
    int32_t drawn = 0;
    for (const DrawCall& call : DrawCalls()) {
        if (call.kind != DrawCall::Kind::Sprite) continue;
        ++drawn;
        EXPECT_EQ(call.blend, 1);
        EXPECT_FLOAT_EQ(call.args[8], 0.95f) << "whatever its own alpha";
        EXPECT_EQ(call.args[6], 0);
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(BlendInForce(), 0) << "normal again after";
}

// Chests: the game's chest objects with the enemy parent's create and the chest step.
class Chests : public EnemyGame {
  protected:
    void Chest(const std::string& name) {
        UseEnemyEvents(name);
        h.AddCode(game, "vtl_Object_" + name + "_Step_0", [](CInstance* self, CInstance* other) {
            Call(vtl_Script_scrChestStep, self, other);
        });
    }
    // The world's gravity, which the controller sets in the game.
    static void Gravity() {
        world_gravity(global) = 0.2;
        world_gravity_max(global) = 5;
    }
    static bool Near(double v, double target, double reach) { return v >= target - reach && v <= target + reach; }
};

TEST_F(Chests, AnOpenedChestSpraysItsCoinsAndLeavesAnOpenDecoy) {
    Chest("SmallChest1");
    enemySetup = [](CInstance* self) {
        Gravity();
        open(self) = 0;
        money_min(self) = 20;
        money_max(self) = 20;
        facing(self) = -1;
        hp(self) = 0;
    };
    Place(SmallChest1, 100, 200);
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(Count(SmallChest1), 0u);
    const std::vector<CInstance*> decoys = Of(SmallChestDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(facing(decoys[0]).Real(), -1);
    const std::vector<CInstance*> coins = Of(oMoney);
    ASSERT_EQ(coins.size(), 20u);
    for (CInstance* coin : coins) {
        EXPECT_EQ(x(coin).Real(), x(decoys[0]).Real());
        EXPECT_EQ(y(coin).Real(), y(decoys[0]).Real() - 4);
        EXPECT_TRUE(Near(x_vel(coin).Real(), 0, 1));
        EXPECT_TRUE(y_vel(coin).Real() <= -1 && y_vel(coin).Real() >= -2);
    }
    EXPECT_EQ(event[2].Real(), 1);
    EXPECT_EQ(Count(enemy_dead_fx), 1u);
    EXPECT_EQ(Played(sndMonsterDeath), 1u);
}

TEST_F(Chests, TheTrapChestReleasesCursesAndTwoEnemies) {
    Chest("SmallChest8");
    enemySetup = [](CInstance* self) {
        Gravity();
        open(self) = 0;
        money_min(self) = 0;
        money_max(self) = 0;
        hp(self) = 0;
    };
    Place(SmallChest8, 400, 300);
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(event[9].Real(), 1);
    EXPECT_TRUE(Of(oMoney).empty()) << "random_range(0, 1) truncates to 0";
    const std::vector<CInstance*> decoys = Of(SmallChestDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    const std::vector<CInstance*> curses = Of(oEnemyCurse);
    ASSERT_EQ(curses.size(), 64u);
    for (CInstance* curse : curses) {
        EXPECT_TRUE(Near(x(curse).Real(), x(decoys[0]).Real(), 64));
        EXPECT_TRUE(Near(y(curse).Real(), y(decoys[0]).Real(), 64));
    }
    ASSERT_EQ(Count(oBatHeadBoss), 1u);
    EXPECT_EQ(x(Of(oBatHeadBoss)[0]).Real(), 240);
    EXPECT_EQ(y(Of(oBatHeadBoss)[0]).Real(), 112);
    ASSERT_EQ(Count(oCatPheasant), 1u);
    EXPECT_EQ(x(Of(oCatPheasant)[0]).Real(), 256);
    EXPECT_EQ(y(Of(oCatPheasant)[0]).Real(), 96);
}

TEST_F(Chests, AChestThatMayNotDieOrStartsOpenStaysAndCountsItsTimers) {
    Chest("SmallChest2");
    Chest("SmallChest3");
    enemySetup = [this](CInstance* self) {
        Gravity();
        const bool first = enemies.size() == 1;
        open(self) = first ? 0 : 1;
        can_die(self) = first ? 0.9 : 1;
        hp(self) = first ? 0 : 5;
        freeze(self) = 2;
        hurt(self) = 3;
    };
    Place(SmallChest2, 100, 200);
    Place(SmallChest3, 300, 200);
    ASSERT_TRUE(Start());
    std::vector<double> timers;
    for (int32_t n = 0; n < 6; ++n) {
        h.Step();
        timers.push_back(freeze(enemies[0]).Real() * 10 + hurt(enemies[0]).Real());
    }
    EXPECT_EQ(Count(SmallChest2), 1u) << "can_die 0.9 never opens";
    EXPECT_EQ(timers, (std::vector<double>{13, 3, 2, 1, 0, 0}))
        << "hurt waits for the freeze to run out";
    CInstance* opened = enemies[1];
    EXPECT_EQ(image_index(opened).Real(), 1);
    EXPECT_EQ(player_collide(opened).Real(), 0);
    EXPECT_EQ(can_ignore_dmg(opened).Real(), 1);
    EXPECT_EQ(can_recv_dmg(opened).Real(), 0);
    EXPECT_EQ(event[3].Real(), 0);
}

} // namespace
