// The Frore enemy: its charge and volley of six icicles on a cycle of 240 steps and then
// 238, its turns at walls and near the room's sides, and the stagger that ends a volley and
// sends it walking right on a fresh cycle.
#include "FoeRoomGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var step("step"), player_collide("player_collide"),
    mask_index("mask_index");

class Frore : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        // The icicles only mark where and when they were dropped here.
        Inert({chargefx1, chargefxring, oIcicleAttack});
    }
    CInstance* First() { return Of(oFroreEnemy).at(0); }
};

TEST_F(Frore, ItStartsWithTheParentsValuesReplacedByItsOwn) {
    Place(oFroreEnemy, 200, 100);
    ASSERT_TRUE(StartAt());
    CInstance* f = First();
    EXPECT_DOUBLE_EQ(hp(f).Real(), 6);
    EXPECT_DOUBLE_EQ(dmg(f).Real(), 9);
    EXPECT_DOUBLE_EQ(money_min(f).Real(), 8);
    EXPECT_DOUBLE_EQ(money_max(f).Real(), 9);
    EXPECT_DOUBLE_EQ(player_collide(f).Real(), 1);
    EXPECT_DOUBLE_EQ(mask_index(f).Real(), sFroreEnemyMask);
    EXPECT_DOUBLE_EQ(knockback_x(f).Real(), 0);
    EXPECT_DOUBLE_EQ(steps_hurt(f).Real(), 60);
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(f).Real(), 0.5);
    EXPECT_DOUBLE_EQ(facing(f).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(f).Real(), sFroreEnemyIdle);
}

TEST_F(Frore, EachCycleChargesAt30AndDropsSixIciclesTenStepsApart) {
    Place(oFroreEnemy, 200, 100);
    ASSERT_TRUE(StartAt());
    CInstance* f = First();
    std::vector<int> charges, icicles;
    std::vector<double> icicleY;
    for (int frame = 1; frame <= 240 + 238 + 120; ++frame) {
        const size_t before = Count(oIcicleAttack);
        const size_t chargesBefore = Count(chargefx1);
        const double fx = x(f).Real(), fy = y(f).Real();
        h.Step();
        if (Count(chargefx1) > chargesBefore) {
            charges.push_back(frame);
            EXPECT_EQ(Count(chargefxring), Count(chargefx1));
            EXPECT_DOUBLE_EQ(y(Of(chargefx1).back()).Real(), fy - 8);
        }
        if (Count(oIcicleAttack) > before) {
            EXPECT_EQ(Count(oIcicleAttack), before + 1);
            icicles.push_back(frame);
            // Dropped where it hangs before this step's move.
            EXPECT_DOUBLE_EQ(x(Of(oIcicleAttack).back()).Real(), fx);
            icicleY.push_back(y(Of(oIcicleAttack).back()).Real() - fy);
        }
    }
    // The first cycle is 240 steps, every later one 238.
    EXPECT_EQ(charges, (std::vector<int>{30, 240 + 28, 240 + 238 + 28}));
    EXPECT_EQ(icicles, (std::vector<int>{61, 71, 81, 91, 101, 111, 240 + 59, 240 + 69, 240 + 79,
                                         240 + 89, 240 + 99, 240 + 109, 478 + 59, 478 + 69,
                                         478 + 79, 478 + 89, 478 + 99, 478 + 109}));
    for (double dy : icicleY)
        EXPECT_DOUBLE_EQ(dy, 0);
    EXPECT_EQ(Played(sndIceAttack), icicles.size());
    // It keeps its height: no gravity.
    EXPECT_DOUBLE_EQ(y(f).Real(), 100);
}

TEST_F(Frore, ItTurnsAtWallsAndWithin16PixelsOfTheRoomsSides) {
    room.width = 320;
    Place(oFroreEnemy, 20, 100);   // walks right, far from the sides
    Place(oFroreEnemy, 12, 200);   // left of 16 on its first step: turns at once
    Place(oFroreEnemy, 305, 300);  // right of 320 - 16: turns at once
    Place(oFroreEnemy, 150, 400);  // walks into a wall
    Solid(168, 400);
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> f = Of(oFroreEnemy);
    ASSERT_EQ(f.size(), 4u);
    h.Step();
    const double after1[] = {0.5, -0.5, -0.5, 0.5};
    for (size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(x_vel(f[i]).Real(), after1[i]);
        EXPECT_DOUBLE_EQ(facing(f[i]).Real(), after1[i] > 0 ? 1 : -1);
    }
    // Left of 16 it keeps turning every step while it stays there.
    h.Step();
    EXPECT_DOUBLE_EQ(x_vel(f[1]).Real(), 0.5);
    // The wall: blocked once, it turns on the next step.
    const int turned = StepUntil([&] { return x_vel(f[3]).Real() < 0; }, 60);
    ASSERT_GT(turned, 0);
    EXPECT_DOUBLE_EQ(facing(f[3]).Real(), -1);
    EXPECT_LE(x(f[3]).Real() + 16, 168);
    // The first keeps walking right the whole time.
    EXPECT_DOUBLE_EQ(x_vel(f[0]).Real(), 0.5);
}

TEST_F(Frore, AStaggerEndsTheVolleyAndItWalksOffRightOnAFreshCycle) {
    Place(oFroreEnemy, 300, 100);
    ASSERT_TRUE(StartAt());
    CInstance* f = First();
    h.Step(71); // two icicles so far
    ASSERT_EQ(Count(oIcicleAttack), 2u);
    x_vel(f) = -0.5;
    facing(f) = -1;
    Strike(f);
    ASSERT_GT(freeze(f).Real(), 0);
    EXPECT_DOUBLE_EQ(x_vel(f).Real(), 0); // no knock-back
    int frames = 0;
    for (; frames < 200; ++frames) {
        h.Step();
        if (freeze(f).Real() == 0 && hurt(f).Real() == 0) break;
        EXPECT_DOUBLE_EQ(step(f).Real(), 0);
        EXPECT_DOUBLE_EQ(sprite_index(f).Real(), sFroreEnemyHurt);
    }
    EXPECT_EQ(frames, 15 + 60 - 1);
    // The first free step: a fresh cycle walking right.
    EXPECT_DOUBLE_EQ(step(f).Real(), 1);
    EXPECT_DOUBLE_EQ(x_vel(f).Real(), 0.5);
    EXPECT_DOUBLE_EQ(facing(f).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(f).Real(), sFroreEnemyIdle);
    EXPECT_EQ(Count(oIcicleAttack), 2u);
    // The next icicle falls at step 61 of the new cycle.
    EXPECT_EQ(1 + StepUntil([&] { return Count(oIcicleAttack) == 3; }, 100), 61);
}

} // namespace
