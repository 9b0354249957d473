// The glow behind a collectible fragment: it turns, narrows, flips and widens again, and is
// drawn as four added layers (two small ones turning against each other over two large ones).
// The fragment sets `dead` when it is collected; the glow then fades over ten steps and goes.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), angle("angle"), dead("dead"), sprite_index("sprite_index"),
    image_angle("image_angle"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha");
const Var sys_debug("sys_debug");

constexpr double kTurn = 2, kFade = 0.1;
constexpr int32_t kWhite = 16777215;

// One drawn layer. Fields: the sprite frame, the divisor and the offset of both scales
// (scale / divisor + offset), whether it turns against the glow, and how much below the
// glow's alpha it is drawn. In drawing order.
struct Layer {
    int32_t frame;
    double scale_divisor, scale_offset;
    bool counter_turn;
    double alpha_below;
};
constexpr Layer kLayers[] = {
    {1, 1.5, 0, true, 0.5},
    {1, 1.5, 0, false, 0.75},
    {0, 1, 0, false, 0.1},
    {0, 1, -0.1, false, 0.5},
};

} // namespace

void vtl_Object_oVitFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    angle(self) = 0;
    dead(self) = 0;
}

void vtl_Object_oVitFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    angle(self) += kTurn;
    image_angle(self) = 180 - angle(self);
    image_xscale(self) = sin(angle(self) / 45);
    if (dead(self) == 1) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oVitFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    for (const Layer& layer : kLayers) {
        const Value turn = layer.counter_turn ? -image_angle(self).Get() : image_angle(self).Get();
        draw_sprite_ext(self, other, sprite_index(self), layer.frame, x(self), y(self),
                        image_xscale(self) / layer.scale_divisor + layer.scale_offset,
                        image_yscale(self) / layer.scale_divisor + layer.scale_offset, turn, kWhite,
                        image_alpha(self) - layer.alpha_below);
    }
    draw_set_blend_mode(self, other, 0);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, angle(self));
}
