// The tomato's pollen shot: launched upward, it slows under weakened gravity and then sinks
// no faster than a quarter pixel a step, wobbling; on the ground or against a wall it bursts
// into sparkles and poison clouds. One blow destroys it.
#include "shaken_body.h"
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

// Create lays this object's own numbers over the inherited ones, and Step then runs in a fixed
// order: inherited step, burst test, freeze gate, wobble with its sink cap, physics, gravity. The
// burst test comes before the gate, so a frozen shot touching ground or wall still bursts.
const Var x("x"), y("y"), mask_index("mask_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), angle("angle");
const Var player_collide("player_collide"), speed_gravity("speed_gravity"), hp("hp"), dmg("dmg"),
    money_min("money_min"), money_max("money_max"), step("step"), attack_object("attack_object"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), freeze("freeze"),
    hurt("hurt"), grounded("grounded"), x_meeting("x_meeting"), y_vel("y_vel");

constexpr double kNoone = -4;
constexpr double kSinkMax = 0.25;
constexpr double kSparkles = 3, kSparklesBelow = 8, kClouds = 2, kMoreClouds = 5;

// Applied after the inherited create event, so these win over whatever it set for the same fields.
// y_vel is not listed, so the table leaves the launch speed alone.
const VarValue kStart[] = {
    {&player_collide, 0},
    {&speed_gravity, 0.1},
    {&angle, 0},
    {&mask_index, sPolenMask},
    {&hp, 1},
    {&dmg, 5},
    {&money_min, 0},
    {&money_max, 1},
    {&step, 0},
    {&attack_object, kNoone},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&knockback_x, 0},
    {&knockback_y, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 10000},
};

void Burst(CInstance* self, CInstance* other) {
    for (int i = 0; i < kSparkles; ++i)
        instance_create(self, other, x(self), y(self) + kSparklesBelow, oBellFx);
    for (int i = 0; i < kClouds; ++i)
        instance_create(self, other, x(self), y(self), oEnemyPoison);
    // random(3) lies between 0 and 3, so ceil gives 1 about one time in three; a burst leaves 2
    // clouds, or 7 when this hits.
    if (ceil(random(3)) == 1)
        for (int i = 0; i < kMoreClouds; ++i)
            instance_create(self, other, x(self), y(self), oEnemyPoison);
    instance_destroy(self, other);
}

// The wobble: width and height swing in opposite phase.
void Wobble(CInstance* self) {
    step(self) += 0.1;
    // With step at 3.1 the sine is near 1, giving width 1.40 and height 0.90; a full swing takes
    // about 126 calls.
    image_xscale(self) = 1.25 + 0.15 * sin(0.5 * step(self));
    image_yscale(self) = 1.25 + 0.35 * sin(0.5 * step(self) + std::numbers::pi);
    // Positive y_vel is downward, so only sinking is capped and the rise keeps its speed. The cap
    // is skipped while hurt is nonzero.
    if (y_vel(self) > kSinkMax) y_vel(self) = kSinkMax;
}

} // namespace

void vtl_Object_oPolenEnemy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kStart);
}

void vtl_Object_oPolenEnemy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (grounded(self) == 1 || x_meeting(self).Int() > 0) Burst(self, other);
    if (!(freeze(self) <= 0)) return;
    if (hurt(self) == 0) Wobble(self);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

void vtl_Object_oPolenEnemy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawShakenBody(self, other);
}
