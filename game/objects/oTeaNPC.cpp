// The tea spot: an invisible place that asks whether to brew the maple leaf. On a yes it
// trades the maple leaf for the fresh leaf with a sound and a white flash, its progress
// flag 96 is set, and the spot is gone for good.
#include "room_flashes.h"
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), talking("talking"), flag("flag");
const Var item_mapleleaf("item_mapleleaf"), item_freshleaf("item_freshleaf");

constexpr int32_t kBrewed = 96; // progress flag: 1 once the tea was made

} // namespace

void vtl_Object_oTeaNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    if (event[kBrewed] == 1) instance_destroy(self, other);
    flag(self) = 0;
}

void vtl_Object_oTeaNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_hibiscoTea, self, other);
}

// The trade. It does not ask whether the maple leaf is owned: the fresh leaf comes anyway.
// The sound belongs to the main controller, so it is not heard from the spot.
void vtl_Object_oTeaNPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_inventoryTake, self, other, item_mapleleaf(global));
    Call(vtl_Script_inventoryGive, self, other, item_freshleaf(global));
    for (With w(self, other, oMain); w.Next();)
        Call(vtl_Script_playSound, self, other, sndGetItem);
    // White over the whole room for fifty steps, then fading out over fifty more.
    CreateRoomFlash(self, other, x(self), y(self), 2, "decreasing");
}

void vtl_Object_oTeaNPC_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oTeaNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_TalkSignDraw, self, other);
}
