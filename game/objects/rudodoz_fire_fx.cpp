// A flame of a burning figure: invisible itself (it is seen only on its spawner's surface),
// it grows for 30 steps from nothing to 1.25 times its size along a square-root curve and
// then keeps that size until its spawner removes it. One flame in 31 throws a spark
// somewhere over the view as it is made. Its spawner sets its frame (`type`) right after
// making it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step"), type("type"), image_index("image_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), view_xview("view_xview"), view_yview("view_yview");

constexpr double kGrowth = 30; // steps
constexpr double kFullScale = 1.25;
constexpr double kSparkOdds = 30; // a spark when irandom(30) is 1

} // namespace

void vtl_Object_rudodoz_fire_fx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    if (irandom(kSparkOdds) == 1) {
        // The arguments are taken last to first: the vertical place is drawn first.
        const Value down = random(240);
        const Value right = random(320);
        instance_create(self, other, view_xview(self)[0] + right, view_yview(self)[0] + down,
                        DevaIntroFx2);
    }
    image_xscale(self) = 0;
}

void vtl_Object_rudodoz_fire_fx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    image_index(self) = type(self);
    if (step(self) < kGrowth)
        image_xscale(self) = Call(vtl_Script_interpolate, self, other, "squareroot", 0, kFullScale,
                                  step(self) / kGrowth, 0, 0);
    image_yscale(self) = image_xscale(self);
}
