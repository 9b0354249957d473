// A chunk of stone chipped off the statue: it jumps up at 2 to 4 pixels a step, drifts
// sideways, turns 5 degrees a step while airborne, lies still once it has landed and fades
// by 0.02 a step until it is gone (its 51st step). It is a breakable prop's piece: harmless,
// paying nothing and ignoring every hit; its draw shakes while it is frozen by a hit.
#include "breakable_props.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var type("type"), depth("depth"), x_vel("x_vel"), y_vel("y_vel"), image_alpha("image_alpha");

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
    breakable::SetProfile(self, oStatuePieceProp);
}

void vtl_Object_oStatuePieceProp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    breakable::Step(self, other, oStatuePieceProp);
}

void vtl_Object_oStatuePieceProp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    breakable::Draw(self, other, oStatuePieceProp);
}
