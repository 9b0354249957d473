/*
 * Keeps the glow's whole state in the calling instance's own variables, so StartMosquitoGlow has
 * to run before the first step or draw. It leaves `step2` alone: the owner sets that counter
 * itself.
 */
#include "mosquito_glow.h"

#include "breathing_alpha.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_angle("image_angle"), image_blend("image_blend"),
    alpha("alpha"), alpha2("alpha2"), increase_rate("increase_rate"),
    image_alpha_max("image_alpha_max"), image_alpha_min("image_alpha_min"),
    increasing("increasing"), step2("step2"), shake_max("shake_max"), freeze("freeze");

constexpr double kGlowMax = 0.3, kGlowRise = 0.05;
constexpr double kPulseMax = 0.5, kPulseMin = 0.1;
constexpr double kMoteEvery = 10, kMoteSpread = 64, kMoteDown = 96;
constexpr double kBlendNormal = 0, kBlendAdd = 1;

// One jitter offset: floor(random(s) - s / 2).
Value Jitter(const Value& s) {
    // With s = 4 the result is a whole number from -2 to 1; with s = 0 it is 0.
    return floor(random(s) - s / 2);
}

void DrawOnce(CInstance* self, CInstance* other, bool shaken, const Value& at_alpha) {
    Value dx = 0, dy = 0;
    if (shaken) {
        // The smaller value wins, so a `freeze` below `shake_max` narrows the jitter. Each drawing
        // rolls its own offsets, and the two layers can land apart.
        const Value s = min(shake_max(self), freeze(self));
        dy = Jitter(s);
        dx = Jitter(s);
    }
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), at_alpha);
}

} // namespace

void StartMosquitoGlow(CInstance* self) {
    alpha(self) = 0;
    increase_rate(self) = random(0.003) + 0.001;
    image_alpha_max(self) = kPulseMax;
    image_alpha_min(self) = kPulseMin;
    increasing(self) = floor(random(2));
    // Reads both limits, so they must be set first.
    alpha2(self) = image_alpha_min(self) + random(image_alpha_max(self) - image_alpha_min(self));
}

void StepMosquitoGlow(CInstance* self, CInstance* other) {
    if (alpha(self) < kGlowMax) alpha(self) += kGlowRise;
    step2(self) += 1;
    // Counted up before the test: from 0, motes come in steps 1, 11 and 21.
    if (mod(step2(self), kMoteEvery) == 1) {
        const Value right = random(kMoteSpread);
        const Value left = random(kMoteSpread);
        instance_create(self, other, x(self) + right - left, y(self) + kMoteDown,
                        oMosquitoBossParticle);
    }
    BreatheAlpha(self);
}

void DrawMosquitoGlow(CInstance* self, CInstance* other, bool shaken) {
    draw_set_blend_mode(self, other, kBlendAdd);
    DrawOnce(self, other, shaken, alpha2(self));
    DrawOnce(self, other, shaken, alpha(self));
    // The blend mode outlasts this call; without the reset, later drawings would be additive too.
    draw_set_blend_mode(self, other, kBlendNormal);
}
