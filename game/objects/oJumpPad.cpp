// The jump pad: a spring on the floor that launches the player upward when touched (the
// small pad at 4.75 pixels per frame, the wide one at 8), then bounces back with an elastic
// squash-and-stretch. It is drawn in the room's lighting palette.
#include "vtl.h"

using namespace vtl;

namespace {

const Var delay("delay"), timer("timer"), bounceX("bounceX"), bounceY("bounceY"),
    bounceX2("bounceX2"), bounceY2("bounceY2"), my_shader("my_shader"), current_pal("current_pal"),
    type("type"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"), x("x"),
    y("y"), djump("djump"), y_vel("y_vel"), jump_buffer("jump_buffer");

constexpr double kLaunchSmall = -4.75, kLaunchWide = -8; // y_vel given to the player
constexpr double kCoolDown = 20;                         // frames between launches
constexpr double kTimerStep = 0.05;                      // bounce time per frame

} // namespace

void vtl_Object_oJumpPad_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    delay(self) = 0;
    timer(self) = 100;
    // The origin goes to the middle of the bottom edge, so the pad squashes toward the floor;
    // the pad moves by as much to keep its place. This changes the sprite for every pad.
    sprite_set_offset(self, other, sprite_index(self), 8, 16);
    y(self) += 16;
    x(self) += 8;
    my_shader(self) = shd_color_swapper_22;
    current_pal(self) = 0;
}

void vtl_Object_oJumpPad_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    if (delay(self) > 0) delay(self) -= 1;
    timer(self) += kTimerStep;
    bounceX(self) = Call(vtl_Script_interpolate, self, other, "elastic", 2, 1, timer(self), -3, 3);
    bounceY(self) =
        Call(vtl_Script_interpolate, self, other, "elastic", 0.2, 1, timer(self), -3, 3);
    bounceX2(self) = 1;
    bounceY2(self) = 1;
    image_xscale(self) = bounceX(self) * bounceX2(self);
    image_yscale(self) = floor(bounceY(self) * bounceY2(self) * 10) / 10;
}

// Touching the player (other).
void vtl_Object_oJumpPad_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (delay(self) != 0) return;
    timer(self) = 0;
    Call(vtl_Script_playSound, self, other, sndJumpboost);
    djump(other) = 0;
    y_vel(other) = sprite_index(self) == sJumpPad1 ? kLaunchSmall : kLaunchWide;
    jump_buffer(other) = 0;
    delay(self) = kCoolDown;
}

void vtl_Object_oJumpPad_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), jumppad_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
}
