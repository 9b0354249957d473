// The damage sponge: a practice target with 1000 hit points that never attacks and deals no
// damage. It only flinches when struck; in debug mode it writes its hit points above itself,
// so the damage of each hit reads off as the drop from 1000.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_speed("image_speed"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_angle("image_angle"), sprite_index("sprite_index"),
    room_width("room_width"), sys_debug("sys_debug");
const Var hp("hp"), player_collide("player_collide"), alert("alert"), dmg("dmg"),
    fov_distance("fov_distance"), money_min("money_min"), money_max("money_max"), step("step"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), speed_run("speed_run"), speed_accl("speed_accl"),
    speed_decl("speed_decl"), facing("facing"), freeze("freeze"), hurt("hurt"), hit("hit");

const VarValue kStart[] = {
    {&image_speed, 0.2},   {&mask_index, sMiniRuzozMask},
    {&hp, 1000},           {&player_collide, 1},
    {&alert, 0},           {&dmg, 0},
    {&fov_distance, -280}, {&money_min, 4},
    {&money_max, 5},       {&step, 0},
    {&steps_hurt, 60},     {&steps_freeze, 15},
    {&knockback_x, 1.125}, {&knockback_y, 1.125},
    {&speed_run, 1},       {&speed_accl, 0.01},
    {&speed_decl, 0.02},
};

// Its sight: 16 pixels high above its feet, from its origin to -`fov_distance` ahead.
constexpr double kSightHeight = 16;
constexpr double kRightMargin = 8;
constexpr double kHpTextRise = 32;

// Frames since it was last hurt or frozen.
void Count(CInstance* self, CInstance*) {
    step(self) += 1;
}

} // namespace

void vtl_Object_oDamageSponge_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oDamageSponge_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    if (!(alert(self) > 0.5) && (hurt(self) > 0 || hit(self) >= 1)) alert(self) = 1;
    if (instance_exists(self, other, oPlayer) && !(alert(self) > 0.5) &&
        collision_rectangle(self, other, x(self), y(self) - kSightHeight,
                            x(self) - fov_distance(self) * facing(self), y(self), oPlayer, true,
                            true) != -4)
        alert(self) = 1;
    MoveEnemy(self, other, Count);
    // Nothing sets the idle sprite back: after its first hit it keeps the hurt picture.
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = 0;
        Call(vtl_Script_setSprite, self, other, sMiniRuzozHurt, 0);
    }
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self) - kRightMargin) x(self) = room_width(self) - kRightMargin;
}

void vtl_Object_oDamageSponge_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    image_xscale(self) = facing(self);
    DrawShaken(self, other, sprite_index(self), 1, image_angle(self), 1);
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, 16777215);
        draw_text(self, other, x(self), y(self) - kHpTextRise, hp(self));
    }
}
