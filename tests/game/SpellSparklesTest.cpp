// The spell sparkles: how they fade and shrink, when they go (faded out, or outside the room
// for the purple ones), the rising sparkle's sprite chosen once, and their additive draw.
#include "EffectGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step");

constexpr double kWhite = 16777215;

using SpellSparkles = EffectGame;

// Every sparkle fades by 0.02 from 0.5 and goes in the step its alpha is below 0 (the 25th:
// in single precision 0.5 - 25 × 0.02 is already below 0); the room check takes the purple
// ones made above the room in their first step, and the rising one made at y 10 in its
// 19th, when it is 9 pixels above the room.
TEST_F(SpellSparkles, TheyFadeOutOrLeaveTheRoomAtTheirStep) {
    const int32_t fadedOut = FirstBelowZero(0.5, -0.02);
    ASSERT_EQ(fadedOut, 25);
    struct Case {
        const char* what;
        int32_t object;
        double y;
        int32_t gone; // the step in which it is removed
    };
    const Case cases[] = {
        {"purple sparkle above the room", PurpleGirlAtkFx, -20, 1},
        {"rising sparkle above the room", PurpleGirlAtkFx2, -20, 1},
        {"white sparkle above the room", WhiteSpellFx, -20, fadedOut},
        {"rising sparkle near the top", PurpleGirlAtkFx2, 10, 19},
        {"purple sparkle in the room", PurpleGirlAtkFx, 100, fadedOut},
        {"rising sparkle in the room", PurpleGirlAtkFx2, 100, fadedOut},
        {"white sparkle in the room", WhiteSpellFx, 100, fadedOut},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            made.push_back(instance_create(self, other, 100, c.y, c.object).Real());
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t i = 0; i < made.size(); ++i) {
        CInstance* sparkle = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(image_alpha(sparkle).Real(), 0.5);
        EXPECT_NEAR(image_speed(sparkle).Real(), 0.1, 1e-7);
        EXPECT_EQ(step(sparkle).Real(), 0);
        EXPECT_GE(image_angle(sparkle).Real(), 0);
        EXPECT_LT(image_angle(sparkle).Real(), 360);
    }
    const std::vector<double> alphas = Stored(0.5, -0.02, fadedOut);
    const std::vector<double> scales = Stored(1, -0.01, fadedOut);
    for (int32_t n = 1; n <= fadedOut + 1; ++n) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(n));
            CInstance* sparkle = h.Find(static_cast<int32_t>(made[i]));
            ASSERT_EQ(sparkle != nullptr, n < c.gone);
            if (sparkle == nullptr) continue;
            const size_t k = static_cast<size_t>(n - 1);
            EXPECT_EQ(step(sparkle).Real(), n);
            EXPECT_DOUBLE_EQ(image_alpha(sparkle).Real(), alphas[k]);
            EXPECT_DOUBLE_EQ(image_yscale(sparkle).Real(), scales[k]);
            EXPECT_DOUBLE_EQ(image_xscale(sparkle).Real(), scales[k]);
            EXPECT_EQ(x(sparkle).Real(), 100);
            EXPECT_EQ(y(sparkle).Real(), c.object == PurpleGirlAtkFx2 ? c.y - n : c.y);
        }
    }
}

// The rising sparkle takes the second sprite when irandom(2) gives 1, once, at creation; all
// are drawn added to what is behind at their unfloored frame, turned, white, at their alpha.
TEST_F(SpellSparkles, TheRisingOneChoosesItsSpriteOnceAndAllAreDrawnAdded) {
    struct Case {
        int32_t object;
        std::vector<double> draws; // random(360), irandom(1), irandom(2)
        double sprite;
    };
    const Case cases[] = {
        {PurpleGirlAtkFx2, {30, 1, 1}, sPurpleGirlSpell2},
        {PurpleGirlAtkFx2, {30, 0, 2}, sPurpleGirlSpell},
        {PurpleGirlAtkFx2, {30, 0, 0}, sPurpleGirlSpell},
        {PurpleGirlAtkFx, {45, 1}, sPurpleGirlSpell},
        {WhiteSpellFx, {60, 0}, sWhiteSpell},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            h.QueueRandom(c.draws);
            made.push_back(instance_create(self, other, 200, 300, c.object).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step(13);
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        CInstance* sparkle = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sprite_index(sparkle).Real(), c.sprite);
        EXPECT_EQ(image_angle(sparkle).Real(), c.draws[0]);
        const std::vector<DrawCall> draws = SpritesOf(made[i]);
        ASSERT_EQ(draws.size(), 13u);
        for (const DrawCall& draw : draws) {
            EXPECT_EQ(draw.blend, 1);
            EXPECT_EQ(draw.args[0], c.sprite);
        }
        // The frame as it stands after twelve advances of 0.1, not floored.
        EXPECT_EQ(
            draws.back().args,
            (std::vector<double>{c.sprite, image_index(sparkle).Real(), 200, y(sparkle).Real(),
                                 image_xscale(sparkle).Real(), image_yscale(sparkle).Real(),
                                 c.draws[0], kWhite, image_alpha(sparkle).Real()}));
        EXPECT_NE(draws.back().args[1], std::floor(draws.back().args[1]));
    }
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
