// Vazivu, the sick knight, met in the forest, behind the cell door and at last in the garden.
// The progress flags decide, once as a room starts, where he stands; his conversations make
// him cough (a pose they set), and the end of the cough puts him back to his idle sprite.
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), object_index("object_index"), sprite_index("sprite_index"),
    image_speed("image_speed"), talking("talking");

// Progress flags of his story.
constexpr int32_t kForestMeeting = 1, kCellStoryTold = 81, kGardenEntered = 111,
                  kGardenMeeting = 149;

constexpr double kCoughSpeed = 0.125, kIdleSpeed = 0.15;
constexpr double kForestShift = 24; // the forest meeting stands this far right of its place

// The three meetings: object, whether he is there as the room starts, how far right of his
// place he stands, and his conversation.
struct Meeting {
    int32_t object;
    bool (*present)();
    double shift;
    ScriptFunction conversation;
};
const Meeting kMeetings[] = {
    {vazivu_npc_1, [] { return event[kForestMeeting] != 1; }, kForestShift,
     vtl_Script_lonelyknight_1},
    {vazivu_npc_2,
     [] {
         return event[kForestMeeting] != 0 &&
                !(event[kCellStoryTold] == 1 && event[kGardenEntered] == 1);
     },
     0, vtl_Script_vazivu_2},
    {vazivu_npc_3, [] { return event[kCellStoryTold] != 0 && event[kGardenMeeting] != 1; }, 0,
     vtl_Script_vazivu_3},
};

const Meeting& MeetingOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Meeting& meeting : kMeetings)
        if (meeting.object == object) return meeting;
    return kMeetings[0];
}

// The rest of the event still runs on a removed meeting; nothing of it shows.
void VazivuCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Meeting& meeting = MeetingOf(self);
    if (!meeting.present()) instance_destroy(self, other);
    x(self) += meeting.shift;
    talking(self) = 0;
}

void VazivuStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    image_speed(self) = sprite_index(self) == sCough ? kCoughSpeed : kIdleSpeed;
    Call(MeetingOf(self).conversation, self, other);
}

void VazivuAnimationEnd(CInstance* self, CInstance*) {
    if (sprite_index(self) == sCough) sprite_index(self) = sVazivu;
}

} // namespace

void vtl_Object_vazivu_npc_1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuCreate(self, other);
}
void vtl_Object_vazivu_npc_1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuStep(self, other);
}
void vtl_Object_vazivu_npc_1_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuAnimationEnd(self, other);
}
void vtl_Object_vazivu_npc_1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_vazivu_npc_2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuCreate(self, other);
}
void vtl_Object_vazivu_npc_2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuStep(self, other);
}
void vtl_Object_vazivu_npc_2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuAnimationEnd(self, other);
}
void vtl_Object_vazivu_npc_2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_vazivu_npc_3_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuCreate(self, other);
}
void vtl_Object_vazivu_npc_3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuStep(self, other);
}
void vtl_Object_vazivu_npc_3_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    VazivuAnimationEnd(self, other);
}
void vtl_Object_vazivu_npc_3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
