// The burn of the arsonist's item: left on an enemy just struck (the enemy side makes it and
// gives it the enemy's mask, id and centre), it rides on that enemy, bursts into flames in
// its first step and strikes once, for 0.5. It ends with its seven-frame animation and is
// never drawn: the flames are effects of their own.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), mask_index("mask_index"), step("step"), hp("hp"),
    dmg("dmg"), shake("shake"), freeze("freeze"), type("type"), facing("facing"), parent("parent"),
    xcenter("xcenter"), ycenter("ycenter"), performance("performance");
const Var sys_debug("sys_debug");

// Flame bursts in the first step: one for a burn a summoned block (type 2) caused, else four.
constexpr int kFewBursts = 1, kManyBursts = 4;

// One burst: a flame scattered about the centre and a pillar on it.
void Burst(CInstance* self, CInstance* other) {
    const Value down = random(16);
    const Value up = random(16);
    const Value right = random(16);
    const Value left = random(16);
    instance_create(self, other, xcenter(self) + right - left, ycenter(self) + down - up,
                    oFxB_BmAdd);
    instance_create(self, other, xcenter(self), ycenter(self), oArsonistPillarFx);
}

} // namespace

void vtl_Object_oPlayerFlameDmg_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_playSound, self, other, sndFlameAttack);
    step(self) = 0;
    visible(self) = sys_debug(global);
    hp(self) = 1;
    dmg(self) = 0.5;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 2;
    facing(self) = 1;
}

void vtl_Object_oPlayerFlameDmg_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) {
        const int bursts = performance(self) == 0 ? kFewBursts : kManyBursts;
        for (int k = 0; k < bursts; ++k)
            Burst(self, other);
    }
    if (hp(self) <= 0) {
        dmg(self) = 0;
        mask_index(self) = sNothing;
    }
}

// The burn rides on its enemy while the enemy lives.
void vtl_Object_oPlayerFlameDmg_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value enemy = parent(self);
    if (!instance_exists(self, other, enemy)) return;
    x(self) = x(enemy);
    y(self) = y(enemy);
}

// Nothing to see, in the debug view neither: the draw event keeps the parent's from running.
void vtl_Object_oPlayerFlameDmg_Draw_0(CInstance*, CInstance*) {}
