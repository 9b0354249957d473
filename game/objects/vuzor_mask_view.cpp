/*
 * Lays an attack's mask over the screen for debugging, reading the instance's variables but
 * writing none.
 */
#include "vuzor_mask_view.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mask_index("mask_index"), image_index("image_index"),
    image_xscale("image_xscale"), shake_max("shake_max"), freeze("freeze"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;

} // namespace

void DrawVuzorMaskView(CInstance* self, CInstance* other, const Value& rotation) {
    // Leaving here also skips both random rolls below.
    if (!(sys_debug(global) == 1)) return;
    const Value my = min(shake_max(self), freeze(self));
    // With my = 4, a roll of 3.5 gives 1 and 0.5 gives -2; my = 0 gives no shift.
    const Value at_y = y(self) + floor(random(my) - my / 2);
    const Value mx = min(shake_max(self), freeze(self));
    const Value at_x = x(self) + floor(random(mx) - mx / 2);
    draw_sprite_ext(self, other, mask_index(self), image_index(self), at_x, at_y,
                    image_xscale(self), 1, rotation, kWhite, 0.5);
}
