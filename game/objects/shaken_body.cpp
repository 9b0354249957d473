/*
 * Draws an instance moved by random whole-pixel offsets during hit-stop. DrawShaken and
 * DrawDebugMask each take a fresh pair from RollShake, and DrawShakenBody goes through DrawShaken
 * for body and mask alike. No offset is kept between calls, so an extra drawing also moves the
 * random sequence on.
 */
#include "shaken_body.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), image_alpha("image_alpha"), angle("angle"), shake_max("shake_max"),
    freeze("freeze"), sys_debug("sys_debug");

} // namespace

Value ShakeOffset(CInstance* self) {
    // The smaller value wins, so the shake narrows as `freeze` drops below `shake_max`: with 4 and
    // 10, m is 4 and a roll of 3.5 gives floor(1.5) = 1.
    const Value m = min(shake_max(self), freeze(self));
    return floor(random(m) - m / 2);
}

Shake RollShake(CInstance* self, FirstRoll first) {
    Shake shake;
    if (first == FirstRoll::X) {
        // Separate statements fix the order of the rolls; as arguments of one call they could run
        // in either order.
        shake.dx = ShakeOffset(self);
        shake.dy = ShakeOffset(self);
    } else {
        shake.dy = ShakeOffset(self);
        shake.dx = ShakeOffset(self);
    }
    return shake;
}

void DrawShaken(CInstance* self, CInstance* other, const Value& sprite, const Value& yscale,
                const Value& rotation, const Value& alpha) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), yscale, rotation, image_blend(self), alpha);
}

void DrawDebugMask(CInstance* self, CInstance* other, const Value& rotation, double alpha,
                   FirstRoll first) {
    // Leaving before RollShake keeps normal play from spending rolls on the mask.
    if (!(sys_debug(global) == 1)) return;
    const auto [dx, dy] = RollShake(self, first);
    draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, rotation, 16777215, alpha);
}

void DrawShakenBody(CInstance* self, CInstance* other) {
    DrawShaken(self, other, sprite_index(self), image_yscale(self), angle(self), image_alpha(self));
    if (sys_debug(global) == 1)
        DrawShaken(self, other, mask_index(self), image_yscale(self), angle(self),
                   image_alpha(self));
}
