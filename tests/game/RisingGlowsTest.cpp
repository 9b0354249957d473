// The rising glows, the embers and the golden flash: their random starts in the order they
// are drawn, the glows' fade in, hold and fade out with the narrowing, the step that removes
// each, and their additive draws.
#include "EffectGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step");

constexpr double kWhite = 16777215;

using RisingGlows = EffectGame;

// A save-point glow and a healing-zone glow brighten to 0.495 in 99 steps, hold at step 100,
// then dim and narrow by 0.005 until the alpha is below 0 after step 200; the 201st step
// removes them at its start, their width then 0.5. The height follows the width a step
// late. Only the save-point glow drifts sideways; both rise by their draw.
TEST_F(RisingGlows, AGlowFadesInHoldsOneStepThenFadesOutNarrowingAndGoesAtItsNextStep) {
    const int32_t objects[] = {oBellFx, oArtificialZoneFX};
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Rise 0.2, then the save-point glow's sideways draws 0.07 - 0.03.
        h.QueueRandom({0.2, 0.07, 0.03});
        made.push_back(instance_create(self, other, 100, 300, oBellFx).Real());
        h.QueueRandom({0.3});
        made.push_back(instance_create(self, other, 200, 300, oArtificialZoneFX).Real());
    });
    ASSERT_TRUE(Start());
    h.Step();
    const double rises[] = {0.2, 0.3}, drifts[] = {0.04, 0};
    for (size_t i = 0; i < made.size(); ++i) {
        CInstance* glow = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(glow, nullptr);
        EXPECT_FLOAT_EQ(static_cast<float>(vspeed(glow).Real()), static_cast<float>(-rises[i]));
        EXPECT_FLOAT_EQ(static_cast<float>(hspeed(glow).Real()), static_cast<float>(drifts[i]));
        EXPECT_EQ(image_alpha(glow).Real(), 0);
        EXPECT_EQ(step(glow).Real(), 0);
        EXPECT_EQ(image_xscale(glow).Real(), 1);
    }
    const std::vector<double> brightening = Stored(0, 0.005, 99);
    const double peak = brightening.back();
    EXPECT_NEAR(peak, 0.495, 1e-5);
    const std::vector<double> dimming = Stored(peak, -0.005, 100);
    const std::vector<double> narrowing = Stored(1, -0.005, 100);
    ASSERT_EQ(FirstBelowZero(peak, -0.005), 100);
    for (int32_t n = 1; n <= 201; ++n) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(std::string(objects[i] == oBellFx ? "save point" : "healing zone") +
                         ", step " + std::to_string(n));
            CInstance* glow = h.Find(static_cast<int32_t>(made[i]));
            ASSERT_EQ(glow != nullptr, n <= 200);
            if (glow == nullptr) continue;
            EXPECT_EQ(step(glow).Real(), n);
            const size_t k = static_cast<size_t>(n);
            const double alpha = n < 100 ? brightening[k - 1] : n == 100 ? peak : dimming[k - 101];
            const double width = n <= 100 ? 1 : narrowing[k - 101];
            const double height = n <= 101 ? 1 : narrowing[k - 102];
            EXPECT_DOUBLE_EQ(image_alpha(glow).Real(), alpha);
            EXPECT_DOUBLE_EQ(image_xscale(glow).Real(), width);
            EXPECT_DOUBLE_EQ(image_yscale(glow).Real(), height);
            // The runner moved it in its creation frame too.
            EXPECT_NEAR(y(glow).Real(), 300 - rises[i] * (n + 1), 1e-2);
            EXPECT_NEAR(x(glow).Real(), (i == 0 ? 100 : 200) + drifts[i] * (n + 1), 1e-2);
        }
    }
    // Drawn in the creation frame and after each of its 200 steps, added, turned by its angle.
    for (const double glow : made) {
        const std::vector<DrawCall> draws = SpritesOf(glow);
        ASSERT_EQ(draws.size(), 201u);
        EXPECT_EQ(draws[100].blend, 1);
        EXPECT_EQ(draws[200].args[0], sSaveEffect);
        EXPECT_EQ(draws[200].args[1], -1);
        EXPECT_DOUBLE_EQ(draws[200].args[4], narrowing.back());
        EXPECT_NEAR(draws[200].args[4], 0.5, 1e-5);
        EXPECT_EQ(draws[200].args[6], 0);
        EXPECT_EQ(draws[200].args[7], kWhite);
        EXPECT_DOUBLE_EQ(draws[200].args[8], dimming.back());
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// An ember fades by 0.01 from its start alpha: made at 0.5 it goes in its 51st step, at 1
// in its 101st; it rises 0.05 plus its draw, keeps its random size and is drawn unturned.
// A glow whose alpha another code sets below 0 goes at its next step, as it stands.
TEST_F(RisingGlows, AnEmberGoesInTheStepItsAlphaFallsBelowZero) {
    double faint = -1, bright = -1, turned = -1, glow = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Rise 0.05 + 0.1, alpha 0 + 0.5, scale 0.5 - 0.1.
        h.QueueRandom({0.1, 0, 0.1});
        faint = instance_create(self, other, 100, 300, oFireExtraFx).Real();
        h.QueueRandom({0, 0.5, 0});
        bright = instance_create(self, other, 150, 300, oFireExtraFx).Real();
        const Value made = instance_create(self, other, 200, 300, oFireExtraFx);
        image_angle(made) = 45;
        turned = made.Real();
        glow = instance_create(self, other, 250, 300, oBellFx).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* ember = h.Find(static_cast<int32_t>(faint));
    ASSERT_NE(ember, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(vspeed(ember).Real()), -0.15f);
    EXPECT_EQ(image_alpha(ember).Real(), 0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(ember).Real()), 0.4f);
    EXPECT_EQ(image_yscale(ember).Real(), image_xscale(ember).Real());
    EXPECT_EQ(image_alpha(h.Find(static_cast<int32_t>(bright))).Real(), 1);
    EXPECT_EQ(image_xscale(h.Find(static_cast<int32_t>(bright))).Real(), 0.5);
    ASSERT_EQ(FirstBelowZero(0.5, -0.01), 51);
    ASSERT_EQ(FirstBelowZero(1, -0.01), 101);

    h.Step(10);
    CInstance* bell = h.Find(static_cast<int32_t>(glow));
    ASSERT_NE(bell, nullptr);
    image_alpha(bell) = -0.5;
    h.Step();
    EXPECT_FALSE(Exists(glow));
    const std::vector<DrawCall> bellDraws = SpritesOf(glow);
    ASSERT_EQ(bellDraws.size(), 11u);

    h.Step(39);
    EXPECT_TRUE(Exists(faint));
    EXPECT_NEAR(y(ember).Real(), 300 - 0.15 * 51, 1e-2);
    EXPECT_EQ(image_xscale(ember).Real(), 0.4f);
    h.Step();
    EXPECT_FALSE(Exists(faint));
    h.Step(49);
    EXPECT_TRUE(Exists(bright));
    h.Step();
    EXPECT_FALSE(Exists(bright));
    EXPECT_FALSE(Exists(turned));
    for (const DrawCall& draw : SpritesOf(turned)) {
        EXPECT_EQ(draw.blend, 1);
        EXPECT_EQ(draw.args[6], 0);
    }
}

// The golden flash plays its five frames at 0.4 a step once and goes on its 13th step; each
// frame it is drawn at half its alpha in the normal blend mode, then at its alpha added.
TEST_F(RisingGlows, TheGoldenFlashPlaysOnceAndIsDrawnWithAnAddedDouble) {
    double flash = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        flash = instance_create(self, other, 100, 100, oBellFx2).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    const int32_t end = AnimationEndStep(5, 0.4);
    ASSERT_EQ(end, 13);
    h.Step(end - 1);
    EXPECT_TRUE(Exists(flash));
    h.Step();
    EXPECT_FALSE(Exists(flash));
    const std::vector<DrawCall> frame = CallsIn(flash, 5);
    using K = DrawCall::Kind;
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(frame[0].kind, K::Sprite);
    EXPECT_EQ(frame[0].blend, 0);
    EXPECT_EQ(frame[1].kind, K::Blend);
    EXPECT_EQ(frame[2].kind, K::Sprite);
    EXPECT_EQ(frame[2].blend, 1);
    EXPECT_EQ(frame[3].args, std::vector<double>{0});
    EXPECT_EQ(frame[0].args,
              (std::vector<double>{sGoldenEffect, -1, 100, 100, 1, 1, 0, kWhite, 0.25}));
    EXPECT_EQ(frame[2].args,
              (std::vector<double>{sGoldenEffect, -1, 100, 100, 1, 1, 0, kWhite, 0.5}));
    EXPECT_EQ(SpritesOf(flash).size(), 2u * static_cast<size_t>(end));
}

} // namespace
