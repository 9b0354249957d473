// The walls that only an explosion opens. Each is a solid block with its own progress flag:
// breaking it writes the flag and scatters tumbling bricks and smoke around a point 24 pixels
// into the wall; on every later visit the flag keeps the passage open. The buried town's wall
// also crashes, shakes the screen and leaves its broken picture behind (and a bomb breaks it
// as well as a blast); the cinder blocks simply vanish.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), frame("frame"), scale("scale"), position("position"), rdm("rdm"),
    angle("angle"), step("step"), x_vel("x_vel"), y_vel("y_vel"), depth("depth"),
    mask_index("mask_index"), image_index("image_index"), image_angle("image_angle"),
    image_alpha("image_alpha"), visible("visible"), alarm("alarm"), room("room"),
    sprite_index("sprite_index");

constexpr double kSpread = 3;  // the debris lands within this of its centre point, each axis
constexpr double kCentre = 24; // the centre point's offset from the wall's corner, each axis
constexpr double kShake = 20;
constexpr double kBrokenFrame = 2; // the picture of the broken buried-town wall
constexpr double kBrokenDepth = 1; // behind the actors

constexpr double kBrickPictures = 4;
constexpr double kBrickDrift = 0.5; // the most horizontal speed of either sign
constexpr double kBrickTumble = 10; // the most starting tilt of either sign, degrees
constexpr double kBrickFirm = 30;   // steps at full opacity before the fade
constexpr double kBrickFade = 0.1;  // alpha lost per step while fading

// The walls. Fields: the progress flag, the bricks and smoke clouds of the break, and whether
// the break crashes and leaves the broken picture (the buried town's).
struct Shortcut {
    int32_t flag;
    int bricks, smoke;
    bool leavesPicture;
};
constexpr Shortcut kShortcuts[] = {
    {84, 20, 20, true},  // oBuriedTownShortcut
    {154, 5, 10, false}, // oCinderShortcut
};
enum Member { kBuriedTown, kCinder };

// `count` instances of the object around the centre point, each coordinate spread by the
// difference of two draws (y's two before x's).
void Scatter(CInstance* self, CInstance* other, int count, int32_t object) {
    for (int n = 0; n < count; ++n) {
        const Value y1 = random(scale(self));
        const Value y2 = random(scale(self));
        const Value x1 = random(scale(self));
        const Value x2 = random(scale(self));
        instance_create(self, other, x(self) + position(self) + x1 - x2,
                        y(self) + position(self) + y1 - y2, object);
    }
}

// The break, on the first touch of what breaks the wall; the wall is gone from the next step.
void Break(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Shortcut& s = kShortcuts[member];
    event[s.flag] = 1;
    if (s.leavesPicture) {
        depth(self) = kBrokenDepth;
        Call(vtl_Script_playSound, self, other, sndFakeWall);
        frame(self) = kBrokenFrame;
        mask_index(self) = sNothing;
        Call(vtl_Script_shakeScreen, self, other, kShake);
    }
    scale(self) = kSpread;
    position(self) = kCentre;
    if (s.leavesPicture) instance_create(self, other, x(self), y(self), oBuriedShortcutDecoy);
    Scatter(self, other, s.bricks, oBuriedBricks);
    Scatter(self, other, s.smoke, oSmokeCloud);
    instance_destroy(self, other);
}

// The secret cue for a player who wears the item that senses hidden things.
void Hint(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_candorSound, self, other);
}

} // namespace

// The wall picks its picture by the room and its mask to match; broken on an earlier visit it
// stays as the broken picture, blocking nothing, behind the actors.
void vtl_Object_oBuriedTownShortcut_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (room(self) == rmCells06) {
        frame(self) = 0;
        mask_index(self) = sBuriedShortcutMask;
    } else {
        frame(self) = 1;
        mask_index(self) = sBuriedShortcutMask2;
    }
    if (event[kShortcuts[kBuriedTown].flag] == 1) {
        depth(self) = kBrokenDepth;
        frame(self) = kBrokenFrame;
        mask_index(self) = sNothing;
    } else {
        alarm(self)[0] = 1;
    }
}
void vtl_Object_oBuriedTownShortcut_Alarm_0(CInstance* self, CInstance* other) {
    Hint(__func__, self, other);
}
// Its own Step keeps the collision parent's from hiding it.
void vtl_Object_oBuriedTownShortcut_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = frame(self);
}
void vtl_Object_oBuriedTownShortcut_Collision_100(CInstance* self, CInstance* other) {
    Break(__func__, self, other, kBuriedTown);
}
void vtl_Object_oBuriedTownShortcut_Collision_107(CInstance* self, CInstance* other) {
    Break(__func__, self, other, kBuriedTown);
}

// The broken wall's picture, left for the rest of the visit.
void vtl_Object_oBuriedShortcutDecoy_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = kBrokenFrame;
}
void vtl_Object_oBuriedShortcutDecoy_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = kBrokenFrame;
}

// A brick shows one of the four pictures (the draw of 4 is frame 0, frames wrapping), drifts a
// little sideways and tumbles as it falls.
void vtl_Object_oBuriedBricks_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    rdm(self) = ceil(random(kBrickPictures));
    const Value right = random(kBrickDrift);
    const Value left = random(kBrickDrift);
    x_vel(self) = right - left;
    y_vel(self) = 0;
    step(self) = 0;
    const Value up = random(kBrickTumble);
    const Value down = random(kBrickTumble);
    angle(self) = 0 + up - down;
}
// A brick tumbles at full opacity for 30 steps, then fades by a tenth a step. The alpha is
// kept in single precision, so the tenth decrement already falls below 0: the brick goes on its
// 40th step.
void vtl_Object_oBuriedBricks_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    angle(self) += 1;
    image_angle(self) = angle(self);
    image_index(self) = rdm(self);
    step(self) += 1;
    if (step(self) > kBrickFirm) image_alpha(self) -= kBrickFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// With its flag already set the passage is open from the start: the block removes itself.
void vtl_Object_oCinderShortcut_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    visible(self) = 1;
    if (event[kShortcuts[kCinder].flag] == 1) {
        instance_destroy(self, other);
    } else {
        alarm(self)[0] = 1;
    }
}
void vtl_Object_oCinderShortcut_Alarm_0(CInstance* self, CInstance* other) {
    Hint(__func__, self, other);
}
// Empty: it keeps the collision parent's Step, which would hide the block, from running.
void vtl_Object_oCinderShortcut_Step_0(CInstance*, CInstance*) {
    Event e(__func__);
}
void vtl_Object_oCinderShortcut_Collision_100(CInstance* self, CInstance* other) {
    Break(__func__, self, other, kCinder);
}
void vtl_Object_oCinderShortcut_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite(self, other, sprite_index(self), 0, x(self), y(self));
}
