// A petal brushed off a courtyard bush: it turns a degree a step, rises at 0.1 and slowly
// turns to sink at 0.1, drifts sideways at the speed its creator gave it, and after five
// steps fades by 0.005 a step until its alpha is 0. Drawn once normally and once added at
// half alpha.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), flag("flag"), alarm("alarm"), vspeed("vspeed"),
    sprite_index("sprite_index"), image_index("image_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kOpaqueSteps = 5;
constexpr double kSink = 0.1;       // the vertical speed it settles at, downwards
constexpr double kSinkGain = 0.001; // change of the vertical speed per step
constexpr double kFade = 0.005;     // alpha per step once fading

void DrawPetal(CInstance* self, CInstance* other, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), 16777215, alpha);
}

} // namespace

void vtl_Object_oWhitePetal_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    alarm(self)[0] = kOpaqueSteps;
    flag(self) = 0;
    vspeed(self) = -kSink;
}

// Fading from now on.
void vtl_Object_oWhitePetal_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 1;
}

void vtl_Object_oWhitePetal_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) += 1;
    vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), kSink, kSinkGain);
    if (flag(self) == 1) image_alpha(self) -= kFade;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_oWhitePetal_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPetal(self, other, image_alpha(self));
    draw_set_blend_mode(self, other, 1);
    DrawPetal(self, other, image_alpha(self) * 0.5);
    draw_set_blend_mode(self, other, 0);
}
