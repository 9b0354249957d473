// One enemy wave in the small test room: a block closes the floor gap below the instance from
// the first step of a visit, two bomb-throwing imps appear 48 pixels to either side at step
// 120, and once no enemy of any kind is left the gap opens again and the wave counts as
// cleared. The instance is persistent; carried out of the test room it removes itself in its
// first step there and leaves that room as it found it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room("room"), image_xscale("image_xscale");
const Var step("step"), flag("flag"), wave("wave"), b("b"), node1("node1"), node2("node2");

// The block over the floor gap: four 16-pixel cells from x 128 at the floor's top.
constexpr double kGapX = 128, kFloorTop = 208, kGapCells = 4;
// The enemies appear at this step, this far to either side.
constexpr double kWaveStep = 120, kNodeOffset = 48;

} // namespace

void vtl_Object_oWaveTest_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
    wave(self) = 0;
    step(self) = 0;
    node1(self) = x(self) + kNodeOffset;
    node2(self) = x(self) - kNodeOffset;
}

void vtl_Object_oWaveTest_Other_4(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
    step(self) = 0;
}

void vtl_Object_oWaveTest_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // Outside the test room the wave has no floor to close: leave at once, making nothing.
    if (room(self) != rmTest1) {
        instance_destroy(self, other);
        return;
    }
    step(self) += 1;
    if (step(self) == 1) {
        b(self) = instance_create(self, other, kGapX, kFloorTop, oSolid);
        image_xscale(b(self)) = kGapCells;
    }
    if (step(self) == kWaveStep) {
        instance_create(self, other, node1(self), y(self), oBakgirl);
        instance_create(self, other, node2(self), y(self), oBakgirl);
    }
    if (!instance_exists(self, other, oEnemy) && flag(self) == 0 && step(self) > kWaveStep) {
        const Value block = b(self);
        DestroyAll(self, other, block);
        wave(self) += 1;
        flag(self) = 1;
    }
}

void vtl_Object_oWaveTest_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_text(self, other, x(self), y(self), wave(self));
}
