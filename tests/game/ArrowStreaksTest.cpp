// The arrow streaks: the colour each takes from its arrow in its first step (and keeps), how it
// slides away from the arrow while it shrinks and fades, how much sooner it goes once the arrow
// is gone, and its draw.
#include "BareObjects.h"
#include "EffectGame.h"
#include "StoredReals.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var father("father"), spd("spd"), step("step");

constexpr double kWhite = 16777215;
constexpr double kPi = 3.14159265358979323846;

class ArrowStreaks : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        MakeBare(game, oPlayerProjectile); // an arrow that stands where it is put
    }
    // An arrow at (ax, ay) of the sprite and speed, and a streak released by it at (sx, sy),
    // scattered by `up` and `down`; returns {arrow, streak}.
    std::pair<double, double> Release(CInstance* self, CInstance* other, int32_t sprite,
                                      double speed, double ax, double ay, double sx, double sy,
                                      double up, double down) {
        const Value arrow = instance_create(self, other, ax, ay, oPlayerProjectile);
        sprite_index(arrow) = sprite;
        spd(arrow) = speed;
        h.QueueRandom({up, down});
        const Value streak = instance_create(self, other, sx, sy, arrowfx);
        father(streak) = arrow;
        return {arrow.Real(), streak.Real()};
    }
};

// While its arrow exists a streak fades from 0.75 by a tenth a step and goes in its eighth
// step, narrowing by a tenth a step; each step it points at the place 16 pixels above the
// arrow's origin and the motion then carries it 7 pixels directly away from there.
TEST_F(ArrowStreaks, AStreakTakesItsColourOnceAndSlidesAwayFromItsArrowForEightSteps) {
    struct Case {
        int32_t sprite;
        double speed;
        int32_t colour;
    };
    const Case cases[] = {
        {sSealProjectile, 16, sArrowEffectGolden}, // 16 is fast
        {sSealProjectile, 15.9, sArrowEffectSilver},
        {sBigArrow, 20, sArrowEffectRed},
    };
    std::vector<std::pair<double, double>> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const double ax = 200 + 100 * static_cast<double>(i);
            made.push_back(Release(self, other, cases[i].sprite, cases[i].speed, ax, 300, ax - 40,
                                   250, 1.5, 3.25));
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (const auto& [arrow, streak] : made) {
        CInstance* fx = h.Find(static_cast<int32_t>(streak));
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(y(fx).Real(), 250 - 1.5 + 3.25);
        EXPECT_EQ(image_alpha(fx).Real(), 0.75);
        EXPECT_EQ(image_yscale(fx).Real(), stored::Real(0.3));
        EXPECT_EQ(sprite_index(fx).Real(), sArrowEffectSilver);
        EXPECT_EQ(step(fx).Real(), 0);
    }
    const int32_t life = stored::StepBelowZero(0.75, -0.1, false);
    ASSERT_EQ(life, 8);
    double alpha = 0.75, width = 1;
    for (int32_t n = 1; n <= life; ++n) {
        std::vector<std::pair<double, double>> before;
        for (const auto& [arrow, streak] : made) {
            CInstance* fx = h.Find(static_cast<int32_t>(streak));
            ASSERT_NE(fx, nullptr) << "step " << n;
            before.push_back({x(fx).Real(), y(fx).Real()});
        }
        // From the second step on, the arrows change; the streaks keep their colour.
        for (const auto& [arrow, streak] : made) {
            CInstance* shot = h.Find(static_cast<int32_t>(arrow));
            if (n == 2) {
                sprite_index(shot) = sBigArrow;
                spd(shot) = 1;
            }
            x(shot) = x(shot).Real() + 3; // the arrow flies on
        }
        h.Step();
        alpha = stored::Add(alpha, -0.1);
        width = stored::Add(width, -0.1);
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE("case " + std::to_string(i) + ", step " + std::to_string(n));
            CInstance* fx = h.Find(static_cast<int32_t>(made[i].second));
            if (n == life) {
                EXPECT_EQ(fx, nullptr);
                continue;
            }
            ASSERT_NE(fx, nullptr);
            CInstance* shot = h.Find(static_cast<int32_t>(made[i].first));
            EXPECT_EQ(sprite_index(fx).Real(), cases[i].colour);
            EXPECT_EQ(image_alpha(fx).Real(), alpha);
            EXPECT_EQ(image_xscale(fx).Real(), width);
            const double tx = x(shot).Real(), ty = y(shot).Real() - 16;
            const double pointing = std::fmod(
                std::atan2(-(ty - before[i].second), tx - before[i].first) * 180 / kPi + 360, 360);
            EXPECT_NEAR(image_angle(fx).Real(), pointing, 1e-3);
            const double away = std::hypot(x(fx).Real() - tx, y(fx).Real() - ty) -
                                std::hypot(before[i].first - tx, before[i].second - ty);
            EXPECT_NEAR(away, 7, 1e-3);
        }
    }
}

// A streak whose arrow is gone before its first step keeps the silver default, does not move
// and fades by a half a step: it goes in its second step.
TEST_F(ArrowStreaks, AStreakWhoseArrowIsGoneStaysSilverAndStillAndGoesInItsSecondStep) {
    double streak = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const auto [arrow, fx] = Release(self, other, sBigArrow, 20, 200, 100, 200, 84, 0, 0);
        streak = fx;
        for (With w(self, other, Value(arrow)); w.Next();)
            instance_destroy(self, other);
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    CInstance* fx = h.Find(static_cast<int32_t>(streak));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(sprite_index(fx).Real(), sArrowEffectSilver);
    EXPECT_EQ(x(fx).Real(), 200);
    EXPECT_EQ(y(fx).Real(), 84);
    EXPECT_EQ(image_alpha(fx).Real(), 0.25);
    EXPECT_EQ(image_xscale(fx).Real(), stored::Real(0.9));
    h.Step();
    EXPECT_FALSE(Exists(streak));
}

// Drawn with smooth filtering and added to what lies behind, 16 pixels below its position (at
// the arrow's height), white, at its own frame, scales, angle and alpha; both switched back
// after.
TEST_F(ArrowStreaks, AStreakIsDrawnSmoothAndAddedAtTheArrowsHeight) {
    double streak = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        streak = Release(self, other, sSealProjectile, 18, 150, 120, 100, 104, 0, 0).second;
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    CInstance* fx = h.Find(static_cast<int32_t>(streak));
    ASSERT_NE(fx, nullptr);
    const std::vector<DrawCall> calls = CallsIn(streak, 2);
    using K = DrawCall::Kind;
    ASSERT_EQ(calls.size(), 5u);
    const K kinds[] = {K::Interpolation, K::Blend, K::Sprite, K::Blend, K::Interpolation};
    const double values[] = {1, 1, 0, 0, 0};
    for (size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].kind, kinds[k]) << k;
        if (kinds[k] != K::Sprite) {
            EXPECT_EQ(calls[k].args, std::vector<double>{values[k]}) << k;
        }
    }
    EXPECT_EQ(calls[2].blend, 1);
    EXPECT_TRUE(calls[2].interpolation);
    EXPECT_EQ(
        calls[2].args,
        (std::vector<double>{sArrowEffectGolden, image_index(fx).Real(), x(fx).Real(),
                             y(fx).Real() + 16, image_xscale(fx).Real(), image_yscale(fx).Real(),
                             image_angle(fx).Real(), kWhite, image_alpha(fx).Real()}));
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
