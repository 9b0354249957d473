/*
 * Moves a flying instance by changing its speed a fixed amount per step on each axis; SetHover
 * must run before HoverToward, which reads the limits and speeds stored there.
 */
#include "hover.h"

using namespace vtl;

namespace {

const Var x("x"), y("y");
const Var hoverdist("hoverdist"), momentx("momentx"), momenty("momenty"), maxspeedx("maxspeedx"),
    maxspeedy("maxspeedy"), speedx("speedx"), speedy("speedy");

// One axis: the speed gains or loses a moment toward `aim` while it stays within the limit.
void Steer(CInstance* self, const Var& pos, const Var& speed, const Var& moment, const Var& max,
           const Value& aim) {
    // With moment 0.1, limit 2 and speed 1.95 the sum 2.05 fails the test, so the speed stays
    // 1.95. At the aim itself neither test holds and it coasts on.
    if (aim > pos(self) && speed(self) + moment(self) < max(self)) speed(self) += moment(self);
    if (aim < pos(self) && speed(self) - moment(self) > -max(self)) speed(self) -= moment(self);
    pos(self) += speed(self);
}

} // namespace

void SetHover(CInstance* self, const HoverConstants& hover) {
    hoverdist(self) = hover.hoverdist;
    momentx(self) = hover.momentx;
    momenty(self) = hover.momenty;
    maxspeedx(self) = hover.maxspeedx;
    maxspeedy(self) = hover.maxspeedy;
    speedx(self) = 0;
    speedy(self) = 0;
}

void HoverToward(CInstance* self, const Value& xx, const Value& yy, const Value& rdm) {
    Steer(self, y, speedy, momenty, maxspeedy, yy + rdm + hoverdist(self));
    Steer(self, x, speedx, momentx, maxspeedx, xx + rdm);
}
