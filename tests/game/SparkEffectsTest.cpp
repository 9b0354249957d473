// The orb sparks of a hit and the barrier's dust: their random throws in the order they are
// drawn, how they slow down and fade, when they go, and their additive draws.
#include "EffectGame.h"

#include <algorithm>
#include <cmath>

using namespace vtl;

namespace {

const Var dir("dir"), life("life"), step("step"), angleSpeed("angleSpeed"),
    image_blend("image_blend");

using SparkEffects = EffectGame;

// Slack for comparing an alpha with 0: an orb's alpha counts as below 0 only under -1e-10, and the
// dust's counts as used up from 1e-10 down.
constexpr double kEpsilon = 1e-10;

// image_alpha after each fading step from `start` by `fade`, as the runner keeps it.
std::vector<double> Fading(double start, double fade, int32_t steps) {
    std::vector<double> alphas;
    float alpha = static_cast<float>(start);
    for (int32_t i = 0; i < steps; ++i) {
        // Each result is narrowed to float before the next subtraction, so rounding carries over:
        // five times 0.1 off 0.5 ends at about 1.6e-8, not 0. The tests can therefore compare
        // these values exactly.
        alpha = static_cast<float>(static_cast<double>(alpha) - fade);
        alphas.push_back(alpha);
    }
    return alphas;
}

TEST_F(SparkEffects, AnOrbBurstThrowsSixSparksToTheSideOfTheHit) {
    // Both bursts are made inside a step, so after the first h.Step the orbs exist but have not
    // yet run a step of their own.
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        Call(vtl_Script_createOrbsEffect, self, other, -1, 100, 90);
        Call(vtl_Script_createOrbsEffect, self, other, 1, 300, 90);
    });
    ASSERT_TRUE(Start());
    h.SetSeed(11);
    h.Step();
    const std::vector<CInstance*> orbs = Of(oFxHit2);
    ASSERT_EQ(orbs.size(), 12u);
    for (CInstance* orb : orbs) {
        // As created: where the hit was, half alpha, still, a random size and tilt.
        const double side = x(orb).Real() < 200 ? -1 : 1;
        EXPECT_DOUBLE_EQ(dir(orb).Real(), side);
        EXPECT_DOUBLE_EQ(x(orb).Real(), side < 0 ? 100 : 300);
        EXPECT_DOUBLE_EQ(y(orb).Real(), 90);
        EXPECT_DOUBLE_EQ(step(orb).Real(), 0);
        EXPECT_DOUBLE_EQ(angleSpeed(orb).Real(), 0);
        EXPECT_DOUBLE_EQ(image_alpha(orb).Real(), 0.5);
        EXPECT_DOUBLE_EQ(image_speed(orb).Real(), 0);
        EXPECT_DOUBLE_EQ(hspeed(orb).Real(), 0);
        // The ranges match a base plus a draw that can be 0 but does not reach its upper end: 10
        // plus less than 5 for the life, 0.3 plus less than 0.7 for the scale.
        EXPECT_GE(life(orb).Real(), 10);
        EXPECT_LT(life(orb).Real(), 15);
        EXPECT_GE(image_angle(orb).Real(), 0);
        EXPECT_LT(image_angle(orb).Real(), 20);
        EXPECT_GE(image_xscale(orb).Real(), 0.3);
        EXPECT_LT(image_xscale(orb).Real(), 1);
        EXPECT_DOUBLE_EQ(image_yscale(orb).Real(), image_xscale(orb).Real());
    }
    h.Step();
    std::vector<double> vertical;
    for (CInstance* orb : orbs) {
        const double side = dir(orb).Real(), thrown = hspeed(orb).Real();
        if (side < 0) {
            // The throw is 2.5 plus a draw below 2.5, times the side, so -2.5 can be reached here
            // and 2.5 on the right, but 5 cannot on either side.
            EXPECT_GT(thrown, -5);
            EXPECT_LE(thrown, -2.5);
        } else {
            EXPECT_GE(thrown, 2.5);
            EXPECT_LT(thrown, 5);
        }
        EXPECT_GT(vspeed(orb).Real(), -4);
        EXPECT_LT(vspeed(orb).Real(), 4);
        vertical.push_back(vspeed(orb).Real());
    }
    std::sort(vertical.begin(), vertical.end());
    // Sorting puts equal speeds side by side, so std::unique returning the end proves that the
    // twelve orbs all drew different values.
    EXPECT_EQ(std::unique(vertical.begin(), vertical.end()), vertical.end());
}

TEST_F(SparkEffects, AnOrbSlowsDownFadesAfterItsLifeAndGoesOnceItsAlphaIsBelowZero) {
    double orb = -1;
    // The lambda runs within the h.Step below and leaves the new id in orb. dir is set after the
    // creation, in time for the orb's first step, which throws it to that side.
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // life 12, tilt 10, scale 0.65.
        h.QueueRandom({2, 10, 0.35});
        const Value made = instance_create(self, other, 100, 90, oFxHit2);
        dir(made) = -1;
        orb = made.Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* spark = h.Find(static_cast<int32_t>(orb));
    ASSERT_NE(spark, nullptr);
    EXPECT_DOUBLE_EQ(life(spark).Real(), 12);
    EXPECT_DOUBLE_EQ(image_angle(spark).Real(), 10);
    EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(spark).Real()), 0.65f);
    // Its first step throws it: (1.5 + 2.5) to the left, and 3 - 1 down (first draw minus
    // second).
    h.QueueRandom({1.5, 3, 1});
    h.Step();
    EXPECT_DOUBLE_EQ(hspeed(spark).Real(), -4);
    EXPECT_DOUBLE_EQ(vspeed(spark).Real(), 2);
    EXPECT_DOUBLE_EQ(x(spark).Real(), 96);
    EXPECT_DOUBLE_EQ(y(spark).Real(), 92);
    // Then both speeds lose 0.25 a step down to 0, and the position follows them.
    double px = 96, py = 92;
    // Step 1 was the throw, so s - 1 slowdowns have happened by step s. Step 2 has -4 + 0.25 =
    // -3.75 and x = 96 - 3.75 = 92.25; the fall reaches 0 at step 9, while the sideways speed is
    // still -1.25 at step 12.
    for (int32_t s = 2; s <= 12; ++s) {
        h.Step();
        const double hs = std::min(-4 + 0.25 * (s - 1), 0.0),
                     vs = std::max(2 - 0.25 * (s - 1), 0.0);
        px += hs;
        py += vs;
        EXPECT_DOUBLE_EQ(hspeed(spark).Real(), hs) << "step " << s;
        EXPECT_DOUBLE_EQ(vspeed(spark).Real(), vs) << "step " << s;
        EXPECT_DOUBLE_EQ(x(spark).Real(), px) << "step " << s;
        EXPECT_DOUBLE_EQ(y(spark).Real(), py) << "step " << s;
        EXPECT_DOUBLE_EQ(image_alpha(spark).Real(), 0.5) << "step " << s;
    }
    // From step 13 it fades by 0.1; it goes in the step its alpha is below 0.
    const std::vector<double> alphas = Fading(0.5, 0.1, 6);
    size_t fading = 0;
    while (fading < alphas.size() && alphas[fading] - 0 >= -kEpsilon)
        ++fading;
    ASSERT_EQ(fading, 5u);
    EXPECT_NEAR(alphas[4], 0, 1e-7);
    for (size_t k = 0; k < fading; ++k) {
        h.Step();
        ASSERT_TRUE(Exists(orb)) << "fading step " << k + 1;
        EXPECT_DOUBLE_EQ(image_alpha(spark).Real(), alphas[k]);
    }
    // The last of these was drawn, unseen, after its fading step.
    const std::vector<DrawCall> draws = SpritesOf(orb);
    // Two sprites a frame, over the creation frame, 12 steps at full strength and 5 of fading: 2 *
    // 18 = 36.
    ASSERT_EQ(draws.size(), 2u * (12 + fading + 1));
    EXPECT_DOUBLE_EQ(draws.back().args[8], alphas[4]);
    h.Step();
    EXPECT_FALSE(Exists(orb));
    EXPECT_EQ(SpritesOf(orb).size(), draws.size());
}

TEST_F(SparkEffects, AnOrbIsAddedTwiceWithInterpolationAndPutsBothBack) {
    double orb = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value made = instance_create(self, other, 100.5, 90.25, oFxHit2);
        dir(made) = 1;
        image_blend(made) = 65280;
        orb = made.Real();
    });
    ASSERT_TRUE(Start());
    // Frame 1 creates the orb, frame 2 throws it and frame 3 is the one examined, so the position,
    // scale and angle read afterwards are those it was drawn with.
    h.Step(3);
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
    std::vector<DrawCall> calls;
    for (const DrawCall& call : DrawCalls())
        if (call.self == orb && call.frame == 3) calls.push_back(call);
    ASSERT_EQ(calls.size(), 6u);
    const std::vector<DrawCall::Kind> kinds = {calls[0].kind, calls[1].kind, calls[2].kind,
                                               calls[3].kind, calls[4].kind, calls[5].kind};
    using K = DrawCall::Kind;
    // The settings nest: interpolation goes on first and off last, with the blend change inside
    // it, so both sprites are drawn under both.
    EXPECT_EQ(kinds, (std::vector<K>{K::Interpolation, K::Blend, K::Sprite, K::Sprite, K::Blend,
                                     K::Interpolation}));
    EXPECT_EQ(calls[0].args, std::vector<double>{1});
    EXPECT_EQ(calls[1].args, std::vector<double>{1});
    EXPECT_EQ(calls[4].args, std::vector<double>{0});
    EXPECT_EQ(calls[5].args, std::vector<double>{0});
    CInstance* spark = h.Find(static_cast<int32_t>(orb));
    ASSERT_NE(spark, nullptr);
    for (const DrawCall& pass : {calls[2], calls[3]}) {
        EXPECT_EQ(pass.blend, 1);
        EXPECT_TRUE(pass.interpolation);
        EXPECT_EQ(pass.args,
                  (std::vector<double>{sFxHit2, -1, x(spark).Real(), y(spark).Real(),
                                       image_xscale(spark).Real(), image_yscale(spark).Real(),
                                       image_angle(spark).Real(), 65280, 0.5}));
    }
}

TEST_F(SparkEffects, BarrierDustDriftsSlowsAndFadesOutInItsEightyFirstStep) {
    const double speeds[] = {0.5, 1.0, 1.49};
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (double speed : speeds) {
            const Value dust = instance_create(self, other, 100, 100, oHellBarrierFx);
            hspeed(dust) = speed;
            made.push_back(dust.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    // The step in which the stored alpha first is at most 0.
    const std::vector<double> alphas = Fading(0.8, 0.01, 100);
    int32_t last = 0;
    // 80 steps of 0.01 would take 0.8 to exactly 0, but rounding leaves the 80th value above the
    // slack, so the loop stops at index 80, the 81st step. The 100 values reach well below 0,
    // which ends the loop without a bounds check.
    while (alphas[static_cast<size_t>(last)] - 0 > kEpsilon)
        ++last;
    ASSERT_EQ(last + 1, 81);
    std::vector<double> previousX(made.size(), 100);
    for (int32_t s = 1; s <= last; ++s) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE("speed " + std::to_string(speeds[i]) + ", step " + std::to_string(s));
            CInstance* dust = h.Find(static_cast<int32_t>(made[i]));
            ASSERT_NE(dust, nullptr);
            EXPECT_DOUBLE_EQ(image_alpha(dust).Real(), alphas[static_cast<size_t>(s - 1)]);
            EXPECT_DOUBLE_EQ(y(dust).Real(), 100);
            EXPECT_GE(x(dust).Real(), previousX[i]);
            previousX[i] = x(dust).Real();
            const double hs = hspeed(dust).Real();
            // The speed loses 0.02 a step and stops at 0: 0.5 is used up at step 25, 1.0 at step
            // 50 and 1.49 between steps 74 and 75, hence the exact 0 from step 75 on.
            EXPECT_NEAR(hs, std::max(speeds[i] - 0.02 * s, 0.0), 1e-5);
            if (s >= 75) {
                EXPECT_EQ(hs, 0);
            }
        }
    }
    h.Step();
    for (double dust : made)
        EXPECT_FALSE(Exists(dust));
    // Drawn in its creation frame and after each of its first 80 steps: frame 0, white,
    // unscaled, added twice, the blend mode normal again afterwards.
    for (double dust : made) {
        const std::vector<DrawCall> draws = SpritesOf(dust);
        ASSERT_EQ(draws.size(), 2u * 81u);
        // Two draws a frame with the creation frame first: index 81 is the second pass of step 40,
        // whose alpha is alphas[39].
        const DrawCall& pass = draws[2 * 40 + 1];
        EXPECT_EQ(pass.blend, 1);
        EXPECT_EQ(pass.args[0], sHellBarrierFx);
        EXPECT_EQ(std::vector<double>(pass.args.begin() + 1, pass.args.end()),
                  (std::vector<double>{0, pass.args[2], 100, 1, 1, 0, 16777215, alphas[39]}));
    }
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
