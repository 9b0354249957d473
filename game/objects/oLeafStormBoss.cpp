// The leaf storm: a hit box standing where the item was used. It strikes once, shakes the
// screen lightly and sends up two leaves every five steps for 300 steps. It does not run the
// hit box parent's create or step: it has no sprite and never follows the player.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mask_index("mask_index"), image_index("image_index"), step("step"),
    hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"), type("type"), facing("facing");
const Var sys_debug("sys_debug");

constexpr double kLife = 300;

} // namespace

void vtl_Object_oLeafStormBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndLeafStorm);
    step(self) = 0;
    mask_index(self) = sLeafStormMask;
    hp(self) = 1;
    dmg(self) = 6;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 0;
    facing(self) = 1;
}

// The storm ends in its step 301, before that step's leaves: it sends up 120 leaves in all
// (steps 1, 6, ... 296). Once it has struck it keeps blowing but touches nothing more.
void vtl_Object_oLeafStormBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) > kLife) {
        instance_destroy(self, other);
        return;
    }
    if (mod(step(self), 5) == 1) {
        Call(vtl_Script_shakeScreen, self, other, 2);
        for (int k = 0; k < 2; ++k) {
            const Value right = random(16);
            const Value left = random(16);
            instance_create(self, other, x(self) + right - left, y(self), oLeafStormFx);
        }
    }
    if (hp(self) <= 0) {
        dmg(self) = 0;
        mask_index(self) = sNothing;
    }
}

// The storm does not end with an animation.
void vtl_Object_oLeafStormBoss_Other_7(CInstance*, CInstance*) {}

// Only the debug view shows the storm's reach.
void vtl_Object_oLeafStormBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sys_debug(global) == 1)
        draw_sprite(self, other, mask_index(self), image_index(self), x(self), y(self));
}
