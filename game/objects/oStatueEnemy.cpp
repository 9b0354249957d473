// The stone statue: it stands still until the player comes close or strikes it, then on a
// fixed cycle tilts, leaps at the player and lands with a thud. In the exile rooms it also
// charges up and breathes a stream of fire (or, rarely, poison) clouds out of its front.
// Hits chip pieces off it and crack its look; it bursts into pieces when destroyed.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), image_alpha("image_alpha"),
    alarm("alarm");
const Var style("style"), attack_obj("attack_obj"), flag("flag"), angle("angle"),
    player_collide("player_collide"), frame("frame"), grounded_prev("grounded_prev"), hp("hp"),
    maxhp("maxhp"), dmg("dmg"), money_min("money_min"), money_max("money_max"), step("step"),
    speed_decl("speed_decl"), alert("alert"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    facing("facing"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist");
const Var x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"), freeze("freeze"), hurt("hurt"),
    hit("hit"), shake_max("shake_max"), parent("parent"), sys_debug("sys_debug"),
    area6_name("area6_name"), current_area_name("current_area_name");

// Variants.
constexpr double kJumps = 0, kFire = 1, kPoison = 2;

// The cycle, in values of `step`.
constexpr double kAsleep = -100, kWindUp = -10, kRock = 5, kLeap = 7, kBrake = 11, kSettle = 25,
                 kStand = 26, kJumpEnd = 120, kCharge = 121, kBreathFrom = 180, kBreathEnd = 320;
constexpr double kLeapX = 5.5, kLeapY = -2, kBraking = 0.4;
constexpr double kWakeDistance = 30;
// Its middle, where effects, pieces and clouds appear: above its feet.
constexpr double kMiddle = 32;
constexpr double kCloudAhead = 8, kCloudSpeed = 0.75, kCloudSpread = 8;
constexpr double kThudPause = 30, kThudShake = 15, kDustSpread = 16;
constexpr int kDust = 5, kChips = 5, kBurst = 10;

const VarValue kStart[] = {
    {&flag, 0},
    {&angle, 0},
    {&player_collide, 1},
    {&mask_index, sStatueEnemyMask},
    {&frame, 0},
    {&grounded_prev, 1},
    {&hp, 6},
    {&dmg, 5},
    {&money_min, 5},
    {&money_max, 10},
    {&step, kAsleep},
    {&speed_decl, 0.015},
    {&alert, 0},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0.75},
    {&knockback_y, 1},
    {&facing, 1},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 10000},
};

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// Facing 1 is looking left: the statue faces 1 when the player is on its left.
void FacePlayer(CInstance* self) {
    facing(self) = x(oPlayer) < x(self) ? 1 : -1;
}

void Tilt(CInstance* self, CInstance* other, const Value& to, double steps, const char* curve) {
    Call(vtl_Script_createTween, self, other, angle(self), to, steps, curve, tweenAngle2, -1, 1);
}

void ChargeEffect(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self) - 8, y(self) - kMiddle, chargefx1);
    instance_create(self, other, x(self) - 8, y(self) - kMiddle, chargefxring);
}

void Pieces(CInstance* self, CInstance* other, int count) {
    for (int i = 0; i < count; ++i)
        instance_create(self, other, x(self), y(self) - kMiddle, oStatuePieceProp);
}

// One breathed cloud, drifting out of the statue's front within a few degrees.
void Breathe(CInstance* self, CInstance* other) {
    const Value cloud = instance_create(self, other, x(self) - kCloudAhead * facing(self),
                                        y(self) - kMiddle, attack_obj(self));
    parent(cloud) = id(self);
    // Acting as the cloud: self is the cloud, other the statue.
    for (With w(self, other, cloud); w.Next();) {
        if (!static_cast<bool>(instance_exists(self, other, parent(self)))) continue;
        const double ahead = facing(parent(self)) == -1 ? 0 : 180;
        const Value r1 = random(kCloudSpread);
        const Value r2 = random(kCloudSpread);
        motion_set(self, other, r1 + ahead - r2, kCloudSpeed);
    }
}

void Cycle(CInstance* self, CInstance* other) {
    if (alert(self) == 1) step(self) += 1;
    if (step(self) == kWindUp) {
        if (PlayerExists(self, other)) FacePlayer(self);
        mask_index(self) = sStatueEnemyMask;
        Tilt(self, other, facing(self) * 5, 30, "elastic");
    }
    if (step(self) == kRock) Tilt(self, other, -facing(self), 30, "elastic");
    if (step(self) == kLeap && PlayerExists(self, other)) {
        FacePlayer(self);
        x_vel(self) = -kLeapX * facing(self);
        y_vel(self) = kLeapY;
        Call(vtl_Script_playSound, self, other, sndStatueJump);
        mask_index(self) = sStatueEnemyMask2;
    }
    if (step(self) >= kBrake)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, kBraking);
    if (step(self) == kSettle) Tilt(self, other, 0, 10, "linear");
    if (step(self) == kStand) mask_index(self) = sStatueEnemyMask;
    if (step(self) == kJumpEnd && style(self) == kJumps) step(self) = kAsleep;
    if (step(self) == kCharge) ChargeEffect(self, other);
    if (step(self) > kBreathFrom && mod(step(self), 5) == 1) Breathe(self, other);
    if (step(self) == kBreathEnd) step(self) = kAsleep;
}

// One thud per landing: a second landing within 30 steps makes none.
void Land(CInstance* self, CInstance* other) {
    if (grounded(self) == grounded_prev(self)) return;
    if (grounded(self) == 1 && flag(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndStatueLand);
        mask_index(self) = sStatueEnemyMask;
        Call(vtl_Script_shakeScreen, self, other, kThudShake);
        for (int i = 0; i < kDust; ++i) {
            const Value r1 = random(kDustSpread);
            const Value r2 = random(kDustSpread);
            instance_create(self, other, x(self) + r1 - r2, y(self), oSmokeCloud);
        }
        alarm(self)[0] = kThudPause;
        flag(self) = 1;
    }
    grounded_prev(self) = grounded(self);
}

// The look cracks below two thirds and again below half of `maxhp`, and never mends.
void Crack(CInstance* self) {
    if (hp(self) < maxhp(self) / 1.5 && hp(self) > maxhp(self) * 0.5 && frame(self) < 1)
        frame(self) = 1;
    if (hp(self) < maxhp(self) * 0.5) frame(self) = 2;
}

void DrawLook(CInstance* self, CInstance* other, int32_t sprite, const Value& subimage) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, subimage, x(self) + dx, y(self) + dy, image_xscale(self),
                    image_yscale(self), angle(self), image_blend(self), image_alpha(self));
}

} // namespace

void vtl_Object_oStatueEnemy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    style(self) = kJumps;
    if (current_area_name(global) == area6_name(global)) {
        if (ceil(random(10)) == 1) {
            style(self) = kPoison;
            attack_obj(self) = oEnemyPoison;
        } else {
            style(self) = kFire;
            attack_obj(self) = oEnemyFire;
        }
    }
    SetValues(self, kStart);
}

void vtl_Object_oStatueEnemy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (PlayerExists(self, other) &&
        (point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kWakeDistance ||
         hurt(self) > 0 || hit(self).Int() > 0) &&
        alert(self) == 0) {
        ChargeEffect(self, other);
        alert(self) = 1;
    }
    MoveEnemy(self, other, Cycle);
    Land(self, other);
    // A stagger sets `freeze` and the parent's step has counted it down once since.
    if (freeze(self) == 14) Pieces(self, other, kChips);
    if (freeze(self) > 0 || hurt(self) > 0) {
        mask_index(self) = sStatueEnemyMask;
        angle(self) = 0;
        step(self) = kAsleep;
    }
    Crack(self);
}

void vtl_Object_oStatueEnemy_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
}

void vtl_Object_oStatueEnemy_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Pieces(self, other, kBurst);
}

// Drawn at its tilt and crack frame; the debug view adds the cycle step and the mask.
void vtl_Object_oStatueEnemy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    image_angle(self) = angle(self);
    DrawLook(self, other, sprite_index(self).Int(), frame(self));
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, 16777215);
        draw_text(self, other, x(self), y(self) - 80, step(self));
        DrawLook(self, other, mask_index(self).Int(), image_index(self));
    }
}
