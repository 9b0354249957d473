// A speck of dust shaken loose: it falls ever faster (0.1 pixel a step more each step) and
// fades by a random amount below 0.05 each step, until its alpha is below 0. The runner
// draws it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var vspeed("vspeed"), image_alpha("image_alpha");

constexpr double kFall = 0.1;      // pixels per step gained each step
constexpr double kMostFade = 0.05; // alpha per step, drawn below this

} // namespace

void vtl_Object_oDustFX_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    vspeed(self) += kFall;
    image_alpha(self) -= random(kMostFade);
    if (image_alpha(self) < 0) instance_destroy(self, other);
}
