// The pollen shot: its slow sinking, the burst on the ground or against a wall into sparkles
// and two or seven poison clouds, the single blow that ends it without clouds, and the wobble
// and fall cap that pause while it is frozen or hurt.
#include "CritterRoom.h"

#include <cmath>
#include <numbers>

using namespace vtl;

namespace {

const Var step("step"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    speed_gravity("speed_gravity");

class PollenShot : public CritterRoom {
  protected:
    // A shot placed at (px, py) over the floor (the player far off), with the given speeds once the
    // game runs.
    CInstance* Open(int32_t px, int32_t py, double xv, double yv) {
        Floor();
        Place(oPolenEnemy, px, py);
        Place(oPlayer, 600, 400); // out of the way
        if (!StartAt()) return nullptr;
        CInstance* shot = One(oPolenEnemy);
        x_vel(shot) = xv;
        y_vel(shot) = yv;
        return shot;
    }
    // Steps, rolling `roll` first each step, until the shot is gone; the place it burst at.
    std::pair<double, double> RunToBurst(CInstance* shot, double roll, int limit = 400) {
        double bx = 0, by = 0;
        for (int i = 0; i < limit && Count(oPolenEnemy) > 0; ++i) {
            bx = x(shot).Real();
            by = y(shot).Real();
            h.QueueRandom({roll});
            h.Step();
        }
        return {bx, by};
    }
};

TEST_F(PollenShot, ItRisesThenSinksNoFasterThanAQuarterPixelAStep) {
    CInstance* shot = Open(300, 100, 0, -6);
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(hp(shot).Real(), 1);
    EXPECT_DOUBLE_EQ(dmg(shot).Real(), 5);
    EXPECT_DOUBLE_EQ(speed_gravity(shot).Real(), 0.1);
    // It moves by whole pixels, keeping the fractions: the descent is measured over the whole
    // sinking stretch.
    double top = y(shot).Real();
    int sinkingFrom = -1;
    for (int i = 0; i < 200; ++i) {
        const double before = y(shot).Real();
        h.Step();
        ASSERT_EQ(Count(oPolenEnemy), 1u);
        if (y(shot).Real() < top) top = y(shot).Real();
        if (sinkingFrom < 0 && y(shot).Real() > before) sinkingFrom = i;
    }
    EXPECT_LT(top, 100 - 50) << "it rose well up first";
    ASSERT_GT(sinkingFrom, 0);
    const double sunk = y(shot).Real() - top;
    EXPECT_GT(sunk, 0.2 * (200 - sinkingFrom) - 2);
    EXPECT_LE(sunk, 0.25 * (200 - sinkingFrom) + 1);
}

// ceil(random(3)) of 1 adds five clouds to the two.
TEST_F(PollenShot, OnTheGroundItBurstsIntoSparklesAndClouds) {
    for (const auto& [roll, clouds] :
         {std::pair{1.0, 7u}, std::pair{0.2, 7u}, std::pair{1.5, 2u}, std::pair{3.0, 2u}}) {
        SCOPED_TRACE(roll);
        Restart();
        CInstance* shot = Open(300, 170, 0, 0.25);
        ASSERT_NE(shot, nullptr);
        const auto [bx, by] = RunToBurst(shot, roll);
        ASSERT_EQ(Count(oPolenEnemy), 0u);
        EXPECT_EQ(Count(oEnemyPoison), clouds);
        ASSERT_EQ(Count(oBellFx), 3u);
        for (CInstance* fx : Of(oBellFx)) {
            EXPECT_DOUBLE_EQ(x(fx).Real(), bx);
            EXPECT_DOUBLE_EQ(y(fx).Real(), by + 8);
        }
        for (CInstance* cloud : Of(oEnemyPoison)) {
            EXPECT_DOUBLE_EQ(x(cloud).Real(), bx);
            EXPECT_DOUBLE_EQ(y(cloud).Real(), by);
        }
        EXPECT_LE(by + 16, 200 + 1e-9) << "on the floor, not in it";
        EXPECT_EQ(Count(oMoney), 0u);
    }
}

TEST_F(PollenShot, AgainstAWallItBurstsToo) {
    for (int32_t row = 0; row < 10; ++row)
        Solid(340, 40 + 16 * row);
    CInstance* shot = Open(300, 100, 2, -1);
    ASSERT_NE(shot, nullptr);
    const auto [bx, by] = RunToBurst(shot, 2);
    ASSERT_EQ(Count(oPolenEnemy), 0u);
    EXPECT_EQ(Count(oBellFx), 3u);
    EXPECT_EQ(Count(oEnemyPoison), 2u);
    EXPECT_LT(by + 16, 200) << "in the air, not on the floor";
    EXPECT_LE(bx + 16, 340 + 1e-9);
}

TEST_F(PollenShot, OneBlowEndsItWithAtMostOneCoinAndNoClouds) {
    CInstance* shot = Open(300, 60, 0, -2);
    ASSERT_NE(shot, nullptr);
    h.Step(3);
    Strike(shot);
    h.Step(2);
    EXPECT_EQ(Count(oPolenEnemy), 0u);
    EXPECT_EQ(Count(oEnemyPoison), 0u);
    EXPECT_EQ(Count(oBellFx), 0u);
    EXPECT_LE(Count(oMoney), 1u);
}

TEST_F(PollenShot, ItWobblesOnlyWhileNeitherFrozenNorHurt) {
    CInstance* shot = Open(300, 60, 0, 0);
    ASSERT_NE(shot, nullptr);
    h.Step(20);
    const double phase = step(shot).Real();
    EXPECT_NEAR(phase, 2, 1e-9);
    // The scales are kept in single precision.
    EXPECT_NEAR(image_xscale(shot).Real(), 1.25 + 0.15 * std::sin(0.5 * phase), 1e-6);
    EXPECT_NEAR(image_yscale(shot).Real(), 1.25 + 0.35 * std::sin(0.5 * phase + std::numbers::pi),
                1e-6);
    struct Case {
        double freeze, hurt;
        bool moves;
    };
    for (const Case& c : {Case{8, 0, false}, Case{0, 30, true}}) {
        SCOPED_TRACE(c.freeze);
        freeze(shot) = c.freeze;
        hurt(shot) = c.hurt;
        y_vel(shot) = 1; // no cap while the wobble pauses
        const double sx = image_xscale(shot).Real(), sy = image_yscale(shot).Real();
        const double before = y(shot).Real(), t = step(shot).Real();
        h.Step();
        EXPECT_DOUBLE_EQ(step(shot).Real(), t);
        EXPECT_DOUBLE_EQ(image_xscale(shot).Real(), sx);
        EXPECT_DOUBLE_EQ(image_yscale(shot).Real(), sy);
        EXPECT_EQ(y(shot).Real() > before + 0.5, c.moves);
        freeze(shot) = 0;
        hurt(shot) = 0;
    }
}

} // namespace
