// The hopping dog: it sits still until the player comes into the box in front of it or it is
// struck, then crouches, waits 45 steps (one time in five) or 90, and hops at the player, over
// and over, facing the player anew at each crouch. It never walks. Contact hurts more while
// it is in the air.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_angle("image_angle"),
    image_blend("image_blend"), alarm("alarm");
const Var my_shader("my_shader"), current_pal("current_pal"), player_collide("player_collide"),
    hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"), speed_decl("speed_decl"),
    alert("alert"), fov_distance("fov_distance"), rrdx("rrdx"), rrdy("rrdy"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), facing("facing");
const Var hurt("hurt"), hit("hit"), freeze("freeze"), spr_hurt("spr_hurt"), shake_max("shake_max"),
    grounded("grounded"), x_vel("x_vel"), y_vel("y_vel"), sys_debug("sys_debug");

constexpr double kSightHeight = 64;
constexpr double kQuickWait = 45, kLongWait = 90;
constexpr double kHopX = 3, kHopY = -1.5;
constexpr double kAirDamage = 12, kGroundDamage = 7;
constexpr double kCrouchFrom = 2, kCrouchLoop = 3;
constexpr double kBlendNormal = 0, kBlendAdd = 1;

const VarValue kStart[] = {
    {&my_shader, shd_color_swapper_22},
    {&current_pal, 0},
    {&player_collide, 1},
    {&hp, 4},
    {&dmg, 5},
    {&money_min, 5},
    {&money_max, 6},
    {&speed_decl, 0.015},
    {&alert, 0},
    {&fov_distance, -280},
    {&rrdx, 0},
    {&rrdy, 0},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.8},
    {&knockback_y, 1.25},
    {&facing, -1},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// Struck, or the player in the box ahead: 280 pixels deep, 64 high above the feet.
void Notice(CInstance* self, CInstance* other) {
    if (alert(self) <= 0.5 && (hurt(self) > 0 || hit(self) > 0)) alert(self) = 1;
    if (!(PlayerExists(self, other) && alert(self) <= 0.5)) return;
    const Value ahead = x(self) - fov_distance(self) * facing(self);
    if (collision_rectangle(self, other, x(self), y(self) - kSightHeight, ahead, y(self), oPlayer,
                            true, true))
        alert(self) = 1;
}

// Standing: idle until alerted; an alerted dog that does not crouch yet starts a crouch,
// turned toward the player, with the hop's wait on its alarm.
void Stand(CInstance* self, CInstance* other) {
    x_vel(self) = 0;
    if (alert(self) == 0) {
        Call(vtl_Script_setSprite, self, other, sDog, 0.15);
        return;
    }
    if (!(alert(self) == 1 && sprite_index(self) != sDogPrepare)) return;
    alarm(self)[0] = irandom(4) == 1 ? kQuickWait : kLongWait;
    // Without a player (a dog alerted by a blow from elsewhere) it keeps its facing.
    if (PlayerExists(self, other)) facing(self) = x(oPlayer) > x(self) ? 1 : -1;
    Call(vtl_Script_setSprite, self, other, sDogPrepare, 0.2);
    image_index(self) = kCrouchFrom;
}

void Move(CInstance* self, CInstance* other) {
    if (hurt(self) != 0) {
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    } else {
        if (grounded(self) == 1 && y_vel(self) == 0) Stand(self, other);
        if (y_vel(self) > 0) Call(vtl_Script_setSprite, self, other, sDogFall, 0.2);
        if (y_vel(self) < 0) Call(vtl_Script_setSprite, self, other, sDogJump, 0.2);
    }
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

} // namespace

void vtl_Object_oEnemyDog_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_setSprite, self, other, sDog, 0.15);
    SetValues(self, kStart);
}

void vtl_Object_oEnemyDog_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    current_pal(self) = 1;
    Notice(self, other);
    if (!(freeze(self) > 0)) Move(self, other);
    if (freeze(self) > 0 || hurt(self) > 0) {
        Call(vtl_Script_setSprite, self, other, spr_hurt(self) == 0 ? sDogHit : sDogHit2, 0);
        image_index(self) = 0;
    }
    mask_index(self) = sDogMask;
    const bool airborne = sprite_index(self) == sDogJump || sprite_index(self) == sDogFall;
    dmg(self) = airborne ? kAirDamage : kGroundDamage;
}

// The hop, unless a blow came in meanwhile: the hurt pose then ends the crouch and the next
// standing step starts a new one.
void vtl_Object_oEnemyDog_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(freeze(self) == 0 && hurt(self) == 0)) return;
    Call(vtl_Script_playSound, self, other, sndDog1);
    x_vel(self) = kHopX * facing(self);
    y_vel(self) = kHopY;
}

// The crouch loops from frame 3.
void vtl_Object_oEnemyDog_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (sprite_index(self) == sDogPrepare) image_index(self) = kCrouchLoop;
}

// Twice over, additive and palette-swapped, each copy with its own hit-stop shake.
void vtl_Object_oEnemyDog_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    draw_set_blend_mode(self, other, kBlendAdd);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), dog_palettes, current_pal(self), 1);
    for (int copy = 0; copy < 2; ++copy) {
        const auto [dx, dy] = RollShake(self);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx,
                        y(self) + dy, image_xscale(self) * (1 + rrdx(self)), 1 + rrdy(self),
                        image_angle(self), image_blend(self), 0.9);
    }
    Call(vtl_Script_pal_swap_reset, self, other);
    draw_set_blend_mode(self, other, kBlendNormal);
    if (sys_debug(global) > 0.5)
        draw_text(self, other, x(self) - 8, y(self) - 64, Value("g: ") + string(grounded(self)));
}
