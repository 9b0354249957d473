// The notice that the game was saved: the text of "save_dia" in the view's top right corner
// with a small icon beside it that seems to spin about its upright axis. It fades in over 20
// steps, holds until step 420, fades out over 20 more and removes itself. A save while one is
// shown makes no second notice and does not extend the first. A save that could not be
// written shows the text of its `message` ("save_error") in the same place, without the
// icon.
#include "../scripts/language_font.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var view_xview("view_xview"), view_yview("view_yview"), language("language"),
    ftGame("ftGame");
const Var alpha("alpha"), flag("flag"), step("step"), f("f"), wid("wid"), message("message");

constexpr double kWhite = 16777215;
constexpr double kFadeOutAt = 420;
constexpr double kFade = 0.05; // alpha per step, in and out
constexpr double kViewWidth = 320;
constexpr const char* kSaved = "save_dia";
// What the notice of a save that could not be written says when the sentences have no text.
constexpr const char* kNotSavedText = "Could not save";

} // namespace

void vtl_Object_oSaveNotification_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oSaveNotification) > 1) instance_destroy(self, other);
    alpha(self) = 0;
    flag(self) = 0;
    step(self) = 0;
    message(self) = kSaved;
}

// Alpha 0.05 after step 1, 1 from step 20 to 419, 0.95 after step 420, below 0 at step 440.
void vtl_Object_oSaveNotification_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kFadeOutAt) flag(self) = 1;
    if (flag(self) == 0) {
        if (alpha(self) < 1) alpha(self) += kFade;
    } else if (flag(self) == 1) {
        alpha(self) -= kFade;
    }
    if (alpha(self) < 0) instance_destroy(self, other);
}

// The text ends 16 pixels left of the view's right edge, 10 below its top; the icon, turned
// 45 degrees clockwise and centred 10 pixels from that edge, shows the frame of flag 96 and
// narrows and mirrors with the sine of the step. The colour and font stay set afterwards.
void vtl_Object_oSaveNotification_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_colour(self, other, kWhite);
    f(self) = language_font::ForLanguage(language(global), ftGame(global));
    draw_set_font(self, other, f(self));
    draw_set_alpha(self, other, alpha(self));
    const bool saved = message(self) == Value(kSaved);
    Value text = Call(vtl_Script_stringGet, self, other, message(self));
    if (!saved && text == Value("")) text = kNotSavedText;
    wid(self) = string_width(text);
    const Value left = view_xview(self)[0];
    const Value top = view_yview(self)[0];
    draw_text(self, other, left + kViewWidth - wid(self) - 16, top + 10, text);
    if (saved) {
        texture_set_interpolation(self, other, true);
        draw_sprite_ext(self, other, sSaveNotify, event[96], left + 310, top + 16,
                        sin(step(self) / 10), 1, -45, kWhite, alpha(self));
        texture_set_interpolation(self, other, false);
    }
    draw_set_alpha(self, other, 1);
}
