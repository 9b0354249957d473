// The parts of a flying arrow's life that the trap arrow and Verazuva's arrows share: the
// turning, counting, trail and room test of each step before the move, and the stuck arrow
// left in the wall that ends the flight.
#include "arrow_draw.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_angle("image_angle"), room_width("room_width"), room_height("room_height");
const Var x_vel("x_vel"), y_vel("y_vel"), imageangle("imageangle"), step("step"),
    current_pal("current_pal"), father("father"), wall("wall"), type("type");

constexpr double kNoone = -4;
constexpr double kRoomMargin = 8;
// Trail streaks: two every fifth step from step 6, 16 pixels above the arrow.
constexpr double kTrailPeriod = 5;
constexpr int kTrailPair = 2;
constexpr double kTrailRise = 16;

// The direction of flight, tested in this order with each match overriding the one before;
// an arrow that does not move keeps its angle.
struct Heading {
    const Var* velocity;
    double sense;
    double angle;
};
const Heading kHeadings[] = {
    {&x_vel, 1, 0},
    {&x_vel, -1, 180},
    {&y_vel, 1, 270},
    {&y_vel, -1, 90},
};

void FaceFlight(CInstance* self) {
    for (const Heading& heading : kHeadings) {
        const Value v = (*heading.velocity)(self);
        if (heading.sense > 0 ? v > 0 : v < 0) imageangle(self) = heading.angle;
    }
}

void LeaveTrail(CInstance* self, CInstance* other) {
    if (!(mod(step(self), kTrailPeriod) == 1 && step(self) > 3)) return;
    for (int n = 0; n < kTrailPair; ++n) {
        const Value streak = instance_create(self, other, x(self), y(self) - kTrailRise, arrowfx);
        father(streak) = id(self);
        image_angle(streak) = imageangle(self);
    }
}

bool OutsideRoom(CInstance* self) {
    return x(self) > room_width(self) + kRoomMargin || x(self) + kRoomMargin < 0 ||
           y(self) > room_height(self) + kRoomMargin || y(self) + kRoomMargin < 0;
}

} // namespace

void ArrowStepBeforeMove(CInstance* self, CInstance* other, int32_t mask) {
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    mask_index(self) = mask;
    image_angle(self) = imageangle(self);
    FaceFlight(self);
    step(self) += 1;
    if (step(self) == 1) Call(vtl_Script_playSound, self, other, sndArrow2);
    LeaveTrail(self, other);
    if (OutsideRoom(self)) instance_destroy(self, other);
}

void LeaveStuckArrow(CInstance* self, CInstance* other) {
    const Value stuck = instance_create(self, other, x(self), y(self), oFxProjectile);
    sprite_index(stuck) = sprite_index(self);
    mask_index(stuck) = sEnemyArrowMask;
    imageangle(stuck) = imageangle(self);
    Value hit = instance_place(self, other, x(self), y(self), oSolid);
    if (hit == kNoone)
        hit = instance_place(self, other, x(self) + sign(x_vel(self)), y(self) + sign(y_vel(self)),
                             oSolid);
    wall(stuck) = hit;
}
