// A money dropper: one coin at its own position in its first step and every 250 steps after
// (steps 1, 251, 501, ...). It marks itself with a small outlined rectangle whose width
// `okay` is 10 only while a coin is being made, so what is drawn is always a line one pixel
// wide and two high.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), okay("okay");

constexpr double kCycle = 250;
constexpr double kDropping = 10;

} // namespace

void vtl_Object_selmor_test_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    okay(self) = 0;
}

void vtl_Object_selmor_test_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) {
        okay(self) = kDropping;
        instance_create(self, other, x(self), y(self), oMoney);
        okay(self) = 0;
    }
    if (step(self) == kCycle) step(self) = 0;
}

void vtl_Object_selmor_test_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_rectangle(self, other, x(self), y(self), x(self) + okay(self), y(self) + 1, true);
}
