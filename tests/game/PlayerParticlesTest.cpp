// The player's small particles: the warp spark's sprite, rise, turn, fade in, hold and fade
// out, the breath puff's and the sachet scent's fade, the scent vanishing once the ending has
// begun, and their additive draws.
#include "EffectGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), scale("scale"), angle("angle");

constexpr double kWhite = 16777215;

class PlayerParticles : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The ending character only has to be there.
        game.objects[static_cast<size_t>(ending01_NPC)].events.clear();
        game.objects[static_cast<size_t>(ending01_NPC)].parent = -1;
    }
};

// A warp spark is a save-point glow or a leaf at even chances; unseen (alpha 0) in the frame
// it is made, it brightens by 0.035 to step 19, holds at step 20, then dims by 0.01 and
// narrows by 0.005 while it rises by its speed and turns 2 degrees a step; its alpha is below
// 0 after step 87 and its 88th step removes it at its start.
TEST_F(PlayerParticles, AWarpSparkRisesTurnsFadesInHoldsAndFadesOut) {
    double glow = -1, leaf = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // ceil(random(2)), the rise 1 + 0.25, the angle.
        h.QueueRandom({0.5, 0.25, 30});
        glow = instance_create(self, other, 100, 300, oWarpFx).Real();
        h.QueueRandom({1.5, 0, 300});
        leaf = instance_create(self, other, 200, 300, oWarpFx).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    struct Seen {
        double id, sprite, rise, angle, x;
    };
    const Seen sparks[] = {{glow, sSaveEffect, 1.25, 30, 100}, {leaf, sWarpLeaf, 1, 300, 200}};
    for (const Seen& s : sparks) {
        CInstance* spark = h.Find(static_cast<int32_t>(s.id));
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(sprite_index(spark).Real(), s.sprite);
        EXPECT_FLOAT_EQ(static_cast<float>(vspeed(spark).Real()), static_cast<float>(-s.rise));
        EXPECT_EQ(image_angle(spark).Real(), s.angle);
        EXPECT_EQ(image_alpha(spark).Real(), 0);
    }
    const std::vector<double> brightening = Stored(0, 0.035, 19);
    const double peak = brightening.back();
    EXPECT_NEAR(peak, 0.665, 1e-5);
    const std::vector<double> dimming = Stored(peak, -0.01, 67);
    const std::vector<double> narrowing = Stored(1, -0.005, 67);
    ASSERT_EQ(FirstBelowZero(peak, -0.01), 67);
    for (int32_t n = 1; n <= 88; ++n) {
        h.Step();
        for (const Seen& s : sparks) {
            SCOPED_TRACE(std::to_string(s.sprite) + ", step " + std::to_string(n));
            CInstance* spark = h.Find(static_cast<int32_t>(s.id));
            ASSERT_EQ(spark != nullptr, n <= 87);
            if (spark == nullptr) continue;
            const size_t k = static_cast<size_t>(n);
            EXPECT_EQ(step(spark).Real(), n);
            EXPECT_DOUBLE_EQ(image_alpha(spark).Real(), n < 20    ? brightening[k - 1]
                                                        : n == 20 ? peak
                                                                  : dimming[k - 21]);
            EXPECT_DOUBLE_EQ(image_xscale(spark).Real(), n <= 20 ? 1 : narrowing[k - 21]);
            EXPECT_DOUBLE_EQ(image_yscale(spark).Real(), n <= 21 ? 1 : narrowing[k - 22]);
            EXPECT_NEAR(image_angle(spark).Real(), s.angle + 2 * n, 1e-3);
            // The runner moved it in its creation frame too.
            EXPECT_NEAR(y(spark).Real(), 300 - s.rise * (n + 1), 1e-2);
            EXPECT_EQ(x(spark).Real(), s.x);
        }
    }
    for (const Seen& s : sparks) {
        const std::vector<DrawCall> draws = SpritesOf(s.id);
        ASSERT_EQ(draws.size(), 88u);
        EXPECT_EQ(draws[0].args,
                  (std::vector<double>{s.sprite, 0, s.x, 300 - s.rise, 1, 1, s.angle, kWhite, 0}));
        EXPECT_NEAR(draws[1].args[8], 0.035, 1e-7);
        EXPECT_EQ(draws[1].blend, 1);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// A breath puff fades from 0.9 by 0.015 and goes in its 61st step; a sachet scent from 1 in
// its 67th, or in its next step once an ending character is there. Both are drawn as the
// runner draws them, added and filtered; the scent with its own size and turn.
TEST_F(PlayerParticles, BreathAndScentFadeAndTheScentVanishesWhenTheEndingBegins) {
    ASSERT_EQ(FirstBelowZero(0.9, -0.015), 61);
    ASSERT_EQ(FirstBelowZero(1, -0.015), 67);
    double puff = -1, scent = -1, cut = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // Rise 0.03; size 1 + 0.25 - 0.05.
        h.QueueRandom({0.03, 0.25, 0.05});
        puff = instance_create(self, other, 100, 300, oHeatFx).Real();
        // Rise 0.25 + 0.1, scale 0.6, angle 40.
        h.QueueRandom({0.1, 0.6, 40});
        scent = instance_create(self, other, 200, 300, oSachetParticle).Real();
        cut = instance_create(self, other, 300, 300, oSachetParticle).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* breath = h.Find(static_cast<int32_t>(puff));
    CInstance* sachet = h.Find(static_cast<int32_t>(scent));
    ASSERT_NE(breath, nullptr);
    ASSERT_NE(sachet, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(vspeed(breath).Real()), -0.03f);
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(breath).Real()), 0.9f);
    EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(breath).Real()), 1.2f);
    EXPECT_EQ(image_yscale(breath).Real(), image_xscale(breath).Real());
    EXPECT_FLOAT_EQ(static_cast<float>(vspeed(sachet).Real()), -0.35f);
    EXPECT_EQ(scale(sachet).Real(), 0.6);
    EXPECT_EQ(angle(sachet).Real(), 40);
    // Its draw has set its figure from its own values.
    EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(sachet).Real()), 0.6f);
    EXPECT_EQ(image_angle(sachet).Real(), 40);
    using K = DrawCall::Kind;
    for (const double made : {puff, scent}) {
        const std::vector<DrawCall> calls = CallsIn(made, 1);
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[0].kind, K::Interpolation);
        EXPECT_EQ(calls[0].args, std::vector<double>{1});
        EXPECT_EQ(calls[1].kind, K::Blend);
        EXPECT_EQ(calls[1].args, std::vector<double>{1});
        EXPECT_EQ(calls[2].kind, K::Blend);
        EXPECT_EQ(calls[2].args, std::vector<double>{0});
        EXPECT_EQ(calls[3].kind, K::Interpolation);
        EXPECT_EQ(calls[3].args, std::vector<double>{0});
    }

    h.Step(10);
    CInstance* any = h.Instances().front();
    instance_create(any, any, 0, 0, ending01_NPC);
    EXPECT_TRUE(Exists(cut));
    h.Step();
    EXPECT_FALSE(Exists(cut));
    EXPECT_FALSE(Exists(scent));
    EXPECT_TRUE(Exists(puff));
    for (CInstance* ending : Of(ending01_NPC))
        instance_destroy(ending, ending);

    // A scent made without an ending lives its whole fade.
    double late = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        late = instance_create(self, other, 200, 300, oSachetParticle).Real();
    });
    h.Step();
    const std::vector<double> fading = Stored(0.9, -0.015, 60);
    h.Step(48);
    EXPECT_DOUBLE_EQ(image_alpha(breath).Real(), fading[59]);
    EXPECT_TRUE(Exists(puff));
    h.Step();
    EXPECT_FALSE(Exists(puff));
    // The late scent has had 49 steps.
    h.Step(17);
    EXPECT_TRUE(Exists(late));
    h.Step();
    EXPECT_FALSE(Exists(late));
    EXPECT_FALSE(InterpolationInForce());
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
