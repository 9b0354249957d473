// Two small decorative particles: the fluff the fairy companion sheds (lovefairy_fluff),
// which spins and falls under gravity from the speed its creator gave it, and the ring that
// pulses around an item sparkle lying in the world (ct_sparkle_ring), growing as it fades.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    gravity("gravity");
const Var type("type");

constexpr double kWhite = 16777215;

} // namespace

// `type` is the frame drawn: 1 to 3 (0 only when the draw is exactly 0).
void vtl_Object_lovefairy_fluff_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 1;
    image_angle(self) = random(360);
    type(self) = ceil(random(3));
    gravity(self) = 0.1;
}

void vtl_Object_lovefairy_fluff_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) += 3;
    image_alpha(self) -= 0.005;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_lovefairy_fluff_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), type(self), x(self), y(self), 1, 1,
                    image_angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

void vtl_Object_ct_sparkle_ring_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0.5;
}

// The ring still grows in the step that removes it.
void vtl_Object_ct_sparkle_ring_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) -= 0.01;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    image_xscale(self) += 0.01;
    image_yscale(self) = image_xscale(self);
}

void vtl_Object_ct_sparkle_ring_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    DrawAdded(self, other);
    texture_set_interpolation(self, other, 0);
}
