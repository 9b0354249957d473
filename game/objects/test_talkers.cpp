// The dialogue system's test characters: two that show a one-off box when the heroine, at
// them, presses up (no talk request, no queue), and one whose talk is read from the dialogue
// script file test.msf. All three stand still in their first frame. Two more talk through
// the queue to try its text styles, screen shakes and the player's hop, and one block in the
// test room hands out every item of the game when it is struck.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), image_speed("image_speed"),
    talking("talking");

// A local box's own words and how it shows them.
struct LocalTalker {
    int32_t object;
    const char* words;
    bool styled;      // dialogLocalStyle(x, y, words, amplitude, id, timer), else dialogLocal
    double amplitude; // the shake of the styled box
    double timer;     // steps the box stays
};
// Rows: object, words, styled, amplitude, timer; in object order.
constexpr LocalTalker kLocalTalkers[] = {
    {oLocal1, "Hey there how ya doin", false, 0, 60},
    {oLocal2, "Get outta here!", true, 2, 0},
};

const LocalTalker& LocalOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const LocalTalker& talker : kLocalTalkers)
        if (talker.object == object) return talker;
    return kLocalTalkers[0];
}

void StandStill(CInstance* self) { image_speed(self) = 0; }

void LocalTalkerStep(CInstance* self, CInstance* other) {
    if (!place_meeting(self, other, x(self), y(self), oPlayer)) return;
    if (!Call(vtl_Script_checkUpPressed, self, other)) return;
    if (instance_exists(self, other, oDialog)) return;
    const LocalTalker& talker = LocalOf(self);
    if (talker.styled)
        Call(vtl_Script_dialogLocalStyle, self, other, x(self), y(self), talker.words,
             talker.amplitude, id(self), talker.timer);
    else
        Call(vtl_Script_dialogLocal, self, other, x(self), y(self), talker.words, id(self), talker.timer);
}

} // namespace

void vtl_Object_oLocal1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StandStill(self);
}

void vtl_Object_oLocal1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LocalTalkerStep(self, other);
}

void vtl_Object_oLocal2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StandStill(self);
}

void vtl_Object_oLocal2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LocalTalkerStep(self, other);
}

void vtl_Object_oForced1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    StandStill(self);
}

void vtl_Object_oForced1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!talking(self)) return;
    Call(vtl_Script_dialogParseFile, self, other, "test.msf");
    Call(vtl_Script_dialogBegin, self, other);
}

// ---- Queued test talks ----

namespace {

// A line spoken by the character at its own place. The markers inside the words are read by
// the dialogue box when it draws them.
void Say(CInstance* self, CInstance* other, const char* words) {
    Call(vtl_Script_dialogPush, self, other, x(self), y(self), words, id(self));
}

} // namespace

// Hops the player at once, before the first box opens; the shake waits for its entry.
void vtl_Object_test_npc2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(talking(self) > 0.5)) return;
    Call(vtl_Script_dialogPushWait, self, other, 60);
    Call(vtl_Script_dialogPushStyle, self, other, 2);
    Call(vtl_Script_dialogPushScript, self, other, shakeScreen, 5);
    Say(self, other, "¢PISS OFF!!!!!");
    Call(vtl_Script_playerHop, self, other);
    Call(vtl_Script_dialogBegin, self, other);
}

void vtl_Object_testquorv_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
}

void vtl_Object_testquorv_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(talking(self) > 0.5)) return;
    Call(vtl_Script_dialogPushStyle, self, other, 2);
    Call(vtl_Script_dialogPushScript, self, other, playerHop);
    Say(self, other, "you");
    Call(vtl_Script_dialogPushScript, self, other, shakeScreen, 15);
    Say(self, other, "£fucking");
    Call(vtl_Script_dialogPushStyle, self, other, 2);
    Call(vtl_Script_dialogPushScript, self, other, shakeScreen, 30);
    Say(self, other, "£¢SUCK!!");
    Call(vtl_Script_dialogPushStyle, self, other, 0);
    Say(self, other, "@...baka...@@@@@@@");
    Call(vtl_Script_dialogBegin, self, other);
}

// ---- The item block ----

// One strike gives every item and takes the block away.
void vtl_Object_MasterItemNPC_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_debugGiveAllItems, self, other);
    instance_destroy(self, other);
}
