// The rest of a fully charged volley: left behind by the marked arrow in its first step, it
// fires two more arrows like it from where it stands, 5 and 10 steps later, and goes at 40.
// The arrows it fires are plain ones and leave no machine of their own.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), facing("facing"), dir("dir"), dmg("dmg"), spd("spd"),
    imageangle("imageangle"), p("p");
const Var item_fastarrow("item_fastarrow");

void Fire(CInstance* self, CInstance* other) {
    // The sound is the player's; without a player the volley fires silently.
    for (With w(self, other, oPlayer); w.Next();) {
        const bool quick = static_cast<bool>(
            Call(vtl_Script_isEquipped, self, other, item_fastarrow(global)));
        Call(vtl_Script_playSound, self, other, quick ? sndQuickArrow : sndArrow2);
    }
    p(self) = instance_create(self, other, x(self), y(self), oPlayerProjectile);
    const Value arrow = p(self);
    facing(arrow) = facing(self);
    dir(arrow) = dir(self);
    dmg(arrow) = dmg(self);
    spd(arrow) = spd(self);
    imageangle(arrow) = imageangle(self);
}

} // namespace

void vtl_Object_oArrowCharge3Machine_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

void vtl_Object_oArrowCharge3Machine_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 5 || step(self) == 10) Fire(self, other);
    if (step(self) == 40) instance_destroy(self, other);
}
