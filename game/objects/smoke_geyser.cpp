// An invisible smoke vent of the exile: every 800 steps it puffs seven times, 15 steps apart.
// A vent on the ground sends its puffs up from its bottom edge; one in a ceiling lets them
// sink from its top. Each vent starts at a random point of its cycle, so a room's vents puff
// out of step.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), depth("depth");

constexpr double kCycle = 800;
constexpr double kPuffEvery = 15;
constexpr double kBurstEnd = 100; // puffs only on the steps of the cycle below this
constexpr double kHeight = 16;    // the vent's height
constexpr double kSpread = 8;     // how far a puff starts, and turns, off the vent's middle
constexpr double kUp = 90, kDown = 270;

// One puff from (x ± 8, py) going `heading` (within 8 degrees) at 0.05 to 0.1 a step.
void Puff(CInstance* self, CInstance* other, const Value& py, double heading) {
    const Value right = random(kSpread);
    const Value left = random(kSpread);
    const Value puff = instance_create(self, other, x(self) + right - left, py, oSmokeCloud2);
    for (With w(self, other, puff); w.Next();) {
        depth(self) = 1;
        const Value speed = random(0.05) + 0.05;
        const Value turn = random(kSpread);
        const Value back = random(kSpread);
        motion_set(self, other, turn + heading - back, speed);
    }
}

} // namespace

void vtl_Object_smoke_geyser_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = ceil(random(300));
}

void vtl_Object_smoke_geyser_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kPuffEvery) == 1 && step(self) < kBurstEnd) {
        if (place_meeting(self, other, x(self), y(self) + 1, oSolid))
            Puff(self, other, y(self) + kHeight, kUp);
        else
            Puff(self, other, y(self), kDown);
    }
    if (step(self) == kCycle) step(self) = 0;
}
