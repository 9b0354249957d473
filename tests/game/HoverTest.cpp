// The flying enemies' hover steering, on a probe that follows a fixed point.
#include "objects/hover.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <vector>

namespace {

using namespace vtl;

const Var x("x"), y("y"), speedx("speedx"), speedy("speedy"), hoverdist("hoverdist"),
    momenty("momenty"), maxspeedy("maxspeedy");

class Hover : public KitGame {
  protected:
    // A probe at (100, 200) hovering toward (xx, yy) with no jitter; each step's position is
    // kept.
    void Fly(const HoverConstants& constants, double xx, double yy, int steps) {
        const int32_t probe = AddObject(
            "oHoverProbe", [constants](CInstance* self, CInstance*) { SetHover(self, constants); },
            [this, xx, yy](CInstance* self, CInstance*) {
                HoverToward(self, xx, yy, 0);
                track.push_back({x(self).Get().Real(), y(self).Get().Real(),
                                 speedx(self).Get().Real(), speedy(self).Get().Real()});
            });
        Place(probe, 100, 200);
        ASSERT_TRUE(Boot());
        h.Step(steps);
    }
    struct At {
        double x, y, speedx, speedy;
    };
    std::vector<At> track;
};

TEST_F(Hover, ConstantsAreTheInstancesOwnAndItStartsStill) {
    const int32_t probe = AddObject("oHoverProbe", [](CInstance* self, CInstance*) {
        SetHover(self, {-16, 0.01, 0.02, 1, 0.2});
    });
    Place(probe, 100, 200);
    ASSERT_TRUE(Boot());
    CInstance* self = h.Instances(probe).at(0);
    EXPECT_EQ(hoverdist(self).Get().Real(), -16);
    EXPECT_EQ(momenty(self).Get().Real(), 0.02);
    EXPECT_EQ(maxspeedy(self).Get().Real(), 0.2);
    EXPECT_EQ(speedx(self).Get().Real(), 0);
    EXPECT_EQ(speedy(self).Get().Real(), 0);
}

// Both speeds build up by their moments and the position moves by the new speed.
TEST_F(Hover, SpeedsBuildUpTowardThePointOnBothAxes) {
    Fly({-8, 0.01, 0.01, 1, 0.2}, 300, 100, 3);
    ASSERT_EQ(track.size(), 3u);
    EXPECT_NEAR(track[0].speedx, 0.01, 1e-9);
    EXPECT_NEAR(track[0].speedy, -0.01, 1e-9);
    EXPECT_NEAR(track[2].speedx, 0.03, 1e-9);
    EXPECT_NEAR(track[2].x, 100.06, 1e-4); // positions are kept in single precision
    EXPECT_NEAR(track[2].y, 199.94, 1e-4);
}

// A moment that would reach the limit is not added: with 0.3 a step under a limit of 1 the
// speed stops at 0.9.
TEST_F(Hover, ASpeedStaysBelowItsLimit) {
    Fly({0, 0.3, 0.3, 1, 1}, 1000, 1000, 10);
    for (const At& at : track) {
        EXPECT_LT(at.speedx, 1);
        EXPECT_LT(at.speedy, 1);
    }
    EXPECT_NEAR(track.back().speedx, 0.9, 1e-9);
}

// No damping: the probe passes its point (110, 190: 8 above the followed point), turns and
// comes back, again and again.
TEST_F(Hover, ItOvershootsAndSwingsAroundThePoint) {
    Fly({-8, 0.05, 0.05, 1, 1}, 110, 198, 400);
    int turnsX = 0, turnsY = 0;
    double highestX = 0, lowestY = 1e9;
    for (size_t i = 1; i < track.size(); ++i) {
        turnsX += (track[i - 1].speedx > 0) != (track[i].speedx > 0) ? 1 : 0;
        turnsY += (track[i - 1].speedy > 0) != (track[i].speedy > 0) ? 1 : 0;
        highestX = std::max(highestX, track[i].x);
        lowestY = std::min(lowestY, track[i].y);
    }
    EXPECT_GE(turnsX, 4);
    EXPECT_GE(turnsY, 4);
    EXPECT_GT(highestX, 115);
    EXPECT_LT(lowestY, 185);
}

} // namespace
