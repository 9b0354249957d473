// The player's item attacks against test enemies of the enemy parent: boxes made during a
// frame by a maker object strike in that frame's collision stage, as the item scripts make
// them in the player's begin step. The boxes play their own events here.
#include "EnemyGame.h"

#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var mask_index("mask_index"), image_xscale("image_xscale"), image_speed("image_speed"),
    dir("dir"), spd("spd");

class ItemStrikes : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        ownBoxes = true;
        enemySetup = [](CInstance* self) {
            maxhp(self) = 100;
            hp(self) = 100;
        };
    }
    // A maker whose step runs `make` once, in the first frame.
    void MakeInFirstFrame(std::function<void(CInstance* self, CInstance* other)> make) {
        const int32_t maker =
            AddObject("oItemStrikeMaker", nullptr,
                      [make, done = false](CInstance* self, CInstance* other) mutable {
                          if (done) return;
                          done = true;
                          make(self, other);
                      });
        Place(maker, 0, 0);
    }
    double made = -4; // id of what the maker made
};

// The mini box strikes the enemy it finds itself on from its own step, twice (the hit
// script and the enemy's collision), before the collision stage strikes a third time; it
// stays until its alarm, 25 frames on. The WOTG box deals nothing but still sets off the
// enemy's hit reaction and shakes the screen by 10, and its alarm ends it at the next frame.
// A box that only runs into an enemy during its move meets the collision stage first: one
// hit, and the spent box strikes nothing from its step.
TEST_F(ItemStrikes, TheMinorBoxesStrikeAndEndWithTheirAlarm) {
    const int32_t enemy = AddEnemy();
    Place(oPlayer, 400, 100);
    Place(enemy, 100, 400);
    Place(enemy, 300, 200);
    Place(enemy, 200, 200);
    MakeInFirstFrame([this](CInstance* self, CInstance* other) {
        made = instance_create(self, other, 70, 192, oMiniPlayerDamage).Real();
        x_vel(h.Find(static_cast<int32_t>(made))) = 4;
        instance_create(self, other, 295, 192, oWOTGPlayerDamage);
        const Value runner = instance_create(self, other, 150, 192, oMiniPlayerDamage);
        x_vel(h.Find(static_cast<int32_t>(runner.Real()))) = 4;
    });
    ASSERT_TRUE(Start());
    ASSERT_EQ(enemies.size(), 3u);
    h.Step();
    const int32_t miniId = static_cast<int32_t>(made);
    CInstance* mini = h.Find(miniId);
    ASSERT_NE(mini, nullptr);
    EXPECT_DOUBLE_EQ(hp(enemies[1]).Real(), 100); // the WOTG box deals nothing
    EXPECT_GT(hit(enemies[1]).Real(), 0);         // but the enemy reacts
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 10);
    // The enemy's box (16 x 16 above its origin) over the mini box (16 x 16 below its own).
    x(enemies[0]) = x(mini) + 8;
    y(enemies[0]) = y(mini) + 16;
    h.Step(); // frame 2
    EXPECT_EQ(Count(oWOTGPlayerDamage), 0u);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 97);
    EXPECT_DOUBLE_EQ(hp(h.Find(miniId)).Real(), -2);
    // The other mini box runs into the third enemy within a few frames.
    int frame = 2;
    while (hp(enemies[2]).Real() == 100 && frame < 20) {
        h.Step();
        ++frame;
    }
    EXPECT_DOUBLE_EQ(hp(enemies[2]).Real(), 99);
    h.Step(25 - frame); // frame 25
    EXPECT_NE(h.Find(miniId), nullptr);
    h.Step();
    EXPECT_EQ(h.Find(miniId), nullptr);
}

// The storm strikes in the frame it is made and then no more: its mask becomes nothing.
TEST_F(ItemStrikes, TheStormStrikesOnceThenTouchesNothing) {
    const int32_t enemy = AddEnemy();
    Place(oPlayer, 400, 100);
    Place(enemy, 100, 200);
    MakeInFirstFrame([this](CInstance* self, CInstance* other) {
        made = instance_create(self, other, 100, 200, oLeafStormBoss).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* storm = h.Find(static_cast<int32_t>(made));
    ASSERT_NE(storm, nullptr);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 94);
    h.Step();
    EXPECT_EQ(mask_index(storm).Int(), sNothing);
    EXPECT_DOUBLE_EQ(dmg(storm).Real(), 0);
    h.Step(60);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 94);
    EXPECT_NE(h.Find(static_cast<int32_t>(made)), nullptr);
}

// The two rings of one use strike an enemy they both overlap in the same frame, and never
// again; each ring is gone in its 41st step, grown to scale 2.05.
TEST_F(ItemStrikes, TheRuzozRingsStrikeOnceEachAndFadeInFortyOneSteps) {
    const int32_t enemy = AddEnemy();
    Place(oPlayer, 400, 100);
    Place(enemy, 100, 200);
    std::vector<double> rings;
    const int32_t maker = AddObject("oRingMaker", [&rings](CInstance* self, CInstance* other) {
        for (int k = 0; k < 2; ++k)
            rings.push_back(instance_create(self, other, 100, 192, oDudoRuzozAOE).Real());
    });
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 80); // two contacts of 10
    h.Step(39);                                  // step 40
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 80);
    for (double ring : rings) {
        CInstance* alive = h.Find(static_cast<int32_t>(ring));
        ASSERT_NE(alive, nullptr);
        EXPECT_NEAR(image_xscale(alive).Real(), 2.0, 1e-6);
        EXPECT_EQ(mask_index(alive).Int(), sNothing);
    }
    h.Step();
    for (double ring : rings)
        EXPECT_EQ(h.Find(static_cast<int32_t>(ring)), nullptr);
}

// A melee box striking with the arsonist's item worn leaves one burn on the enemy: it rides
// the enemy, bursts into four flames (one when the box was a summoned block's, type 2),
// strikes once without burning again, and ends with its seven-frame animation.
class Burns : public ItemStrikes, public ::testing::WithParamInterface<double> {};

TEST_P(Burns, AHitWithTheArsonistsItemLeavesOneBurnOnTheEnemy) {
    const double boxType = GetParam();
    equipped = {kArsonist};
    const int32_t enemy = AddEnemy();
    enemySetup = [this](CInstance* self) {
        maxhp(self) = 100;
        hp(self) = 100;
        mask_index(self) = enemySprite; // the burn takes the enemy's mask
    };
    // The player stands on the enemy: a melee box sits on the player.
    Place(oPlayer, 100, 200);
    Place(enemy, 100, 200);
    const int32_t maker =
        AddObject("oBurnBoxMaker", [this, boxType](CInstance* self, CInstance* other) {
            facing(oPlayer) = 1;
            const Value box = instance_create(self, other, 100, 200, oPlayerDamage);
            mask_index(box) = enemySprite;
            image_speed(box) = 0;
            type(box) = boxType;
        });
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oPlayerFlameDmg), 1u);
    CInstance* burn = Of(oPlayerFlameDmg)[0];
    const int32_t burnId = id(burn).Int();
    // The box's contact, and the burn's own, made in that frame's collision stage.
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 98.5);
    // The enemy moves on; the burn follows at the end of the frame.
    x(enemies[0]) = 140;
    h.Step();
    const size_t bursts = boxType == 2 ? 1 : 4;
    EXPECT_EQ(Count(oFxB_BmAdd), bursts);
    EXPECT_EQ(Count(oArsonistPillarFx), bursts);
    EXPECT_DOUBLE_EQ(x(burn).Real(), 140);
    h.Step(4);                             // frame 6
    EXPECT_EQ(Count(oPlayerFlameDmg), 1u); // no burn from a burn
    EXPECT_EQ(Count(oFxB_BmAdd), bursts);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 98.5);
    int goneAt = 0;
    for (int frame = 7; frame <= 12 && !goneAt; ++frame) {
        h.Step();
        if (!h.Find(burnId)) goneAt = frame;
    }
    EXPECT_EQ(goneAt, 8); // its seven frames played from the frame it was made in
}
INSTANTIATE_TEST_SUITE_P(BoxType, Burns, ::testing::Values(0.0, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::string(info.param == 2 ? "SummonedBlock" : "Melee");
                         });

// A block that strikes bursts once at its next step and falls on; its alarm removes it 1000
// frames after it was made.
TEST_F(ItemStrikes, ABlockBurstsOnceAndFallsOnUntilItsAlarm) {
    const int32_t enemy = AddEnemy();
    Place(oPlayer, 400, 100);
    Place(enemy, 100, 200);
    double block = -4;
    const int32_t maker = AddObject("oBlockMaker", [&block](CInstance* self, CInstance* other) {
        block = instance_create(self, other, 100, 180, oPlayerBakBlock).Real();
    });
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    const int32_t blockId = static_cast<int32_t>(block);
    h.Step();
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 99.75);
    sys_screen_shake(global) = 0;
    h.Step();
    CInstance* falling = h.Find(blockId);
    ASSERT_NE(falling, nullptr);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 25);
    EXPECT_EQ(Count(oSmokeCloud), 2u);
    EXPECT_EQ(Count(RudodozMeteorFx2), 2u);
    EXPECT_EQ(Count(RudodozMeteorFx3), 1u);
    EXPECT_EQ(mask_index(falling).Int(), sNothing);
    const double at = y(falling).Real();
    h.Step(10);
    EXPECT_EQ(Count(oSmokeCloud), 2u); // once only
    EXPECT_DOUBLE_EQ(y(h.Find(blockId)).Real(), at + 90);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 99.75);
    h.Step(987); // frame 999
    EXPECT_NE(h.Find(blockId), nullptr);
    h.Step();
    EXPECT_EQ(h.Find(blockId), nullptr);
}

// An orb is harmless through its step 120; armed, it survives its first contact and
// explodes at the step after its second.
TEST_F(ItemStrikes, AnArmedChoirOrbExplodesOnItsSecondContact) {
    const int32_t enemy = AddEnemy();
    Place(oPlayer, 400, 100);
    Place(enemy, 300, 400);
    double orb = -4;
    const int32_t maker = AddObject("oOrbMaker", [&orb](CInstance* self, CInstance* other) {
        orb = instance_create(self, other, 100, 192, oPlayerChoirAttack).Real();
        for (With w(self, other, orb); w.Next();) {
            dir(self) = 0;
            spd(self) = 1;
            motion_set(self, other, dir(self), spd(self));
        }
    });
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    CInstance* ball = h.Find(static_cast<int32_t>(orb));
    ASSERT_NE(ball, nullptr);
    // The enemy sits on the orb every frame (its box: 16 x 16 above its origin).
    const auto onOrb = [&] {
        x(enemies[0]) = x(ball);
        y(enemies[0]) = y(ball) + 8;
    };
    for (int frame = 1; frame <= 120; ++frame) {
        onOrb();
        h.Step();
    }
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 100);
    EXPECT_DOUBLE_EQ(hp(ball).Real(), 2);
    onOrb();
    h.Step(); // step 121: armed
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 98);
    EXPECT_DOUBLE_EQ(hp(ball).Real(), 1);
    x(enemies[0]) = 600;
    h.Step(5);
    ASSERT_NE(h.Find(static_cast<int32_t>(orb)), nullptr);
    EXPECT_EQ(Printed("Rest in peace, oPlayerChoirAttack"), 0u);
    onOrb();
    h.Step();
    EXPECT_DOUBLE_EQ(hp(ball).Real(), 0);
    x(enemies[0]) = 600;
    h.Step();
    EXPECT_EQ(h.Find(static_cast<int32_t>(orb)), nullptr);
    EXPECT_GE(Count(oChoirFx2), 5u);
    EXPECT_LE(Count(oChoirFx2), 7u);
    EXPECT_EQ(Printed("Rest in peace, oPlayerChoirAttack"), 1u);
}

} // namespace
