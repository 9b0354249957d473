// The tomato plant: its facing at creation, the rise in its 61st step, the 501-step cycle with
// its angry pose and five pollen shots, the stagger that needs a third blow within a hundred
// steps, a stagger before the rise, a stagger that cuts a volley short, and its death sound.
#include "CritterRoom.h"

#include <vector>

using namespace vtl;

namespace {

const Var step("step"), flag("flag"), mask_index("mask_index"), image_speed("image_speed"),
    hits_min("hits_min"), hits_lock("hits_lock"), player_collide("player_collide"), a("a");

constexpr int32_t kTomatoX = 300;

class Tomato : public CritterRoom {
  protected:
    // The tomato on the floor, with the player at px (none when px is negative); the shots
    // stay where they were made, with the speeds they were given.
    CInstance* Open(int32_t px = kTomatoX + 100) {
        h.AddCode(game, "vtl_Object_oPolenEnemy_Step_0", [](CInstance*, CInstance*) {});
        Floor();
        Place(oTomato, kTomatoX, 200);
        if (px >= 0) Place(oPlayer, px, 200);
        if (!StartAt()) return nullptr;
        return One(oTomato);
    }
    // Steps until the tomato shows `sprite`; the steps, or -1.
    int StepUntilShows(CInstance* t, int32_t sprite, int limit = 600) {
        return StepUntil([&] { return sprite_index(t).Real() == sprite; }, limit);
    }
    void Stagger(CInstance* t) {
        for (int i = 0; i < 3; ++i)
            Strike(t);
    }
};

TEST_F(Tomato, ItFacesThePlayerAtCreationAndNeverTurns) {
    for (const auto& [px, expected] :
         {std::pair{kTomatoX + 100, 1.0}, std::pair{kTomatoX - 100, -1.0}, std::pair{-1, 1.0}}) {
        SCOPED_TRACE(px);
        Restart();
        CInstance* t = Open(px);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(facing(t).Real(), expected);
        if (px >= 0) x(Player()) = 2 * kTomatoX - px;
        h.Step(150);
        EXPECT_DOUBLE_EQ(facing(t).Real(), expected);
    }
}

TEST_F(Tomato, ItStartsBuriedAndRisesInItsSixtyFirstStep) {
    CInstance* t = Open();
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(hp(t).Real(), 23);
    EXPECT_DOUBLE_EQ(dmg(t).Real(), 8);
    EXPECT_DOUBLE_EQ(money_min(t).Real(), 10);
    EXPECT_DOUBLE_EQ(hits_min(t).Real(), 3);
    EXPECT_DOUBLE_EQ(hits_lock(t).Real(), 250);
    EXPECT_DOUBLE_EQ(player_collide(t).Real(), 1);
    for (int frame = 1; frame <= 60; ++frame) {
        h.Step();
        ASSERT_DOUBLE_EQ(sprite_index(t).Real(), sTomatoAppear) << frame;
        ASSERT_DOUBLE_EQ(image_speed(t).Real(), 0) << frame;
        ASSERT_DOUBLE_EQ(mask_index(t).Real(), sTomatoMask2) << frame;
    }
    h.Step();
    EXPECT_FLOAT_EQ(image_speed(t).Real(), 0.2);
    EXPECT_DOUBLE_EQ(mask_index(t).Real(), sTomatoMask);
    // Six frames at 0.2 a step (single-precision frame steps may take one more).
    const int rise = StepUntilShows(t, sTomato);
    EXPECT_GE(rise, 30);
    EXPECT_LE(rise, 31);
    EXPECT_DOUBLE_EQ(flag(t).Real(), 1);
    EXPECT_EQ(Count(oPolenEnemy), 0u) << "nothing before the rise";
}

// Angry at cycle step 5, shots at 31, 33, 35, 37 and 39, and the cycle 501 steps long.
TEST_F(Tomato, EachCycleSpitsFivePollenShotsFromItsMouth) {
    CInstance* t = Open();
    ASSERT_NE(t, nullptr);
    ASSERT_GT(StepUntilShows(t, sTomato), 0);
    std::vector<int> angry, shots;
    for (int frame = 1; frame <= 1100; ++frame) {
        const double was = sprite_index(t).Real();
        const size_t before = Count(oPolenEnemy);
        h.Step();
        if (sprite_index(t).Real() == sTomatoAngry && was != sTomatoAngry) {
            angry.push_back(frame);
            EXPECT_DOUBLE_EQ(step(t).Real(), 5);
        }
        if (Count(oPolenEnemy) > before) {
            EXPECT_EQ(Count(oPolenEnemy), before + 1);
            shots.push_back(frame);
            const double at = step(t).Real();
            EXPECT_TRUE(at == 31 || at == 33 || at == 35 || at == 37 || at == 39) << at;
            CInstance* shot = h.Find(a(t).Int());
            ASSERT_NE(shot, nullptr);
            EXPECT_DOUBLE_EQ(x(shot).Real(), kTomatoX + 22);
            EXPECT_DOUBLE_EQ(y(shot).Real(), 200 - 152);
            EXPECT_GT(y_vel(shot).Real(), -6);
            EXPECT_LE(y_vel(shot).Real(), -3);
            EXPECT_GT(x_vel(shot).Real(), -0.5);
            EXPECT_LT(x_vel(shot).Real(), 0.5);
        }
    }
    ASSERT_EQ(angry.size(), 3u);
    EXPECT_LE(angry[0], 5);
    EXPECT_EQ(angry[1] - angry[0], 501);
    EXPECT_EQ(angry[2] - angry[1], 501);
    std::vector<int> expected;
    for (int a : angry)
        for (int at : {31, 33, 35, 37, 39})
            expected.push_back(a - 5 + at);
    EXPECT_EQ(shots, expected);
    EXPECT_EQ(Played(sndAlrauneAttack), shots.size());
}

TEST_F(Tomato, AShotsSpeedsComeFromItsDrawsInOrder) {
    CInstance* t = Open(kTomatoX - 100);
    ASSERT_NE(t, nullptr);
    ASSERT_GT(StepUntilShows(t, sTomatoAngry), 0);
    h.Step(25);
    ASSERT_EQ(Count(oPolenEnemy), 0u);
    h.QueueRandom({2.5, 0.4, 0.1});
    h.Step();
    ASSERT_EQ(Count(oPolenEnemy), 1u);
    CInstance* shot = One(oPolenEnemy);
    EXPECT_DOUBLE_EQ(y_vel(shot).Real(), -5.5);
    EXPECT_NEAR(x_vel(shot).Real(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(x(shot).Real(), kTomatoX - 22);
}

// Hits count within 100 steps of the one before; the third staggers it.
TEST_F(Tomato, OnlyAThirdBlowWithinAHundredStepsStaggersIt) {
    for (const auto& [gap, staggers] :
         {std::pair{30, true}, std::pair{99, true}, std::pair{120, false}}) {
        SCOPED_TRACE(gap);
        Restart();
        CInstance* t = Open();
        ASSERT_NE(t, nullptr);
        ASSERT_GT(StepUntilShows(t, sTomato), 0);
        Strike(t);
        h.Step(gap);
        Strike(t);
        h.Step(gap);
        EXPECT_DOUBLE_EQ(hurt(t).Real(), 0);
        Strike(t);
        EXPECT_EQ(hurt(t).Real() > 0, staggers);
        h.Step();
        EXPECT_EQ(sprite_index(t).Real() == sTomatoHurt, staggers);
        EXPECT_DOUBLE_EQ(hp(t).Real(), 20);
    }
}

TEST_F(Tomato, StaggeredBeforeRisingItSkipsTheRise) {
    CInstance* t = Open();
    ASSERT_NE(t, nullptr);
    h.Step(10);
    Stagger(t);
    bool rose = false;
    for (int frame = 0; frame < 200; ++frame) {
        h.Step();
        rose = rose || (sprite_index(t).Real() == sTomatoAppear);
        EXPECT_DOUBLE_EQ(mask_index(t).Real(), sTomatoMask2);
    }
    EXPECT_FALSE(rose);
    EXPECT_DOUBLE_EQ(flag(t).Real(), 1);
    EXPECT_GT(Count(oPolenEnemy), 0u) << "the cycle runs without the rise";
}

TEST_F(Tomato, AStaggerCutsTheVolleyShort) {
    CInstance* t = Open();
    ASSERT_NE(t, nullptr);
    ASSERT_GT(StepUntilShows(t, sTomatoAngry), 0);
    h.Step(27); // steps 31 and 33: two shots
    ASSERT_EQ(Count(oPolenEnemy), 1u);
    h.Step(2);
    ASSERT_EQ(Count(oPolenEnemy), 2u);
    Stagger(t);
    // Hit-stop and hurt: 15 + 60 steps, then 30 more of the new cycle before its first shot.
    h.Step(100);
    EXPECT_EQ(Count(oPolenEnemy), 2u);
    EXPECT_DOUBLE_EQ(sprite_index(t).Real(), sTomatoAngry);
    ASSERT_GT(StepUntil([&] { return Count(oPolenEnemy) > 2; }, 20), 0);
}

TEST_F(Tomato, ItsDeathPlaysItsSound) {
    CInstance* t = Open();
    ASSERT_NE(t, nullptr);
    h.Step(5);
    EXPECT_EQ(Played(sndAlrauneDeath), 0u);
    Strike(t, 23);
    h.Step(2);
    EXPECT_EQ(Count(oTomato), 0u);
    EXPECT_EQ(Played(sndAlrauneDeath), 1u);
}

} // namespace
