// The small windmill above the city's leaf wall. Only the player's leaf storm solves it: the
// hit sets flag 101, which opens the wall, dismisses every talk sign and sets the sails
// turning. Until then it can be inspected: Up in front of it shows a doubtful balloon, at most
// one every 120 steps.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), flag("flag"), alarm("alarm"), roll("roll"), bye("bye"),
    image_angle("image_angle"), sprite_width("sprite_width"), sprite_xoffset("sprite_xoffset");

constexpr int32_t kSolved = 101;
constexpr double kTurn = 2;       // degrees per step once solved
constexpr double kHintWait = 120; // steps before the next balloon
constexpr double kBalloonX = 16, kBalloonY = -16;
// The inspection range around the sprite's horizontal centre, as the talk prompt's.
constexpr double kRangeSide = 24, kRangeAbove = 32, kRangeBelow = 36;

} // namespace

void vtl_Object_oWindmillPuzzle_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
}

void vtl_Object_oWindmillPuzzle_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
}

void vtl_Object_oWindmillPuzzle_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kSolved] == 1) image_angle(self) += kTurn;
    const Value centre = x(self) + sprite_width(self) * 0.5 - sprite_xoffset(self);
    if (!instance_exists(self, other, oPlayer)) return;
    if (!collision_rectangle(self, other, centre - kRangeSide, y(self) - kRangeAbove,
                             centre + kRangeSide, y(self) + kRangeBelow, oPlayer, true, true))
        return;
    if (!Call(vtl_Script_checkUpPressed, self, other)) return;
    if (Call(vtl_Script_isCutscene, self, other)) return;
    if (roll(oPlayer) == 0 && flag(self) == 0 && event[kSolved] == 0) {
        instance_create(self, other, x(self) + kBalloonX, y(self) + kBalloonY, oWindmillBalloon);
        alarm(self)[0] = kHintWait;
        flag(self) = 1;
    }
}

// A leaf storm, in every step it touches the sails.
void vtl_Object_oWindmillPuzzle_Collision_13(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oTalkSign); w.Next();)
        bye(self) = 1;
    event[kSolved] = 1;
}

void vtl_Object_oWindmillPuzzle_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_self(self, other);
    if (flag(self) == 0 && event[kSolved] == 0) Call(vtl_Script_TalkSignDraw, self, other);
}
