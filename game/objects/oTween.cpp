// The tween: each step it moves its target's value one step further along its curve and
// ends itself after its last step. createTween fills it in.
#include "vtl.h"

using namespace vtl;

namespace {

const Var obj("obj"), startValue("startValue"), endValue("endValue"), duration("duration"),
    ease("ease"), script("script"), alpha("alpha"), beta("beta"), step("step");

} // namespace

void vtl_Object_oTween_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    obj(self) = -1;
    duration(self) = 60;
    ease(self) = "linear";
    script(self) = 0;
    alpha(self) = 1;
    beta(self) = 1;
    step(self) = 0;
}

void vtl_Object_oTween_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value curve = ease(self), from = startValue(self), to = endValue(self),
                setter = script(self), shape1 = alpha(self), shape2 = beta(self);
    step(self) += 1;
    const Value t = step(self) / duration(self);
    if (setter != 0) {
        const Value target = obj(self);
        for (With w(self, other, target); w.Next();) {
            const Value v = Call(vtl_Script_interpolate, self, other, curve, from, to, t, shape1, shape2);
            script_execute(self, other, setter, v, t);
        }
    }
    if (step(self) >= duration(self)) instance_destroy(self, other);
}
