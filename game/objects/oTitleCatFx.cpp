// One sparkle of the title's glow: it rises, drifts left, turns and fades for 400 steps.
// It has no sprite drawn by the runner; the title object draws it into its surface.
#include "vtl.h"

using namespace vtl;

namespace {

const Var hspeed("hspeed"), vspeed("vspeed"), sprite_index("sprite_index"), alpha("alpha"),
    type("type"), scale("scale"), angle("angle"), extra_fx("extra_fx"), step("step");

} // namespace

void vtl_Object_oTitleCatFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    alpha(self) = 0.7;
    sprite_index(self) = sTitleScreenCatFx;
    type(self) = ceil(random(2));
    scale(self) = 1 - random(0.95);
    angle(self) = 0;
    const Value rise = random(0.5);
    const Value more = random(0.5);
    vspeed(self) = -rise - more;
    hspeed(self) = random(0.3) - 0.5;
    step(self) = 0;
    extra_fx(self) = ceil(random(20)) == 1 ? 1 : 0;
}

void vtl_Object_oTitleCatFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    angle(self) += 1;
    step(self) += 1;
    alpha(self) -= 0.005;
    if (step(self) == 400) instance_destroy(self, other);
}
