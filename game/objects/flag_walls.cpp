// The walls, doors and bridge that a progress flag opens. Each waits with a negative counter;
// once its flag is 1 the counter climbs, and from 2 on the screen shakes, a grinding sound
// plays every ten steps and the mechanism moves one pixel every ten steps until its count
// runs out, carrying and pushing the actors through the moving-solid script. The knight's
// wall (a one-way platform, hidden until its flag is set) and the bridge (which rises until
// it reaches its height) are the two variations of the scheme.
#include "moving_mechanism.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), active("active"), step("step"), step2("step2"), dir("dir"),
    move_x("move_x"), move_y("move_y"), a("a"), hacky("hacky"), visible("visible"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale");

constexpr double kShake = 2;
// The castle door's ladder turns climbable at this count, while the door still slides.
constexpr double kLadderOpens = 370;
// The bridge pieces rise to the line y = 192, less their placed distance below it.
constexpr double kBridgeLine = 192;
// The castle door's tiles (16 x 16).
constexpr double kTile = 16;

// The members. Fields: the flags that must all be 1 (up to three, -1 unused), the counter's
// start, the count below which the sound plays (S) and the one below which the member shakes
// and moves (M), and the unit move set on the steps whose remainder by ten is 1 (cleared on
// those where it is 2). The bridge's S, M and move are its own (see BridgeStep).
struct FlagWall {
    int32_t flags[3];
    double start, soundUntil, moveUntil;
    double unitX, unitY;
};
enum Member {
    kArabellaWall,
    kPinaBlockDoor,
    kPinaMetalDoor,
    kCastleShortcutDoor,
    kKnightWall,
    kArabellaBridge
};
constexpr FlagWall kWalls[] = {
    {{11, -1, -1}, -100, 330, 330, 0, 1},    // ArabellaWall1: sinks 32 px
    {{165, 166, 167}, -100, 480, 490, 0, 1}, // oPinaBlockDoor: sinks 48 px
    {{137, -1, -1}, -30, 480, 490, 1, 0},    // oPinaMetalDoor: slides 48 px right
    {{139, -1, -1}, -30, 480, 490, 1, 0},    // oCastleShortcutdoor: slides 48 px right
    {{77, -1, -1}, -100, 490, 490, 0, -1},   // KnightWall: rises 48 px
    {{17, -1, -1}, -100, 0, 0, 0, -1},       // ArabellaBridge1: rises one px every 5 steps
};

bool Flagged(Member member) {
    for (const int32_t flag : kWalls[member].flags)
        if (flag >= 0 && event[flag] != 1) return false;
    return true;
}

// The values every member starts from, after its own first steps.
void StartValues(CInstance* self, Member member) {
    active(self) = 0;
    step(self) = kWalls[member].start;
    step2(self) = 0;
    dir(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
}

// A step in which the flag holds: the counters climb together, so `step2` always differs
// from `step` by a multiple of ten.
void Count(CInstance* self) {
    active(self) = 1;
    step(self) += 1;
    step2(self) += 1;
}

// The sound, the ladder, the shaking and the one-pixel moves of a counted step.
void Open(CInstance* self, CInstance* other, Member member) {
    const FlagWall& w = kWalls[member];
    if (mod(step2(self), 10) == 1 && step(self) > 1 && step(self) < w.soundUntil)
        Call(vtl_Script_playSound, self, other, sndArabellaWall);
    if (member == kCastleShortcutDoor && step(self) == kLadderOpens) mask_index(a(self)) = sLadder;
    if (step(self) > 1 && step(self) < w.moveUntil) {
        Call(vtl_Script_shakeScreen, self, other, kShake);
        const Value m = mod(step(self), 10);
        if (m == 1) {
            if (w.unitX != 0) move_x(self) = w.unitX;
            if (w.unitY != 0) move_y(self) = w.unitY;
        }
        if (m == 2) {
            if (w.unitX != 0) move_x(self) = 0;
            if (w.unitY != 0) move_y(self) = 0;
        }
    }
    moving_mechanism::DirectionOverride(self);
}

void WallCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    event_inherited(self, other);
    StartValues(self, member);
}

// The Step of the four doors and the sinking wall.
void WallStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    if (Flagged(member)) Count(self);
    Open(self, other, member);
    Call(vtl_Script_stepMovingSolid, self, other);
}

void WallDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    moving_mechanism::DrawSelf(self, other);
}

} // namespace

void vtl_Object_ArabellaWall1_Create_0(CInstance* self, CInstance* other) {
    WallCreate(__func__, self, other, kArabellaWall);
}
void vtl_Object_ArabellaWall1_Step_0(CInstance* self, CInstance* other) {
    WallStep(__func__, self, other, kArabellaWall);
}
void vtl_Object_ArabellaWall1_Draw_0(CInstance* self, CInstance* other) {
    WallDraw(__func__, self, other);
}

// With all three switches already thrown the room has no door; the rest of Create still
// runs on the removed instance.
void vtl_Object_oPinaBlockDoor_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (Flagged(kPinaBlockDoor)) instance_destroy(self, other);
    StartValues(self, kPinaBlockDoor);
}
void vtl_Object_oPinaBlockDoor_Step_0(CInstance* self, CInstance* other) {
    WallStep(__func__, self, other, kPinaBlockDoor);
}
void vtl_Object_oPinaBlockDoor_Draw_0(CInstance* self, CInstance* other) {
    WallDraw(__func__, self, other);
}

void vtl_Object_oPinaMetalDoor_Create_0(CInstance* self, CInstance* other) {
    WallCreate(__func__, self, other, kPinaMetalDoor);
}
void vtl_Object_oPinaMetalDoor_Step_0(CInstance* self, CInstance* other) {
    WallStep(__func__, self, other, kPinaMetalDoor);
}
void vtl_Object_oPinaMetalDoor_Draw_0(CInstance* self, CInstance* other) {
    WallDraw(__func__, self, other);
}

// The door hides a ladder, made at the placed position 16 px down and not climbable until
// the door has slid far enough; with the lever already thrown the door is gone and the
// ladder climbable. The door itself stands 8 px below its placed position.
void vtl_Object_oCastleShortcutdoor_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    a(self) = instance_create(self, other, x(self), y(self) + 16, oLadder);
    mask_index(a(self)) = sNothing;
    image_yscale(a(self)) = 11;
    if (Flagged(kCastleShortcutDoor)) {
        mask_index(a(self)) = sLadder;
        instance_destroy(self, other);
    }
    StartValues(self, kCastleShortcutDoor);
    y(self) += 8;
}
void vtl_Object_oCastleShortcutdoor_Step_0(CInstance* self, CInstance* other) {
    WallStep(__func__, self, other, kCastleShortcutDoor);
}
// A grid of metal tiles over the door's scaled box; the first tile of each row is drawn twice.
void vtl_Object_oCastleShortcutdoor_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (double i = 0; Value(i) < image_yscale(self); i += 1) {
        draw_sprite(self, other, sCastleMetalDoor, -1, x(self), y(self) + kTile * i);
        for (double j = 0; Value(j) < image_xscale(self) + 1; j += 1)
            draw_sprite(self, other, sCastleMetalDoor, -1, x(self) + kTile * j,
                        y(self) + kTile * i);
    }
}

void vtl_Object_KnightWall_Create_0(CInstance* self, CInstance* other) {
    WallCreate(__func__, self, other, kKnightWall);
}
// Until the knight falls the wall is neither drawn nor touchable; then it rises as a one-way
// platform that lifts the player with it.
void vtl_Object_KnightWall_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!Flagged(kKnightWall)) {
        visible(self) = 0;
        mask_index(self) = sNothing;
        return;
    }
    mask_index(self) = sprite_index(self);
    visible(self) = 1;
    Count(self);
    Open(self, other, kKnightWall);
    Call(vtl_Script_moving_platform_step, self, other);
}
void vtl_Object_KnightWall_Draw_0(CInstance* self, CInstance* other) {
    WallDraw(__func__, self, other);
}

// `hacky` is the piece's placed distance below the line, taken before the room's creation
// code lowers it: the piece rises until it is that far above the line.
void vtl_Object_ArabellaBridge1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    StartValues(self, kArabellaBridge);
    hacky(self) = point_distance(x(self), y(self), x(self), kBridgeLine);
}
// The piece collides with nothing until its switch is thrown; then it rises one pixel every
// five steps from the first counted step on (the remainder of a negative counter is never
// 1) and stops exactly at its height.
void vtl_Object_ArabellaBridge1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!Flagged(kArabellaBridge)) {
        mask_index(self) = sNothing;
    } else {
        Count(self);
        mask_index(self) = sprite_index(self);
    }
    const bool below = y(self) > kBridgeLine - hacky(self);
    if (mod(step2(self), 10) == 1 && step(self) > 1 && below)
        Call(vtl_Script_playSound, self, other, sndArabellaWall);
    if (below) {
        if (step(self) > 1) Call(vtl_Script_shakeScreen, self, other, kShake);
        const Value m = mod(step(self), 5);
        if (m == 1) move_y(self) = -1;
        if (m == 2) move_y(self) = 0;
    } else {
        move_x(self) = 0;
        move_y(self) = 0;
    }
    moving_mechanism::DirectionOverride(self);
    Call(vtl_Script_stepMovingSolid, self, other);
}
// Each piece looks like a pillar twice the height of its box.
void vtl_Object_ArabellaBridge1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite(self, other, sprite_index(self), -1, x(self), y(self));
    draw_sprite(self, other, sprite_index(self), -1, x(self), y(self) + 48);
}
