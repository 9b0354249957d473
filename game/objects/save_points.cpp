// The save points and the broken one. A save point is a shrine the player talks to: on the
// ground, the talk starts the prayer conversation. It hangs its bell over itself, carries a
// light and glitters every ten steps. SavePoint2 to SavePoint6 are the same shrine in other
// looks: children with no events of their own, so every event here serves all six. The
// broken shrine only glitters, ten times more slowly.
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), parent("parent"), image_speed("image_speed"),
    image_index("image_index"), a("a"), b("b"), step("step"), human("human"), talking("talking"),
    grounded("grounded"), type("type"), intro("intro");

// Where the bell hangs and the sparkles rise, from the shrine's corner.
constexpr double kBellDx = 14, kBellDy = -17;
constexpr double kSparkleDx = 4 + 16, kSparkleDy = 32 + 16;

// One sparkle every `every` steps, the first on the first step.
void Glitter(CInstance* self, CInstance* other, double every, bool keep) {
    step(self) += 1;
    if (!(mod(step(self), every) == 1)) return;
    const Value sparkle =
        instance_create(self, other, x(self) + kSparkleDx, y(self) + kSparkleDy, oBellFx);
    if (keep) b(self) = sparkle;
}

} // namespace

void vtl_Object_SavePoint_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    a(self) = instance_create(self, other, 0, 0, parent_lightsource);
    parent(a(self)) = id(self);
    instance_create(self, other, x(self) + kBellDx, y(self) + kBellDy, oSaveBell);
    talking(self) = 0;
    step(self) = 0;
    image_speed(self) = 0.15;
    // The prayer does not need the human form.
    human(self) = 0;
}

void vtl_Object_SavePoint_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // The prayer starts only on the ground; a talk asked for in the air lapses.
    if (instance_exists(self, other, oPlayer) && grounded(oPlayer) == 1)
        Call(vtl_Script_savedialogue, self, other);
    image_index(self) = 0;
    Glitter(self, other, 10, true);
}

// The saved message.
void vtl_Object_SavePoint_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    a(self) = instance_create(self, other, x(self), y(self), oGameFreezeMSG);
    type(a(self)) = "save_dia";
    intro(a(self)) = 0;
}

void vtl_Object_SavePoint_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_BrokenSavePoint_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

void vtl_Object_BrokenSavePoint_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Glitter(self, other, 100, false);
}
