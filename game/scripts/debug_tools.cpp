// Two small debug helpers: the overlay that an instance's draw event adds in debug mode (its
// collision box and, for the player and the enemies, the curse and poison meters) and the
// command that hands the player one of every item.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), bbox_left("bbox_left"),
    bbox_top("bbox_top"), bbox_right("bbox_right"), bbox_bottom("bbox_bottom"), i("i");
const Var curse_resist("curse_resist"), curse_maxresist("curse_maxresist"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), sys_debug("sys_debug"),
    ftGame("ftGame");

constexpr double kRed = 255, kWhite = 16777215, kBlue = 16711680, kGreen = 32768, kBlack = 0;
// A meter: its text right of the instance, a bar 32 pixels long at full build-up starting one
// pixel left of its 30-pixel frame; `top` is the bar's top above the instance's y.
constexpr double kTextX = 18, kBarLeft = 16, kBarLength = 32, kFrameHalf = 15, kBarHeight = 8;
constexpr double kCurseTop = 52, kPoisonTop = 40;
constexpr double kAllItems = 60;

// One meter. A limit of 0 leaves the bar out (its end would be undefined); text and frame stay.
void Meter(CInstance* self, CInstance* other, const char* name, const Value& amount,
           const Value& limit, double top, double colour) {
    draw_text(self, other, x(self) + kTextX, y(self) - top - 2, Value(name) + string(amount));
    if (limit != 0) {
        const Value end = x(self) - kBarLeft + kBarLength * amount / limit;
        draw_rectangle_colour(self, other, x(self) - kBarLeft, y(self) - top, end,
                              y(self) - top + kBarHeight, colour, colour, colour, colour, false);
    }
    draw_rectangle_colour(self, other, x(self) - kFrameHalf, y(self) - top, x(self) + kFrameHalf,
                          y(self) - top + kBarHeight, kBlack, kBlack, kBlack, kBlack, true);
}

} // namespace

// debugDraw(): in debug mode, a red frame one pixel inside the caller's collision box; for
// `oEnemy` itself, the player and the enemy parent's direct children also the poison meter
// (and for the player the curse meter above it). Grandchildren get the frame only.
RValue* vtl_Script_debugDraw(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!(sys_debug(global) > 0.5)) return s.Return();
    draw_rectangle_colour(self, other, bbox_left(self) + 1, bbox_top(self) + 1,
                          bbox_right(self) - 1, bbox_bottom(self) - 1, kRed, kRed, kRed, kRed,
                          true);
    draw_set_font(self, other, ftGame(global));
    draw_set_colour(self, other, kWhite);
    const Value kind = object_index(self);
    if (!(kind == oEnemy || kind == oPlayer || object_get_parent(kind) == oEnemy))
        return s.Return();
    if (kind == oPlayer)
        Meter(self, other, "CURSE ", curse_resist(self), curse_maxresist(self), kCurseTop, kBlue);
    Meter(self, other, "POISON ", poison_resist(self), poison_maxresist(self), kPoisonTop, kGreen);
    return s.Return();
}

// debugGiveAllItems(): every item id from 0 to 59, in order, with its full uses; owned items
// get a second entry. Counts in the caller's `i`, which is 60 afterwards.
RValue* vtl_Script_debugGiveAllItems(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (i(self) = 0; i(self) < kAllItems; i(self) += 1)
        Call(vtl_Script_inventoryGive, self, other, i(self));
    return s.Return();
}
