// The trapdoor leaves: a short solid strip hinged at one end, placed in pairs whose free ends
// meet. Once its progress flags are set a leaf counts thirty steps, clanks, stops blocking
// and swings down about its hinge as a damped pendulum, settling straight down. Every visit
// makes the leaves closed, so with the flags already set the opening plays again from the
// room's start.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), dir("dir"), step("step"), angle("angle"), angle_speed("angle_speed"),
    radius("radius"), mask_index("mask_index"), sprite_index("sprite_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    image_alpha("image_alpha"), sys_debug("sys_debug");

constexpr double kClosed = -1.5707963267948966; // the pendulum angle of the flat leaf, radians
constexpr double kLength = 16;                  // the pendulum length dividing the gravity term
constexpr double kClank = 30;                   // the counted step of the sound
constexpr double kKick = 0.005;                 // the angular speed given on release
constexpr double kPull = 0.1, kDamping = 0.98;

// The members. Fields: the progress flags that must both be 1 to count (-1 unused).
struct Leaf {
    int32_t flags[2];
};
constexpr Leaf kLeaves[] = {
    {{74, 75}},  // CityBallWall: the two city switches
    {{128, -1}}, // oUndergroundTrapdoor: the cells' switch
};
enum Member { kCityBallWall, kUndergroundTrapdoor };

bool Flagged(Member member) {
    for (const int32_t flag : kLeaves[member].flags)
        if (flag >= 0 && event[flag] != 1) return false;
    return true;
}

// `dir` stays the number 0 until the placed instance's creation code names the side.
void LeafCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    dir(self) = 0;
    radius(self) = kLength;
    step(self) = 0;
    angle(self) = kClosed;
}

// Only the left leaf is unmirrored; any other `dir`, the number 0 included, mirrors it. The
// count only grows, pausing on steps where the flags do not hold.
void LeafStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    image_xscale(self) = dir(self) == Value("left") ? 1 : -1;
    if (Flagged(member)) step(self) += 1;
    if (step(self) == kClank) Call(vtl_Script_playSound, self, other, sndTrapdoor);
    if (step(self) > kClank) {
        if (step(self) == kClank + 1) angle_speed(self) = kKick;
        mask_index(self) = sNothing;
        angle(self) += angle_speed(self);
        angle_speed(self) -= sin(angle(self)) / radius(self) * kPull;
        angle_speed(self) *= kDamping;
    }
}

// The leaf turned about its hinge by the swing: 0 degrees closed, toward -90 (clockwise) for
// the left leaf and +90 for the mirrored right one as the angle grows toward 0.
void LeafDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    const Value turn =
        (angle(self) + 1.5707963267949) / 3.14159265358979 * 0.5 * -360.0 * image_xscale(self);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), turn, image_blend(self), image_alpha(self));
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) + 16, angle(self));
}

} // namespace

void vtl_Object_CityBallWall_Create_0(CInstance* self, CInstance* other) {
    LeafCreate(__func__, self, other);
}
void vtl_Object_CityBallWall_Step_0(CInstance* self, CInstance* other) {
    LeafStep(__func__, self, other, kCityBallWall);
}
void vtl_Object_CityBallWall_Draw_0(CInstance* self, CInstance* other) {
    LeafDraw(__func__, self, other);
}

void vtl_Object_oUndergroundTrapdoor_Create_0(CInstance* self, CInstance* other) {
    LeafCreate(__func__, self, other);
}
void vtl_Object_oUndergroundTrapdoor_Step_0(CInstance* self, CInstance* other) {
    LeafStep(__func__, self, other, kUndergroundTrapdoor);
}
void vtl_Object_oUndergroundTrapdoor_Draw_0(CInstance* self, CInstance* other) {
    LeafDraw(__func__, self, other);
}
