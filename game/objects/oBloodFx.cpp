// A blood stain: it fades by 0.02 a step (its two frames alternating every 20 steps) and is
// gone in the step its stored alpha first falls below 0, the 51st. It drifts only by the
// speeds its creator gives it and is drawn by the runner.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_alpha("image_alpha"), image_speed("image_speed");

} // namespace

void vtl_Object_oBloodFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 1;
    image_speed(self) = 0.05;
}

void vtl_Object_oBloodFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) -= 0.02;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}
