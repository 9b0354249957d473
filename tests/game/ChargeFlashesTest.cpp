// The swelling circles, the growing glow and the blood stain: where they sit, their course
// step by step as the runner keeps it, the step they go in and how they are drawn.
#include "EffectGame.h"
#include "StoredReals.h"

#include <cmath>

using namespace vtl;

namespace {

using ChargeFlashes = EffectGame;

constexpr double kWhite = 16777215;

// The exponential easing from a (t = 0) to b (t = 1) with steepness k.
double Eased(double a, double b, double t, double k) {
    // Dividing by exp(k) - 1 makes the curve meet b exactly at t = 1, so k must not be 0, which
    // would give 0 / 0. With a negative k most of the change comes early.
    return a + (b - a) * (std::exp(k * t) - 1) / (std::exp(k) - 1);
}
// A circle's scale and alpha at `tick` of its thirty.
double CircleScale(double tick) {
    // At tick 2, t is 0.0667 and the eased part (exp(-0.267) - 1) / (exp(-4) - 1) is 0.238, so the
    // scale is 0.5 + 0.5 * 0.238 = 0.619, the first checkpoint in the circles' test.
    return Eased(0.5, 1, tick / 30, -4);
}
double CircleAlpha(double tick) {
    return Eased(1, 0, tick / 30, -2);
}

// The blend change, the sprite and the change back that an added draw makes in one frame.
void ExpectAddedDraw(const std::vector<DrawCall>& calls, size_t at) {
    // `at` is unsigned, so both bounds are checked before its neighbours are read. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_GE(at, 1u);
    ASSERT_LT(at + 1, calls.size());
    EXPECT_EQ(calls[at - 1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[at - 1].args, std::vector<double>{1});
    EXPECT_EQ(calls[at].blend, 1);
    EXPECT_EQ(calls[at + 1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[at + 1].args, std::vector<double>{0});
}

// Every recorded call of one instance, in order.
std::vector<DrawCall> CallsOf(double instance) {
    // Blend changes are kept along with sprites, and in order, so an instance that draws once a
    // frame fills calls 3k to 3k + 2 with its sprite at 3k + 1.
    std::vector<DrawCall> found;
    for (const DrawCall& call : DrawCalls())
        if (call.self == instance) found.push_back(call);
    return found;
}

TEST_F(ChargeFlashes, TheCirclesSwellAndFadeAlongTheirCurvesAndGoWhenTheirAgeReachesThirty) {
    struct Case {
        int32_t object;
        int32_t sprite;
        // Times `removedIn` this gives the full age of thirty: 2 * 15 for the fast circles, 1 * 30
        // for the red one.
        double tick;       // of the curves per step
        int32_t removedIn; // step
        bool ownDraw;      // else drawn by the runner
    };
    const Case cases[] = {
        {chargefx1, sprite87, 2, 15, true},
        {oItemGetCircleFx, sprite87, 2, 15, false},
        {enemy_dead_fx, sprite50, 2, 15, true},
        {oFxRedCircle, sprite50, 1, 30, true},
    };
    // Filled in the order of `cases`, so index i names the same circle in both.
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            made.push_back(instance_create(self, other, 100.5, 60, c.object).Real());
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(object_get_name(cases[i].object).Text());
        CInstance* circle = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(circle, nullptr);
        // Each circle sits 8 pixels right of and below the point it was made at, and the half
        // pixel of 100.5 is kept.
        EXPECT_DOUBLE_EQ(x(circle).Real(), 108.5);
        EXPECT_DOUBLE_EQ(y(circle).Real(), 68);
        EXPECT_DOUBLE_EQ(image_xscale(circle).Real(), 0.5);
        // The creation frame's alpha is off the curve, which would give 1 at tick 0. That is why
        // the drawing check below treats its first frame apart.
        EXPECT_DOUBLE_EQ(image_alpha(circle).Real(), stored::Real(0.9));
    }
    // The values the effects' users see, to three decimals, after the 1st, 5th, 10th and
    // 14th step of a circle that ages two ticks a step.
    const struct {
        double tick, scale, alpha;
    } checkpoints[] = {{2, 0.619, 0.856}, {10, 0.875, 0.437}, {20, 0.974, 0.148},
                       {28, 0.997, 0.022}};
    // 0 stands for a circle not yet seen to be gone, so one that never goes fails the comparison
    // with its `removedIn` after the loop.
    std::vector<int32_t> removedIn(made.size(), 0);
    // One step more than the longest life, so the red circle's end at step 30 falls inside the
    // loop.
    for (int32_t step = 1; step <= 31; ++step) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(object_get_name(c.object).Text()) + ", step " +
                         std::to_string(step));
            // Looked up afresh in each step, because a pointer from an earlier step would not tell
            // that the circle has gone.
            CInstance* circle = h.Find(static_cast<int32_t>(made[i]));
            if (circle == nullptr) {
                if (removedIn[i] == 0) removedIn[i] = step;
                continue;
            }
            const double tick = c.tick * step;
            EXPECT_NEAR(image_xscale(circle).Real(), CircleScale(tick), 1e-6);
            EXPECT_DOUBLE_EQ(image_yscale(circle).Real(), image_xscale(circle).Real());
            EXPECT_NEAR(image_alpha(circle).Real(), CircleAlpha(tick), 1e-6);
            // These fixed numbers do not pass through `Eased`, so a mistake in the helper cannot
            // hide itself. The red circle meets them too, at steps 2, 10, 20 and 28.
            for (const auto& point : checkpoints) {
                if (point.tick != tick) continue;
                EXPECT_NEAR(image_xscale(circle).Real(), point.scale, 5e-4);
                EXPECT_NEAR(image_alpha(circle).Real(), point.alpha, 5e-4);
            }
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(object_get_name(c.object).Text());
        EXPECT_EQ(removedIn[i], c.removedIn);
        const std::vector<DrawCall> sprites = SpritesOf(made[i]);
        if (!c.ownDraw) {
            EXPECT_TRUE(sprites.empty());
            continue;
        }
        // Drawn in its creation frame and after every step but the last, added.
        ASSERT_EQ(sprites.size(), static_cast<size_t>(c.removedIn));
        const std::vector<DrawCall> calls = CallsOf(made[i]);
        ASSERT_EQ(calls.size(), 3 * sprites.size());
        for (size_t k = 0; k < sprites.size(); ++k) {
            ExpectAddedDraw(calls, 3 * k + 1);
            const double tick = c.tick * static_cast<double>(k);
            const std::vector<double>& args = sprites[k].args;
            ASSERT_EQ(args.size(), 9u);
            // After the first frame scale and alpha are taken from the call itself, so the
            // comparison of the whole list pins the other arguments and the equality of both
            // scales. The scale is then held against its curve.
            const double scale = k == 0 ? 0.5 : args[4], alpha = k == 0 ? stored::Real(0.9) : args[8];
            EXPECT_EQ(args, (std::vector<double>{static_cast<double>(c.sprite), 0, 108.5, 68, scale,
                                                 scale, 0, kWhite, alpha}));
            if (k > 0) {
                EXPECT_NEAR(scale, CircleScale(tick), 1e-6);
            }
        }
        // The last frame shows the age before the end (28 for the fast circles).
        EXPECT_NEAR(sprites.back().args[8], CircleAlpha(30 - c.tick), 1e-6);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

TEST_F(ChargeFlashes, TheItemGetCircleIsDrawnByTheRunnerUntilItGoes) {
    double circle = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        circle = instance_create(self, other, 40, 40, oItemGetCircleFx).Real();
    });
    ASSERT_TRUE(Start());
    // The first of these steps makes the circle, so it has aged only 14 steps here; the single
    // step further down is its fifteenth.
    h.Step(15);
    EXPECT_TRUE(Exists(circle));
    EXPECT_TRUE(SpritesOf(circle).empty());
    ASSERT_EQ(drawn.size(), 15u);
    for (size_t draws : drawn)
        EXPECT_GT(draws, 0u);
    h.Step();
    EXPECT_FALSE(Exists(circle));
    // With the circle gone the frame draws nothing at all, so the draws counted before were its
    // own.
    EXPECT_EQ(drawn.back(), 0u);
}

TEST_F(ChargeFlashes, TheGrowingGlowWidensByATenthAndGoesWhenItsAlphaFallsBelowZero) {
    double glow = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        glow = instance_create(self, other, 50, 70.5, chargefx3).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* fx = h.Find(static_cast<int32_t>(glow));
    ASSERT_NE(fx, nullptr);
    EXPECT_DOUBLE_EQ(x(fx).Real(), 58);
    EXPECT_DOUBLE_EQ(y(fx).Real(), 78.5);
    EXPECT_DOUBLE_EQ(image_xscale(fx).Real(), 0);
    EXPECT_DOUBLE_EQ(image_alpha(fx).Real(), 0.75);
    // In exact decimals 0.75 - 15 * 0.05 is 0, which is not below zero. The expected 15 therefore
    // rests on the rounding of the repeated sum.
    const int32_t removedIn = stored::StepBelowZero(0.75, -0.05, false);
    ASSERT_EQ(removedIn, 15);
    double scale = 0, alpha = 0.75;
    for (int32_t step = 1; step < removedIn; ++step) {
        h.Step();
        ASSERT_TRUE(Exists(glow)) << "step " << step;
        // Summed step by step, as 0.1 * step could round differently and miss the near-exact
        // comparison.
        scale = stored::Add(scale, 0.1);
        alpha = stored::Add(alpha, -0.05);
        EXPECT_DOUBLE_EQ(image_xscale(fx).Real(), scale) << "step " << step;
        EXPECT_DOUBLE_EQ(image_yscale(fx).Real(), scale) << "step " << step;
        EXPECT_DOUBLE_EQ(image_alpha(fx).Real(), alpha) << "step " << step;
    }
    h.Step();
    EXPECT_FALSE(Exists(glow));
    const std::vector<DrawCall> sprites = SpritesOf(glow);
    ASSERT_EQ(sprites.size(), 15u);
    EXPECT_NEAR(sprites.back().args[4], 1.4, 1e-6);
    // `scale` and `alpha` still hold the values of step 14, about 1.4 and 0.05, the last ones
    // drawn.
    EXPECT_EQ(sprites.back().args,
              (std::vector<double>{sprite89, 0, 58, 78.5, scale, scale, 0, kWhite, alpha}));
    const std::vector<DrawCall> calls = CallsOf(glow);
    ASSERT_EQ(calls.size(), 45u);
    for (size_t k = 0; k < 15; ++k)
        ExpectAddedDraw(calls, 3 * k + 1);
}

TEST_F(ChargeFlashes, BloodFadesOutInFiftyOneStepsWhetherItDriftsOrNot) {
    double still = -1, drifting = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        still = instance_create(self, other, 100, 100, oBloodFx).Real();
        const Value stain = instance_create(self, other, 200, 100, oBloodFx);
        hspeed(stain) = -0.1;
        vspeed(stain) = -0.1;
        drifting = stain.Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    // Here fifty steps of 0.02 bring 1 down to about zero but not below it, so the stain lasts one
    // step more.
    const int32_t removedIn = stored::StepBelowZero(1, -0.02, false);
    ASSERT_EQ(removedIn, 51);
    // Made in a step event, the stain has moved once by the end of its creation frame.
    double alpha = 1, moved = stored::Add(200, -0.1);
    for (int32_t step = 1; step < removedIn; ++step) {
        h.Step();
        alpha = stored::Add(alpha, -0.02);
        moved = stored::Add(moved, -0.1);
        CInstance* a = h.Find(static_cast<int32_t>(still));
        CInstance* b = h.Find(static_cast<int32_t>(drifting));
        ASSERT_NE(a, nullptr) << "step " << step;
        ASSERT_NE(b, nullptr) << "step " << step;
        EXPECT_DOUBLE_EQ(image_alpha(a).Real(), alpha) << "step " << step;
        EXPECT_DOUBLE_EQ(image_alpha(b).Real(), alpha) << "step " << step;
        EXPECT_DOUBLE_EQ(image_speed(a).Real(), stored::Real(0.05));
        EXPECT_DOUBLE_EQ(x(a).Real(), 100);
        EXPECT_DOUBLE_EQ(y(a).Real(), 100);
        EXPECT_NEAR(x(b).Real(), moved, 1e-3) << "step " << step;
        // Both speeds are -0.1, so the distance moved in x, 200 - `moved`, is also the distance
        // moved up from 100.
        EXPECT_NEAR(y(b).Real(), 100 - (200 - moved), 1e-3) << "step " << step;
    }
    h.Step();
    EXPECT_FALSE(Exists(still));
    EXPECT_FALSE(Exists(drifting));
    // The stain makes no sprite call of its own, so it is left to the runner to draw.
    EXPECT_TRUE(SpritesOf(still).empty());
    EXPECT_EQ(drawn.back(), 0u);
}

} // namespace
