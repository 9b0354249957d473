// A ball to kick about: an enemy child that falls under a light gravity, bounces off ground
// and walls (any contact reverses both components of its speed and keeps between 1/2.2 and
// 1/1.1 of each), squashes flat for a moment on each contact, leaves an after-image every 5
// steps and never dies. A strike of the player sends it off 3 pixels a step the way the
// striker faces and 3 up; touching it hurts no one. It leaves only by passing 8 pixels beyond
// an edge of the room. It draws additively in the assassin's palette, in the row the room's
// lighting picks.
#include "shaken_body.h"
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_angle("image_angle"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), room_width("room_width"), room_height("room_height"), type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), hp("hp"), dmg("dmg"), speed_gravity("speed_gravity"),
    shake_max("shake_max"), freeze("freeze"), xscale("xscale"), yscale("yscale"), step2("step2"),
    x_vel("x_vel"), y_vel("y_vel"), x_meeting("x_meeting"), y_meeting("y_meeting"),
    sys_debug("sys_debug");

// The palette-swap shader (shd_color_swapper_22) and the lighting's rows: night, or any other.
constexpr double kColourSwapper = 3;
constexpr double kNightRow = 1, kDayRow = 2;

const VarValue kStart[] = {
    {&my_shader, kColourSwapper},   {&current_pal, 0}, {&knockback_x, 3}, {&knockback_y, 3},
    {&sprite_index, sAssassinBomb}, {&xscale, 1},      {&yscale, 1},      {&hp, 9999999},
    {&speed_gravity, 0.4},          {&shake_max, 0},   {&dmg, 0},         {&step2, 0},
};

// A contact keeps between a half and the whole of each component, reversed, over 1.1.
constexpr double kBounceLoss = 1.1;
constexpr double kSquashRecovery = 0.05;
constexpr double kTrailEvery = 5;
// How far past an edge of the room the ball may fly before it is removed.
constexpr double kRoomMargin = 8;

Value Bounced(const Value& velocity) {
    const Value kept = random(0.5 * velocity);
    return (kept - velocity) / kBounceLoss;
}

void Trail(CInstance* self, CInstance* other) {
    MakeTrailCopy(self, other, oTrailFx,
                  {image_angle(self), image_xscale(self) * 0.5, image_yscale(self) * 0.5, 2,
                   make_colour_rgb(181, 74, 74)});
}

bool OutOfRoom(CInstance* self) {
    return x(self) > room_width(self) + kRoomMargin || x(self) < -kRoomMargin ||
           y(self) > room_height(self) + kRoomMargin || y(self) < -kRoomMargin;
}

// One pass of the body, shaken by up to the hit-stop (never, with shake_max 0).
void Body(CInstance* self, CInstance* other) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    xscale(self), yscale(self), image_angle(self), image_blend(self), 0.9);
}

} // namespace

void vtl_Object_otestSoccerball_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_otestSoccerball_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController) == 1 ? kNightRow : kDayRow;
    if (yscale(self) < 1) yscale(self) += kSquashRecovery;
    if (x_meeting(self) == 1 || y_meeting(self) == 1) {
        x_vel(self) = Bounced(x_vel(self));
        y_vel(self) = Bounced(y_vel(self));
        Call(vtl_Script_createTween, self, other, 1, 0.5, 1, "elastic", tweenScaleY2);
    }
    step2(self) += 1;
    if (mod(step2(self), kTrailEvery) == 1) Trail(self, other);
    // Removed with the rest of the step still run, as any instance is.
    if (OutOfRoom(self)) instance_destroy(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravitySimple, self, other);
}

void vtl_Object_otestSoccerball_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_enemyHit, self, other);
}

void vtl_Object_otestSoccerball_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_otestSoccerball_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), assassin_palettes,
         current_pal(self), 1);
    Body(self, other);
    Body(self, other);
    Call(vtl_Script_pal_swap_reset, self, other);
    draw_set_blend_mode(self, other, 0);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, x_vel(self));
}
