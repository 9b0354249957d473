// The arrow the arrow traps shoot. It flies straight at 12 pixels a step in one of four
// directions, hurts the player and every enemy it passes (the damage-area parent's touch and
// the enemies' reaction to damage areas), leaves pairs of trail streaks behind it and breaks
// off in the first wall it meets, where a stuck arrow holding that wall takes its place.
// Every removal leaves a ricochet spark.
//
// The trap sets `x_vel` or `y_vel` and `imageangle` right after the create event; the first
// own step turns `imageangle` to the direction of flight whatever the trap gave.
#include "arrow_draw.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_angle("image_angle"), room_width("room_width"), room_height("room_height");
const Var x_vel("x_vel"), y_vel("y_vel"), imageangle("imageangle"), step("step"),
    my_shader("my_shader"), current_pal("current_pal"), spd("spd"), phase("phase"), fast("fast"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), dmg("dmg"), meeting("meeting"),
    father("father"), wall("wall"), type("type");

constexpr double kPaletteShader = 3; // shd_color_swapper_22
constexpr double kSpeed = 12;
constexpr double kDamage = 9;
constexpr double kRoomMargin = 8;
constexpr double kNoone = -4;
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

// Replaced by a stuck arrow that holds the wall it hit, found with the arrow's own mask. The
// flight stops one pixel short of the wall, so when none lies under the arrow the wall is the
// one a pixel further along its flight.
void BreakInWall(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndProjectileWall);
    const Value stuck = instance_create(self, other, x(self), y(self), oFxProjectile);
    sprite_index(stuck) = sprite_index(self);
    mask_index(stuck) = sEnemyArrowMask;
    imageangle(stuck) = imageangle(self);
    Value hit = instance_place(self, other, x(stuck), y(stuck), oSolid);
    if (hit == kNoone)
        hit = instance_place(self, other, x(stuck) + sign(x_vel(self)),
                             y(stuck) + sign(y_vel(self)), oSolid);
    wall(stuck) = hit;
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oCatacombsArrow_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    mask_index(self) = sEnemyArrowMask;
    spd(self) = kSpeed;
    phase(self) = 0;
    fast(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kDamage;
    step(self) = 0;
}

void vtl_Object_oCatacombsArrow_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// A removal only marks the arrow: the rest of the step still runs.
void vtl_Object_oCatacombsArrow_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    mask_index(self) = sEnemyArrowMask;
    // The mask turns with last step's angle, one step behind the picture.
    image_angle(self) = imageangle(self);
    FaceFlight(self);
    step(self) += 1;
    if (step(self) == 1) Call(vtl_Script_playSound, self, other, sndArrow2);
    LeaveTrail(self, other);
    if (OutsideRoom(self)) instance_destroy(self, other);
    Call(vtl_Script_stepPhysicsProjectile, self, other);
    if (meeting(self)) BreakInWall(self, other);
}

void vtl_Object_oCatacombsArrow_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, x(self), y(self), oFxRicochet);
}

// Not drawn before its first own step; always through the palette shader, row 0 included.
void vtl_Object_oCatacombsArrow_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPalettedArrow(self, other, step(self) > 0);
}
