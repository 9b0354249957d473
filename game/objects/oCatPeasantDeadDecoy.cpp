// The body a cat peasant leaves: it lies still on its first frame for 60 steps, then burns
// away, shaking, with a red glow of the frame before, and is gone when its eight frames have
// played. The cat gives it its sprite, its facing (image_xscale) and its depth.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), alarm("alarm"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend");
const Var step("step"), xrdm("xrdm"), yrdm("yrdm");

constexpr double kRed = 255;
constexpr double kLyingSteps = 60;
constexpr double kBurnSpeed = 0.5; // frames per step

} // namespace

void vtl_Object_oCatPeasantDeadDecoy_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_speed(self) = 0;
    visible(self) = 1;
    alarm(self)[0] = kLyingSteps;
    step(self) = 0;
}

void vtl_Object_oCatPeasantDeadDecoy_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_speed(self) = kBurnSpeed;
}

// `step` counts the burning steps: the fire sounds on the first and the eleventh. (Its
// after-image test against -1 is never met: the body leaves none.)
void vtl_Object_oCatPeasantDeadDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (image_speed(self) != 0) step(self) += 1;
    if (mod(step(self), 10) == 1) Call(vtl_Script_playSound, self, other, sndBurn2);
}

void vtl_Object_oCatPeasantDeadDecoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Drawn upright whatever image_angle holds; the glow is the frame before the current one
// (the runner cuts image_index - 1 toward zero, so frame 0 below 1), red, at half alpha,
// added to what is behind.
void vtl_Object_oCatPeasantDeadDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (step(self) > 0) {
        const Value right = random(1);
        xrdm(self) = right - random(1);
        const Value down = random(1);
        yrdm(self) = down - random(1);
    } else {
        xrdm(self) = 0;
        yrdm(self) = 0;
    }
    const Value dx = x(self) + xrdm(self), dy = y(self) + yrdm(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), dx, dy, image_xscale(self),
                    image_yscale(self), 0, image_blend(self), image_alpha(self));
    draw_set_blend_mode(self, other, 1);
    if (image_speed(self) != 0)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self) - 1, dx, dy,
                        image_xscale(self), image_yscale(self), 0, kRed, image_alpha(self) * 0.5);
    draw_set_blend_mode(self, other, 0);
}
