// The winter forest: forest rooms laid out with the forest's tiles, turned wintry when they
// start (the winter tileset, overlay, snow and music). The area's name is set without a
// banner; rmWinterForest01, between the two forests, takes the look of the side the player
// came from.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// Each room's Create function picks the look and, where the room has ways out, registers its
// exits; the small functions after them each set up one placed instance through helpers from
// room_code. The global area_name carries state from room to room: rooms 00 and 02 to 05 write it,
// while rmWinterForest01 only reads it to tell which side the player came from. Exits between the
// winter rooms come in pairs, one registered in each room, so a change to one needs the matching
// change in the other.
const Var area_name("area_name"), area1_name("area1_name"), area9_name("area9_name"),
    bgmForest("bgmForest"), bgmWinter("bgmWinter");

// The moving platforms: the forest's look, 228 steps each way, first towards `direction`.
constexpr Motion Platform(const char* direction) {
    // Only the first direction varies between callers, so every platform built here shares the
    // same timing. The pointer is stored as given, so pass a string literal or other text that
    // outlives the Motion.
    return {sForestMovingPlat, direction, 4, 228, 180};
}

// The winter look after the area's name: the overlay, the day palette, the snow, the
// parallax layers and the music.
void WinterLook(CInstance* self, CInstance* other) {
    // The same value 8 is passed in the winter branch of rmWinterForest01, which repeats this look
    // by hand; change both together.
    Call(vtl_Script_CreateFog, self, other, 8);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {ice_particle_boss, parallax_ob});
    // The track is read from a global variable when the room starts, so bgmWinter must have been
    // set before any winter room is entered.
    Call(vtl_Script_playMusic, self, other, bgmWinter(global));
}

// The winter rooms with tiles: the name, the tiles on the winter tileset, the winter look.
void WinterRoom(CInstance* self, CInstance* other) {
    // This write is also what makes rmWinterForest01 choose its winter branch when the player
    // walks back into it from rmWinterForest02.
    area_name(global) = area9_name(global);
    // The rooms are laid out with the forest's tiles, so without this swap they would show the
    // forest's ground under the winter overlay and snow.
    Call(vtl_Script_scr_world_swap, self, other, tiles1_hell);
    WinterLook(self, other);
}

} // namespace

// ---- Rooms ---------------------------------------------------------------------------------

// An empty room without tiles or exits.
void vtl_Room_rmWinterForest00_Create(CInstance* self, CInstance* other) {
    // Sets the name directly instead of going through WinterRoom, because with no tiles here there
    // is nothing to swap.
    area_name(global) = area9_name(global);
    WinterLook(self, other);
}

// The way between the forest (above) and the winter forest (left). It keeps the name the
// room before left: still the forest's when coming down from it, and then the forest's look;
// anything else turns it wintry.
void vtl_Room_rmWinterForest01_Create(CInstance* self, CInstance* other) {
    // Lighting and parallax are the same on both sides, so they are set once before the branch;
    // only fog, particles, music and tileset depend on it.
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {parallax_ob});
    // The name must still be the previous room's at this point. Writing area_name earlier in this
    // function would make the test give the same answer from both sides.
    if (area_name(global) == area1_name(global)) {
        // The forest side has no tileset swap, since the room is already laid out with the
        // forest's tiles.
        Call(vtl_Script_CreateFog, self, other, 1);
        Ambience(self, other, {stage1_particle_boss});
        Call(vtl_Script_playMusic, self, other, bgmForest(global));
    } else {
        // Taken for any name other than the forest's, not just the winter one, so winter is the
        // default look.
        Call(vtl_Script_scr_world_swap, self, other, tiles1_hell);
        Call(vtl_Script_CreateFog, self, other, 8);
        Ambience(self, other, {ice_particle_boss});
        Call(vtl_Script_playMusic, self, other, bgmWinter(global));
    }
    // The first pair of numbers is the screen of this room that the exit leaves from, column then
    // row, and the last pair is the screen entered in the target room. Here both are 0, 0.
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmForest16);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmWinterForest02);
}

// Two screens high, two ways out on each side.
void vtl_Room_rmWinterForest02_Create(CInstance* self, CInstance* other) {
    WinterRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmWinterForest01);
    // Row 1 is the lower of the two screens. The exit back in rmWinterForest03 names the same
    // screen as its arrival, 0, 1.
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmWinterForest03);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 0, 0, rmWinterForest04);
    // The upper left exit leads to rmWinterForest05 and the lower one to rmWinterForest04, which
    // also join each other vertically, so the three rooms form a loop.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmWinterForest05);
}

// Three screens wide, a dead end on the right.
void vtl_Room_rmWinterForest03_Create(CInstance* self, CInstance* other) {
    WinterRoom(self, other);
    // Column 0 is the leftmost of the three screens. Arriving at 0, 1 puts the player on the lower
    // screen of rmWinterForest02, where the way here starts.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmWinterForest02);
}

void vtl_Room_rmWinterForest04_Create(CInstance* self, CInstance* other) {
    WinterRoom(self, other);
    // Returns to row 1 of rmWinterForest02, the lower screen, unlike the right exit of
    // rmWinterForest05, which returns to row 0.
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 1, rmWinterForest02);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmWinterForest05);
}

void vtl_Room_rmWinterForest05_Create(CInstance* self, CInstance* other) {
    WinterRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmWinterForest02);
    // Partner of the up exit in rmWinterForest04; together they let the player go round without
    // passing through rmWinterForest02.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmWinterForest04);
}

// ---- Placed instances ----------------------------------------------------------------------

void vtl_RoomCC_rmWinterForest01_3420_Create(CInstance* self, CInstance*) {
    // The only instance here that names its footstep material directly; the surfaces below go
    // through Grass or Wood.
    Footstep(self, "stone");
}
void vtl_RoomCC_rmWinterForest01_3421_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest01_3422_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest01_3423_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest01_3424_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest01_3426_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest01_3427_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// Within a room the functions are grouped by the helper they call, not by number, which is why
// 3425 follows 3427.
void vtl_RoomCC_rmWinterForest01_3425_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmWinterForest02_3429_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3430_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3431_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3432_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3433_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3435_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3439_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest02_3434_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest02_3436_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest02_3437_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest02_3438_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest02_3440_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest02_3442_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest02_3441_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmWinterForest02_3443_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmWinterForest03_3445_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest03_3446_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest03_3447_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest03_3452_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest03_3453_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest03_3454_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest03_3448_Create(CInstance* self, CInstance*) {
    // Both "right" platforms of this room get identical values, so only where they are placed sets
    // them apart.
    MovingPlatform(self, Platform("right"));
}
void vtl_RoomCC_rmWinterForest03_3455_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, Platform("right"));
}
void vtl_RoomCC_rmWinterForest03_3449_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, Platform("down"));
}
void vtl_RoomCC_rmWinterForest03_3450_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, Platform("down"));
}
void vtl_RoomCC_rmWinterForest03_3451_Create(CInstance* self, CInstance*) {
    // Starts the opposite way to the two "down" platforms above, with the same distance and
    // timing.
    MovingPlatform(self, Platform("up"));
}
void vtl_RoomCC_rmWinterForest03_3456_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmWinterForest04_3458_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3459_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3460_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3461_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3462_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3469_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3470_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3471_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest04_3465_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest04_3466_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest04_3463_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmWinterForest04_3464_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmWinterForest04_3467_Create(CInstance* self, CInstance*) {
    // Uses the same Platform values as rmWinterForest03, so an edit to Platform changes the
    // movement in both rooms.
    MovingPlatform(self, Platform("down"));
}
void vtl_RoomCC_rmWinterForest04_3468_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, Platform("down"));
}

void vtl_RoomCC_rmWinterForest05_3473_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest05_3474_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest05_3476_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmWinterForest05_3475_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest05_3477_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest05_3478_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmWinterForest05_3479_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
