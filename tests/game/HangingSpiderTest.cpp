// The hanging spider: staying away once its flags are set, waiting at its anchor, waking when
// the player passes below, the elastic drop, the swing from a blow while it hangs in sight,
// the silent drop from a blow while curled up, its one line and the flag its death sets.
#include "CritterRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace vtl;

namespace {

const Var hidden("hidden"), hit_s("hit_s"), angle("angle"), angle_speed("angle_speed"),
    point_x("point_x"), point_y("point_y"), step("step"), step2("step2"),
    bouncetimer("bouncetimer"), mask_index("mask_index");

// Placed at (200, 100): the anchor is at (208, 68) and the thread ends at (208, 108).
constexpr int32_t kPlacedX = 200, kPlacedY = 100;
constexpr double kAnchorX = 208, kAnchorY = 68;

class HangingSpider : public CritterRoom {
  protected:
    // The spider with the player at (px, py), progress flags 13 and 134 as given.
    bool Open(int32_t px, int32_t py, double flag13 = 0, double flag134 = 0) {
        Before("oSpiderFlags", [flag13, flag134](CInstance*, CInstance*) {
            event[13] = flag13;
            event[134] = flag134;
        });
        Place(oSpider, kPlacedX, kPlacedY);
        Place(oPlayer, px, py);
        return StartAt();
    }
    CInstance* Spider() const { return One(oSpider); }
    // Wakes it with the player under it; the spider, dropped to the thread's end.
    CInstance* Dropped() {
        if (!Open(kAnchorX, kAnchorY + 60)) return nullptr;
        h.Step(31);
        return Spider();
    }
};

TEST_F(HangingSpider, EitherFlagKeepsItAway) {
    for (const auto& [f13, f134, stays] :
         {std::tuple{0.0, 0.0, true}, std::tuple{1.0, 0.0, false}, std::tuple{0.0, 1.0, false},
          std::tuple{1.0, 1.0, false}}) {
        SCOPED_TRACE(f13);
        SCOPED_TRACE(f134);
        Restart();
        ASSERT_TRUE(Open(600, 400, f13, f134));
        h.Step();
        EXPECT_EQ(Count(oSpider), stays ? 1u : 0u);
    }
}

TEST_F(HangingSpider, ItWaitsCurledUpAtItsAnchor) {
    ASSERT_TRUE(Open(600, 400));
    CInstance* s = Spider();
    EXPECT_DOUBLE_EQ(hp(s).Real(), 3);
    EXPECT_DOUBLE_EQ(mask_index(s).Real(), spider_mask);
    EXPECT_DOUBLE_EQ(money_max(s).Real(), 1);
    EXPECT_DOUBLE_EQ(steps_hurt(s).Real(), 15);
    h.Step(50);
    EXPECT_DOUBLE_EQ(x(s).Real(), kAnchorX);
    EXPECT_DOUBLE_EQ(y(s).Real(), kAnchorY);
    EXPECT_DOUBLE_EQ(point_x(s).Real(), kAnchorX);
    EXPECT_DOUBLE_EQ(point_y(s).Real(), kAnchorY);
    EXPECT_DOUBLE_EQ(hidden(s).Real(), 1);
    EXPECT_EQ(Played(sndSpider), 0u);
}

// The wake box runs 64 pixels to each side and 128 down from the anchor; the player stand-in
// covers 16 x 16 pixels above its feet.
TEST_F(HangingSpider, OnlyAPlayerBelowItWakesIt) {
    struct Case {
        int32_t px, py;
        bool wakes;
    };
    const Case cases[] = {
        {208, 150, true},       {208 + 60, 190, true},  {208 - 60, 100, true},
        {208 + 90, 150, false}, {208 - 90, 150, false}, {208, 60, false},
        {208, 230, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        SCOPED_TRACE(c.py);
        Restart();
        ASSERT_TRUE(Open(c.px, c.py));
        h.Step(40);
        CInstance* s = Spider();
        EXPECT_EQ(hidden(s).Real(), c.wakes ? 0 : 1);
        EXPECT_EQ(Played(sndSpider), c.wakes ? 1u : 0u);
        EXPECT_DOUBLE_EQ(y(s).Real(), c.wakes ? kAnchorY + 40 : kAnchorY);
    }
}

TEST_F(HangingSpider, ItDropsElasticallyToFortyBelowTheAnchorInThirtySteps) {
    ASSERT_TRUE(Open(kAnchorX, kAnchorY + 60));
    CInstance* s = Spider();
    double lowest = kAnchorY;
    for (int i = 1; i <= 30; ++i) {
        h.Step();
        EXPECT_DOUBLE_EQ(step(s).Real(), i);
        EXPECT_DOUBLE_EQ(x(s).Real(), kAnchorX);
        lowest = std::max(lowest, y(s).Real());
    }
    EXPECT_DOUBLE_EQ(y(s).Real(), kAnchorY + 40);
    EXPECT_GT(lowest, kAnchorY + 40) << "it bounces past the thread's end on the way";
    h.Step(20);
    EXPECT_DOUBLE_EQ(y(s).Real(), kAnchorY + 40);
    EXPECT_DOUBLE_EQ(step(s).Real(), 30);
    EXPECT_EQ(Played(sndSpider), 1u);
}

// A blow while it hangs in sight swings it the way the player faces, with a fresh squash.
TEST_F(HangingSpider, ABlowSwingsItTheWayThePlayerFaces) {
    for (double playerFacing : {1.0, -1.0}) {
        SCOPED_TRACE(playerFacing);
        Restart();
        CInstance* s = Dropped();
        ASSERT_NE(s, nullptr);
        facing(Player()) = playerFacing;
        Strike(s);
        h.Step();
        EXPECT_DOUBLE_EQ(hit_s(s).Real(), 1);
        EXPECT_DOUBLE_EQ(hit(s).Real(), 0);
        EXPECT_DOUBLE_EQ(bouncetimer(s).Real(), 0.025);
        // Placed from the angle before the push, then pushed, pulled back and damped.
        EXPECT_NEAR(x(s).Real(), kAnchorX, 1e-9);
        const double a = playerFacing * -0.1;
        EXPECT_NEAR(angle(s).Real(), a, 1e-12);
        EXPECT_NEAR(angle_speed(s).Real(), (a - 0.2 * std::sin(a) / 40) * 0.99, 1e-9);
        h.Step();
        EXPECT_NEAR(x(s).Real(), kAnchorX + 40 * std::cos(a + std::numbers::pi / 2), 1e-4);
        EXPECT_EQ(x(s).Real() > kAnchorX, playerFacing > 0);
        // The swing dies down: the widest angle of a later stretch is well below an early one's.
        double early = 0, late = 0;
        for (int i = 0; i < 600; ++i) {
            h.Step();
            double& widest = i < 100 ? early : late;
            if (i < 100 || i >= 500) widest = std::max(widest, std::fabs(angle(s).Real()));
        }
        EXPECT_GT(early, 0.5);
        EXPECT_LT(late, early / 4);
        EXPECT_EQ(Played(sndSpider), 1u);
    }
}

TEST_F(HangingSpider, ABlowWhileCurledUpDropsItSilentlyWithoutASwing) {
    ASSERT_TRUE(Open(600, 400));
    CInstance* s = Spider();
    h.Step(5);
    Strike(s);
    h.Step();
    EXPECT_DOUBLE_EQ(hidden(s).Real(), 0);
    EXPECT_DOUBLE_EQ(hit(s).Real(), 0);
    EXPECT_DOUBLE_EQ(hit_s(s).Real(), 0);
    h.Step(30);
    EXPECT_DOUBLE_EQ(y(s).Real(), kAnchorY + 40);
    EXPECT_DOUBLE_EQ(x(s).Real(), kAnchorX);
    EXPECT_DOUBLE_EQ(angle_speed(s).Real(), 0);
    EXPECT_EQ(Played(sndSpider), 0u);
    // The next blow swings it.
    Strike(s);
    h.Step();
    EXPECT_DOUBLE_EQ(hit_s(s).Real(), 1);
}

TEST_F(HangingSpider, ItSaysItsLineOnceAfterAHundredStepsInSight) {
    ASSERT_TRUE(Open(kAnchorX, kAnchorY + 60));
    CInstance* s = Spider();
    int saidAt = -1;
    for (int frame = 1; frame <= 300; ++frame) {
        h.Step();
        for (const LocalBox& line : NewLines()) {
            EXPECT_EQ(saidAt, -1) << "only once";
            saidAt = frame;
            EXPECT_EQ(line.text, "<spider_dia01>");
            EXPECT_DOUBLE_EQ(line.speaker, id(s).Real());
            EXPECT_DOUBLE_EQ(line.timer, 400);
            EXPECT_DOUBLE_EQ(line.diffX, 0);
            EXPECT_DOUBLE_EQ(line.diffY, 16);
        }
    }
    EXPECT_EQ(saidAt, 100); // it woke in the first step
}

TEST_F(HangingSpider, NoLineWhileAnotherBoxShows) {
    OtherBox();
    ASSERT_TRUE(Open(kAnchorX, kAnchorY + 60));
    h.Step(300);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(Count(oDialog), 1u);
}

TEST_F(HangingSpider, ItsDeathSetsFlag13) {
    CInstance* s = Dropped();
    ASSERT_NE(s, nullptr);
    ASSERT_DOUBLE_EQ(event[13].Real(), 0);
    Strike(s, 3);
    h.Step(2);
    EXPECT_EQ(Count(oSpider), 0u);
    EXPECT_DOUBLE_EQ(event[13].Real(), 1);
}

} // namespace
