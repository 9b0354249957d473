// A player's arrow knocked away by something that takes no arrow damage. Its creator gives it
// the blocked arrow's sprite and throws it up (y_vel -3) and on (x_vel 2 in the arrow's
// direction). It flies in whole pixels without meeting anything, falls under the world's
// gravity and spins the way it flies: counter-clockwise going left, clockwise going right.
// After 60 steps it fades by 0.05 a step and goes in its 80th step.
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step"), spin("spin"), x_vel("x_vel"), image_angle("image_angle"),
    image_alpha("image_alpha");

// Degrees turned per step: at least this, and up to as much again at random.
constexpr double kSpin = 15;
// Opaque for this many steps, then the fade per step.
constexpr double kOpaqueSteps = 60;
constexpr double kFade = 0.05;

} // namespace

void vtl_Object_oReflectedArrow_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    step(self) = 0;
    spin(self) = random(kSpin) + kSpin;
}

void vtl_Object_oReflectedArrow_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysicsSimple, self, other);
    Call(vtl_Script_stepGravitySimple, self, other);
    if (x_vel(self) < 0)
        image_angle(self) += spin(self);
    else
        image_angle(self) -= spin(self);
    step(self) += 1;
    if (step(self) > kOpaqueSteps) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}
