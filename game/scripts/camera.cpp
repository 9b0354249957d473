// The camera: the top-left corner of the 320 x 240 view follows the player with a lead in
// the facing direction, glides or jumps to a focus point, or follows the player inside a
// box; it is kept inside the room (or the box), eased by a speed proportional to the
// distance, shaken, and written to view 0 in whole pixels. The screen fade moves here too.
#include "../objects/oMain_stages.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var sys_xview("sys_xview"), sys_yview("sys_yview"), cam_focus("cam_focus"),
    focus_x("focus_x"), focus_y("focus_y"), cam_min_x("cam_min_x"), cam_min_y("cam_min_y"),
    cam_max_x("cam_max_x"), cam_max_y("cam_max_y"), fade("fade"),
    sys_screen_shake_x("sys_screen_shake_x"), sys_screen_shake_y("sys_screen_shake_y"),
    sys_paused("sys_paused"), camx_vel("camx_vel"), camy_vel("camy_vel"),
    camx_vel_min("camx_vel_min"), camy_vel_min("camy_vel_min"), fade_alpha("fade_alpha"),
    x("x"), y("y"), facing("facing"), room_width("room_width"), room_height("room_height"),
    view_xview("view_xview"), view_yview("view_yview");

constexpr double kViewWidth = 320, kViewHeight = 240;
constexpr double kLead = 32;                        // pixels ahead of the facing player
constexpr double kEaseX = 32, kEaseY = 24;          // a step covers 1/32 and 1/24 of the distance
constexpr double kMinSpeedX = 0.5, kMinSpeedY = 0.1;
constexpr double kFadeStep = 0.05;
constexpr double kMaxShake = 32;
constexpr int32_t kModeGlide = 1, kModeBox = 2, kModeJump = 3;

struct Bounds {
    Value min_x, min_y, max_x, max_y;
};

Value Approach(CInstance* self, CInstance* other, const Value& from, const Value& to,
               const Value& speed) {
    return Call(vtl_Script_approach, self, other, from, to, speed);
}

// Eases the camera toward (to_x, to_y) by a speed proportional to the distance.
void EaseTo(CInstance* self, CInstance* other, const Value& to_x, const Value& to_y) {
    camx_vel(self) = abs(sys_xview(global) - to_x) / Value(kEaseX);
    camy_vel(self) = abs(sys_yview(global) - to_y) / Value(kEaseY);
    sys_xview(global) =
        Approach(self, other, sys_xview(global), to_x, max(camx_vel(self), camx_vel_min(self)));
    sys_yview(global) =
        Approach(self, other, sys_yview(global), to_y, max(camy_vel(self), camy_vel_min(self)));
}

void Move(CInstance* self, CInstance* other, Bounds& bounds) {
    if (cam_focus(global) == kModeGlide) {
        EaseTo(self, other, focus_x(global), focus_y(global));
    } else if (cam_focus(global) == kModeJump) {
        sys_xview(global) = focus_x(global);
        sys_yview(global) = focus_y(global);
    } else if (instance_exists(self, other, oPlayer) && !instance_exists(self, other, oStaffRoll)) {
        const Value target_x = x(oPlayer) - kViewWidth / 2 + facing(oPlayer) * Value(kLead);
        const Value target_y = y(oPlayer) - kViewHeight / 2;
        EaseTo(self, other, target_x, target_y);
        if (cam_focus(global) == kModeBox)
            bounds = {cam_min_x(global), cam_min_y(global), cam_max_x(global), cam_max_y(global)};
    }
}

// The shaken view position along one axis: the offset lies within half the strength
// either way, the strength capped.
Value Shaken(const Value& position, const Value& strength) {
    const Value m = min(kMaxShake, strength);
    const Value forward = random(m);
    const Value back = random(m * Value(0.5));
    return floor(position + forward * Value(0.5) - back);
}

} // namespace

void MainCameraStage(CInstance* self, CInstance* other) {
    camx_vel_min(self) = kMinSpeedX;
    camy_vel_min(self) = kMinSpeedY;
    Bounds bounds{0, 0, room_width(self) - kViewWidth, room_height(self) - kViewHeight};
    if (sys_paused(global) == 0) Move(self, other, bounds);

    // A room smaller than the view keeps the camera at the minimum.
    sys_xview(global) = max(bounds.min_x, min(sys_xview(global), bounds.max_x));
    sys_yview(global) = max(bounds.min_y, min(sys_yview(global), bounds.max_y));

    const double fade_to = div(fade(global), 1).Real() > 0 ? 1 : 0;
    fade_alpha(self) = Approach(self, other, fade_alpha(self), fade_to, kFadeStep);

    view_xview(self)[0] = Shaken(sys_xview(global), sys_screen_shake_x(global));
    view_yview(self)[0] = Shaken(sys_yview(global), sys_screen_shake_y(global));
}
