// Stab hit boxes: a forward and an upward stab. Like the melee boxes they follow their owner
// (the instance whose id the owner writes into `parent`) and live for one pass of their mask
// animation, but they keep the enemy parent's step, draw and collisions: a strike damages
// them like an enemy, and they end at the first end step that finds their owner gone.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale");
const Var parent("parent"), dmg("dmg"), type("type"), facing("facing"), sys_debug("sys_debug");

constexpr double kNoone = -4;

void CreateStab(CInstance* self, CInstance* other, int32_t sprite) {
    event_inherited(self, other);
    visible(self) = sys_debug(global);
    image_alpha(self) = 0.7;
    type(self) = 1;
    parent(self) = kNoone;
    sprite_index(self) = sprite;
    mask_index(self) = sprite_index(self);
    image_speed(self) = 0.445;
    dmg(self) = 1;
}

void FollowOrEnd(CInstance* self, CInstance* other) {
    const Value owner = parent(self);
    if (!static_cast<bool>(instance_exists(self, other, owner))) {
        instance_destroy(self, other);
        return;
    }
    x(self) = x(owner);
    y(self) = y(owner);
    facing(self) = facing(owner);
    image_xscale(self) = facing(self);
}

} // namespace

void vtl_Object_oPrinceAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CreateStab(self, other, sPrinceStabMask);
}

void vtl_Object_oPrinceAttack_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowOrEnd(self, other);
}

void vtl_Object_oPrinceAttack_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oPrinceAttackUp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CreateStab(self, other, sPrinceStabUpMask);
}

void vtl_Object_oPrinceAttackUp_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowOrEnd(self, other);
}

void vtl_Object_oPrinceAttackUp_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
