// The fragment glow: it turns 2 degrees a step and its width follows sin(angle / 45); it is
// drawn as four added layers (two small turning against each other, two large) at alphas
// below its own; once its fragment sets `dead` it fades by 0.1 a step and is destroyed in its
// tenth step (single-precision alpha passes below 0 there).
#include "EffectGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var dead("dead"), angle("angle"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;

class FragmentGlow : public EffectGame {
  protected:
    double Make() {
        sys_debug(global) = 0;
        CInstance* mk = Of(maker).at(0);
        return instance_create(mk, mk, 120, 90, oVitFx).Real();
    }
    CInstance* Glow(double glow) const { return h.Find(static_cast<int32_t>(glow)); }
};

TEST_F(FragmentGlow, TurnsAndDrawsFourAddedLayers) {
    ASSERT_TRUE(Start());
    const double glow = Make();
    EXPECT_EQ(angle(Glow(glow)).Real(), 0);
    EXPECT_EQ(dead(Glow(glow)).Real(), 0);
    for (int32_t s = 1; s <= 71; ++s) {
        DrawCalls().clear();
        h.Step();
        const double turned = 2.0 * s;
        ASSERT_EQ(angle(Glow(glow)).Real(), turned);
        const double xs = static_cast<float>(std::sin(turned / 45));
        ASSERT_NEAR(image_xscale(Glow(glow)).Real(), xs, 1e-6);
        ASSERT_EQ(image_angle(Glow(glow)).Real(), 180 - turned);
        if (s != 1 && s != 71) continue; // at the start, and once the width has flipped
        SCOPED_TRACE(s);
        const std::vector<DrawCall> layers = SpritesOf(glow);
        ASSERT_EQ(layers.size(), 4u);
        const double a = 180 - turned, held = image_xscale(Glow(glow)).Real();
        const struct {
            double frame, xscale, yscale, angle, alpha;
        } expected[] = {
            {1, held / 1.5, 1 / 1.5, -a, 0.5},
            {1, held / 1.5, 1 / 1.5, a, 0.25},
            {0, held, 1, a, 0.9},
            {0, held - 0.1, 0.9, a, 0.5},
        };
        for (size_t n = 0; n < 4; ++n) {
            const std::vector<double>& args = layers[n].args;
            EXPECT_EQ(args[0], spriteVitFx);
            EXPECT_EQ(args[1], expected[n].frame);
            EXPECT_EQ(args[2], 120);
            EXPECT_EQ(args[3], 90);
            EXPECT_NEAR(args[4], expected[n].xscale, 1e-9);
            EXPECT_NEAR(args[5], expected[n].yscale, 1e-9);
            EXPECT_EQ(args[6], expected[n].angle);
            EXPECT_EQ(args[7], kWhite);
            EXPECT_NEAR(args[8], expected[n].alpha, 1e-9);
            EXPECT_EQ(layers[n].blend, 1);
        }
        // Mirrored, the last layer comes out a little wider rather than narrower.
        if (s == 71) {
            EXPECT_GT(std::fabs(layers[3].args[4]), std::fabs(held));
        }
        EXPECT_EQ(BlendInForce(), 0);
    }
}

TEST_F(FragmentGlow, OnceDeadItFadesAndGoesInItsTenthStep) {
    ASSERT_TRUE(Start());
    const double glow = Make();
    h.Step(30);
    dead(Glow(glow)) = 1;
    ASSERT_EQ(FirstBelowZero(1, -0.1), 10);
    h.Step(9);
    ASSERT_TRUE(Exists(glow));
    EXPECT_NEAR(image_alpha(Glow(glow)).Real(), 0.1, 1e-6);
    h.Step();
    EXPECT_FALSE(Exists(glow));
}

} // namespace
