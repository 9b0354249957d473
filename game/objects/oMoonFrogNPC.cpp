// The moon frog: a large figure that breathes. Its width and height swing between `size`
// and `maxsize`, out of phase by a quarter swing, one full swing every 2 pi x 50 steps. It
// does not talk.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    step("step"), size("size"), maxsize("maxsize");

constexpr double kPace = 50; // steps per radian of the swing

} // namespace

void vtl_Object_oMoonFrogNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    size(self) = 1;
    maxsize(self) = 1.1;
    step(self) = 0;
}

void vtl_Object_oMoonFrogNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    image_xscale(self) = size(self) + (maxsize(self) - size(self)) / 2 +
                         (maxsize(self) - size(self)) / 2 * sin(step(self) / kPace);
    image_yscale(self) = size(self) + (maxsize(self) - size(self)) / 2 +
                         (maxsize(self) - size(self)) / 2 * cos(step(self) / kPace);
}

// Drawn with its breathing scales; linear filtering stays off for what is drawn after it.
void vtl_Object_oMoonFrogNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), 0, image_blend(self), image_alpha(self));
    texture_set_interpolation(self, other, false);
}
