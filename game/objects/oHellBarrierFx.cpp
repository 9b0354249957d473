// The dust the world-swapping barrier sheds: it drifts sideways at the speed its creator
// gives, slows by 0.02 a step and fades by 0.01 a step from 0.8 until its alpha is 0.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), hspeed("hspeed"), sprite_index("sprite_index"),
    image_alpha("image_alpha");

// Reals compare within the maths epsilon, in double precision.
constexpr double kEpsilon = 1e-10;
bool AtMost(double a, double b) {
    return a - b <= kEpsilon;
}

} // namespace

void vtl_Object_oHellBarrierFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0.8;
}

void vtl_Object_oHellBarrierFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) -= 0.01;
    hspeed(self) = Call(vtl_Script_approach, self, other, hspeed(self), 0, 0.02);
    if (AtMost(image_alpha(self).Real(), 0)) instance_destroy(self, other);
}

// Frame 0, unscaled and white, added twice.
void vtl_Object_oHellBarrierFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    for (int pass = 0; pass < 2; ++pass)
        draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), 1, 1, 0, 16777215,
                        image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
