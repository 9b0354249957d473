// One bone thrown out of a dying skeleton: it falls with the actors' physics, bounces off
// the floor at half its speed, slides to a stop, spins more slowly in every step it lies on
// something, and fades away from 300 steps after it was thrown. A bone thrown from inside a
// wall passes through it until it is free. It is drawn in the room's lighting palette.
#include "tumble.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), alarm("alarm"), y_bounce("y_bounce"),
    speed_gravity("speed_gravity"), type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), alpha("alpha"), angle("angle"),
    anglepwr("anglepwr"), side("side"), countdown("countdown"), solid_ignore("solid_ignore");

constexpr double kColourSwapShader = 3;
constexpr double kFadeDelay = 300; // steps from the throw to the fade
constexpr double kFade = 0.02;     // alpha lost per step while fading

} // namespace

void vtl_Object_oSkeletonBoneFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    my_shader(self) = kColourSwapShader;
    current_pal(self) = 0;
    image_speed(self) = 0.2;
    alpha(self) = 1;
    angle(self) = 0;
    anglepwr(self) = 10;
    side(self) = ceil(random(2)) == 1 ? 1 : -1;
    y_bounce(self) = 0.5;
    speed_gravity(self) = 0.5;
    countdown(self) = 0;
    solid_ignore(self) = 0;
    if (place_meeting(self, other, x(self), y(self), oSolid)) solid_ignore(self) = 1;
    alarm(self)[0] = kFadeDelay;
}

void vtl_Object_oSkeletonBoneFx_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    countdown(self) = 1;
}

void vtl_Object_oSkeletonBoneFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    Tumble(self, other);
    if (place_meeting(self, other, x(self), y(self) + 1, oSolid) ||
        place_meeting(self, other, x(self), y(self) + 1, oPlatform))
        anglepwr(self) = anglepwr(self) * 0.5;
    angle(self) += anglepwr(self) * side(self);
    if (countdown(self) == 1) {
        if (alpha(self) <= 0)
            instance_destroy(self, other);
        else
            alpha(self) -= kFade;
    }
}

// Row 0 goes through the shader as well.
void vtl_Object_oSkeletonBoneFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), skeleton_palettes,
         current_pal(self), 1);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), image_blend(self),
                    alpha(self));
    Call(vtl_Script_pal_swap_reset, self, other);
}
