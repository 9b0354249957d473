// The Himehorn: a gentle creature that cannot be hurt for real (its hit points are full again
// every step) and does not hurt the player. It flinches when struck, and fifty steps after a
// blow it says one of two lines; a blow once that line is due closes it and starts the count
// again.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_index("image_index"),
    image_blend("image_blend"), image_alpha("image_alpha");
const Var hp("hp"), dmg("dmg"), flag("flag"), step2("step2"), speed_run("speed_run"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), player_collide("player_collide"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), facing("facing"),
    money_min("money_min"), money_max("money_max"), freeze("freeze"), hurt("hurt");

constexpr double kFullHp = 9999;
constexpr double kTalkAt = 50, kLineSteps = 200, kLineBelow = 48;

const VarValue kStart[] = {
    {&hp, kFullHp},
    {&dmg, 0},
    {&flag, 0},
    {&step2, 0},
    {&mask_index, sHimemask},
    {&speed_run, 1},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&player_collide, 1},
    {&hurt_states, 2},
    {&steps_hurt, 30},
    {&steps_freeze, 15},
    {&knockback_x, 0},
    {&knockback_y, 1.125},
    {&facing, 1},
    {&money_min, 1},
    {&money_max, 1},
};

// One line over itself, unless some box is showing already.
void Say(CInstance* self, CInstance* other, const char* key) {
    if (instance_exists(self, other, oDialog)) return;
    const Value line = Call(vtl_Script_stringGet, self, other, key);
    Call(vtl_Script_dialogLocalStyle, self, other, x(self), y(self) + kLineBelow, line, 0, id(self),
         kLineSteps);
}

void Talk(CInstance* self, CInstance* other) {
    if (ceil(random(2)) == 1) {
        Say(self, other, "himehorn_dia01");
        if (instance_exists(self, other, oPlayer)) facing(self) = x(oPlayer) < x(self) ? -1 : 1;
    } else {
        Say(self, other, "himehorn_dia02");
    }
}

} // namespace

void vtl_Object_oHimehorn_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_setSprite, self, other, sHimehorn, 0.1);
    SetValues(self, kStart);
}

void vtl_Object_oHimehorn_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hp(self) = kFullHp;
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (freeze(self) > 0.5) {
        flag(self) = 1;
        // A blow after the line was due: the box closes and a new count starts.
        if (step2(self) > kTalkAt) {
            Call(vtl_Script_dialogTerminate, self, other);
            step2(self) = 0;
        }
    }
    if (flag(self) == 1) step2(self) += 1;
    if (step2(self) == kTalkAt) Talk(self, other);
    if (freeze(self) > 0 || hurt(self) > 0)
        Call(vtl_Script_setSprite, self, other, sHimehornHurt, 0);
    else if (freeze(self) == 0 && sprite_index(self) != sHimehorn)
        Call(vtl_Script_setSprite, self, other, sHimehorn, 0.1);
}

// Plain, without shake or flash.
void vtl_Object_oHimehorn_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, image_blend(self),
                    image_alpha(self));
    Call(vtl_Script_debugDraw, self, other);
}
