// Screen shake and the screen and water tests that the whole game shares.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), bbox_left("bbox_left"), bbox_right("bbox_right"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), view_xview("view_xview"), view_yview("view_yview");
const Var sys_screen_shake("sys_screen_shake"), sys_screen_shake_x("sys_screen_shake_x"),
    sys_screen_shake_y("sys_screen_shake_y"), screenshake_settings("screenshake_settings");

// The game's fixed view size, pixels.
constexpr double kViewWidth = 320;
constexpr double kViewHeight = 240;

} // namespace

// shakeScreen(amount): starts a shake unless a stronger one runs or shaking is off.
RValue* vtl_Script_shakeScreen(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value amount = s.Arg(0);
    if (amount >= sys_screen_shake(global) && screenshake_settings(global) == 1) {
        sys_screen_shake(global) = amount;
        sys_screen_shake_x(global) = amount;
        sys_screen_shake_y(global) = amount;
    }
    return s.Return();
}

// shakeScreenVert(amount): a vertical shake only.
RValue* vtl_Script_shakeScreenVert(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value amount = s.Arg(0);
    if (amount >= sys_screen_shake_y(global) && screenshake_settings(global) == 1)
        sys_screen_shake_y(global) = amount;
    return s.Return();
}

// isOffScreen(): 1 when self's bounding box lies wholly outside view 0; touching its edge
// counts as on screen.
RValue* vtl_Script_isOffScreen(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value left = view_xview(self)[0], top = view_yview(self)[0];
    if (bbox_right(self) < left) return s.Return(1);
    if (bbox_left(self) > left + kViewWidth) return s.Return(1);
    if (bbox_bottom(self) < top) return s.Return(1);
    if (bbox_top(self) > top + kViewHeight) return s.Return(1);
    return s.Return(0);
}

// isUnderwater(): whether self's mask at its position overlaps water.
RValue* vtl_Script_isUnderwater(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(place_meeting(self, other, x(self), y(self), oWater));
}
