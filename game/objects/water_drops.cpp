// A falling water drop and a timed dripper. The drop drips with a sound where the player can
// see it, falls ever faster while it shrinks, and goes when it touches water or has shrunk
// away (in its 101st step). The dripper drops one at its own place at fixed steps of a
// 501-step cycle whose start is random, so drippers placed together drip out of step.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), type("type"), step("step"), vspeed("vspeed"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale");

constexpr double kFallGain = 0.05; // pixels a step added to the fall each step
constexpr double kShrink = 0.01;   // scale lost each step
constexpr double kCycle = 500;     // the dripper starts over past this step
constexpr double kChanceStep = 25; // the step of the cycle with a drop on one roll in two
constexpr double kDripEvery = 200; // the certain drops: steps 1, 201, 401

bool InWater(CInstance* self, CInstance* other) {
    return static_cast<bool>(place_meeting(self, other, x(self), y(self), oWater));
}

} // namespace

// A drop made inside water goes at once, yet its drip still sounds.
void vtl_Object_oWaterdropFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (InWater(self, other)) instance_destroy(self, other);
    if (!Call(vtl_Script_isOffScreen, self, other))
        Call(vtl_Script_playSound, self, other, sndWaterdrop);
    type(self) = 1;
    image_speed(self) = 0.01;
    step(self) = 0;
}

// From its first step on the drop shows its second frame, whatever the animation did.
void vtl_Object_oWaterdropFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = type(self);
    step(self) += kFallGain;
    vspeed(self) = step(self);
    image_xscale(self) -= kShrink;
    image_yscale(self) = image_xscale(self);
    if (InWater(self, other)) instance_destroy(self, other);
    if (image_xscale(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oWaterdropBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = irandom(64);
}

void vtl_Object_oWaterdropBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kChanceStep && ceil(random(2)) == 1)
        instance_create(self, other, x(self), y(self), oWaterdropFx);
    if (mod(step(self), kDripEvery) == 1)
        instance_create(self, other, x(self), y(self), oWaterdropFx);
    if (step(self) > kCycle) step(self) = 0;
}
