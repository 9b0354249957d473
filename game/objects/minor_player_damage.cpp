// Two small hit boxes of the player's side that move like projectiles: the mini box and the
// WOTG box. Both are children of the player's hit box, move by their x_vel and y_vel (their
// creator sets them), strike the enemy they stop on and end with their alarm 0, never with
// their animation. They differ only in the values of one table.
#include "vtl.h"

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), mask_index("mask_index"), hp("hp"), dmg("dmg"),
    shake("shake"), freeze("freeze"), type("type"), phase("phase"), fast("fast"), alarm("alarm"),
    step("step"), enemy_meeting("enemy_meeting"), x("x"), y("y");

constexpr int32_t kParentSprite = -1; // keep the sprite the parent's create gave
constexpr int32_t kNoOne = -4;

// One row per box: object, sprite after creation (its mask is its sprite unless the object
// has a mask of its own), damage, shake, hit-stop, and the steps until alarm 0 ends it.
struct MinorBox {
    int32_t object;
    int32_t sprite;
    double dmg, shake, freeze, life;
};
constexpr MinorBox kBoxes[] = {
    {oMiniPlayerDamage, kParentSprite, 1, 5, 5, 25},
    {oWOTGPlayerDamage, sWOTGMask, 0, 10, 10, 1},
};

const MinorBox& Row(int32_t object) {
    for (const MinorBox& box : kBoxes)
        if (box.object == object) return box;
    return kBoxes[0];
}

void Create(CInstance* self, CInstance* other, const MinorBox& box) {
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    if (box.sprite != kParentSprite) sprite_index(self) = box.sprite;
    hp(self) = 1;
    dmg(self) = box.dmg;
    shake(self) = box.shake;
    freeze(self) = box.freeze;
    type(self) = 0;
    phase(self) = 0;
    fast(self) = 0;
    alarm(self)[0] = box.life;
    step(self) = 0;
}

// The enemy the box stops on takes the hit through the hit script and then through its own
// collision with the player's boxes, in its own context.
void Step(CInstance* self, CInstance* other) {
    Call(vtl_Script_stepPhysicsProjectile, self, other);
    if (!(enemy_meeting(self) > 0.5)) return;
    const Value target = instance_place(self, other, x(self), y(self), oEnemy);
    if (!(hp(self) > 0) || target == kNoOne) return;
    for (With w(self, other, target); w.Next();) {
        Call(vtl_Script_enemyHit, self, other);
        event_perform(self, other, 4, oPlayerDamage);
    }
}

} // namespace

void vtl_Object_oMiniPlayerDamage_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other, Row(oMiniPlayerDamage));
}
void vtl_Object_oWOTGPlayerDamage_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other, Row(oWOTGPlayerDamage));
}

void vtl_Object_oMiniPlayerDamage_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_oWOTGPlayerDamage_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}

void vtl_Object_oMiniPlayerDamage_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
void vtl_Object_oWOTGPlayerDamage_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Neither box ends with its animation.
void vtl_Object_oMiniPlayerDamage_Other_7(CInstance*, CInstance*) {}
void vtl_Object_oWOTGPlayerDamage_Other_7(CInstance*, CInstance*) {}
