// The shop box over the merchant: the goods with their prices, the purchase confirmation
// with the good's effect text, and the outcome of the last purchase, cross-fading as the
// shop moves between them; the box resizes to each. Drawn once a frame for every shop.
#include "menu_box.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var active("active"), view("view"), items_total("items_total"), item("item"),
    price("price"), item_select("item_select"), confirm_select("confirm_select"),
    message("message"), shop_dia06("shop_dia06"), shop_dia07("shop_dia07"),
    sys_dia32("sys_dia32"), sys_dia33("sys_dia33"), c_header("c_header"), alpha("alpha"),
    alpha_main("alpha_main"), box_length_disp("box_length_disp"),
    box_height_disp("box_height_disp"), cursor_step("cursor_step");

using menu_box::kLine;
using menu_box::kWhite;

constexpr double kPriceColumn = 120;
constexpr double kDescriptionWidth = 176, kMessageWidth = 128;

Value Description(CInstance* self, CInstance* other) {
    return Call(vtl_Script_itemGetDesc, self, other, item(self)[item_select(self)].Get());
}

// The size each view grows toward; any other view keeps 128 x 48.
struct Target {
    double w, h;
};
Target TargetSize(CInstance* self, CInstance* other) {
    if (view(self) == 0) return {160, (items_total(self).Real() + 1) * kLine};
    if (view(self) == 1)
        return {kDescriptionWidth,
                32 + string_height_ext(Description(self, other), kLine, kDescriptionWidth).Real()};
    if (view(self) == 2)
        return {kMessageWidth, string_height_ext(message(self), kLine, kMessageWidth).Real()};
    return {128, 48};
}

void GoodsView(CInstance* self, CInstance* other, const menu_box::Corner& at) {
    const Value fade = alpha(self)[0];
    draw_set_alpha(self, other, fade);
    draw_set_colour(self, other, c_header(self));
    draw_text(self, other, at.x + 8, at.y, shop_dia06(self));
    draw_text(self, other, at.x + kPriceColumn, at.y, shop_dia07(self));

    cursor_step(self) += 4;
    texture_set_interpolation(self, other, true);
    menu_box::Cursor(self, other, at.x + 3, at.y + kLine * item_select(self) + 24, fade);
    texture_set_interpolation(self, other, false);

    const Value total = items_total(self);
    for (int32_t i = 0; i < total.Int(); ++i) {
        if (!menu_box::RowShown(self, i)) continue;
        const Value offset = menu_box::RowOffset(self, other, i, total);
        const Value good = item(self)[i];
        const bool owned = static_cast<bool>(Call(vtl_Script_inventoryHasItem, self, other, good));
        draw_set_colour(self, other, owned ? make_colour_rgb(128, 128, 128) : Value(kWhite));
        const Value row_y = at.y + kLine * i + 16 + offset;
        draw_text(self, other, at.x + 8, row_y, Call(vtl_Script_itemGetName, self, other, good));
        draw_text(self, other, at.x + kPriceColumn, row_y, string(price(self)[i].Get()));
    }
    draw_set_colour(self, other, kWhite);
}

void ConfirmView(CInstance* self, CInstance* other, const menu_box::Corner& at) {
    const Value fade = alpha(self)[1];
    draw_set_alpha(self, other, fade);
    const Value description = Description(self, other);
    const Value height = string_height_ext(description, kLine, kDescriptionWidth);
    draw_text_ext(self, other, at.x, at.y, description, kLine, kDescriptionWidth);
    draw_text(self, other, at.x + 8, at.y + height, sys_dia32(self));
    draw_text(self, other, at.x + 8, at.y + height + kLine, sys_dia33(self));
    texture_set_interpolation(self, other, true);
    menu_box::Cursor(self, other, at.x + 3, at.y + height + kLine * confirm_select(self) + 8, fade);
    texture_set_interpolation(self, other, false);
}

void MessageView(CInstance* self, CInstance* other, const menu_box::Corner& at) {
    draw_set_alpha(self, other, alpha(self)[2]);
    draw_text_ext(self, other, at.x, at.y, message(self), kLine, kMessageWidth);
}

} // namespace

// oShopDrawEvent(): the shop box of self. A shop still waiting for its turn draws nothing
// and holds the box at the size of its goods list, so it opens without resizing.
RValue* vtl_Script_oShopDrawEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    menu_box::Begin(self, other);
    if (active(self) == 0) {
        box_length_disp(self) = 160;
        box_height_disp(self) = (items_total(self) + 1) * kLine;
    } else {
        menu_box::Fade(self, other);
        draw_set_alpha(self, other, alpha_main(self));
        const Target target = TargetSize(self, other);
        const menu_box::Corner at = menu_box::Frame(self, other, target.w, target.h);
        GoodsView(self, other, at);
        ConfirmView(self, other, at);
        MessageView(self, other, at);
    }
    Call(vtl_Script_DrawInputHint, self, other, 0);
    draw_set_alpha(self, other, 1);
    return s.Return();
}
