// The church's characters: four nuns who turn to the player and talk, the first of them
// selling an indulgence for 15 money, and the unseen attendant by the door who answers a
// talk request without being drawn or announced by a sign.
#include "talkers.h"

using namespace vtl;

namespace {

const Var object_index("object_index"), talking("talking"), player_money("player_money");

constexpr double kIndulgencePrice = 15;

// The nuns: object and conversation.
struct Nun {
    int32_t object;
    ScriptFunction conversation;
};
const Nun kNuns[] = {
    {oNunNPC_1, vtl_Script_church_npc_1},
    {oNunNPC_2, vtl_Script_church_npc_2},
    {oNunNPC_3, vtl_Script_church_npc_3},
    {oNunNPC_4, vtl_Script_church_npc_4},
};

const Nun& NunOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Nun& nun : kNuns)
        if (nun.object == object) return nun;
    return kNuns[0];
}

// Every church character starts with no request.
void ChurchCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    talking(self) = 0;
}

void NunStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    FacePlayer(self, other);
    Call(NunOf(self).conversation, self, other);
}

} // namespace

void vtl_Object_oNunNPC_1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ChurchCreate(self, other);
}
void vtl_Object_oNunNPC_1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    NunStep(self, other);
}
// The indulgence is paid; the question only gets here with the money at hand.
void vtl_Object_oNunNPC_1_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    player_money(global) -= kIndulgencePrice;
}
void vtl_Object_oNunNPC_1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_oNunNPC_2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ChurchCreate(self, other);
}
void vtl_Object_oNunNPC_2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    NunStep(self, other);
}
void vtl_Object_oNunNPC_2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_oNunNPC_3_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ChurchCreate(self, other);
}
void vtl_Object_oNunNPC_3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    NunStep(self, other);
}
void vtl_Object_oNunNPC_3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_oNunNPC_4_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ChurchCreate(self, other);
}
void vtl_Object_oNunNPC_4_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    NunStep(self, other);
}
void vtl_Object_oNunNPC_4_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

// The attendant neither turns nor draws (it has no draw event and is not visible).
void vtl_Object_oPersonnelNpc_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ChurchCreate(self, other);
}
void vtl_Object_oPersonnelNpc_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_personnel_dialogue, self, other);
}
