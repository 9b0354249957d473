// The monkey: a small ground enemy that stands still until it sees the player ahead of it or
// is struck, then walks after the player and strikes with a short melee box when the player
// is within 32 pixels. It can also leap at the player with the same box, but only when its
// `leap_chance` is above 0 (it is 0 unless something sets it).
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_angle("image_angle"),
    image_blend("image_blend");
const Var my_shader("my_shader"), current_pal("current_pal"), player_collide("player_collide"),
    hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"), speed_run("speed_run"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), alert("alert"),
    fov_distance("fov_distance"), attack("attack"), attack_distance("attack_distance"),
    attack_pause("attack_pause"), attack_object("attack_object"), attack_leap("attack_leap"),
    leap_x("leap_x"), leap_y("leap_y"), leap_range("leap_range"), leap_chance("leap_chance"),
    leap_ready("leap_ready"), hurt_states("hurt_states"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    facing("facing"), facing_p("facing_p"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist");
const Var hurt("hurt"), hit("hit"), freeze("freeze"), spr_hurt("spr_hurt"),
    shake_max("shake_max"), grounded("grounded"), x_meeting("x_meeting"), x_moving("x_moving"),
    x_vel("x_vel"), y_vel("y_vel"), parent("parent"), sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kLeapWait = 90;
// Sight and the melee reach are measured between points this far above both feet.
constexpr double kEyeHeight = 16;
// The leap test area: from 8 pixels ahead to `leap_range`, 32 above to 8 below the feet.
constexpr double kLeapNear = 8, kLeapTop = 32, kLeapBottom = 8;

// The create event's values after the palette; `facing_p` follows them.
const VarValue kStart[] = {
    {&player_collide, 1},   {&hp, 6},
    {&dmg, 4},              {&money_min, 2},
    {&money_max, 5},        {&speed_run, 1},
    {&speed_accl, 0.01},    {&speed_decl, 0.02},
    {&alert, 0},            {&fov_distance, 200},
    {&attack, 0},           {&attack_distance, 32},
    {&attack_pause, 20},    {&attack_object, kNoone},
    {&attack_leap, 0},      {&leap_x, 4},
    {&leap_y, -1.5},        {&leap_range, 112},
    {&leap_chance, 0},      {&leap_ready, kLeapWait},
    {&hurt_states, 2},      {&steps_hurt, 60},
    {&steps_freeze, 15},    {&knockback_x, 0.8},
    {&knockback_y, 1.125},  {&facing, -1},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// The strike's box, on the monkey and owned by it.
void CreateBox(CInstance* self, CInstance* other) {
    const Value box = instance_create(self, other, x(self), y(self), oMonkeyAttack);
    parent(box) = id(self);
    attack_object(self) = box;
}

void DestroyBox(CInstance* self, CInstance* other) {
    const Value box = attack_object(self);
    if (box == kNoone || !static_cast<bool>(instance_exists(self, other, box))) return;
    for (With w(self, other, box); w.Next();) instance_destroy(self, other);
}

// Noticing the player: only ahead, within sight range and with no solid in between.
void LookOut(CInstance* self, CInstance* other) {
    const Value px = x(oPlayer), py = y(oPlayer);
    const Value eye = y(self) - kEyeHeight;
    const Value wall = collision_line(self, other, x(self), eye, px, py - kEyeHeight, oSolid, 0, 0);
    if (!(wall == kNoone)) return;
    if (point_distance(x(self), eye, px, py - kEyeHeight) > fov_distance(self)) return;
    const bool ahead = (facing(self) == 1 && px > x(self)) || (facing(self) == -1 && px < x(self));
    if (!ahead) return;
    alert(self) = 1;
    leap_ready(self) = kLeapWait;
}

// Toward the player on side `dir` (1 right, -1 left): a leap when the player stands in the
// leap area (tested with the facing from before the turn) and the roll allows it, else a walk
// that brakes harder while it still moves the other way.
void Pursue(CInstance* self, CInstance* other, double dir) {
    const Value near = x(self) + kLeapNear * facing(self);
    const Value far = x(self) + leap_range(self) * facing(self);
    const Value found = collision_rectangle(self, other, near, y(self) - kLeapTop, far,
                                            y(self) + kLeapBottom, oPlayer, 1, 1);
    if (!(found == kNoone) && attack_leap(self) == 0 && leap_ready(self) == 0) {
        const Value roll = random(1);
        if (roll > 1 - leap_chance(self)) {
            Call(vtl_Script_playSound, self, other, sndMonkeyJump);
            y_vel(self) = leap_y(self);
            x_vel(self) = leap_x(self) * dir;
            attack(self) = attack_pause(self) + 40;
            facing(self) = dir;
            image_index(self) = 0;
            CreateBox(self, other);
            attack_leap(self) = 1;
            return;
        }
        attack_leap(self) = 2;
    }
    const Value run = speed_run(self) * dir;
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), run, speed_accl(self));
    facing(self) = dir;
    const bool against = dir > 0 ? x_vel(self) < 0 : x_vel(self) > 0;
    if (against)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), run, 2 * speed_accl(self));
}

void Brake(CInstance* self, CInstance* other) {
    x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
}

void Chase(CInstance* self, CInstance* other) {
    if (!(alert(self).Int() > 0 && hurt(self) == 0 && PlayerExists(self, other))) {
        if (grounded(self) > 0.5) Brake(self, other);
        return;
    }
    if (!(grounded(self).Int() > 0 && attack(self) < attack_pause(self))) {
        Brake(self, other);
        return;
    }
    const Value px = x(oPlayer), py = y(oPlayer);
    if (point_distance(x(self), y(self), px, py) > leap_range(self)) attack_leap(self) = 0;
    if (px > x(self)) {
        Pursue(self, other, 1);
    } else if (px < x(self)) {
        Pursue(self, other, -1);
    }
}

void Strike(CInstance* self, CInstance* other) {
    if (!(alert(self).Int() > 0 && PlayerExists(self, other))) return;
    const Value px = x(oPlayer), py = y(oPlayer);
    if (point_distance(x(self), y(self) - kEyeHeight, px, py - kEyeHeight) >
        attack_distance(self))
        return;
    if (!(attack(self) == 0)) return;
    attack(self) = attack_pause(self) + 40;
    image_index(self) = 0;
    CreateBox(self, other);
}

// Hurt poses end any strike; otherwise the walk cycle or the strike animation.
void Pose(CInstance* self, CInstance* other) {
    if (freeze(self) > 0 || hurt(self) > 0) {
        attack(self) = 0;
        DestroyBox(self, other);
        Call(vtl_Script_setSprite, self, other, sMonkey, 0);
        image_index(self) = 6 + spr_hurt(self);
    } else if (attack(self) < attack_pause(self)) {
        Call(vtl_Script_setSprite, self, other, sMonkey, 0.1);
        if (x_moving(self) == 0) image_index(self) = 0;
    } else {
        Call(vtl_Script_setSprite, self, other, sMonkeyAttack, 0.2);
    }
    if (sprite_index(self) == sMonkey && hurt(self) <= 0.5 && image_index(self) > 5)
        image_index(self) = 0;
}

} // namespace

void vtl_Object_oMonkey_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    my_shader(self) = shd_color_swapper_22;
    current_pal(self) = ceil(random(4)) == 1 ? 2 : 1;
    SetValues(self, kStart);
    facing_p(self) = facing(self);
    poison(self) = 0;
    poison_immune(self) = 0;
    poison_resist(self) = 0;
    poison_maxresist(self) = 10000;
}

void vtl_Object_oMonkey_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (alert(self) <= 0.5 && (hurt(self) > 0 || hit(self) > 0)) {
        alert(self) = 1;
        leap_ready(self) = kLeapWait;
    }
    if (facing(self) != facing_p(self)) {
        facing_p(self) = facing(self);
        leap_ready(self) = kLeapWait;
    }
    if (!(freeze(self) > 0)) {
        if (PlayerExists(self, other) && alert(self) <= 0.5) {
            LookOut(self, other);
        } else {
            Chase(self, other);
        }
        Strike(self, other);
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
        if (x_meeting(self) > 0.5) x_vel(self) = 0;
        if (attack(self) > 0.5) {
            attack(self) -= 1;
            if (grounded(self).Int() > 0 && attack_leap(self) == 1) {
                attack_leap(self) = 2;
                x_vel(self) = 0;
            }
            leap_ready(self) = kLeapWait;
        }
        if (leap_ready(self) > 0 && alert(self) == 1 && attack(self) <= 0.5) leap_ready(self) -= 1;
    }
    Pose(self, other);
    mask_index(self) = sMonkeyMask;
}

// Palette-swapped, trembling during the hit-stop; the debug view shows the leap test area.
void vtl_Object_oMonkey_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), monkey_palettes, current_pal(self), 1);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    facing(self), 1, image_angle(self), image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) > 0.5)
        draw_rectangle(self, other, x(self) + kLeapNear * facing(self), y(self) - kLeapTop,
                       x(self) + leap_range(self) * facing(self), y(self) + kLeapBottom, 1);
}

void vtl_Object_oMonkey_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyBox(self, other);
}
