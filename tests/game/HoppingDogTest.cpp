// The hopping dog: what it notices, the crouch and its two waits, the hop and its harder
// contact, a blow that cancels a pending hop, and that it never walks.
#include "CritterRoom.h"

#include <vector>

using namespace vtl;

namespace {

const Var alert("alert"), alarm("alarm"), image_index("image_index"), mask_index("mask_index"),
    grounded("grounded");

constexpr int32_t kDogX = 300;

class HoppingDog : public CritterRoom {
  protected:
    // A dog facing left on the floor with the player at (px, py).
    CInstance* Open(int32_t px, int32_t py = 200) {
        Floor();
        Place(oEnemyDog, kDogX, 200);
        Place(oPlayer, px, py);
        if (!StartAt()) return nullptr;
        return One(oEnemyDog);
    }
    // Steps, rolling `roll` for every step's first draw, until the dog crouches; the steps.
    int StepUntilCrouch(CInstance* dog, double roll, int limit = 200) {
        for (int frame = 1; frame <= limit; ++frame) {
            h.QueueRandom({roll});
            h.Step();
            if (sprite_index(dog).Real() == sDogPrepare) return frame;
        }
        return -1;
    }
    // Steps until the hop's sound; the steps.
    int StepUntilHop(int limit = 200) {
        const size_t before = Played(sndDog1);
        return StepUntil([&] { return Played(sndDog1) > before; }, limit);
    }
};

TEST_F(HoppingDog, ItStartsWithItsOwnValues) {
    CInstance* dog = Open(600, 100);
    ASSERT_NE(dog, nullptr);
    EXPECT_DOUBLE_EQ(hp(dog).Real(), 4);
    EXPECT_DOUBLE_EQ(dmg(dog).Real(), 5);
    EXPECT_DOUBLE_EQ(money_min(dog).Real(), 5);
    EXPECT_DOUBLE_EQ(money_max(dog).Real(), 6);
    EXPECT_DOUBLE_EQ(steps_hurt(dog).Real(), 60);
    EXPECT_DOUBLE_EQ(knockback_y(dog).Real(), 1.25);
    EXPECT_DOUBLE_EQ(facing(dog).Real(), -1);
    EXPECT_DOUBLE_EQ(sprite_index(dog).Real(), sDog);
    h.Step();
    EXPECT_DOUBLE_EQ(mask_index(dog).Real(), sDogMask);
    EXPECT_DOUBLE_EQ(dmg(dog).Real(), 7);
}

// The sight box reaches 280 pixels ahead (left) and 64 up from the feet.
TEST_F(HoppingDog, ItNoticesThePlayerOnlyInTheBoxAhead) {
    struct Case {
        int32_t px, py;
        bool noticed;
    };
    const Case cases[] = {
        {kDogX - 100, 200, true},  {kDogX - 270, 200, true},  {kDogX + 60, 200, false},
        {kDogX - 300, 200, false}, {kDogX - 100, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px - kDogX);
        SCOPED_TRACE(c.py);
        Restart();
        CInstance* dog = Open(c.px, c.py);
        ASSERT_NE(dog, nullptr);
        h.Step(120);
        EXPECT_EQ(alert(dog).Real(), c.noticed ? 1 : 0);
        EXPECT_EQ(sprite_index(dog).Real() != sDog, c.noticed);
        EXPECT_EQ(Played(sndDog1) > 0, c.noticed);
    }
}

TEST_F(HoppingDog, AnUnseenPlayerIsNoticedOnceTheDogIsStruck) {
    CInstance* dog = Open(kDogX + 60);
    ASSERT_NE(dog, nullptr);
    h.Step(30);
    ASSERT_EQ(alert(dog).Real(), 0);
    Strike(dog);
    h.Step();
    EXPECT_DOUBLE_EQ(alert(dog).Real(), 1);
    // Once the hurt is over it crouches facing the player behind it.
    ASSERT_GT(StepUntilCrouch(dog, 2), 0);
    EXPECT_DOUBLE_EQ(facing(dog).Real(), 1);
}

// A roll of 1 on irandom(4) gives the short wait; any other the long one.
TEST_F(HoppingDog, ItHopsAfter45Or90StepsOfCrouching) {
    for (const auto& [roll, wait] : {std::pair{1.0, 45}, std::pair{0.0, 90}, std::pair{4.0, 90}}) {
        SCOPED_TRACE(roll);
        Restart();
        CInstance* dog = Open(kDogX - 100);
        ASSERT_NE(dog, nullptr);
        ASSERT_GT(StepUntilCrouch(dog, roll), 0);
        EXPECT_DOUBLE_EQ(alarm(dog)[0].Real(), wait);
        EXPECT_DOUBLE_EQ(image_index(dog).Real(), 2);
        EXPECT_EQ(StepUntilHop(), wait);
        EXPECT_DOUBLE_EQ(x_vel(dog).Real(), -3);
        EXPECT_DOUBLE_EQ(sprite_index(dog).Real(), sDogJump);
        EXPECT_DOUBLE_EQ(dmg(dog).Real(), 12);
    }
}

TEST_F(HoppingDog, TheHopSetsItsSpeedsOnlyWithoutHitStopOrHurt) {
    struct Case {
        double freeze, hurt;
        bool hops;
    };
    const Case cases[] = {{0, 0, true}, {4, 0, false}, {0, 20, false}, {2, 20, false}};
    CInstance* dog = Open(600, 100);
    ASSERT_NE(dog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeze);
        SCOPED_TRACE(c.hurt);
        SoundsPlayed().clear();
        x_vel(dog) = 0;
        y_vel(dog) = 0;
        freeze(dog) = c.freeze;
        hurt(dog) = c.hurt;
        facing(dog) = 1;
        vtl_Object_oEnemyDog_Alarm_0(dog, dog);
        EXPECT_DOUBLE_EQ(x_vel(dog).Real(), c.hops ? 3 : 0);
        EXPECT_DOUBLE_EQ(y_vel(dog).Real(), c.hops ? -1.5 : 0);
        EXPECT_EQ(Played(sndDog1), c.hops ? 1u : 0u);
    }
}

// Through a few hops: in the air it shows the jump then the fall pose with contact damage 12;
// it moves only while airborne and crouches again, facing the player, on landing.
TEST_F(HoppingDog, ItMovesOnlyByHopsAndHurtsMoreInTheAir) {
    CInstance* dog = Open(kDogX - 150);
    ASSERT_NE(dog, nullptr);
    ASSERT_GT(StepUntilCrouch(dog, 1), 0);
    std::vector<double> poses;
    int crouches = 1;
    for (int frame = 0; frame < 400; ++frame) {
        const double before = x(dog).Real();
        const double was = sprite_index(dog).Real();
        h.QueueRandom({1});
        h.Step();
        const double pose = sprite_index(dog).Real();
        if (poses.empty() || poses.back() != pose) poses.push_back(pose);
        const bool airborne = pose == sDogJump || pose == sDogFall;
        EXPECT_DOUBLE_EQ(dmg(dog).Real(), airborne ? 12 : 7);
        if (pose == sDogPrepare) {
            EXPECT_DOUBLE_EQ(x(dog).Real(), before) << "it does not walk";
            EXPECT_DOUBLE_EQ(x_vel(dog).Real(), 0);
            if (was != sDogPrepare) {
                ++crouches;
                EXPECT_DOUBLE_EQ(facing(dog).Real(), x(Player()).Real() > x(dog).Real() ? 1 : -1);
            }
        }
    }
    EXPECT_GE(crouches, 3);
    // Crouch, jump, fall, crouch ... and nothing else.
    for (size_t i = 0; i < poses.size(); ++i) {
        const double expected[] = {sDogPrepare, sDogJump, sDogFall};
        EXPECT_DOUBLE_EQ(poses[i], expected[i % 3]) << i;
    }
}

TEST_F(HoppingDog, TheCrouchPlaysFromFrame2AndLoopsFromFrame3) {
    CInstance* dog = Open(kDogX - 100);
    ASSERT_NE(dog, nullptr);
    ASSERT_GT(StepUntilCrouch(dog, 0), 0);
    std::vector<double> frames{image_index(dog).Real()};
    for (int i = 0; i < 80; ++i) {
        h.Step();
        frames.push_back(image_index(dog).Real());
    }
    int wraps = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i], 2);
        EXPECT_LT(frames[i], 11);
        if (frames[i] < frames[i - 1]) {
            ++wraps;
            EXPECT_GE(frames[i], 3) << "loops back to frame 3, not 0";
        }
    }
    EXPECT_GE(wraps, 1);
}

// A blow in mid-crouch: the pending hop never comes; once the hurt is over it crouches again
// with a fresh wait and turned to where the player is now.
TEST_F(HoppingDog, ABlowInMidCrouchCancelsTheHopAndItCrouchesAnew) {
    CInstance* dog = Open(kDogX - 100);
    ASSERT_NE(dog, nullptr);
    ASSERT_GT(StepUntilCrouch(dog, 1), 0);
    h.Step(10);
    Strike(dog);
    x(Player()) = kDogX + 100; // behind it now
    std::vector<double> poses;
    int frame = 0;
    for (; frame < 200; ++frame) {
        h.QueueRandom({0});
        h.Step();
        if (hurt(dog).Real() == 0 && freeze(dog).Real() == 0 &&
            sprite_index(dog).Real() == sDogPrepare)
            break;
        if (freeze(dog).Real() > 0 || hurt(dog).Real() > 0) {
            EXPECT_TRUE(sprite_index(dog).Real() == sDogHit ||
                        sprite_index(dog).Real() == sDogHit2);
        }
    }
    ASSERT_LT(frame, 200);
    EXPECT_GT(frame, 45) << "the hurt outlasts the old wait";
    EXPECT_EQ(Played(sndDog1), 0u) << "the cancelled hop";
    EXPECT_DOUBLE_EQ(alarm(dog)[0].Real(), 90);
    EXPECT_DOUBLE_EQ(facing(dog).Real(), 1);
    EXPECT_EQ(StepUntilHop(), 90);
    EXPECT_DOUBLE_EQ(x_vel(dog).Real(), 3);
}

} // namespace
