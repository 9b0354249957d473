// A floor block of the Deva fight's arena. When the boss breaks the floor it sets `flag` on
// every block; each then spends one step still and from the next spins slowly its own way
// and fades out. The boss takes the blocks' collision away itself. A block made after the
// boss came in (event[76]) removes itself at once: the floor is gone on later visits.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), flag("flag"), step("step"), angle("angle"), ang("ang"),
    image_index("image_index"), image_alpha("image_alpha"), image_blend("image_blend"),
    sprite_index("sprite_index"), mask_index("mask_index");

constexpr double kFade = 0.005; // alpha lost per fading step
constexpr double kTurn = 0.5;   // share of `ang` turned per fading step

} // namespace

void vtl_Object_DevaBossPlatform_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // The rest of Create still runs on the removed block.
    if (event[76] == 1) instance_destroy(self, other);
    mask_index(self) = sDevaBreakPlatformMask;
    angle(self) = 0;
    flag(self) = 0;
    step(self) = 0;
    const Value first = random(1);
    const Value second = random(1);
    ang(self) = first - second;
}

void vtl_Object_DevaBossPlatform_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = 0;
    if (flag(self) == 1) step(self) += 1;
    if (step(self) > 1) {
        angle(self) += ang(self) * kTurn;
        image_alpha(self) -= kFade;
    }
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_DevaBossPlatform_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), 1, 1, angle(self),
                    image_blend(self), image_alpha(self));
}
