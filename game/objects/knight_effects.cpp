// The knight's two glows: a spark dot that rises below it and turns as it fades during its
// third attack, and the flash of its magic sword played once where the sword strikes. Both
// are added to what is behind them.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kWhite = 16777215;

} // namespace

// It rises 0.4 pixels a step, turns a degree clockwise and goes once its alpha is below 0
// (its 101st step).
void vtl_Object_oFxKnightAttack3_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    vspeed(self) -= 0.4;
}

void vtl_Object_oFxKnightAttack3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) -= 1;
    image_alpha(self) -= 0.01;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oFxKnightAttack3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}

void vtl_Object_oFxKnightAttack2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_speed(self) = 0.4;
}

void vtl_Object_oFxKnightAttack2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Always upright.
void vtl_Object_oFxKnightAttack2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
