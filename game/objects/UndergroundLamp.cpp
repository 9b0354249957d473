// The hanging lamp of the cells: it hangs from its top centre and swings as a pendulum when
// something pushes it (by setting its `extra_angle`, a third of which it takes as speed on its
// next step), losing a little speed every step and bouncing back from the horizontal. Its
// flickering glow sits 32 pixels down the lamp.
#include "lamp_glow.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), angle("angle"), angle_speed("angle_speed"),
    radius("radius"), extra_angle("extra_angle"), sprite_index("sprite_index"),
    image_angle("image_angle");

constexpr double kWhite = 16777215;
constexpr double kLimit = 90; // degrees either way
constexpr double kDamping = 0.995;
constexpr double kPull = 5;      // the fall back, over `radius`
constexpr double kPush = 3;      // a push becomes a third of it in speed
constexpr double kGlowDown = 32; // the glow's distance from the pivot
constexpr double kCentred = 8;   // from a grid corner to the cell's middle

} // namespace

void vtl_Object_UndergroundLamp_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    StartLampGlow(self, 2);
    extra_angle(self) = 0;
    x(self) += kCentred;
    angle_speed(self) = 0;
    angle(self) = 0;
    radius(self) = 20;
}

void vtl_Object_UndergroundLamp_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    FlickerLampGlow(self);
    angle(self) += angle_speed(self);
    angle_speed(self) -= sin(degtorad(angle(self))) / radius(self) * kPull;
    angle_speed(self) *= kDamping;
    angle_speed(self) += extra_angle(self) / kPush;
    extra_angle(self) = 0;
    if (angle(self) > kLimit) {
        angle(self) = kLimit;
        angle_speed(self) = -angle_speed(self);
    }
    if (angle(self) < -kLimit) {
        angle(self) = -kLimit;
        angle_speed(self) = -angle_speed(self);
    }
    image_angle(self) = angle(self);
}

// Rope, body and front, turned about the pivot; then the glow at its place down the lamp.
void vtl_Object_UndergroundLamp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (int32_t frame = 0; frame < 3; ++frame)
        draw_sprite_ext(self, other, sprite_index(self), frame, x(self), y(self), 1, 1,
                        image_angle(self), kWhite, 1);
    const Value down = degtorad(angle(self) + 90);
    const Value gx = x(self) - kGlowDown * cos(down);
    const Value gy = y(self) + kGlowDown * sin(down);
    draw_set_blend_mode(self, other, 1);
    DrawLampHalo(self, other, gx, gy, 0.25);
    DrawLampGlow(self, other, sLampShine, gx, gy, 1);
    draw_set_blend_mode(self, other, 0);
}
