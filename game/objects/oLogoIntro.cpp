// The maker's logo screen: huge leaves drift across from the left every 10 steps once the
// first 120 steps are over, while the logo fades in additively, holds and fades out again.
// It never ends by itself; whatever places it decides when its room ends.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_index("image_index"), room_height("room_height");
const Var step("step"), logoflag("logoflag"), alpha("alpha");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oLogoIntro_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = -120;
    logoflag(self) = 0;
    alpha(self) = 0;
}

void vtl_Object_oLogoIntro_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    // A negative count's remainder is never 1: no leaf before the count reaches 1.
    if (mod(step(self), 10) == 1) {
        const Value down = random(room_height(self));
        const Value up = random(96);
        instance_create(self, other, -48, down - up, oHugeIntroLeaf);
    }
    if (step(self) == 180) logoflag(self) = 1;
    if (step(self) == 540) logoflag(self) = 0;
    if (logoflag(self) == 1 && alpha(self) < 0.9) alpha(self) += 0.1;
    if (logoflag(self) == 0 && alpha(self) > 0) alpha(self) -= 0.05;
}

void vtl_Object_oLogoIntro_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sHollowpineLogo, image_index(self), 108, 80, 1, 1, 0, kWhite,
                    alpha(self));
    draw_set_blend_mode(self, other, 0);
}
