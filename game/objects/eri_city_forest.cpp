// Eri in the city (oEri2NPC) and in the forest (oEri3NPC). The story flags decide at room
// start which of the two stands: the city Eri from the moment flag 86 or 116 is set until the
// player has talked to her there (flag 131) and holds a third crest fragment (flag 95); from
// then on the forest Eri, who trades the owl badge for her ring. Both play her poses as their
// conversations set them.
#include "eri_poses.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var talking("talking"), step("step"), image_speed("image_speed"),
    sprite_index("sprite_index"), item_owl_badge("item_owl_badge"), item_eri("item_eri");

// The flags the two Eris read.
constexpr int32_t kCityFlagA = 86, kCityFlagB = 116, kCrestFragments = 95, kTalkedInCity = 131;

void StartTalker(CInstance* self) {
    talking(self) = 0;
    step(self) = 0;
    image_speed(self) = 0.1;
}

// The animation speed of the pose she shows; a sprite the table gives no speed keeps its own.
void PlayPoseSpeed(CInstance* self) {
    const EriPose* pose = FindEriPose(sprite_index(self).Int());
    if (pose != nullptr && pose->speed >= 0) image_speed(self) = pose->speed;
}

// The step both share up to the conversation: the parent's talk request, turning to the
// player, the pose's speed, then her conversation.
void StepEri(CInstance* self, CInstance* other, ScriptFunction conversation) {
    event_inherited(self, other);
    FacePlayer(self, other);
    PlayPoseSpeed(self);
    Call(conversation, self, other);
}

} // namespace

void vtl_Object_oEri2NPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kCityFlagA] == 0 && event[kCityFlagB] == 0) instance_destroy(self, other);
    if (event[kCrestFragments] > 2 && event[kTalkedInCity] == 1) instance_destroy(self, other);
    StartTalker(self);
    UsePalette(self);
}

void vtl_Object_oEri2NPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepEri(self, other, vtl_Script_eri_4);
    FollowLighting(self, other);
}

void vtl_Object_oEri2NPC_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepEriPoseEnd(self, other);
}

void vtl_Object_oEri2NPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerInPalette(self, other, eri_palettes);
}

void vtl_Object_oEri3NPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kCrestFragments] < 3) instance_destroy(self, other);
    if (event[kTalkedInCity] == 0) instance_destroy(self, other);
    StartTalker(self);
}

void vtl_Object_oEri3NPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepEri(self, other, vtl_Script_eri_5);
}

// The forest trade: the owl badge for Eri's ring.
void vtl_Object_oEri3NPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_inventoryTake, self, other, item_owl_badge(global));
    Call(vtl_Script_inventoryGive, self, other, item_eri(global));
}

void vtl_Object_oEri3NPC_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepEriPoseEnd(self, other);
}

void vtl_Object_oEri3NPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
