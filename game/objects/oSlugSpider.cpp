// The slug spider: slow and heavy. It stands still until it sees the player in a long box
// ahead of it or is struck, then crawls toward the player at half a pixel per step, turning
// every 60 steps. With the player right in front of it, it stabs with a melee box or, one
// time in seven, charges for 80 steps and explodes, hurting everything around it, itself
// included. Any hit interrupts whatever it was doing, a charge too.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_angle("image_angle"), image_blend("image_blend"), alarm("alarm"),
    room_width("room_width");
const Var hp("hp"), player_collide("player_collide"), can_atk("can_atk"), alert("alert"),
    dmg("dmg"), fov_distance("fov_distance"), money_min("money_min"), money_max("money_max"),
    attack_object("attack_object"), step("step"), flag("flag"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    speed_run("speed_run"), speed_accl("speed_accl"), speed_decl("speed_decl"),
    hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock"), skull_rdm("skull_rdm");
const Var x_vel("x_vel"), facing("facing"), freeze("freeze"), hurt("hurt"), hit("hit"),
    shake_max("shake_max"), parent("parent"), blast_scale("blast_scale"), sys_debug("sys_debug");

constexpr double kNoone = -4;
// Reach of the melee test box ahead of the spider, and its height above the feet.
constexpr double kReach = 24, kHeight = 32;
constexpr double kCrawl = 0.5;
constexpr double kChargeSteps = 80;
constexpr double kBlastDamage = 30, kBlastScale = 2, kBlastSpread = 48;
constexpr int kDarkExplosions = 60, kSmokeClouds = 20;

const VarValue kStart[] = {
    {&image_speed, 0.1},
    {&mask_index, sSlugSpiderMask},
    {&hp, 8},
    {&player_collide, 1},
    {&can_atk, 1},
    {&alert, 0},
    {&dmg, 8},
    {&fov_distance, -280},
    {&money_min, 7},
    {&money_max, 10},
    {&attack_object, kNoone},
    {&step, 0},
    {&flag, 0},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 1.125},
    {&knockback_y, 1.125},
    {&speed_run, 1},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&hits_min, 2},
    {&hits_next, 100},
    {&hits_lock, 250},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

void DestroyBox(CInstance* self, CInstance* other) {
    const Value box = attack_object(self);
    if (box == kNoone || !static_cast<bool>(instance_exists(self, other, box))) return;
    DestroyAll(self, other, box);
}

bool PlayerInBox(CInstance* self, CInstance* other, const Value& x2, const Value& y1,
                 const Value& y2) {
    const Value found = collision_rectangle(self, other, x(self), y1, x2, y2, oPlayer, 1, 1);
    return !(found == kNoone);
}

// The player straight in front: a charge on a roll of 1 in 7, else a stab.
void Attack(CInstance* self, CInstance* other) {
    x_vel(self) = 0;
    if (ceil(random(7)) == 1) {
        SetSprite(self, other, sSlugSpiderIdle, 0.1);
        flag(self) = 1;
        const Value fx = x(self) - 8 + facing(self);
        const Value fy = y(self) - 16;
        instance_create(self, other, fx, fy, chargefx1);
        instance_create(self, other, fx, fy, chargefxring);
        alarm(self)[0] = kChargeSteps;
    } else {
        SetSprite(self, other, sSlugSpiderStab, 0.2);
        const Value box = instance_create(self, other, x(self), y(self), oSlugSpiderAttack);
        attack_object(self) = box;
        parent(box) = id(self);
    }
    can_atk(self) = 0;
}

// The alert cycle: a turn and a crawl toward the player at 15, a new cycle at 60, and an
// attack whenever the player stands in the melee box.
void Cycle(CInstance* self, CInstance* other) {
    if (alert(self) == 1) step(self) += 1;
    if (step(self) == 1 && sprite_index(self) == sSlugSpiderHurt)
        SetSprite(self, other, sSlugSpiderIdle, 0.1);
    if (step(self) == 15 && sprite_index(self) != sSlugSpiderStab && flag(self) == 0 &&
        alert(self) == 1 && PlayerExists(self, other)) {
        facing(self) = x(oPlayer) > x(self) ? 1 : -1;
        x_vel(self) = facing(self) * kCrawl;
        SetSprite(self, other, sSlugSpiderWalk, 0.15);
    }
    if (step(self) == 60) step(self) = 0;
    if (alert(self) == 1 &&
        PlayerInBox(self, other, x(self) + facing(self) * kReach, y(self) - kHeight, y(self)) &&
        can_atk(self) == 1)
        Attack(self, other);
}

// A hit removes the box, cancels a charge and starts the cycle over.
void Interrupt(CInstance* self, CInstance* other) {
    DestroyBox(self, other);
    alarm(self)[0] = -1;
    flag(self) = 0;
    can_atk(self) = 1;
    step(self) = 0;
    SetSprite(self, other, sSlugSpiderHurt, 0);
}

// A point scattered around the spider: two draws per coordinate, the y pair first.
void Scatter(CInstance* self, CInstance* other, int32_t object) {
    const Value r = skull_rdm(self);
    const Value y1 = random(r);
    const Value y2 = random(r);
    const Value x1 = random(r);
    const Value x2 = random(r);
    instance_create(self, other, x(self) + x1 - x2, y(self) + y1 - y2, object);
}

// The body at the hit-stop shake, in `sprite`, `colour`.
void DrawBody(CInstance* self, CInstance* other, int32_t sprite, const Value& colour) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), colour, 1);
}

} // namespace

void vtl_Object_oSlugSpider_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oSlugSpider_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(alert(self) > 0.5) && (hurt(self) > 0 || hit(self) >= 1)) alert(self) = 1;
    if (PlayerExists(self, other) && !(alert(self) > 0.5) &&
        PlayerInBox(self, other, x(self) - fov_distance(self) * facing(self), y(self) - kHeight,
                    y(self) + kHeight))
        alert(self) = 1;
    MoveEnemy(self, other, Cycle);
    if (freeze(self) > 0 || hurt(self) > 0) Interrupt(self, other);
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self) - 8) x(self) = room_width(self) - 8;
}

// After a stab the next turn toward the player comes 55 steps later.
void vtl_Object_oSlugSpider_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(sprite_index(self) == sSlugSpiderStab)) return;
    SetSprite(self, other, sSlugSpiderIdle, 0.1);
    can_atk(self) = 1;
    step(self) = -40;
}

// The explosion at the end of a charge. Its blast covers the spider too, so it ends it.
void vtl_Object_oSlugSpider_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndRudodozExplosion);
    Call(vtl_Script_shakeScreen, self, other, 10);
    const Value blast = instance_create(self, other, x(self), y(self), oBombBlast);
    dmg(blast) = kBlastDamage;
    blast_scale(blast) = kBlastScale;
    skull_rdm(self) = kBlastSpread;
    for (int i = 0; i < kDarkExplosions; ++i)
        Scatter(self, other, oFxDarkExplosion);
    for (int i = 0; i < kSmokeClouds; ++i)
        Scatter(self, other, oSmokeCloud);
    flag(self) = 0;
    can_atk(self) = 1;
    step(self) = -60;
}

void vtl_Object_oSlugSpider_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyBox(self, other);
}

// Shaking during the hit-stop; one step in seven of a charge flashes the second idle look
// over the body.
void vtl_Object_oSlugSpider_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawBody(self, other, sprite_index(self).Int(), image_blend(self));
    if (mod(alarm(self)[0], 7) == 1) DrawBody(self, other, sSlugSpiderIdle2, 16777215);
    Call(vtl_Script_debugDraw, self, other);
    if (sys_debug(global) == 1) {
        draw_text(self, other, x(self), y(self) - kHeight, string(step(self)) + "  |  ");
        draw_rectangle(self, other, x(self), y(self) - kHeight, x(self) + facing(self) * kReach,
                       y(self), 1);
    }
}
