// Verazuva, hurt, where her boss fight ended. Her conversation starts the area's music and
// marks the fight as finished; at its end she vanishes in a red flash, and a second later
// the camera returns to the player, the arena's fog gates open, the reward sparkle appears
// when the boss still owed it, and she is gone.
#include "talkers.h"
#include "trail_copies.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_speed("image_speed"), visible("visible"), talking("talking"),
    alarm("alarm"), bbox_left("bbox_left"), bbox_right("bbox_right"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha"), depth("depth"),
    item_drop("item_drop"), bye("bye");
const Var cam_focus("cam_focus"), bgmPinacotheca2("bgmPinacotheca2");

constexpr int32_t kSpoken = 102;   // progress flag: 1 once she has spoken
constexpr double kLeaveAfter = 60; // steps from her vanishing to the arena opening
constexpr double kRed = 255;

} // namespace

void vtl_Object_oVerazuvaNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    image_speed(self) = 0.1;
}

// No conversation while she is gone from sight.
void vtl_Object_oVerazuvaNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (visible(self) == 1) Call(vtl_Script_verazuva_npc, self, other);
}

// The start of her conversation.
void vtl_Object_oVerazuvaNPC_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    event[kSpoken] = 1;
    DestroyAll(self, other, oTalkSign);
    Call(vtl_Script_playMusic, self, other, bgmPinacotheca2(global));
}

// The end of her conversation: she vanishes.
void vtl_Object_oVerazuvaNPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    alarm(self)[0] = kLeaveAfter;
    visible(self) = 0;
    if (instance_exists(self, other, oTalkSign))
        for (With w(self, other, oTalkSign); w.Next();)
            bye(self) = 1;
    Call(vtl_Script_shakeScreen, self, other, 10);
    instance_create(self, other, floor((bbox_left(self) + bbox_right(self)) / 2),
                    floor((bbox_top(self) + bbox_bottom(self)) / 2), enemy_dead_fx);
    const Value flash = MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {image_angle(self), image_xscale(self), image_yscale(self), depth(self), kRed});
    image_alpha(flash) = 1.5;
}

void vtl_Object_oVerazuvaNPC_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cam_focus(global) = 0;
    if (item_drop(self) == 1) instance_create(self, other, x(self), y(self) + 4, ct_sparkle20);
    DestroyAll(self, other, oFogGate);
    instance_destroy(self, other);
}

// Drawn by `facing`; the talk sign until she has spoken.
void vtl_Object_oVerazuvaNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerByFacing(self, other, event[kSpoken] == 0);
}
