// The messages of the locked doors: a door opened with its key makes one of these unseen
// characters at its own place, and the character shows the door's line over it in its first
// step. It then stays silent until the room ends; a talk request on it leads nowhere.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), talking("talking"), step("step");

// One door's message: the character, the line's key and how far right of the character the
// line stands.
struct DoorMessage {
    int32_t object;
    const char* key;
    double right;
};
constexpr DoorMessage kDoorMessages[] = {
    {oChurchDoorNPC, "sys_dia15", -64},
    {oGardenDoorNPC, "sys_dia23", -64},
    {oCinderDoorNPC, "sys_dia43", 0},
};
constexpr double kBelow = 32;       // the line hangs this far below the character
constexpr double kShowSteps = 150;  // the line's countdown
constexpr double kLetterStyle = 0;

const DoorMessage& MessageOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const DoorMessage& message : kDoorMessages)
        if (message.object == object) return message;
    return kDoorMessages[0];
}

void Create(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    talking(self) = 0;
    step(self) = 0;
}

void Step(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    step(self) += 1;
    if (step(self) != 1) return;
    const DoorMessage& message = MessageOf(self);
    const Value words = Call(vtl_Script_stringGet, self, other, message.key);
    const Value at_x = x(self) + message.right;
    const Value at_y = y(self) + kBelow;
    Call(vtl_Script_dialogLocalStyle, self, other, at_x, at_y, words, kLetterStyle, id(self).Get(),
         kShowSteps);
}

} // namespace

void vtl_Object_oChurchDoorNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other);
}
void vtl_Object_oChurchDoorNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}

void vtl_Object_oGardenDoorNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other);
}
void vtl_Object_oGardenDoorNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}

void vtl_Object_oCinderDoorNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other);
}
void vtl_Object_oCinderDoorNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
