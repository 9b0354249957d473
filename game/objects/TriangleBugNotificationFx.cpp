// The bug count banner: a faint strip near the view's left edge with the found-bugs line and,
// in red, the count out of 20. It fades in, holds until its 300th step, fades out and goes
// once the strip's alpha is below 0 (its 320th step). It draws relative to view 0, so where it
// is made does not matter.
#include "../scripts/language_font.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step"), image_alpha("image_alpha"), image_alpha2("image_alpha2"),
    minus_offset("minus_offset"), blurb("blurb"), f("f"), sprite_index("sprite_index"),
    view_xview("view_xview"), view_yview("view_yview");
const Var language("language"), ftGame("ftGame");

constexpr double kHoldUntil = 300;
constexpr double kStripAlpha = 0.25, kFadeIn = 0.025, kFadeOut = 0.0125;
constexpr int32_t kWhite = 16777215, kRed = 255;
const char* const kOutOf = "/20"; // of the 20 bugs there are

} // namespace

void vtl_Object_TriangleBugNotificationFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0;
    image_alpha2(self) = 0;
    step(self) = 0;
}

void vtl_Object_TriangleBugNotificationFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) < kHoldUntil) {
        if (image_alpha(self) < kStripAlpha) image_alpha(self) += kFadeIn;
        if (image_alpha2(self) < 1) image_alpha2(self) += kFadeIn;
    }
    if (step(self) > kHoldUntil) {
        image_alpha(self) -= kFadeOut;
        image_alpha2(self) -= kFadeOut;
    }
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_TriangleBugNotificationFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    minus_offset(self) = 6;
    const Value left = view_xview(self)[0] + 8 - minus_offset(self);
    const Value top = view_yview(self)[0] + 96;
    // The strip, once plainly and once added to what is behind it.
    draw_set_alpha(self, other, image_alpha(self));
    draw_sprite(self, other, sprite_index(self), 0, left, top);
    draw_set_blend_mode(self, other, 1);
    draw_sprite(self, other, sprite_index(self), 0, left, top);
    draw_set_blend_mode(self, other, 0);

    draw_set_alpha(self, other, image_alpha2(self));
    f(self) = language_font::ForLanguage(language(global), ftGame(global));
    draw_set_font(self, other, f(self));
    blurb(self) = Call(vtl_Script_stringGet, self, other, "sys_dia03");
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, left, top, string(blurb(self)));
    draw_set_colour(self, other, kRed);
    draw_text(self, other, view_xview(self)[0] + 64 + 16 - 6 - minus_offset(self), top,
              string(event[60]) + Value(kOutOf));
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, 1);
}
