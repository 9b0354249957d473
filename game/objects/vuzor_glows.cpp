// Two short glows of the Vuzor's fight, drawn added to what is behind them. The swelling glow
// (oChoirFx1) is left where a leaf of her shield bursts: it drifts slowly in any direction,
// grows to full size in 10 steps and fades over about 50. The spark (oChoirFx2) is left by her
// bursting shots and by the player's own Vuzor attack: it rises, slows to a stop within 20 to
// 28 steps and hangs there until it has faded. Neither hurts or is hurt; each goes once its
// alpha falls below 0. Their makers set nothing on them.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), decrease_rate("decrease_rate"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), vspeed("vspeed");

constexpr double kWhite = 16777215;

// The glow: its drift (a direction and a speed below 0.1), its fade and its growth per step.
constexpr double kGlowDrift = 0.1, kGlowFade = 0.02, kGrowth = 0.1;
// The spark: it rises at 1 to 1.4 pixels a step and loses 0.05 of that each step.
constexpr double kRise = 1, kRiseSpread = 0.4, kRiseBrake = 0.05, kSparkFade = 0.02;

void DrawGlow(CInstance* self, CInstance* other) {
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), floor(x(self)),
                    floor(y(self)), image_xscale(self), image_yscale(self), image_angle(self),
                    kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
}

} // namespace

// The drift's speed is drawn before its direction.
void vtl_Object_oChoirFx1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value speed = random(kGlowDrift);
    const Value direction = random(360);
    motion_set(self, other, direction, speed);
    step(self) = 0;
    decrease_rate(self) = kGlowFade;
    image_speed(self) = 0.2;
    image_xscale(self) = 0;
}

void vtl_Object_oChoirFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    image_alpha(self) -= decrease_rate(self);
    if (image_xscale(self) < 1) image_xscale(self) += kGrowth;
    image_yscale(self) = image_xscale(self);
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oChoirFx1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawGlow(self, other);
}

void vtl_Object_oChoirFx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    const Value spread = random(kRiseSpread);
    vspeed(self) = -kRise - spread;
}

void vtl_Object_oChoirFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), 0, kRiseBrake);
    image_alpha(self) -= kSparkFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oChoirFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawGlow(self, other);
}
