// The one-time introduction of the city: the room starts black with the HUD hidden and play
// held as a cutscene; after the hold the black fades away, the second area's banner comes up,
// the HUD and play come back and progress flag 36 records that it was seen, so that a room
// entered again with the flag set just shows the HUD.
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step"), alpha1("alpha1"), alpha2("alpha2"), hud_visibility("hud_visibility"),
    room_width("room_width"), room_height("room_height");
const Var cutscene("cutscene"), area_name("area_name"), area2_name("area2_name"),
    sys_debug("sys_debug");

constexpr int32_t kSeenFlag = 36;
// The moments of `step`: play is held from the second step until kEnd; the timing ramp rises
// until kRiseUntil and falls after kFallAfter; the black fades once the ramp is below half
// (from kBlackAfter on).
constexpr double kEnd = 580, kRiseUntil = 100, kFallAfter = 250, kBlackAfter = 100;
constexpr double kRise = 0.025, kFall = 0.0025, kBlackFade = 0.005;
constexpr int32_t kWhite = 16777215;

void SetHud(CInstance* self, CInstance* other, double shown) {
    for (With w(self, other, oMain); w.Next();)
        hud_visibility(self) = shown;
}

} // namespace

void vtl_Object_oZovizCityIntroCut_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kSeenFlag] == 1) {
        SetHud(self, other, 1);
        instance_destroy(self, other);
    } else {
        SetHud(self, other, 0);
    }
    step(self) = 0;
    alpha1(self) = 0;
    alpha2(self) = 1;
}

void vtl_Object_oZovizCityIntroCut_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) > 1 && step(self) < kEnd) cutscene(global) = 1;
    // The room's own banner would show under the black.
    if (step(self) == 1 && instance_exists(self, other, areaname_display_ob)) {
        DestroyAll(self, other, areaname_display_ob);
    }
    if (step(self) > 1 && step(self) < kRiseUntil && alpha1(self) < 1) alpha1(self) += kRise;
    if (step(self) > kFallAfter) alpha1(self) -= kFall;
    if (alpha1(self) < 0.5 && step(self) > kBlackAfter) alpha2(self) -= kBlackFade;
    if (step(self) == kEnd) {
        // The banner reads the name only in its own step and draw, which come later.
        Call(vtl_Script_CreateAreaNameDisplay, self, other);
        area_name(global) = area2_name(global);
        SetHud(self, other, 1);
        cutscene(global) = 0;
        event[kSeenFlag] = 1;
    }
}

void vtl_Object_oZovizCityIntroCut_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sBlackBlock, 0, 0, 0, room_width(self), room_height(self), 0,
                    kWhite, alpha2(self));
    if (sys_debug(global) == 1) draw_text(self, other, 50, 50, step(self));
}
