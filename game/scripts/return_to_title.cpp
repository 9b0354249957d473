// Page 5 of the pause menu: whether to abandon the game for the title. Answer 0 (left)
// ends the game, answer 1 (right) goes back to the main page. The page fades in over ten
// drawn frames under a cursor that turns about its upright axis.
#include "menu_input.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var draw_x("draw_x"), draw_y("draw_y"), rtts_option("rtts_option"), rtts_alpha("rtts_alpha"),
    cursor_step("cursor_step"), pause_menu0_alpha2("pause_menu0_alpha2"), pause_menu("pause_menu");

constexpr int32_t kWhite = 16777215;
constexpr int32_t kMainPage = 0;
constexpr double kFadeStep = 0.1;
constexpr double kCursorTilt = 15;
constexpr double kSpinSlowness = 45; // cursor steps per radian of the turn

// Back to the main page, whose icons fade in again.
void BackToMainPage(CInstance* self) {
    rtts_option(self) = 0;
    rtts_alpha(self) = 0;
    pause_menu0_alpha2(self) = 0;
    pause_menu(self) = kMainPage;
}

} // namespace

// mainDrawReturnToTitleConfirm(): the two answers and the cursor.
RValue* vtl_Script_mainDrawReturnToTitleConfirm(CInstance* self, CInstance* other, RValue* result,
                                                int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value ox = draw_x(self), oy = draw_y(self);
    pause_menu0_alpha2(self) = 0;
    if (rtts_alpha(self) < 1) rtts_alpha(self) += kFadeStep;
    draw_set_alpha(self, other, rtts_alpha(self));
    texture_set_interpolation(self, other, true);
    draw_sprite_ext(self, other, sShopCursor, 0, ox + 172 + 64 * rtts_option(self).Get(), oy + 114,
                    sin(cursor_step(self) / kSpinSlowness), 1, kCursorTilt, kWhite,
                    rtts_alpha(self));
    texture_set_interpolation(self, other, false);
    draw_text(self, other, ox + 180, oy + 108,
              Call(vtl_Script_stringGet, self, other, "sys_dia32"));
    draw_text(self, other, ox + 244, oy + 108,
              Call(vtl_Script_stringGet, self, other, "sys_dia33"));
    draw_set_alpha(self, other, 1);
    return s.Return();
}

// mainStepReturnToTitleConfirm(): right and left choose the answer, confirm acts on it.
RValue* vtl_Script_mainStepReturnToTitleConfirm(CInstance* self, CInstance* other, RValue* result,
                                                int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (Pressed(vtl_Script_checkRightPressed, self, other)) {
        if (rtts_option(self) < 1) {
            rtts_option(self) += 1;
            Play(self, other, sndUIchoice2);
        }
    } else if (Pressed(vtl_Script_checkLeftPressed, self, other)) {
        if (rtts_option(self) > 0) {
            rtts_option(self) -= 1;
            Play(self, other, sndUIchoice2);
        }
    }
    if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        if (rtts_option(self) == 0)
            Call(vtl_Script_gameStop, self, other);
        else
            BackToMainPage(self);
    }
    return s.Return();
}
