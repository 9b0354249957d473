// The tomato plant: buried for sixty steps, it rises out of the ground in its 61st and then
// repeats a cycle of 501 steps: angry from step 5, spitting a pollen shot upward on its facing
// side at steps 31, 33, 35, 37 and 39. It never moves or turns. Only a third blow within a
// hundred steps staggers it, and a stagger starts the cycle over once it has passed.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), x_vel("x_vel"), y_vel("y_vel"), a("a");
const Var player_collide("player_collide"), hp("hp"), dmg("dmg"), money_min("money_min"),
    money_max("money_max"), step("step"), flag("flag"), attack_object("attack_object"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), facing("facing"),
    poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), freeze("freeze"), hurt("hurt");

constexpr double kNoone = -4;
constexpr double kBuried = -60;
constexpr double kAngryAt = 5;
constexpr double kVolleyAfter = 30, kVolleyBefore = 40; // odd steps in between
constexpr double kCycleEnd = 500;
constexpr double kMouthX = 22, kMouthUp = 152;
constexpr double kRiseSpeed = 0.2, kIdleSpeed = 0.1, kAngrySpeed = 0.15;

const VarValue kStart[] = {
    {&player_collide, 1},
    {&mask_index, sTomatoMask2},
    {&hp, 23},
    {&dmg, 8},
    {&money_min, 10},
    {&money_max, 10},
    {&step, kBuried},
    {&flag, 0},
    {&attack_object, kNoone},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&hits_min, 3},
    {&hits_next, 100},
    {&hits_lock, 250},
    {&knockback_x, 0},
    {&knockback_y, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 10000},
};

// One pollen shot from the mouth: up at 3 to 6 pixels a step, drifting by under half a pixel.
void Spit(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndAlrauneAttack);
    a(self) = instance_create(self, other, x(self) + kMouthX * facing(self), y(self) - kMouthUp,
                              oPolenEnemy);
    const Value shot = a(self);
    y_vel(shot) = -3 - random(3);
    const Value right = random(0.5);
    const Value left = random(0.5);
    x_vel(shot) = right - left;
}

// One step of the cycle; the rise when the buried count runs out.
void Cycle(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) == 1) {
        if (sprite_index(self) == sTomatoAppear) {
            Call(vtl_Script_setSprite, self, other, sTomatoAppear, kRiseSpeed);
            mask_index(self) = sTomatoMask;
        } else {
            Call(vtl_Script_setSprite, self, other, sTomato, kIdleSpeed);
        }
    }
    if (step(self) == kAngryAt && flag(self) == 1)
        Call(vtl_Script_setSprite, self, other, sTomatoAngry, kAngrySpeed);
    if (mod(step(self), 2) == 1 && step(self) < kVolleyBefore && step(self) > kVolleyAfter &&
        flag(self) == 1)
        Spit(self, other);
    if (step(self) > kCycleEnd && flag(self) == 1) step(self) = 0;
}

} // namespace

void vtl_Object_oTomato_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_setSprite, self, other, sTomatoAppear, 0);
    SetValues(self, kStart);
    if (instance_exists(self, other, oPlayer)) facing(self) = x(oPlayer) > x(self) ? 1 : -1;
}

void vtl_Object_oTomato_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (freeze(self) <= 0) {
        if (hurt(self) == 0) Cycle(self, other);
        Call(vtl_Script_stepPhysics, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) {
        Call(vtl_Script_setSprite, self, other, sTomatoHurt, kIdleSpeed);
        flag(self) = 1;
        step(self) = 0;
    }
}

// The rise ends in the idle pose and opens the cycle; so does the angry pose's end.
void vtl_Object_oTomato_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sTomatoAppear) {
        Call(vtl_Script_setSprite, self, other, sTomato, kIdleSpeed);
        flag(self) = 1;
        step(self) = 0;
    }
    if (sprite_index(self) == sTomatoAngry)
        Call(vtl_Script_setSprite, self, other, sTomato, kIdleSpeed);
}

void vtl_Object_oTomato_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndAlrauneDeath);
}

void vtl_Object_oTomato_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawShakenBody(self, other);
}
