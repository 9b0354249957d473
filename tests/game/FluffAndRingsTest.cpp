// The fairy's fluff and the item sparkles' rings: the fluff's spin, fall and fade and its
// draw at its own frame, the ring's growth and fade, the step that removes each, and their
// additive draws.
#include "EffectGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var type("type"), gravity("gravity");

constexpr double kWhite = 16777215;

using FluffAndRings = EffectGame;

// A fluff spins 3 degrees a step and falls under gravity 0.1 from the speed its creator gave
// it (none: it simply falls); it fades by 0.005 from 1 and goes in its 201st step. It is
// drawn added at the frame its create drew, unscaled.
TEST_F(FluffAndRings, FluffSpinsFallsFadesAndIsDrawnAtItsOwnFrame) {
    ASSERT_EQ(FirstBelowZero(1, -0.005), 201);
    double thrown = -1, dropped = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // The angle 100, the frame ceil(1.5).
        h.QueueRandom({100, 1.5});
        const Value made = instance_create(self, other, 100, 100, lovefairy_fluff);
        hspeed(made) = 1;
        vspeed(made) = -1;
        thrown = made.Real();
        h.QueueRandom({0, 2.5});
        dropped = instance_create(self, other, 300, 100, lovefairy_fluff).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* first = h.Find(static_cast<int32_t>(thrown));
    CInstance* second = h.Find(static_cast<int32_t>(dropped));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(type(first).Real(), 2);
    EXPECT_EQ(type(second).Real(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(gravity(first).Real()), 0.1f);
    EXPECT_EQ(image_alpha(first).Real(), 1);
    const std::vector<double> alphas = Stored(1, -0.005, 200);
    for (int32_t n = 1; n <= 200; ++n) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(n));
        // Gravity and motion acted in the creation frame too.
        EXPECT_NEAR(vspeed(first).Real(), -1 + 0.1 * (n + 1), 1e-3);
        EXPECT_NEAR(vspeed(second).Real(), 0.1 * (n + 1), 1e-3);
        EXPECT_NEAR(hspeed(first).Real(), 1, 1e-6);
        EXPECT_NEAR(y(second).Real(), 100 + 0.1 * (n + 1) * (n + 2) / 2, 5e-2);
        EXPECT_NEAR(image_angle(first).Real(), 100 + 3 * n, 1e-3);
        EXPECT_DOUBLE_EQ(image_alpha(second).Real(), alphas[static_cast<size_t>(n - 1)]);
    }
    const std::vector<DrawCall> draws = SpritesOf(thrown);
    ASSERT_EQ(draws.size(), 201u);
    EXPECT_EQ(draws.back().blend, 1);
    EXPECT_EQ(draws.back().args,
              (std::vector<double>{sLoveFairyFluff, 2, x(first).Real(), y(first).Real(), 1, 1,
                                   image_angle(first).Real(), kWhite, alphas.back()}));
    h.Step();
    EXPECT_FALSE(Exists(thrown));
    EXPECT_FALSE(Exists(dropped));
    EXPECT_EQ(BlendInForce(), 0);
}

// A ring starts half transparent, fades by 0.01 and grows by 0.01 a step; it goes in its 51st
// step, still growing in it. It is drawn added and filtered; both are off afterwards.
// Rings made in following steps (a sparkle held at a frame) overlap, each on its own course.
TEST_F(FluffAndRings, ARingGrowsAsItFadesAndGoesInItsFiftyFirstStep) {
    ASSERT_EQ(FirstBelowZero(0.5, -0.01), 51);
    std::vector<double> rings;
    const Make ring = [&](CInstance* self, CInstance* other) {
        rings.push_back(instance_create(self, other, 115, 117, ct_sparkle_ring).Real());
    };
    MakeIn(Stage::Step, ring);
    ASSERT_TRUE(Start());
    h.Step();
    MakeIn(Stage::Step, ring);
    h.Step();
    ASSERT_EQ(rings.size(), 2u);
    CInstance* first = h.Find(static_cast<int32_t>(rings[0]));
    ASSERT_NE(first, nullptr);
    const std::vector<double> alphas = Stored(0.5, -0.01, 50);
    const std::vector<double> scales = Stored(1, 0.01, 51);
    h.Step(49);
    EXPECT_DOUBLE_EQ(image_alpha(first).Real(), alphas[49]);
    EXPECT_DOUBLE_EQ(image_xscale(first).Real(), scales[49]);
    EXPECT_DOUBLE_EQ(image_yscale(first).Real(), scales[49]);
    EXPECT_NEAR(image_xscale(first).Real(), 1.5, 1e-5);
    EXPECT_TRUE(Exists(rings[1]));
    h.Step();
    EXPECT_FALSE(Exists(rings[0]));
    EXPECT_TRUE(Exists(rings[1]));
    h.Step();
    EXPECT_FALSE(Exists(rings[1]));

    const std::vector<DrawCall> draws = SpritesOf(rings[0]);
    ASSERT_EQ(draws.size(), 51u);
    EXPECT_EQ(draws[0].args, (std::vector<double>{sprite162, 0, 115, 117, 1, 1, 0, kWhite, 0.5}));
    EXPECT_EQ(draws.back().blend, 1);
    EXPECT_TRUE(draws.back().interpolation);
    EXPECT_DOUBLE_EQ(draws.back().args[4], scales[49]);
    EXPECT_FALSE(InterpolationInForce());
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
