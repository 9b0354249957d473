// The exile's standing candle: its picture drawn 4 pixels below where it stands, with a
// flickering glow over the flame at (8, 11) of it, the halo at a quarter and the glow at half
// of its alpha. It only glows: a dark room gives it no light.
#include "lamp_glow.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oCinderLamp_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    StartLampGlow(self, 1);
}

void vtl_Object_oCinderLamp_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    FlickerLampGlow(self);
}

void vtl_Object_oCinderLamp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self) + 4, image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, 1);
    const Value gx = x(self) + 8;
    const Value gy = y(self) + 11;
    draw_set_blend_mode(self, other, 1);
    DrawLampHalo(self, other, gx, gy, 0.25);
    DrawLampGlow(self, other, sLampShine, gx, gy, 0.5);
    draw_set_blend_mode(self, other, 0);
}
