// The animal cage, three instances in one: the breakable body drawn behind the player
// (oCageProp), the front layer drawn in front of the player that cannot be broken
// (oCagePropB), and an invisible solid block with gravity that both follow (oCagePropC).
// Melee strikes shake body and front alike, but only the body's hit points count; arrows do
// no harm. Broken, the body throws 0 to 3 tumbling pieces (oCagePropFx) and takes the other
// two parts with it.
#include "breakable_props.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mask_index("mask_index"), sprite_index("sprite_index"),
    backside("backside"), solid_part("solid_part");

} // namespace

void vtl_Object_oCageProp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    backside(self) = instance_create(self, other, x(self), y(self) + 1, oCagePropB);
    solid_part(self) = instance_create(self, other, x(self), y(self), oCagePropC);
    mask_index(self) = sAnimalCageMask;
    breakable::SetProfile(self, oCageProp);
}

void vtl_Object_oCageProp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}

// Body and front layer go where the solid part went (a part already gone is skipped).
void vtl_Object_oCageProp_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, solid_part(self))) {
        x(self) = x(solid_part(self));
        y(self) = y(solid_part(self));
    }
    if (instance_exists(self, other, backside(self))) {
        x(backside(self)) = x(self);
        y(backside(self)) = y(self);
    }
}

void vtl_Object_oCageProp_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DestroyAll(self, other, backside(self));
    DestroyAll(self, other, solid_part(self));
}

void vtl_Object_oCageProp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    breakable::Draw(self, other, oCageProp);
}

void vtl_Object_oCagePropB_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    breakable::SetProfile(self, oCagePropB);
}

void vtl_Object_oCagePropB_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    breakable::Draw(self, other, oCagePropB);
}

void vtl_Object_oCagePropC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sprite_index(self);
    Call(vtl_Script_initPhysics, self, other);
}

// Falls until it lands, instead of the solid block's own step.
void vtl_Object_oCagePropC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

BREAKABLE_EVENTS(oCagePropFx)
