// The orb spark that flies out of a hit on an enemy (six at a time, createOrbsEffect): thrown
// sideways in its creator's direction `dir` on its first step, it slows down, and after
// `life` steps it fades by 0.1 a step until its alpha is below 0.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), life("life"), angleSpeed("angleSpeed"), dir("dir"),
    hspeed("hspeed"), vspeed("vspeed"), sprite_index("sprite_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend");

// Reals compare within the maths epsilon, in double precision.
constexpr double kEpsilon = 1e-10;
bool Above(double a, double b) {
    return a - b > kEpsilon;
}
bool Below(double a, double b) {
    return a - b < -kEpsilon;
}

} // namespace

void vtl_Object_oFxHit2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    life(self) = random(5) + 10;
    step(self) = 0;
    angleSpeed(self) = 0;
    image_alpha(self) = 0.5;
    image_speed(self) = 0;
    image_angle(self) = random(20);
    image_xscale(self) = random(0.7) + 0.3;
    image_yscale(self) = image_xscale(self);
}

// The spark is destroyed in the step its alpha goes below 0, but the rest of the step still
// runs: a spark whose alpha lands on 0 is drawn once more, unseen.
void vtl_Object_oFxHit2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    image_angle(self) += angleSpeed(self);
    if (Above(step(self).Real(), life(self).Real())) image_alpha(self) -= 0.1;
    if (Below(image_alpha(self).Real(), 0)) instance_destroy(self, other);
    if (step(self) == 1) {
        hspeed(self) = (random(2.5) + 2.5) * dir(self);
        const Value down = random(4); // y grows downwards: the first draw pushes down
        const Value up = random(4);
        vspeed(self) = down - up;
    }
    if (Above(step(self).Real(), 1)) {
        hspeed(self) = Call(vtl_Script_approach, self, other, hspeed(self), 0, 0.25);
        vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), 0, 0.25);
    }
}

void vtl_Object_oFxHit2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    for (int pass = 0; pass < 2; ++pass)
        draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                        image_yscale(self), image_angle(self), image_blend(self),
                        image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}
