// The prayer box over the praying heroine: a header and the three options (save, teleport,
// leave), and after teleport the list of the areas she can travel to. Same box as the shop's;
// drawn once a frame for every prayer menu.
#include "menu_box.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var active("active"), view("view"), items_total("items_total"), item("item"),
    item_select("item_select"), warping("warping"), warp_item("warp_item"),
    warp_items_total("warp_items_total"), warp_item_select("warp_item_select"),
    sys_ui38("sys_ui38"), c_header("c_header"), alpha("alpha"), alpha_main("alpha_main"),
    cursor_step("cursor_step");

using menu_box::kLine;
using menu_box::kWhite;

constexpr int32_t kTeleportOption = 1;

struct Target {
    double w, h;
};
Target TargetSize(CInstance* self) {
    if (view(self) == 0) return {96, 64};
    if (view(self) == 2) return {160, 128};
    return {64, 48};
}

void OptionsHeader(CInstance* self, CInstance* other, const menu_box::Corner& at) {
    const Value fade = alpha(self)[0];
    draw_set_alpha(self, other, fade);
    draw_set_colour(self, other, c_header(self));
    draw_text(self, other, at.x + 8, at.y, sys_ui38(self) + ":");
    cursor_step(self) += 4;
    texture_set_interpolation(self, other, true);
    menu_box::Cursor(self, other, at.x + 3, at.y + kLine * item_select(self) + 24, fade);
}

// The areas from the box's top line down, without a header.
void AreaList(CInstance* self, CInstance* other, const menu_box::Corner& at) {
    const Value total = warp_items_total(self);
    if (!(view(self) == 2 && total > 0)) return;
    const Value fade = alpha(self)[2];
    for (int32_t j = 0; j < total.Int(); ++j) {
        draw_set_alpha(self, other, fade);
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, at.x + 8, at.y + kLine * j, warp_item(self)[j].Get());
    }
    menu_box::Cursor(self, other, at.x + 3, at.y + kLine * warp_item_select(self) + 8, fade);
}

// The options rise into place while the option menu shows; teleport is grey while the
// heroine cannot travel.
void Options(CInstance* self, CInstance* other, const menu_box::Corner& at) {
    const Value total = items_total(self);
    for (int32_t i = 0; i < total.Int(); ++i) {
        if (!menu_box::RowShown(self, i)) continue;
        const Value offset = menu_box::RowOffset(self, other, i, total);
        const bool grey = i == kTeleportOption && warping(self) == 0;
        draw_set_colour(self, other, grey ? make_colour_rgb(128, 128, 128) : Value(kWhite));
        draw_text(self, other, at.x + 8, at.y + kLine * i + 16 + offset, item(self)[i].Get());
    }
}

} // namespace

// oPrayDrawEvent(): the prayer box of self, growing from nothing when the menu opens.
RValue* vtl_Script_oPrayDrawEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    menu_box::Begin(self, other);
    if (active(self) != 0) {
        menu_box::Fade(self, other);
        draw_set_alpha(self, other, alpha_main(self));
        const Target target = TargetSize(self);
        const menu_box::Corner at = menu_box::Frame(self, other, target.w, target.h);
        OptionsHeader(self, other, at);
        AreaList(self, other, at);
        texture_set_interpolation(self, other, false);
        Options(self, other, at);
        Call(vtl_Script_DrawInputHint, self, other, 0);
    }
    draw_set_alpha(self, other, 1);
    return s.Return();
}
