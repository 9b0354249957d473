// The knight's spark dot and sword flash, and the cat peasant's body: lying still, then
// burning away with its shake, its red glow and its two fire sounds.
#include "EffectGame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), xrdm("xrdm"), yrdm("yrdm"), image_blend("image_blend"), visible("visible");

constexpr double kWhite = 16777215, kRed = 255;

using KnightEffectsAndBody = EffectGame;
using K = DrawCall::Kind;

std::vector<K> KindsOf(const std::vector<DrawCall>& calls) {
    std::vector<K> kinds;
    for (const DrawCall& call : calls)
        kinds.push_back(call.kind);
    return kinds;
}

// The dot rises 0.4 pixels and turns a degree clockwise a step, fading by 0.01 until its
// 101st step; the flash plays its 11 frames once at 0.4 and is drawn upright. Both are added.
TEST_F(KnightEffectsAndBody, TheSparkDotAndTheSwordFlashPlayOnceAddedToTheScene) {
    ASSERT_TRUE(Start());
    int32_t dot = -1, flash = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        dot = instance_create(self, other, 100, 200, oFxKnightAttack3).Int();
        EXPECT_FLOAT_EQ(static_cast<float>(vspeed(h.Find(dot)).Real()), -0.4f);
        const Value made = instance_create(self, other, 300, 200, oFxKnightAttack2);
        flash = made.Int();
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(h.Find(flash)).Real()), 0.4f);
        image_angle(made) = 45;
    });
    h.Step();
    const double dotY = y(h.Find(dot)).Real();
    int32_t dotGone = 0, flashGone = 0;
    for (int32_t s = 1; s <= 110; ++s) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(s));
        const int32_t frame = DrawCalls().back().frame;
        if (CInstance* d = h.Find(dot)) {
            EXPECT_NEAR(y(d).Real(), dotY - 0.4 * s, 1e-3);
            EXPECT_EQ(image_angle(d).Real(), -s);
            EXPECT_NEAR(image_alpha(d).Real(), 1 - 0.01 * s, 1e-5);
            const std::vector<DrawCall> calls = CallsIn(dot, frame);
            ASSERT_EQ(KindsOf(calls), (std::vector<K>{K::Blend, K::Sprite, K::Blend}));
            EXPECT_EQ(calls[1].blend, 1);
            EXPECT_EQ(calls[1].args,
                      (std::vector<double>{sKnightEffectDot, image_index(d).Real(), x(d).Real(),
                                           y(d).Real(), 1, 1, -static_cast<double>(s), kWhite,
                                           image_alpha(d).Real()}));
            EXPECT_EQ(calls[2].args, std::vector<double>{0});
        } else if (dotGone == 0) {
            dotGone = s;
        }
        if (CInstance* f = h.Find(flash)) {
            const std::vector<DrawCall> calls = CallsIn(flash, frame);
            ASSERT_EQ(KindsOf(calls), (std::vector<K>{K::Blend, K::Sprite, K::Blend}));
            EXPECT_EQ(calls[1].blend, 1);
            EXPECT_EQ(calls[1].args,
                      (std::vector<double>{sKnightMagSwordEffect, image_index(f).Real(), 300, 200,
                                           1, 1, 0, kWhite, 1}));
        } else if (flashGone == 0) {
            flashGone = s;
        }
    }
    EXPECT_EQ(dotGone, 101);
    EXPECT_EQ(flashGone, AnimationEndStep(11, 0.4));
    EXPECT_EQ(BlendInForce(), 0);
}

// Made as the cat makes it: its sprite, facing and depth given after the create. For 60 steps
// it lies on its first frame, unshaken, unlit and silent; then its eight frames play at 0.5,
// it shakes by up to a pixel each way, its red glow shows the frame before at half alpha, the
// fire sounds on its first and eleventh burning steps, and it is gone at the animation's end.
TEST_F(KnightEffectsAndBody, TheCatPeasantsBodyLiesStillThenBurnsAway) {
    ASSERT_TRUE(Start());
    int32_t body = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        const Value made = instance_create(self, other, 150, 120, oCatPeasantDeadDecoy);
        body = made.Int();
        sprite_index(made) = sCatPDeath2;
        image_xscale(made) = -1;
        depth(made) = 7;
        image_angle(made) = 30; // never drawn turned
        image_alpha(made) = 0.8;
    });
    h.Step();
    CInstance* b = h.Find(body);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(visible(b).Real(), 1);
    EXPECT_EQ(image_speed(b).Real(), 0);
    EXPECT_EQ(step(b).Real(), 0);
    SoundsPlayed().clear();

    // The alarm comes after this frame's animation: the frames advance from the next one.
    const int32_t lastStep = 60 + AnimationEndStep(8, 0.5);
    int32_t removedIn = 0;
    std::vector<int32_t> sounds;
    std::set<double> shakes;
    for (int32_t s = 1; s <= 90 && removedIn == 0; ++s) {
        const size_t heard = SoundsPlayed().size();
        h.Step();
        SCOPED_TRACE("step " + std::to_string(s));
        if (SoundsPlayed().size() > heard) sounds.push_back(s);
        b = h.Find(body);
        if (b == nullptr) {
            removedIn = s;
            break;
        }
        const bool burning = s >= 60;
        EXPECT_EQ(step(b).Real(), burning ? s - 59 : 0);
        EXPECT_EQ(image_speed(b).Real(), burning ? 0.5 : 0);
        const std::vector<DrawCall> calls = CallsIn(body, DrawCalls().back().frame);
        const double dx = xrdm(b).Real(), dy = yrdm(b).Real();
        if (!burning) {
            EXPECT_EQ(image_index(b).Real(), 0);
            EXPECT_EQ(dx, 0);
            EXPECT_EQ(dy, 0);
            ASSERT_EQ(KindsOf(calls), (std::vector<K>{K::Sprite, K::Blend, K::Blend}));
        } else {
            EXPECT_LE(std::abs(dx), 1);
            EXPECT_LE(std::abs(dy), 1);
            shakes.insert(dx);
            ASSERT_EQ(KindsOf(calls), (std::vector<K>{K::Sprite, K::Blend, K::Sprite, K::Blend}));
            const DrawCall& glow = calls[2];
            EXPECT_EQ(glow.blend, 1);
            EXPECT_EQ(glow.args,
                      (std::vector<double>{sCatPDeath2, image_index(b).Real() - 1, 150 + dx,
                                           120 + dy, -1, 1, 0, kRed, image_alpha(b).Real() * 0.5}));
        }
        EXPECT_EQ(calls[0].blend, 0);
        EXPECT_EQ(calls[0].args,
                  (std::vector<double>{sCatPDeath2, image_index(b).Real(), 150 + dx, 120 + dy, -1,
                                       1, 0, image_blend(b).Real(), image_alpha(b).Real()}));
    }
    EXPECT_EQ(removedIn, lastStep);
    EXPECT_EQ(lastStep, 76);
    EXPECT_EQ(sounds, (std::vector<int32_t>{60, 70}));
    EXPECT_EQ(Played(sndBurn2), 2u);
    EXPECT_GT(shakes.size(), 5u);
}

} // namespace
