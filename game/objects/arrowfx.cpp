// The light streak a flying arrow leaves behind (its creator makes two every fifth step, 16
// pixels above itself, and names itself the streak's `father`). In its first step the streak
// takes its colour from the arrow: red behind the big arrow, silver behind a slow one, golden
// behind a fast one. While the arrow flies the streak points at the place 16 pixels above it
// and slides 7 pixels a step away from it, shrinking and fading within eight steps; once the
// arrow is gone it fades five times faster. It is drawn 16 pixels lower, at the arrow's height.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), father("father"), spd("spd"), sprite_index("sprite_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle");

constexpr double kAboveArrow = 16; // the creator's rise, made up for when drawing
constexpr double kSlide = 7;       // pixels per step away from the arrow
constexpr double kFastArrow = 16;  // the flight speed from which the streak is golden

// The streak's colour, chosen once from the arrow.
void TakeColour(CInstance* self) {
    const Value arrow = father(self);
    if (sprite_index(arrow) == sBigArrow)
        sprite_index(self) = sArrowEffectRed;
    else if (spd(arrow) < kFastArrow)
        sprite_index(self) = sArrowEffectSilver;
    else
        sprite_index(self) = sArrowEffectGolden;
}

} // namespace

void vtl_Object_arrowfx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.75;
    image_yscale(self) = 0.3;
    const Value up = random(4);
    const Value down = random(4);
    y(self) = y(self) - up + down;
    step(self) = 0;
}

void vtl_Object_arrowfx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    const bool flying = static_cast<bool>(instance_exists(self, other, father(self)));
    if (step(self) == 1 && flying) TakeColour(self);
    if (flying) {
        const Value arrow = father(self);
        image_alpha(self) -= 0.1;
        move_towards_point(self, other, x(arrow), y(arrow) - kAboveArrow, -kSlide);
        image_angle(self) = point_direction(x(self), y(self), x(arrow), y(arrow) - kAboveArrow);
    } else {
        image_alpha(self) -= 0.5;
    }
    image_xscale(self) -= 0.1;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_arrowfx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other, kAboveArrow, true);
}
