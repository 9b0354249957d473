// Vuzor, who waits for the soft velvet. Once the player owns it her conversation makes her
// open up and asks for it; on a yes she takes it (out of the equip slots first) and sets
// progress flag 152, after which she is no longer in her room. She is there only while
// flag 86 is set.
#include "talkers.h"

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), talking("talking");
const Var sys_equip("sys_equip"), item_softvelvet("item_softvelvet");

constexpr int32_t kPresent = 86;   // progress flag: other than 0 while she is in her room
constexpr int32_t kReceived = 152; // progress flag: 1 once she has the velvet
// The equip slots that can hold a usable item such as the velvet.
constexpr int32_t kUsableSlots = 3;

} // namespace

// Removal does not end the event: the start values are still given.
void vtl_Object_oChoir_npc_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kPresent] == 0) instance_destroy(self, other);
    if (event[kReceived] == 1) instance_destroy(self, other);
    talking(self) = 0;
    Call(vtl_Script_setSprite, self, other, sChoirIdle1, 0.1);
    UsePalette(self);
}

void vtl_Object_oChoir_npc_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_choir_1, self, other);
    FacePlayer(self, other);
}

// She opens up.
void vtl_Object_oChoir_npc_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setSprite, self, other, sChoirIdle1Opening, 0.15);
}

// The opening plays once and then holds the open pose.
void vtl_Object_oChoir_npc_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sChoirIdle1Opening)
        Call(vtl_Script_setSprite, self, other, sChoirIdle1Open, 0.1);
}

// The hand-over: the velvet leaves the equip slots, then the inventory.
void vtl_Object_oChoir_npc_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (int32_t slot = 0; slot < kUsableSlots; ++slot)
        if (sys_equip(global)[slot] == item_softvelvet(global)) sys_equip(global)[slot] = -1;
    Call(vtl_Script_inventoryTake, self, other, item_softvelvet(global));
    event[kReceived] = 1;
}

void vtl_Object_oChoir_npc_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
