// Gravity, landing and bouncing, and the one-way platform test.
#include "ActorGame.h"
#include "SoundRecorder.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), y_vel("y_vel"), y_bounce("y_bounce"), grounded("grounded"),
    sloped("sloped"), underwater("underwater"), speed_gravity("speed_gravity"),
    platform_ignore("platform_ignore");

using Gravity = ActorGame;

TEST_F(Gravity, FallSpeedGrowsToItsLimitInTheAirAndUnderWater) {
    struct Case {
        double underwater, speed_gravity, per_step, limit;
    };
    const Case cases[] = {{0, 0, 0.15, 5.5}, {1, 0, 0.0375, 2.75}, {0, 0.5, 0.075, 5.5}};
    std::vector<CInstance*> actors;
    std::vector<std::vector<double>> seen(std::size(cases));
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            underwater(self) = cases[actors.size()].underwater;
            speed_gravity(self) = cases[actors.size()].speed_gravity;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) {
            Call(vtl_Script_stepGravity, self, other);
            for (size_t i = 0; i < actors.size(); ++i)
                if (actors[i] == self) seen[i].push_back(y_vel(self).Real());
        });
    for (int32_t col = 0; col < 3; ++col) Place(object, 100 + 100 * col, 100);
    ASSERT_TRUE(Boot());
    h.Step(80);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(seen[i].size(), 80u);
        for (size_t k = 0; k < seen[i].size(); ++k)
            ASSERT_NEAR(seen[i][k], std::min(c.per_step * (k + 1), c.limit), 1e-9) << "case " << i << " step " << k;
        EXPECT_DOUBLE_EQ(grounded(actors[i]).Real(), 0);
    }
}

TEST_F(Gravity, RisingSlowsAndFloatingKeepsItsSpeed) {
    struct Case {
        double y_vel, speed_gravity, after;
    };
    // A rise slows by the same amount; speed_gravity 1 cancels gravity; above 1 it lifts;
    // faster than the limit slows to it; gravity alone has no ground.
    const Case cases[] = {{-3, 0, -2.85}, {-1, 1, -1}, {0, 2, -0.15}, {7, 0, 6.85}};
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            y_vel(self) = cases[actors.size()].y_vel;
            speed_gravity(self) = cases[actors.size()].speed_gravity;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepGravitySimple, self, other); });
    Row(oSolid, 0, 640, 100); // under every actor: the simple step does not land
    for (int32_t col = 0; col < 4; ++col) Place(object, 100 + 100 * col, 100);
    ASSERT_TRUE(Boot());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(y_vel(actors[i]).Real(), cases[i].after, 1e-12) << "case " << i;
}

TEST_F(Gravity, LandingBouncesOrStops) {
    struct Case {
        int32_t ground;
        double y_vel, y_bounce;
        double y_vel_after, grounded, sloped;
    };
    const Case cases[] = {
        {oSolid, 4, 0.5, -2, 1, 0},
        {oSolid, 0.3, 0.5, 0, 1, 0},    // 0.15 is below 0.2: it stops
        {oSolid, 0, 0, 0, 1, 0},        // resting
        {oSlopeR, 0, 0, 0, 1, 1},       // resting on a slope
        {oSlopeR, 4, 0.5, -2, 1, 0},    // a rebound from a slope is not sloped
        {oPlatform, 0.3, 0.5, -0.15, 1, 0}, // platforms bounce without the threshold
    };
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            const Case& c = cases[actors.size()];
            y_vel(self) = c.y_vel;
            y_bounce(self) = c.y_bounce;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepGravity, self, other); });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t left = 16 + 96 * static_cast<int32_t>(i);
        // The actor's mask covers left .. left + 15 and ends one row above the ground.
        Place(cases[i].ground, left, 200);
        Place(object, left + 8, 200);
    }
    ASSERT_TRUE(Boot());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(y_vel(actors[i]).Real(), cases[i].y_vel_after, 1e-12);
        EXPECT_DOUBLE_EQ(grounded(actors[i]).Real(), cases[i].grounded);
        EXPECT_DOUBLE_EQ(sloped(actors[i]).Real(), cases[i].sloped);
    }
}

// Money on the ground, driven by a test object: its own events are not those of the test.
class MoneyGravity : public ActorGame {
  protected:
    // Boots a room with one oMoney resting on `ground` at (100, 200); returns the coin.
    CInstance* BootMoney(int32_t ground) {
        AddObject("oDriver", nullptr, [](CInstance* self, CInstance* other) {
            for (With w(self, other, oMoney); w.Next();) Call(vtl_Script_stepGravity, self, other);
        });
        Place(ground, 100, 200);
        Place(oMoney, 108, 200); // sMoney: 16 x 16 standing on the middle of its bottom edge
        // Only the driver moves the coin.
        std::erase_if(game.objects[oMoney].events,
                      [](const qfpack::Event& e) { return e.type == 3; });
        Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
        if (!Boot() || h.Instances(oMoney).size() != 1) return nullptr;
        CInstance* money = h.Instances(oMoney)[0];
        world_gravity(global) = 0.15;
        world_gravity_max(global) = 5.5;
        y_bounce(money) = 0.5;
        y_vel(money) = 0;
        platform_ignore(money) = 0;
        underwater(money) = 0;
        speed_gravity(money) = 0;
        SoundsPlayed().clear();
        return money;
    }
};

TEST_F(MoneyGravity, OnASolidItRingsOnEveryReboundAndNotAtRest) {
    CInstance* money = BootMoney(oSolid);
    ASSERT_NE(money, nullptr);
    std::vector<double> after;
    for (double fall : {4.0, 2.0, 0.3, 0.0, 0.0}) {
        y_vel(money) = fall;
        h.Step();
        after.push_back(y_vel(money).Real());
    }
    EXPECT_EQ(after, (std::vector<double>{-2, -1, 0, 0, 0}));
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndMoneyFloor, sndMoneyFloor}));
}

TEST_F(MoneyGravity, OnAPlatformItRingsOnEveryStep) {
    CInstance* money = BootMoney(oPlatform);
    ASSERT_NE(money, nullptr);
    h.Step(3);
    EXPECT_DOUBLE_EQ(y_vel(money).Real(), 0);
    EXPECT_DOUBLE_EQ(grounded(money).Real(), 1);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>(3, sndMoneyFloor)));
}

TEST_F(Gravity, PlatformsHoldFromAboveUnlessIgnoredOrRising) {
    struct Case {
        int32_t top; // the actor's y: its mask ends at top - 1
        double y_vel, platform_ignore, expected;
    };
    const Case cases[] = {
        {200, 0, 0, 1},  // standing on the platform's top
        {200, 2, 0, 1},
        {200, 0, 3, 0},  // dropping through
        {200, -1, 0, 0}, // rising
        {201, 0, 0, 0},  // inside the platform
        {199, 0, 0, 0},  // a pixel above it
    };
    std::vector<CInstance*> actors;
    std::vector<double> got(std::size(cases), -1);
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            const Case& c = cases[actors.size()];
            y_vel(self) = c.y_vel;
            platform_ignore(self) = c.platform_ignore;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) {
            for (size_t i = 0; i < actors.size(); ++i)
                if (actors[i] == self) got[i] = Call(vtl_Script_platformMeeting, self, other).Real();
        });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t left = 16 + 96 * static_cast<int32_t>(i);
        Place(oPlatform, left, 200);
        Place(object, left + 8, cases[i].top);
    }
    ASSERT_TRUE(Boot());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].expected) << "case " << i;
}

} // namespace
