// A body of water: actors whose mask overlaps it are underwater (the movement scripts test
// that). It draws a row of shimmering tiles along its top edge in two layers whose alphas
// take turns rising and falling, and the first water below the room's top edge creates the
// room's reflective surface.
#include "vtl.h"

using namespace vtl;

namespace {

const Var increasing("increasing"), increase_rate1("increase_rate1"),
    image_alpha_max1("image_alpha_max1"), image_alpha_min1("image_alpha_min1"), alpha1("alpha1"),
    increasing2("increasing2"), increase_rate2("increase_rate2"),
    image_alpha_max2("image_alpha_max2"), image_alpha_min2("image_alpha_min2"), alpha2("alpha2"),
    image_xscale("image_xscale"), x("x"), y("y");

constexpr int32_t kWhite = 16777215;
constexpr double kTile = 16; // pixels

} // namespace

void vtl_Object_oWater_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oReflectiveSurface) && y(self) > 0)
        instance_create(self, other, 0, 0, oReflectiveSurface);
    // Draws in this order: direction, rate and alpha of the first layer, then of the second.
    increasing(self) = floor(random(2));
    increase_rate1(self) = random(0.005) + 0.005;
    image_alpha_max1(self) = 0.25;
    image_alpha_min1(self) = 0.1;
    alpha1(self) = random(image_alpha_max1(self) - image_alpha_min1(self)) + 0.1;
    increasing2(self) = floor(random(2));
    increase_rate2(self) = random(0.005) + 0.005;
    image_alpha_max2(self) = 0.25;
    image_alpha_min2(self) = 0.1;
    alpha2(self) = random(image_alpha_max2(self) - image_alpha_min2(self)) + 0.1;
}

// Each layer's bounds turn the other layer's direction, so the two take turns.
void vtl_Object_oWater_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (increasing(self) == 1) {
        alpha1(self) += increase_rate1(self);
        if (Value(alpha1(self)) >= Value(image_alpha_max1(self))) {
            increasing2(self) = 1;
            alpha1(self) = image_alpha_max1(self);
        }
    } else {
        alpha1(self) -= increase_rate1(self);
        if (Value(alpha1(self)) <= Value(image_alpha_min1(self))) {
            increasing2(self) = 0;
            alpha1(self) = image_alpha_min1(self);
        }
    }
    if (increasing2(self) == 1) {
        alpha2(self) += increase_rate2(self);
        if (Value(alpha2(self)) >= Value(image_alpha_max2(self))) {
            increasing(self) = 0;
            alpha2(self) = image_alpha_max2(self);
        }
    } else {
        alpha2(self) -= increase_rate2(self);
        if (Value(alpha2(self)) <= Value(image_alpha_min2(self))) {
            increasing(self) = 1;
            alpha2(self) = image_alpha_min2(self);
        }
    }
}

// Two tiles per 16-pixel column along the surface: the frame as it is, then mirrored over
// the same cell; the frame number runs on and the drawing wraps it.
void vtl_Object_oWater_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value left = x(self), top = y(self), first = alpha1(self), second = alpha2(self);
    for (Value i = 0; i < image_xscale(self); i += 1) {
        draw_sprite_ext(self, other, sWaterTile, i, left + kTile * i, top, 1, 1, 0, kWhite, first);
        draw_sprite_ext(self, other, sWaterTile, i, left + kTile * i + kTile, top, -1, 1, 0, kWhite,
                        second);
    }
}
