// The glow over a pressed elevator plate: it fades in to half alpha over 30 steps, rides
// 24 pixels above its elevator (the plate names the elevator's object in `parent`) at the x
// where it was made, and fades out by 0.01 a step from its 121st end step until its alpha
// is below 0 (its 171st end step). It is added to what is behind it.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var y("y"), image_alpha("image_alpha"), step("step"), parent("parent");

constexpr double kAbove = 24;   // pixels above the elevator's y
constexpr double kSteady = 120; // end steps before the fade-out
constexpr double kFade = 0.01;  // alpha lost per end step while fading out

} // namespace

void vtl_Object_oFxMagicElevator_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    image_alpha(self) = 0;
    Call(vtl_Script_createTween, self, other, 0, 0.5, 30, "exponential", tweenAlpha, -1, 1);
}

// Without an elevator (none in the room, or `parent` not given yet) the glow keeps its y.
void vtl_Object_oFxMagicElevator_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    const Value elevator = parent(self);
    if (elevator.IsReal() && instance_exists(self, other, elevator)) y(self) = y(elevator) - kAbove;
    if (step(self) > kSteady) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oFxMagicElevator_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
