// The mimic: a chest that lies closed until the player comes within 40 pixels or strikes it,
// then opens, charges and on a repeating cycle sends out a ring of eight projectiles. It
// never walks and takes 999 quick hits to stagger; a landing shakes the screen and puffs
// smoke. Destroyed, it takes the projectiles of its last volley with it.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), bbox_left("bbox_left"), bbox_right("bbox_right"),
    sys_debug("sys_debug");
const Var angle("angle"), player_collide("player_collide"), grounded_prev("grounded_prev"),
    hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"), step("step"),
    speed_decl("speed_decl"), alert("alert"), hurt_states("hurt_states"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), hits_min("hits_min"), hits_next("hits_next"),
    hits_lock("hits_lock"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    facing("facing");
const Var freeze("freeze"), hurt("hurt"), hit("hit"), grounded("grounded"), y_vel("y_vel"),
    dir("dir"), parent("parent"), volley_y("volley_y");
// The ids of the last volley's projectiles, in the order of their directions.
const Var a("a"), b("b"), c("c"), d("d"), e("e"), f("f"), g("g"), h("h");
const Var* const kVolley[] = {&a, &b, &c, &d, &e, &f, &g, &h};

constexpr double kNoone = -4;

const VarValue kStart[] = {
    {&a, kNoone},
    {&b, kNoone},
    {&c, kNoone},
    {&d, kNoone},
    {&e, kNoone},
    {&f, kNoone},
    {&g, kNoone},
    {&h, kNoone},
    {&angle, 0},
    {&player_collide, 1},
    {&mask_index, sMimicMask1},
    {&grounded_prev, 1},
    {&hp, 15},
    {&dmg, 20},
    {&money_min, 5},
    {&money_max, 10},
    {&step, 0},
    {&speed_decl, 0.015},
    {&alert, 0},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&hits_min, 999},
    {&hits_next, 100},
    {&hits_lock, 60},
    {&knockback_x, 0.75},
    {&knockback_y, 1},
    {&facing, 1},
};

// The cycle, in values of `step`: opening, two charges, the volley, and the wrap back to 6
// (past the opening, which is not repeated).
constexpr double kOpen = 5, kOpenSound = 7, kCharge1 = 50, kCharge2 = 60, kVolleyStep = 110,
                 kCycleEnd = 400, kWrapTo = 6, kStaggered = -100;
constexpr double kWakeDistance = 40;
constexpr double kWakeRise = 32, kChargeRise = 48, kVolleyRise = 48, kChargeLeft = 8;
constexpr double kOpenSpeed = 0.2;
constexpr double kLandShake = 15, kSmokeSpread = 16;
constexpr int kSmokes = 5;
constexpr double kDebugTextRise = 80;

void Charge(CInstance* self, CInstance* other, double rise) {
    instance_create(self, other, x(self) - kChargeLeft, y(self) - rise, chargefx1);
    instance_create(self, other, x(self) - kChargeLeft, y(self) - rise, chargefxring);
}

// Eight projectiles from the middle of its box, 48 pixels up, at 0, 45, ... 315 degrees.
void Volley(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndMimicAttack);
    volley_y(self) = y(self) - kVolleyRise;
    double direction = 0;
    for (const Var* slot : kVolley) {
        const Value made =
            instance_create(self, other, floor((bbox_left(self) + bbox_right(self)) / 2),
                            volley_y(self), oMimicAttack);
        (*slot)(self) = made;
        dir(made) = direction;
        parent(made) = id(self);
        direction += 45;
    }
}

void Cycle(CInstance* self, CInstance* other) {
    if (alert(self) == 1) step(self) += 1;
    if (sprite_index(self) != sMimicIdle) {
        if (step(self) == kOpen) Call(vtl_Script_setSprite, self, other, sMimicAppear, kOpenSpeed);
        if (step(self) == kOpenSound) Call(vtl_Script_playSound, self, other, sndMimicOpen);
    }
    if (step(self) == kCharge1 || step(self) == kCharge2) Charge(self, other, kChargeRise);
    if (step(self) == kVolleyStep) Volley(self, other);
    if (step(self) == kCycleEnd) step(self) = kWrapTo;
}

// Every change of `grounded` is noted; a landing thuds.
void Land(CInstance* self, CInstance* other) {
    if (grounded_prev(self) == grounded(self)) return;
    grounded_prev(self) = grounded(self);
    if (grounded(self) != 1) return;
    mask_index(self) = sStatueEnemyMask;
    Call(vtl_Script_shakeScreen, self, other, kLandShake);
    for (int i = 0; i < kSmokes; ++i) {
        const Value r1 = random(kSmokeSpread);
        const Value r2 = random(kSmokeSpread);
        instance_create(self, other, x(self) + r1 - r2, y(self), oSmokeCloud);
    }
}

} // namespace

void vtl_Object_oMimicEnemy_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oMimicEnemy_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    event_inherited(self, other);
    if (instance_exists(self, other, oPlayer)) {
        const bool near = point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kWakeDistance;
        if ((near || hurt(self) > 0 || hit(self) >= 1) && alert(self) == 0) {
            Charge(self, other, kWakeRise);
            alert(self) = 1;
        }
    }
    MoveEnemy(self, other, Cycle);
    Land(self, other);
    if (freeze(self) > 0 || hurt(self) > 0) {
        mask_index(self) = sStatueEnemyMask;
        angle(self) = 0;
        step(self) = kStaggered;
    }
}

// Open: the mask of the open mimic and its idle animation.
void vtl_Object_oMimicEnemy_Other_7(CInstance* self, CInstance* other) {
    Event ev(__func__);
    if (sprite_index(self) != sMimicAppear) return;
    mask_index(self) = sMimicMask2;
    Call(vtl_Script_setSprite, self, other, sMimicIdle, kOpenSpeed);
}

// The last volley's projectiles that still fly go with it.
void vtl_Object_oMimicEnemy_Destroy_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    for (const Var* slot : kVolley)
        DestroyAll(self, other, (*slot)(self));
}

// Mirrored by `facing`, turned by `angle`, trembling while frozen; in debug mode also its
// vertical speed and its mask.
void vtl_Object_oMimicEnemy_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    image_xscale(self) = facing(self);
    image_angle(self) = angle(self);
    DrawShaken(self, other, sprite_index(self), image_yscale(self), angle(self), image_alpha(self));
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, 16777215);
        draw_text(self, other, x(self), y(self) - kDebugTextRise, y_vel(self));
        DrawShaken(self, other, mask_index(self), image_yscale(self), angle(self),
                   image_alpha(self));
    }
}
