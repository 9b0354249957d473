// A chunk of stone chipped off the statue: it jumps up at 2 to 4 pixels a step, drifts
// sideways, turns 5 degrees a step while airborne, lies still once it has landed and fades
// by 0.02 a step until it is gone (its 51st step). It is an enemy-parent child for the
// set-up, step and collisions, with values that make it harmless: no damage, no money, no
// poisoning. Its draw shakes while it is frozen by a hit.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), type("type"), depth("depth"), x_vel("x_vel"), y_vel("y_vel"),
    grounded("grounded"), freeze("freeze"), shake_max("shake_max"), hp("hp"), dmg("dmg"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"), money_min("money_min"),
    money_max("money_max"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    poison_maxresist("poison_maxresist"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_angle("image_angle"),
    image_blend("image_blend");

constexpr double kTurn = 5;    // degrees per airborne step
constexpr double kFade = 0.02; // alpha per step

// The enemy values it overrides, in this order.
const VarValue kHarmless[] = {
    {&hp, 2},
    {&dmg, 0},
    {&can_recv_dmg, 0},
    {&can_ignore_dmg, 1},
    {&money_min, 0},
    {&money_max, 0},
    {&knockback_x, 0},
    {&knockback_y, 1.125},
    {&poison_maxresist, 10000000}, // never reached within its life
    {&shake_max, 4},
};

} // namespace

void vtl_Object_oStatuePieceProp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    type(self) = ceil(random(4));
    depth(self) = ceil(random(2)) == 1 ? 0 : -1;
    const Value right = random(1);
    x_vel(self) = right - random(1);
    y_vel(self) = -2 - random(2);
    image_alpha(self) = 1;
    SetValues(self, kHarmless);
}

// Destruction is deferred: the piece still moves in the step it goes.
void vtl_Object_oStatuePieceProp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_index(self) = type(self);
    if (grounded(self) == 0) {
        image_angle(self) += kTurn;
    } else {
        x_vel(self) = 0;
        y_vel(self) = 0;
    }
    image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

// Shaken by up to min(shake_max, freeze) pixels (x rolled before y); never stretched
// vertically.
void vtl_Object_oStatuePieceProp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value m = min(shake_max(self), freeze(self));
    const Value dx = floor(random(m) - m * 0.5);
    const Value dy = floor(random(m) - m * 0.5);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), image_alpha(self));
}
