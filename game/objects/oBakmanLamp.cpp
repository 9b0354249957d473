// The lantern a lantern wanderer drops when it dies. It is tossed up (with its small glow,
// oLampSmall, and a light) and spins as it flies. Rising, it has the empty mask and passes
// through everything; from the top of its arc it takes its sprite as its mask and can land.
// Landing bursts it: 25 explosion puffs around it, two to five fires on the 16-pixel grid 24
// pixels above it, the pearl sound, and both glow and lantern are gone. A lantern that has
// not landed after 60 steps fades and goes in its 80th step, leaving its glow where it last
// was; its light fades on its own.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), a("a"), parent("parent"), step("step"), sonny("sonny"),
    x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_angle("image_angle"), image_alpha("image_alpha");

// The toss: upward speed at least kRise and up to kRiseSpread more; sideways either way up
// to kSideways (pixels per step).
constexpr double kRise = 3, kRiseSpread = 0.5, kSideways = 0.35;
// The burst: puffs, their scatter either way, the fires (kFiresMin + irandom(kFiresExtra)),
// the fires' scatter, grid and height above the lantern (pixels).
constexpr int32_t kPuffs = 25;
constexpr double kScatter = 32;
constexpr double kFiresMin = 2, kFiresExtra = 3;
constexpr double kGrid = 16, kFireAbove = 24;
// Degrees turned per step; opaque for this many steps, then the fade per step.
constexpr double kTurn = 5;
constexpr double kOpaqueSteps = 60;
constexpr double kFade = 0.05;

// A point within kScatter either way of `at` (two draws, the first added).
Value Scatter(const Value& at) {
    const Value ahead = random(kScatter);
    const Value behind = random(kScatter);
    return at + ahead - behind;
}

void Burst(CInstance* self, CInstance* other) {
    for (int32_t i = 0; i < kPuffs; ++i) {
        const Value puff_y = Scatter(y(self));
        const Value puff_x = Scatter(x(self));
        instance_create(self, other, puff_x, puff_y, oFxB);
    }
    const Value fires = irandom(kFiresExtra) + kFiresMin;
    for (int32_t i = 0; i < fires.Int(); ++i) {
        const Value fire_x = floor(Scatter(x(self)) / kGrid) * kGrid;
        instance_create(self, other, fire_x, y(self) - kFireAbove, oFire);
    }
    Call(vtl_Script_playSound, self, other, sndDuvaPearl);
    DestroyAll(self, other, sonny(self));
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oBakmanLamp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    step(self) = 0;
    mask_index(self) = sNothing;
    sonny(self) = instance_create(self, other, x(self), y(self), oLampSmall);
    a(self) = instance_create(self, other, 0, 0, parent_lightsource);
    parent(a(self)) = id(self);
    y_vel(self) = -kRise - random(kRiseSpread);
    const Value right = random(kSideways);
    const Value left = random(kSideways);
    x_vel(self) = right - left;
}

void vtl_Object_oBakmanLamp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (y_vel(self) > 0) mask_index(self) = sprite_index(self);
    if (grounded(self) == 1) Burst(self, other);
    image_angle(self) += kTurn;
    step(self) += 1;
    if (step(self) > kOpaqueSteps) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// The glow follows the lantern once it has moved.
void vtl_Object_oBakmanLamp_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    x(sonny(self)) = x(self);
    y(sonny(self)) = y(self);
}
