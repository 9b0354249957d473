// The cat-peasant: a floating enemy that wobbles around a hover point, faces the player and,
// once it has noticed the player, throws its staff on a fixed cycle. The staff flies back and
// is caught by the staff's own code, which restarts the cycle; every cycle that gets far
// enough moves the hover point to where the player stood. A hit holds the cycle and cancels
// a throw whose staff has not left the hand yet.
#include "hover.h"
#include "oEnemy.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), ystart("ystart"), depth("depth"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_blend("image_blend"),
    room_width("room_width"), room_height("room_height");
const Var hp("hp"), dmg("dmg"), player_collide("player_collide"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    money_min("money_min"), money_max("money_max"), shake_max("shake_max"), hurt("hurt"),
    freeze("freeze"), hit("hit"), facing("facing");
const Var alert("alert"), step("step"), step2("step2"), rdm("rdm"), staff("staff"),
    attack_object("attack_object"), fov_distance("fov_distance"), target_x("target_x"),
    target_y("target_y");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;

// The sight box: from 8 pixels behind to `fov_distance` ahead (stored negative), 64 above to
// 96 below.
constexpr double kSightBehind = 8, kSightTop = 64, kSightBottom = 96;
// The throw cycle.
constexpr double kThrowPose = 10, kRelease = 30, kMoveHoverPoint = 300, kHeldAt = 600,
                 kIdlePose = 601, kRestart = 660;
constexpr double kFadeIn = 0.05;
// How far from the room's right and bottom edges it stays.
constexpr double kEdge = 8;

constexpr HoverConstants kHover{-8, 0.005, 0.005, 1, 0.2};

const VarValue kStart[] = {
    {&hp, 8},
    {&dmg, 7},
    {&player_collide, 1},
    {&steps_hurt, 60},
    {&steps_freeze, 60},
    {&knockback_x, 1.125},
    {&knockback_y, 1.125},
    {&money_min, 5},
    {&money_max, 6},
    {&image_speed, 0.15},
    {&image_alpha, 0},
    {&alert, 0},
    {&step, -180},
    {&step2, 0},
    {&staff, 1},
    {&attack_object, kNoone},
    {&fov_distance, -280},
    {&shake_max, 4},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

void LookOut(CInstance* self, CInstance* other) {
    const Value found = collision_rectangle(
        self, other, x(self) + kSightBehind * facing(self), y(self) - kSightTop,
        x(self) - fov_distance(self) * facing(self), y(self) + kSightBottom, oPlayer, 1, 1);
    if (!(found == kNoone)) alert(self) = 1;
}

// The throw cycle and the hover, while no hit-stop runs.
void Cycle(CInstance* self, CInstance* other) {
    if (alert(self) == 1) step(self) += 1;
    if (step(self) == kThrowPose) SetSprite(self, other, sCatPeasantThrow, 0.2);
    if (step(self) == kRelease) {
        attack_object(self) = instance_create(self, other, x(self), y(self), oCatStaff);
        staff(self) = 0;
    }
    if (step(self) == kMoveHoverPoint && PlayerExists(self, other)) {
        target_x(self) = x(oPlayer);
        target_y(self) = y(oPlayer);
    }
    if (step(self) == kIdlePose) {
        if (staff(self) == 1) SetSprite(self, other, sCatPeasantIdle, 0.15);
        if (staff(self) == 0) SetSprite(self, other, sCatPeasantIdle2, 0.15);
    }
    if (step(self) == kRestart && staff(self) == 1) step(self) = 0;
    if (y(self) < 0) y(self) = 0;
    HoverToward(self, target_x(self), target_y(self), rdm(self));
}

} // namespace

void vtl_Object_oCatPheasant_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
    target_x(self) = xstart(self);
    target_y(self) = ystart(self);
    SetHover(self, kHover);
    mask_index(self) = sCatPeasantMask;
}

void vtl_Object_oCatPheasant_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (image_alpha(self) < 1) image_alpha(self) += kFadeIn;
    if (alert(self) <= 0.5 && (hurt(self) > 0 || hit(self).Int() >= 1)) alert(self) = 1;
    if (PlayerExists(self, other) && alert(self) <= 0.5) LookOut(self, other);
    step2(self) += 1;
    const Value plus = random(8);
    const Value minus = random(8);
    rdm(self) = plus - minus;
    if (PlayerExists(self, other)) facing(self) = Value(x(oPlayer)) > x(self) ? 1 : -1;
    if (freeze(self) == 0) Cycle(self, other);
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = kHeldAt;
        if (sprite_index(self) == sCatPeasantIdle || sprite_index(self) == sCatPeasantThrow)
            SetSprite(self, other, sCatPeasantHurt, 0);
        if (sprite_index(self) == sCatPeasantIdle2) SetSprite(self, other, sCatPeasantHurt2, 0);
    }
    x(self) = clamp(x(self), 0, room_width(self) - kEdge);
    y(self) = clamp(y(self), 0, room_height(self) - kEdge);
}

// Spikes do nothing to it.
void vtl_Object_oCatPheasant_Collision_275(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oCatPheasant_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sCatPeasantThrow) {
        SetSprite(self, other, sCatPeasantIdle2, 0.15);
    } else if (sprite_index(self) == sCatPeasantCatch) {
        SetSprite(self, other, sCatPeasantIdle, 0.15);
    }
}

void vtl_Object_oCatPheasant_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawEnemy(self, other, {.colour = image_blend(self).Real(), .alpha = image_alpha(self).Real()});
    if (sys_debug(global) == 1) {
        draw_text(self, other, x(self), y(self) + 48, string(step(self)));
        draw_rectangle(self, other, x(self) + kSightBehind * facing(self), y(self) - kSightTop,
                       x(self) - fov_distance(self) * facing(self), y(self) + kSightBottom, 1);
    }
}

// The staff in flight goes with it; a cat-peasant that lived past its first step leaves a
// corpse, with or without the staff.
void vtl_Object_oCatPheasant_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value thrown = attack_object(self);
    if (!(thrown == kNoone) && static_cast<bool>(instance_exists(self, other, thrown)))
        DestroyAll(self, other, thrown);
    if (!(step2(self) > 1)) return;
    const Value corpse = instance_create(self, other, x(self), y(self), oCatPeasantDeadDecoy);
    sprite_index(corpse) = staff(self) == 1 ? sCatPDeath : sCatPDeath2;
    image_xscale(corpse) = image_xscale(self);
    depth(corpse) = depth(self);
}
