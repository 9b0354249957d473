// The offer of a new game plus after the staff roll: an unseen speaker that asks at once on
// creation. Its user event 0 (accepted) starts the new game plus with the intro below it;
// its user event 1 (declined) stops the game for the title.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), talking("talking"), step("step");

// The intro cutscene stands this far below the offer.
constexpr double kIntroBelow = 32;

} // namespace

void vtl_Object_ngplus_NPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    step(self) = 0;
    Call(vtl_Script_ngplus_text, self, other);
}

void vtl_Object_ngplus_NPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}

void vtl_Object_ngplus_NPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_newgameplus_eventreset, self, other);
    instance_create(self, other, x(self), y(self) + kIntroBelow, oIntroCutscene);
    instance_destroy(self, other);
}

void vtl_Object_ngplus_NPC_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_gameStop, self, other);
}

void vtl_Object_ngplus_NPC_Draw_0(CInstance*, CInstance*) {
    Event e(__func__);
}
