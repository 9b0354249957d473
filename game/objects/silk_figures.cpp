/*
 * Poses and moves a hovering figure through fields kept on the instance, so no state lives here
 * between steps. SilkHoverStart has to run before the first SilkHover, which steers by the `xx`
 * and `yy` anchor it stores. SilkPopIn hands the scales to tweens, and SilkClampScales then cuts
 * off negative values. SilkDrawFigure reads the result, with `facing` in place of the x scale.
 */
#include "silk_figures.h"

#include "hover.h"
#include "shaken_body.h"
#include "trail_copies.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), ystart("ystart"), sprite_index("sprite_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), image_alpha("image_alpha"),
    room_width("room_width");
const Var rdm("rdm"), xx("xx"), yy("yy"), facing("facing"), freeze("freeze"),
    shake_max("shake_max"), my_shader("my_shader"), current_pal("current_pal");

constexpr HoverConstants kSilkHover{-8, 0.01, 0.01, 1, 0.2};
constexpr double kJitter = 8;
constexpr double kRoomMargin = 32;
constexpr double kRed = 255;
constexpr double kAfterImageAlpha = 0.5, kAfterImageDepth = 2;

} // namespace

void SilkRollJitter(CInstance* self) {
    // Two named rolls fix the order, which C++ leaves open for the operands of a minus. Rolls of 6
    // and 2 give 4; the result lies between -8 and 8 and favours 0.
    const Value first = random(kJitter);
    const Value second = random(kJitter);
    rdm(self) = first - second;
}

void SilkHoverStart(CInstance* self) {
    xx(self) = xstart(self);
    yy(self) = ystart(self);
    SetHover(self, kSilkHover);
}

void SilkHover(CInstance* self) {
    SilkRollJitter(self);
    if (y(self) < 0) y(self) = 0;
    HoverToward(self, xx(self), yy(self), rdm(self));
}

void SilkPopIn(CInstance* self, CInstance* other) {
    image_xscale(self) = 0;
    image_yscale(self) = 0;
    Call(vtl_Script_createTween, self, other, 0.5, 1, 5, "easeInBack", tweenScaleX, -2, 1);
    Call(vtl_Script_createTween, self, other, 10, 1, 8, "easeInBack", tweenScaleY, -2, 1);
}

void SilkClampScales(CInstance* self) {
    if (image_yscale(self) < 0) image_yscale(self) = 0;
    if (image_xscale(self) < 0) image_xscale(self) = 0;
}

void SilkKeepInRoom(CInstance* self) {
    // The left side is tested last and so wins in a room under 64 wide: at width 50, x 40 goes to
    // 18 and then to 32.
    if (x(self) > room_width(self) - kRoomMargin) x(self) = room_width(self) - kRoomMargin;
    if (x(self) < kRoomMargin) x(self) = kRoomMargin;
}

void SilkRedAfterImage(CInstance* self, CInstance* other) {
    const Value copy =
        MakeTrailCopy(self, other, oTrailFx_BmAdd,
                      {0, facing(self), image_yscale(self), kAfterImageDepth, Value(kRed)});
    image_alpha(copy) = kAfterImageAlpha;
}

void SilkDrawFigure(CInstance* self, CInstance* other) {
    image_xscale(self) = facing(self);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), silk_palettes, current_pal(self),
         1);
    const Value dx = ShakeOffset(self);
    const Value dy = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), image_angle(self), image_blend(self),
                    1);
    Call(vtl_Script_pal_swap_reset, self, other);
}
