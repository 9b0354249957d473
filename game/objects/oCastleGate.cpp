// The courtyard's gate bar, hinged at its right end: raised at 46 degrees until the castle's
// lever is thrown, then level for good. Its collision mask turns with it, so its solid area
// is the raised or the level bar. The change is immediate: no swing, no sound.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), angle("angle"), image_angle("image_angle"), sprite_index("sprite_index"),
    mask_index("mask_index"), sys_debug("sys_debug");

constexpr double kRaised = -46;
constexpr double kLowered = 0;
constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oCastleGate_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sprite_index(self);
    angle(self) = kRaised;
}

void vtl_Object_oCastleGate_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (event[138] == 1) angle(self) = kLowered;
    image_angle(self) = angle(self);
}

// The bar about its hinge, smoothed; in debug mode its mask over it at the same angle.
void vtl_Object_oCastleGate_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), 1, 1, angle(self),
                    kWhite, 1);
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), -1, x(self), y(self), 1, 1, angle(self),
                        kWhite, 1);
    texture_set_interpolation(self, other, 0);
}
