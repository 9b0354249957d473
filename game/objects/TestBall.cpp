// The heavy ball: a one-way platform that rolls under gravity. On a slope it gains speed
// downhill from the slope's angle, on flat ground it keeps its speed (nothing slows it), it
// spins with its horizontal speed, thuds and shakes the screen when it lands or runs into a
// wall, and it is drawn in the palette of the room's lighting.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), angle("angle"), speed_run("speed_run"), grounded_prev("grounded_prev"),
    my_shader("my_shader"), current_pal("current_pal"), type("type"), grounded("grounded"),
    x_vel("x_vel"), x_meeting("x_meeting"), speed_gravity("speed_gravity"),
    slope_angle("slope_angle"), world_gravity("world_gravity"), sprite_index("sprite_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    sys_debug("sys_debug");

constexpr double kTopSpeed = 3;     // pixels per step, either way
constexpr double kSlopeShare = 0.5; // of gravity along the slope's sine
constexpr double kSpin = 5.625;     // degrees turned per pixel rolled
constexpr double kLandShake = 15, kWallShake = 25;
constexpr int32_t kNoone = -4;

// Downhill pull from the solid just under the ball (a slope's angle, 0 on flat ground); on
// a platform or in the air the speed stays as it is.
void Roll(CInstance* self, CInstance* other) {
    const Value g = world_gravity(global) - world_gravity(global) * speed_gravity(self);
    const Value below = instance_place(self, other, x(self), y(self) + 1, oSolid);
    if (below.Int() == kNoone) return;
    x_vel(self) = x_vel(self) + g * kSlopeShare * sin(degtorad(slope_angle(below)));
    x_vel(self) = max(min(x_vel(self), speed_run(self)), -speed_run(self));
}

} // namespace

void vtl_Object_TestBall_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    angle(self) = 0;
    speed_run(self) = kTopSpeed;
    grounded_prev(self) = 1;
    my_shader(self) = shd_color_swapper_22;
    current_pal(self) = 0;
}

// The ball never bounces: a landing stops its fall. Its speed against a wall stays, so every
// blocked step thuds again.
void vtl_Object_TestBall_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, oLightingController)))
        current_pal(self) = type(oLightingController);
    if (static_cast<bool>(grounded(self))) Roll(self, other);
    angle(self) = angle(self) - x_vel(self) * kSpin;
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (grounded_prev(self) != grounded(self)) {
        grounded_prev(self) = grounded(self);
        if (grounded(self) == 1) {
            Call(vtl_Script_playSound, self, other, sndBall);
            Call(vtl_Script_shakeScreen, self, other, kLandShake);
        }
    }
    if (static_cast<bool>(x_meeting(self))) {
        Call(vtl_Script_playSound, self, other, sndBall);
        Call(vtl_Script_shakeScreen, self, other, kWallShake);
        x_meeting(self) = 0;
    }
}

// Row 0 of the palette too is applied; the ball is always drawn fully opaque.
void vtl_Object_TestBall_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), ball_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                    image_yscale(self), angle(self), image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 64, x_vel(self));
}
