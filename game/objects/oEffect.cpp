// The effect parent: a sprite animation played once where something happened. Children name
// their sprite and change only what differs; they inherit the actor variables, the drift by
// x_vel and y_vel in whole pixels, the removal at the end of the animation and a draw that
// mirrors the sprite by `facing`.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), facing("facing"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oEffect_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    image_alpha(self) = 1;
    image_speed(self) = 0.2;
    facing(self) = 1;
}

void vtl_Object_oEffect_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysicsSimple, self, other);
}

// The animation has wrapped: the effect has been seen once.
void vtl_Object_oEffect_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// The frame is floored, the position passed as it is; no angle, no tint, whatever
// image_angle and image_blend hold. `facing` is read at every draw, so a creator may turn
// the effect after making it.
void vtl_Object_oEffect_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
}
