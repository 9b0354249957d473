// The invisible bubble makers. One placed in a room with water (or in the castle, where its
// bubbles are dark) releases bubbles from its point; the player's follows the player and
// releases them from the player's body. Both count `step` through a cycle of 700 steps and
// release in the same steps of it: 1, 212, 215, 250, 423, 429, 634 and 643, the player's
// four at once in step 250. The water-danger maker releases nothing.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), son("son"), area_name("area_name"),
    area8_name("area8_name"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom");

constexpr double kCycle = 700;
constexpr double kGroupStep = 250;

// Raises the counter and says whether this step of the cycle releases a single bubble; a
// counter at 0 or below (a placed maker's delay) releases nothing.
bool SingleDue(CInstance* self) {
    step(self) += 1;
    const Value now = step(self);
    return mod(now, 211) == 1 || (mod(now, 214) == 1 && now > 100);
}
bool GroupDue(CInstance* self) {
    return step(self) == kGroupStep;
}
void EndOfCycle(CInstance* self) {
    if (step(self) == kCycle) step(self) = 0;
}

} // namespace

// A random delay of up to 600 steps before the first bubble; the kind of bubble is chosen
// once, by the area the room belongs to.
void vtl_Object_EnviroBubbleFxBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = -irandom(600);
    y(self) += 8;
    son(self) = area_name(global) == area8_name(global) ? oDarknessBubble : oFxBubble;
}

void vtl_Object_EnviroBubbleFxBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (SingleDue(self)) instance_create(self, other, x(self), y(self), son(self));
    if (GroupDue(self)) instance_create(self, other, x(self), y(self), son(self));
    EndOfCycle(self);
}

void vtl_Object_PlayerBubbleFxBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// Nothing moves on, the counter neither, while there is no player. Bubbles rise 16 pixels
// above the middle of each player's box.
void vtl_Object_PlayerBubbleFxBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    x(self) = x(oPlayer);
    y(self) = y(oPlayer);
    const int32_t bubbles = SingleDue(self) ? 1 : GroupDue(self) ? 4 : 0;
    for (With w(self, other, oPlayer); w.Next();) {
        for (int32_t n = 0; n < bubbles; ++n)
            instance_create(self, other, x(self), (bbox_top(self) + bbox_bottom(self)) / 2 - 16,
                            oFxBubble);
    }
    EndOfCycle(self);
}

void vtl_Object_oWaterDangerSpawner_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}
