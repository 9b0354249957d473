// A glowing triangle spark thrown out when Duva turns to stone: it flies off in a random
// direction at 2 to 3 pixels a step, brakes toward 0.1, turns a degree a step and fades out
// in 34 steps.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_angle("image_angle"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha"), powah("powah"), rdm("rdm");

constexpr double kSlowest = 0.1, kBrake = 0.2, kTurn = 1, kFade = 0.03;

} // namespace

void vtl_Object_oTriangleFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) = random(360);
    image_xscale(self) = random(0.5) + 0.5;
    image_yscale(self) = image_xscale(self);
    const Value faster = random(0.5);
    const Value slower = random(0.5);
    powah(self) = faster + 2.5 - slower;
    rdm(self) = random(360);
    motion_set(self, other, rdm(self), powah(self));
}

void vtl_Object_oTriangleFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    powah(self) = Call(vtl_Script_approach, self, other, powah(self), kSlowest, kBrake);
    motion_set(self, other, rdm(self), powah(self));
    image_angle(self) += kTurn;
    image_alpha(self) -= kFade;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_oTriangleFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other, 0, true);
}
