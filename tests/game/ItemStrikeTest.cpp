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
        const int32_t maker = AddObject("oItemStrikeMaker", nullptr,
                                        [this, make, done = false](CInstance* self,
                                                                   CInstance* other) mutable {
                                            if (done) return;
                                            done = true;
                                            make(self, other);
                                        });
        Place(maker, 0, 0);
    }
    CInstance* Made(const Value& instance) const { return h.Find(instance.Int()); }
    double made = -4; // id of what the maker made
};

// The mini box strikes the enemy it runs into from its own step, twice (the hit script and
// the enemy's collision), and stays until its alarm, 25 frames on; the WOTG box deals
// nothing but still sets off the enemy's hit reaction and shakes the screen by 10, and its
// alarm ends it at the next frame.
TEST_F(ItemStrikes, TheMinorBoxesStrikeAndEndWithTheirAlarm) {
    const int32_t enemy = AddEnemy();
    Place(oPlayer, 400, 100);
    Place(enemy, 100, 200);
    Place(enemy, 300, 200);
    MakeInFirstFrame([this](CInstance* self, CInstance* other) {
        made = instance_create(self, other, 70, 192, oMiniPlayerDamage).Real();
        x_vel(h.Find(static_cast<int32_t>(made))) = 4;
        instance_create(self, other, 295, 192, oWOTGPlayerDamage);
    });
    ASSERT_TRUE(Start());
    ASSERT_EQ(enemies.size(), 2u);
    h.Step();
    const int32_t miniId = static_cast<int32_t>(made);
    ASSERT_NE(h.Find(miniId), nullptr);
    EXPECT_DOUBLE_EQ(hp(enemies[1]).Real(), 100); // the WOTG box deals nothing
    EXPECT_GT(hit(enemies[1]).Real(), 0);         // but the enemy reacts
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 10);
    h.Step();
    EXPECT_EQ(Count(oWOTGPlayerDamage), 0u);
    // The mini box moves 4 pixels a frame into the enemy.
    int frame = 2;
    while (hp(enemies[0]).Real() == 100 && frame < 20) {
        h.Step();
        ++frame;
    }
    EXPECT_LE(hp(enemies[0]).Real(), 98);
    EXPECT_LE(hp(h.Find(miniId)).Real(), -1);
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

} // namespace
