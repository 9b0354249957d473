// The hanging pots that rock for ever: the garden's lamp fixture with two pots
// (oSwingingFlowerPot), the garden's single small pot (oSmallFlowerPot) and the church's pot
// hanging from the top edge (oCotillardPot). Each is a pendulum without friction, stepped
// once a step (the speed from the angle just moved, which keeps the swing's size), started
// displaced. The garden pots keep the pendulum's end in `xx`, `yy` and draw there; the
// church pot moves itself to it and rocks about its top edge.
#include "vtl.h"

#include <cstdint>
#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), angle("angle"), angle_speed("angle_speed"), radius("radius"),
    point_x("point_x"), point_y("point_y"), xx("xx"), yy("yy"), kid("kid"),
    sprite_index("sprite_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), image_alpha("image_alpha");

constexpr double kPi = std::numbers::pi;
constexpr double kLampBelow = 28; // the fixture's light, below its anchor

// One row per pot; fields in this order: the start angle (radians), the pendulum's length,
// the gain of its restoring pull, whether it moves itself to the pendulum's end (else it keeps
// the end in xx, yy), and whether it carries a lamp light.
struct Pot {
    double angle;
    double radius;
    double gain;
    bool movesItself;
    bool carriesLamp;
};
enum Kind { kFixture, kSmall, kChurch };
constexpr Pot kPots[] = {
    {0.2, 20, 0.025, false, true},  // oSwingingFlowerPot
    {0.2, 20, 0.025, false, false}, // oSmallFlowerPot
    {0.1, 1, 0.0005, true, false},  // oCotillardPot
};

void PotCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Pot& pot = kPots[kind];
    angle_speed(self) = 0;
    angle(self) = pot.angle;
    radius(self) = pot.radius;
    point_x(self) = x(self);
    point_y(self) = y(self);
    if (pot.carriesLamp) kid(self) = instance_create(self, other, x(self), y(self), stage2_lamp);
}

void PotStep(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    const Pot& pot = kPots[kind];
    const Value ex = point_x(self) + radius(self) * cos(angle(self) + kPi / 2);
    const Value ey = point_y(self) + radius(self) * sin(angle(self) + kPi / 2);
    if (pot.movesItself) {
        x(self) = ex;
        y(self) = ey;
    } else {
        xx(self) = ex;
        yy(self) = ey;
    }
    angle(self) += angle_speed(self);
    angle_speed(self) -= sin(angle(self)) / radius(self) * pot.gain;
    if (pot.carriesLamp) {
        const Value light = kid(self);
        x(light) = x(self);
        y(light) = y(self) + kLampBelow;
    }
}

// The tilt in degrees: a positive angle tilts clockwise.
Value Tilt(CInstance* self) {
    return -angle(self) * 180 / kPi;
}

void DrawPot(CInstance* self, CInstance* other, int32_t sprite, const Value& px, const Value& py,
             const Value& tilt) {
    draw_sprite_ext(self, other, sprite, 0, px, py, image_xscale(self), image_yscale(self), tilt,
                    image_blend(self), image_alpha(self));
}

} // namespace

void vtl_Object_oSwingingFlowerPot_Create_0(CInstance* self, CInstance* other) {
    PotCreate(__func__, self, other, kFixture);
}
void vtl_Object_oSmallFlowerPot_Create_0(CInstance* self, CInstance* other) {
    PotCreate(__func__, self, other, kSmall);
}
void vtl_Object_oCotillardPot_Create_0(CInstance* self, CInstance* other) {
    PotCreate(__func__, self, other, kChurch);
}

void vtl_Object_oSwingingFlowerPot_Step_0(CInstance* self, CInstance*) {
    PotStep(__func__, self, kFixture);
}
void vtl_Object_oSmallFlowerPot_Step_0(CInstance* self, CInstance*) {
    PotStep(__func__, self, kSmall);
}
void vtl_Object_oCotillardPot_Step_0(CInstance* self, CInstance*) {
    PotStep(__func__, self, kChurch);
}

// The fixture upright, and its two pots hanging 17 right and 18 left of the pendulum's end.
void vtl_Object_oSwingingFlowerPot_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPot(self, other, sprite_index(self).Int(), x(self), y(self), 0);
    DrawPot(self, other, sGardenLamp2, xx(self) + 17, yy(self) + 44, Tilt(self));
    DrawPot(self, other, sGardenLamp2, xx(self) - 18, yy(self) + 44, Tilt(self));
}

void vtl_Object_oSmallFlowerPot_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPot(self, other, sGardenLamp2, xx(self), yy(self) - 18, Tilt(self));
}

void vtl_Object_oCotillardPot_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPot(self, other, sprite_index(self).Int(), x(self), y(self), Tilt(self));
}
