// The area banner on screen: the new area's name over its decoration near the top middle,
// with a dark shadow one pixel low, at the banner's fading opacity.
#include "language_font.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var draw_x("draw_x"), draw_y("draw_y"), fade_text("fade_text"), ccccc("ccccc"), f("f");
const Var area_name("area_name"), language("language"), ftDialogue("ftDialogue");

constexpr int32_t kWhite = 16777215;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1;

} // namespace

RValue* vtl_Script_AreaDisplayDrawEvent(CInstance* self, CInstance* other, RValue* result,
                                        int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    draw_x(self) = 0;
    draw_y(self) = 0;
    if (area_name(global) != Value("")) {
        draw_set_alpha(self, other, fade_text(self));
        ccccc(self) = make_colour_rgb(51, 48, 40);
        draw_sprite(self, other, sAreaDisplayFluff, 0, draw_x(self) + 160, draw_y(self) + 100);
        f(self) = language_font::ForLanguage(language(global), ftDialogue(global));
        draw_set_font(self, other, f(self));
        draw_set_halign(self, other, kAlignCentre);
        draw_set_colour(self, other, ccccc(self));
        draw_text(self, other, draw_x(self) + 160, draw_y(self) + 88, area_name(global));
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, draw_x(self) + 160, draw_y(self) + 87, area_name(global));
        draw_set_halign(self, other, kAlignLeft);
    }
    draw_set_alpha(self, other, 1);
    return s.Return();
}
