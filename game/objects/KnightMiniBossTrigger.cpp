// The start of the knight fight: when the player touches the line across the arena the
// camera glides onto the arena, two fog gates close it, the knight leaps in with an empty
// mask, then takes its fighting mask and starts, and the boss music begins. Once the knight
// is beaten (`event[77]`) the trigger is gone at creation.
#include "vtl.h"

using namespace vtl;

namespace {

const Var y("y"), depth("depth"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    mask_index("mask_index"), flag("flag"), step("step"), a("a"), b("b"), y_vel("y_vel"),
    cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"), bgmBoss("bgmBoss"),
    sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr int32_t kKnightBeaten = 77;
// The line, in room coordinates, one pixel high at the trigger's height.
constexpr double kLineLeft = 32, kLineRight = 320;
constexpr double kGates = 2, kKnightLeaps = 100, kKnightStarts = 130, kMusic = 162;
constexpr double kGlide = 1, kFocusX = 0, kFocusY = 32;
constexpr double kKnightX = 80, kKnightY = 224, kLeap = -5, kLeapDepth = 5, kFightDepth = 1;

} // namespace

void vtl_Object_KnightMiniBossTrigger_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    if (event[kKnightBeaten] == 1) instance_destroy(self, other);
    step(self) = 0;
    flag(self) = 0;
}

void vtl_Object_KnightMiniBossTrigger_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    if (instance_exists(self, other, oPlayer) &&
        collision_rectangle(self, other, kLineLeft, y(self) - 1, kLineRight, y(self), oPlayer, true,
                            true) != kNoone)
        flag(self) = 1;
    if (flag(self) == 1) step(self) += 1;
    if (step(self) == kGates) {
        cam_focus(global) = kGlide;
        focus_x(global) = kFocusX;
        focus_y(global) = kFocusY;
        // A gate 320 wide under the arena and one 64 high at its left edge.
        a(self) = instance_create(self, other, 0, 240, oFogGate);
        image_xscale(a(self)) = 20;
        depth(a(self)) = 0;
        b(self) = instance_create(self, other, 0, 160, oFogGate);
        image_yscale(b(self)) = 4;
        depth(b(self)) = 0;
    }
    if (step(self) == kKnightLeaps) {
        a(self) = instance_create(self, other, kKnightX, kKnightY, oKnightMiniboss);
        Call(vtl_Script_playSound, self, other, sndKnightJump);
        y_vel(a(self)) = kLeap;
        mask_index(a(self)) = sNothing;
        depth(a(self)) = kLeapDepth;
    }
    // The knight may have been removed meanwhile: only a living one is started.
    if (step(self) == kKnightStarts && instance_exists(self, other, a(self))) {
        depth(a(self)) = kFightDepth;
        mask_index(a(self)) = sKnightMask;
        step(a(self)) = 0;
    }
    if (step(self) == kMusic) Call(vtl_Script_playMusicNoFade, self, other, bgmBoss(global));
}

void vtl_Object_KnightMiniBossTrigger_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    if (sys_debug(global) != 1) return;
    draw_set_colour(self, other, 16777215);
    draw_rectangle(self, other, kLineLeft, y(self) - 1, kLineRight, y(self), true);
}
