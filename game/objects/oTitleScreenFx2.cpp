// A title picture that fades in over 10 steps and scatters a small glowing leaf around
// (x + 96, y + 112) every 10 steps, from its first step on.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index");
const Var step("step"), first_alpha("first_alpha"), e("e");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oTitleScreenFx2_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    first_alpha(self) = 0;
    step(self) = 0;
}

void vtl_Object_oTitleScreenFx2_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    step(self) += 1;
    if (mod(step(self), 10) == 1) {
        // The leaf's create runs here; only its place changes afterwards.
        e(self) = instance_create(self, other, x(self), y(self), oFxTitleScreenLeaf);
        const Value right = random(80);
        const Value left = random(80);
        x(e(self)) = x(self) + 96 + right - left;
        const Value down = random(16);
        const Value up = random(16);
        y(e(self)) = y(self) + 112 + down - up;
    }
    if (first_alpha(self) < 1) first_alpha(self) += 0.1;
}

// In the blend mode in force: it sets none itself.
void vtl_Object_oTitleScreenFx2_Draw_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 1, x(self), y(self), 1, 1, 0, kWhite,
                    first_alpha(self));
}
