// A leaf of the leaf storm: it rises, sways from side to side, grows and shrinks as if it
// circled an upright axis in front of and behind the scene, and fades out.
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha");
const Var t("t"), amplitude("amplitude"), centerX("centerX"), spd("spd"), lifetime("lifetime"),
    angle("angle"), z("z");

constexpr double kWhite = 16777215;
constexpr double kPi = std::numbers::pi;

} // namespace

void vtl_Object_oLeafStormFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value alpha = random(0.5);
    image_alpha(self) = 0.5 + alpha;
    t(self) = random(2 * kPi);
    const Value narrower = random(16);
    amplitude(self) = 48 - narrower;
    centerX(self) = x(self);
    x(self) = centerX(self) + sin(t(self)) * amplitude(self);
    const Value faster = random(0.3);
    vspeed(self) = -0.7 - faster;
    const Value phase = random(5);
    spd(self) = 6 + phase;
    const Value life = random(0.5);
    lifetime(self) = 0.5 + life;
    angle(self) = random(360);
    z(self) = 0;
    image_xscale(self) = 1;
    image_yscale(self) = 1;
}

void vtl_Object_oLeafStormFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    t(self) += spd(self) * 0.01;
    x(self) = centerX(self) + sin(t(self)) * amplitude(self);
    z(self) = cos(t(self)) * 0.25 + 0.25;
    image_xscale(self) = z(self) + 0.5;
    image_yscale(self) = z(self) + 0.5;
    const Value p = mod(t(self), 2) * kPi;
    if (p > kPi / 2) depth(self) = -1;
    if (p > 3 * kPi / 2) depth(self) = -2;
    image_alpha(self) -= 0.005 / Value(lifetime(self));
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// The leaf does not end with its animation.
void vtl_Object_oLeafStormFx_Other_7(CInstance*, CInstance*) {}

void vtl_Object_oLeafStormFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
