// The doors and walls that open on progress flags set elsewhere. Both families of doors count
// the steps in which their flag holds; at the count of their delay the door sound plays, and
// from the next step the door blocks nothing, lies behind the actors and fades to a faint
// doorway, shaking the screen with every fading step. A player pressing against a shut door
// gets a one-off line at most every 180 steps. Rooms are built afresh at every visit, so a
// door opened before blocks again for its delay and replays its opening.
//
// - The shortcut doors open on the flag of a pressure plate on their right-hand side.
// - The locked doors open when touched while a condition of the world holds: a key's flag,
//   or the world map explored in full; four of them also leave a character showing a line.
// - The garden wall fades out once its lever is struck; the Pina door never opens; the
//   house door in the city is simply open once the knight has fallen.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), step("step"), flag("flag"), alarm("alarm"), depth("depth"),
    visible("visible"), mask_index("mask_index"), image_index("image_index"),
    image_alpha("image_alpha"), object_index("object_index"),
    map_tiles_discovered("map_tiles_discovered"), map_tiles_total("map_tiles_total");

constexpr double kOpenDepth = 1;   // behind the player and the other depth-0 actors
constexpr double kFade = 0.05;     // alpha lost per fading step
constexpr double kShake = 5;       // screen shake of every fading step
constexpr double kLineStyle = 0;   // the locked line's letter style
constexpr double kLineHold = 60;   // steps the locked line stays once fully shown
constexpr double kLinePause = 180; // steps before the locked line can show again
constexpr double kDoorHeight = 48;
constexpr double kReach = 4; // how far left of the door its rectangles reach

// ---- Shared by both families -------------------------------------------------------------

// Whether the player's mask meets the rectangle.
bool PlayerIn(CInstance* self, CInstance* other, const Value& left, const Value& top,
              const Value& right, const Value& bottom) {
    return static_cast<bool>(
        collision_rectangle(self, other, left, top, right, bottom, oPlayer, true, true));
}

// The sound at the count of the delay, then the open door fading down to its floor.
void Opening(CInstance* self, CInstance* other, double delay, double floor) {
    if (step(self) == delay) Call(vtl_Script_playSound, self, other, sndCityDoor);
    if (step(self).Get() > Value(delay)) {
        depth(self) = kOpenDepth;
        mask_index(self) = sNothing;
        if (image_alpha(self).Get() > Value(floor)) {
            image_alpha(self) -= kFade;
            Call(vtl_Script_shakeScreen, self, other, kShake);
        }
    }
}

// The locked line at (at_x, at_y), owned by the door; it pauses the next one.
void LockedLine(CInstance* self, CInstance* other, const char* key, const Value& at_x,
                const Value& at_y) {
    const Value text = Call(vtl_Script_stringGet, self, other, key);
    Call(vtl_Script_dialogLocalStyle, self, other, at_x, at_y, text, kLineStyle, id(self).Get(),
         kLineHold);
    alarm(self)[0] = kLinePause;
    flag(self) = 1;
}

void LinePauseOver(const char* entry, CInstance* self) {
    Event e(entry);
    flag(self) = 0;
}

// ---- Shortcut doors ----------------------------------------------------------------------

constexpr double kShortcutFloor = 0.15;
constexpr const char* kShortcutKey = "sys_dia13";
constexpr double kShortcutLineBelow = 32;

// The members. Fields: the object, the progress flag its plate sets, its delay in steps.
struct ShortcutDoor {
    int32_t object, flag;
    double delay;
};
constexpr ShortcutDoor kShortcutDoors[] = {
    {oPinaShortcutDoor1, 163, 30},
    {oPinaShortcutDoor2, 164, 60},
    {ZovizCityShortcutDoor, 18, 60},
};

const ShortcutDoor& ShortcutOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const ShortcutDoor& door : kShortcutDoors)
        if (door.object == object) return door;
    return kShortcutDoors[0];
}

void ShortcutCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    visible(self) = 1;
    step(self) = 0;
    flag(self) = 0;
}

// The line shows only before the count starts, to a player against the door's left face
// (the rectangle ends at the door's first column).
void ShortcutStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    const ShortcutDoor& door = ShortcutOf(self);
    if (event[door.flag] == 1) step(self) += 1;
    Opening(self, other, door.delay, kShortcutFloor);
    if (instance_exists(self, other, oPlayer) && flag(self) == 0 && step(self) == 0 &&
        PlayerIn(self, other, x(self) - kReach, y(self), x(self), y(self) + kDoorHeight))
        LockedLine(self, other, kShortcutKey, x(self), y(self) + kShortcutLineBelow);
}

// ---- Locked doors ------------------------------------------------------------------------

constexpr int32_t kMapExplored = -1; // in place of a flag: the whole world map explored
constexpr int32_t kNone = -1;
constexpr double kFullMap = 100; // percent
constexpr double kOpenTop = 8;   // the opening rectangle's top below the door's
constexpr double kLineLeft = 16, kLineBelow = 32;

// The members. Fields: the object; the flag that must be 1 to open (kMapExplored: the map
// explored in full); the door's own flag, written when it opens (kNone); the flag whose 1
// makes the counter run; the character made at the opening (kNone); the opening rectangle's
// right and bottom edges from x and y; the delay in steps; the start alpha and the fade's
// floor; whether its closed box is the narrow door mask; its frame; the flag whose 0 lets the
// locked line show (kMapExplored: the map not explored in full); the line rectangle's right
// edge from x; the line's key.
struct LockedDoor {
    int32_t object, opensOn, own, counts, character;
    double right, bottom, delay, alpha, floor;
    bool narrow;
    double frame;
    int32_t lineWhile;
    double lineRight;
    const char* key;
};
constexpr LockedDoor kLockedDoors[] = {
    {oChurchLockedDoor, 38, 68, 68, oChurchDoorNPC, 4, 48, 60, 0.8, 0.5, false, 1, 38, 0,
     "sys_dia14"},
    {oFloristLockedDoor, 112, 127, 127, oGardenDoorNPC, 12, 48, 60, 1, 0.5, true, 0, 127, 12,
     "sys_dia14"},
    {oCinderLockedDoor, 155, 156, 156, oCinderDoorNPC, 12, 48, 60, 1, 0.1, true, 0, 156, 12,
     "sys_dia14"},
    {oChoirLockedDoor, 152, kNone, 152, kNone, 4, 32, 20, 0.8, 0.5, false, 0, 152, 0, "sys_dia14"},
    {oGardenLockedDoor, 112, 113, 113, oGardenDoorNPC, 12, 48, 60, 0.8, 0.5, true, 1, 112, 12,
     "sys_dia14"},
    {oDevLockedDoor, kMapExplored, 151, 151, kNone, 12, 48, 60, 0.8, 0.5, true, 0, kMapExplored, 12,
     "sys_dia39"},
};

const LockedDoor& LockedOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const LockedDoor& door : kLockedDoors)
        if (door.object == object) return door;
    return kLockedDoors[0];
}

// The explored percentage, rounded down; 0 while the map holds no cells (not yet loaded).
Value Explored() {
    if (map_tiles_total(global).Get() <= Value(0)) return Value(0);
    return floor(map_tiles_discovered(global) / map_tiles_total(global) * 100);
}

void LockedCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    const LockedDoor& door = LockedOf(self);
    image_alpha(self) = door.alpha;
    if (door.narrow) mask_index(self) = sCathedralDoorMask;
    flag(self) = 0;
    step(self) = 0;
}

void LockedStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    const LockedDoor& door = LockedOf(self);
    const bool explored = door.opensOn == kMapExplored && Explored() == kFullMap;
    image_index(self) = door.frame;
    const bool player = static_cast<bool>(instance_exists(self, other, oPlayer));
    if (player &&
        PlayerIn(self, other, x(self) - kReach, y(self) + kOpenTop, x(self) + door.right,
                 y(self) + door.bottom) &&
        (door.opensOn == kMapExplored ? explored : event[door.opensOn] == 1) &&
        (door.own == kNone || event[door.own] == 0)) {
        Call(vtl_Script_dialogTerminate, self, other);
        if (door.character != kNone) instance_create(self, other, x(self), y(self), door.character);
        if (door.own != kNone) event[door.own] = 1;
    }
    if (event[door.counts] == 1) step(self) += 1;
    Opening(self, other, door.delay, door.floor);
    const bool locked =
        door.lineWhile == kMapExplored ? Explored() < kFullMap : event[door.lineWhile] == 0;
    if (player && flag(self) == 0 && locked &&
        PlayerIn(self, other, x(self) - kReach, y(self), x(self) + door.lineRight,
                 y(self) + kDoorHeight))
        LockedLine(self, other, door.key, x(self) - kLineLeft, y(self) + kLineBelow);
}

// The house door's frames: shut, and open once the knight has fallen.
constexpr int32_t kKnightFallen = 77;
constexpr double kHouseShut = 0, kHouseOpen = 2;

} // namespace

#define SHORTCUT_DOOR(name)                                                                        \
    void vtl_Object_##name##_Create_0(CInstance* self, CInstance* other) {                         \
        ShortcutCreate(__func__, self, other);                                                     \
    }                                                                                              \
    void vtl_Object_##name##_Alarm_0(CInstance* self, CInstance*) {                                \
        LinePauseOver(__func__, self);                                                             \
    }                                                                                              \
    void vtl_Object_##name##_Step_0(CInstance* self, CInstance* other) {                           \
        ShortcutStep(__func__, self, other);                                                       \
    }

#define LOCKED_DOOR(name)                                                                          \
    void vtl_Object_##name##_Create_0(CInstance* self, CInstance* other) {                         \
        LockedCreate(__func__, self, other);                                                       \
    }                                                                                              \
    void vtl_Object_##name##_Alarm_0(CInstance* self, CInstance*) {                                \
        LinePauseOver(__func__, self);                                                             \
    }                                                                                              \
    void vtl_Object_##name##_Step_0(CInstance* self, CInstance* other) {                           \
        LockedStep(__func__, self, other);                                                         \
    }

SHORTCUT_DOOR(oPinaShortcutDoor1)
SHORTCUT_DOOR(oPinaShortcutDoor2)
SHORTCUT_DOOR(ZovizCityShortcutDoor)

LOCKED_DOOR(oChurchLockedDoor)
LOCKED_DOOR(oFloristLockedDoor)
LOCKED_DOOR(oCinderLockedDoor)
LOCKED_DOOR(oChoirLockedDoor)
LOCKED_DOOR(oGardenLockedDoor)
LOCKED_DOOR(oDevLockedDoor)

// Already open on a visit after the lever was struck: the wall is gone before its first step.
void vtl_Object_oGardenWall_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[136] == 1) instance_destroy(self, other);
    flag(self) = 0;
}
// From the first step after the lever the wall blocks nothing and fades by 0.01 a step; the
// 101st fading step takes the alpha below 0 and the wall goes.
void vtl_Object_oGardenWall_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = 0;
    if (event[136] == 1) {
        mask_index(self) = sNothing;
        flag(self) = 1;
    }
    if (flag(self) == 1) image_alpha(self) -= 0.01;
    if (image_alpha(self).Get() < Value(0)) instance_destroy(self, other);
}

void vtl_Object_oPinaDoor_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sCathedralDoorMask;
}
// Empty: it keeps the collision parent's Step, which would hide the door, from running.
void vtl_Object_oPinaDoor_Step_0(CInstance*, CInstance*) {
    Event e(__func__);
}

// The house door keeps the family's counter, which nothing here advances: it opens at once,
// silently and opaque.
void vtl_Object_oZovizHouseLockedDoor_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_alpha(self) = 1;
    flag(self) = 0;
    step(self) = 0;
}
void vtl_Object_oZovizHouseLockedDoor_Alarm_0(CInstance* self, CInstance*) {
    LinePauseOver(__func__, self);
}
void vtl_Object_oZovizHouseLockedDoor_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (event[kKnightFallen] == 1) {
        depth(self) = kOpenDepth;
        mask_index(self) = sNothing;
        image_index(self) = kHouseOpen;
    } else {
        image_index(self) = kHouseShut;
    }
}
