// The city's rooms, 00 to 23.
//
// Out in the streets (the rooms over the water) the city has its particles, its parallax
// layer, the city fog and the night palette; inside the wooden buildings and the cellars
// it keeps the parallax layer alone, with the darkness fog and the day palette. The music
// is the city's everywhere, so walking through the city never restarts it.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// The quoted strings are the names by which the engine finds these variables at run time, so the
// compiler does not catch a misspelt one. A Var is called with the place to look in:
// area_name(global) is the game-wide value, y(self) that of one instance. Being in the unnamed
// namespace, they do not clash with church.cpp, which declares its own area_name and y.
const Var x("x"), y("y"), area_name("area_name"), area2_name("area2_name"), bgmCity("bgmCity"),
    cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"), targety("targety"), dir("dir"),
    sprite_index("sprite_index"), image_xscale("image_xscale"), image_yscale("image_yscale");

// The streets: particles and parallax, the city fog, the night palette, the city music.
void Streets(CInstance* self, CInstance* other) {
    // The list names the objects to have present. The streets ask for both the particles and the
    // parallax layer, where Indoors passes the layer alone.
    Ambience(self, other, {stage2_particle_boss, parallax_ob2});
    Call(vtl_Script_CreateFog, self, other, 2);
    // Fog and palette are set anew on entry rather than carried over, so rmCity09, which is
    // indoors, can lead straight to rmCity03 in the streets without either room knowing the
    // other's look.
    Call(vtl_Script_CreateLighting, self, other, 1);
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
}

// Indoors: the parallax layer alone, the darkness fog, the day palette, the city music.
void Indoors(CInstance* self, CInstance* other) {
    // The shorter list is the point of having this second helper: with the particle object in it,
    // the street's particles would show inside the buildings.
    Ambience(self, other, {parallax_ob2});
    // Fog kind 3 is the one church.cpp names kDarkness, so a change to what that number means
    // touches both areas.
    Call(vtl_Script_CreateFog, self, other, 3);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
}

// The water bodies of the city sit 2 pixels below where they are placed.
void LowerWater(CInstance* self) {
    // The shift is relative to the placed position, so it must run once per instance: water placed
    // at y 100 ends at 102, and a second call would put it at 104. Larger y is lower on the
    // screen.
    y(self) += 2;
}

// Gone while fewer than all four crest fragments (flag 95) are collected.
void AllCrests(CInstance* self, CInstance* other) {
    // Slot 95 holds a count, not an on/off flag: with 3 the instance goes, with 4 it stays. The
    // test runs once, as the instance is set up, so a fragment gained later shows its effect only
    // when the instance is next created. instance_destroy does not end the running code, so
    // anything added after it would still run for the doomed instance.
    if (event[95] < 4) instance_destroy(self, other);
}

// Gone again while flag 77 (the knight beaten) has the given value.
void GoneWhileKnight(CInstance* self, CInstance* other, double beaten) {
    // The argument is the value at which the instance disappears, not the one at which it is
    // wanted. Pass 1 for things that belong before the fight and 0 for things that belong after
    // it. Any other value in the slot would leave both kinds standing.
    if (event[77] == beaten) instance_destroy(self, other);
}

} // namespace

// ---- Rooms 00 to 08 ----------------------------------------------------------------------

void vtl_Room_rmCity00_Create(CInstance* self, CInstance* other) {
    // The name is assigned directly, without EnterArea, and the room registers no exits of its
    // own.
    area_name(global) = area2_name(global);
    Streets(self, other);
}

// The forest lies to the left, so this room can be the first one seen of the city. That is why it
// calls EnterArea, as the other border rooms do, instead of assigning the name directly. EnterArea
// is handed the variable itself, not its value.
void vtl_Room_rmCity01_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area2_name);
    Streets(self, other);
    // The first two numbers read as the column and row of the screen that holds the exit, the last
    // two as the screen of arrival in the target room. Between city rooms an exit and its way back
    // mirror each other: here (1,0) right leads to (0,0) of rmCity02, and there (0,0) left leads
    // to (1,0) of this room. Change one side and the other must follow.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity02);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest18);
}

// Both exits lead to city rooms, yet the room calls EnterArea. rmChurch03 does the same, next to
// its own event flag, because a warp can bring the player there from another area.
void vtl_Room_rmCity02_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area2_name);
    Streets(self, other);
    // Set on every entry and without a test, since writing 1 again changes nothing. It is the
    // city's counterpart of event[182] in rmChurch03, which opens the church to the prayer warp.
    event[181] = 1;
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity01);
    // Arrival is on row 1 of rmCity03, the lower of the two rows its exits use, and the left exit
    // there sits on (0,1) to match.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCity03);
}

void vtl_Room_rmCity03_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCity03B);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCity02);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCity09);
}

void vtl_Room_rmCity03B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    // This room has two exits down, told apart only by their column: column 0 drops to rmCity03,
    // column 1 to rmCity04. The direction alone therefore does not identify an exit.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCity03);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCity03C);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmCity04);
}

void vtl_Room_rmCity03C_Create(CInstance* self, CInstance* other) {
    // The left exit leads out of the city to rmPaint01, so coming back from there has to go
    // through EnterArea.
    EnterArea(self, other, area2_name);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCity03B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmPaint01);
}

void vtl_Room_rmCity04_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity05);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmCity03B);
}

void vtl_Room_rmCity05_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity04);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity06);
}

void vtl_Room_rmCity06_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Indoors(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity05);
    // Two exits to the left and two to the right share this room's sides, separated by row. The
    // upper left leads to rmCity05, the lower left to rmCity08, while both right exits lead to
    // rmCity07 and keep their row, 0 to 0 and 1 to 1.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCity08);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 1, rmCity07);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCity07);
}

void vtl_Room_rmCity07_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Indoors(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCity06);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 0, 1, rmCity06);
    // The way down leaves from the lower row and arrives in rmCity14B, which ties this building to
    // the rooms around rmCity14.
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmCity14B);
}

void vtl_Room_rmCity08_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Indoors(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity09);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCity06);
}

// ---- Rooms 09 to 23 ----------------------------------------------------------------------

void vtl_Room_rmCity09_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Indoors(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCity03);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity08);
    // This is the one exit between city rooms without a counterpart: rmCity10 registers no exit
    // up, so the player who drops down has to leave by its bottom row.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCity10);
}

// Until the encounter's intro has been seen, the camera holds the room's top screen.
void vtl_Room_rmCity10_Create(CInstance* self, CInstance* other) {
    // The hold is set again on each entry while flag 76 is still 0. Once it is set, this block is
    // skipped and the camera variables keep what the room before left in them.
    if (event[76] == 0) {
        // The globals outlive the room, and this function never clears them. Both exits lead to
        // rooms that set cam_focus back to 0, rmCity10B and rmCity11, so a new exit from here
        // needs a target that does the same.
        cam_focus(global) = 1;
        focus_x(global) = 0;
        focus_y(global) = 0;
    }
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 2, "right", 0, 0, rmCity11);
    Call(vtl_Script_setExit, self, other, 0, 2, "left", 0, 0, rmCity10B);
}

void vtl_Room_rmCity10B_Create(CInstance* self, CInstance* other) {
    // Releases the camera in case the player comes from rmCity10 with the hold still on; otherwise
    // the view would stay fixed at that room's focus point.
    cam_focus(global) = 0;
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 2, rmCity10);
}

void vtl_Room_rmCity11_Create(CInstance* self, CInstance* other) {
    // The same release as in rmCity10B, for the other way out of rmCity10. It is harmless when the
    // player comes from rmCity12 and nothing is held.
    cam_focus(global) = 0;
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity12);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 2, rmCity10);
}

void vtl_Room_rmCity12_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity13);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity11);
}

void vtl_Room_rmCity13_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    // Three of the four exits share the screen (1,0) and differ only in direction: right to
    // rmCity22, down to rmCity20 and up to rmCity14.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity22);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity12);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmCity20);
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 0, 1, rmCity14);
}

void vtl_Room_rmCity14_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    // The numbers are those of rmCity13's exit up, swapped: it leaves (1,0) and arrives at (0,1),
    // and this one leaves (0,1) and arrives at (1,0).
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 1, 0, rmCity13);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCity15);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCity14B);
}

// A cellar without parallax or particles.
void vtl_Room_rmCity14B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    // These are the calls of Indoors without its Ambience, written out because the helper would
    // bring the parallax layer along. A change to the fog, palette or music of Indoors has to be
    // repeated here by hand.
    Call(vtl_Script_CreateFog, self, other, 3);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCity14);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmCity07);
}

void vtl_Room_rmCity15_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCity14);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity16);
    // The room below is a dead end: rmCity15B has this link as its single exit.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCity15B);
}

void vtl_Room_rmCity15B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCity15);
}

void vtl_Room_rmCity16_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity17);
    // The exit down is on column 1, so the way back up from rmCity16B arrives at (1,0) and not at
    // the room's left end.
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmCity16B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity15);
}

void vtl_Room_rmCity16B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmCity16);
}

void vtl_Room_rmCity17_Create(CInstance* self, CInstance* other) {
    // rmCity18 fixes the camera, and this is one of the two rooms it leads to, so the hold has to
    // be dropped here. The line also runs when the player comes from rmCity16 or the garden, where
    // it changes nothing.
    cam_focus(global) = 0;
    EnterArea(self, other, area2_name);
    Indoors(self, other);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCity18);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity16);
    // The garden is another area, and this link to it is the reason the room uses EnterArea
    // although its other two neighbours are city rooms.
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmGarden07);
}

// The camera holds one view of the small room.
void vtl_Room_rmCity18_Create(CInstance* self, CInstance* other) {
    // Unlike in rmCity10 the hold has no condition and is set on every visit. It is released by
    // the rooms on either side, rmCity17 and rmCity19.
    cam_focus(global) = 1;
    focus_x(global) = 0;
    // The view is held 64 pixels below the room's top, not at the top as in rmCity10.
    focus_y(global) = 64;
    area_name(global) = area2_name(global);
    Indoors(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCity17);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCity19);
}

void vtl_Room_rmCity19_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area2_name);
    // Ends the hold of rmCity18 for a player walking right. Coming from the church, the camera is
    // not held by that room and the line has no effect.
    cam_focus(global) = 0;
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCity18);
    // The matching exit is in church.cpp: rmChurch01 leads left from (0,0) to (1,0) of this room.
    // Both rooms announce their area, so crossing either way goes through EnterArea.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch01);
}

// A flooded shaft: one body of water over the whole room, made before the fog.
void vtl_Room_rmCity20_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Ambience(self, other, {parallax_ob2});
    // The returned instance is kept only to stretch it in the next two lines. It starts 32 pixels
    // above the room's top edge.
    const Value water = instance_create(self, other, 0, -32, oWater);
    // The scales are factors on the sprite's own size, not pixels: 20 times its width and 36 times
    // its height. If the room is made larger, these numbers have to grow with it.
    image_xscale(water) = 20;
    image_yscale(water) = 36;
    // Darkness fog with the night palette is a mix that neither Streets nor Indoors gives, so the
    // calls stand here one by one. rmCity21 uses the same mix.
    Call(vtl_Script_CreateFog, self, other, 3);
    Call(vtl_Script_CreateLighting, self, other, 1);
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmCity13);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCity21);
}

// The way down to the cells: the cells' particles already, under the city's name.
void vtl_Room_rmCity21_Create(CInstance* self, CInstance* other) {
    // Two of the three exits lead to the cells, so a player returning from there enters the city
    // here.
    EnterArea(self, other, area2_name);
    // The particle object is the one difference in ambience from rmCity20, which has the parallax
    // layer alone.
    Ambience(self, other, {stage4_particle_boss, parallax_ob2});
    Call(vtl_Script_CreateFog, self, other, 3);
    Call(vtl_Script_CreateLighting, self, other, 1);
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCity20);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 1, 0, rmCells01);
    // The cells are reached by two separate ways, down to rmCells01 and left to rmCells01B.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells01B);
}

void vtl_Room_rmCity22_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity13);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity23);
}

void vtl_Room_rmCity23_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Streets(self, other);
    // The city's right end: the only exit leads back to rmCity22.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity22);
}

// ---- Placed instances ----------------------------------------------------------------------

// clang-format off
void vtl_RoomCC_rmCity01_3482_Create(CInstance* self, CInstance*) { LowerWater(self); }
// The pair by the water waits for the one who has all four crest fragments.
void vtl_RoomCC_rmCity01_3483_Create(CInstance* self, CInstance* other) { AllCrests(self, other); }
// Uses the same test as its partner above, so the two appear and vanish together. Changing the
// condition for one alone would split the pair.
void vtl_RoomCC_rmCity01_3484_Create(CInstance* self, CInstance* other) { AllCrests(self, other); }
void vtl_RoomCC_rmCity01_3485_Create(CInstance* self, CInstance* other) {
    // As in the church's rooms, this removes the instance in the runs that are not among the
    // harder ones.
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmCity02_3487_Create(CInstance* self, CInstance*) { LowerWater(self); }

void vtl_RoomCC_rmCity03_3490_Create(CInstance* self, CInstance*) { LowerWater(self); }

void vtl_RoomCC_rmCity03C_3493_Create(CInstance* self, CInstance* other) { FaceLeft(self, other); }

void vtl_RoomCC_rmCity04_3495_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

// Placed high up, these two look for the player over a taller span.
void vtl_RoomCC_rmCity05_3497_Create(CInstance* self, CInstance*) { targety(self) = 128; }
// This span is 32 shorter than that of its neighbour, 96 against 128, so the two values are set
// per instance and not shared.
void vtl_RoomCC_rmCity05_3498_Create(CInstance* self, CInstance*) { targety(self) = 96; }

// Wood is applied to one placed instance at a time, through the function that carries its room and
// number. Another wooden piece in the room needs a function of its own.
void vtl_RoomCC_rmCity06_3500_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3501_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3502_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3503_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3504_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3505_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3506_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity06_3507_Create(CInstance* self, CInstance* other) { Wood(self, other); }

void vtl_RoomCC_rmCity07_3509_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3510_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3511_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3512_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3513_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3514_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3515_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3516_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3517_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3518_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3519_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3520_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3521_Create(CInstance* self, CInstance* other) { Wood(self, other); }
// Before the knight is beaten the crying woman and the enemy are here; after it, the stain.
void vtl_RoomCC_rmCity07_3522_Create(CInstance* self, CInstance* other) {
    // With flag 77 at 0 this instance and the next stay and the stain, 3527, is removed; with 1 it
    // is the other way round.
    GoneWhileKnight(self, other, 1);
}
void vtl_RoomCC_rmCity07_3523_Create(CInstance* self, CInstance* other) {
    GoneWhileKnight(self, other, 1);
}
void vtl_RoomCC_rmCity07_3524_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3525_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3526_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity07_3527_Create(CInstance* self, CInstance* other) {
    // The value 0 turns the test round against the two calls above. The three must use opposite
    // values, or the stain and the people would be in the room at once.
    GoneWhileKnight(self, other, 0);
}

void vtl_RoomCC_rmCity08_3529_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3530_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3531_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3532_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3533_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3534_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3535_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity08_3536_Create(CInstance* self, CInstance* other) { Wood(self, other); }

void vtl_RoomCC_rmCity09_3538_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity09_3539_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity09_3540_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity09_3541_Create(CInstance* self, CInstance* other) { Wood(self, other); }

// The water of the next rooms is lowered by the same 2 pixels, so the surface does not jump in
// height from one room to the next.
void vtl_RoomCC_rmCity10_3543_Create(CInstance* self, CInstance*) { LowerWater(self); }
void vtl_RoomCC_rmCity10B_3545_Create(CInstance* self, CInstance*) { LowerWater(self); }
void vtl_RoomCC_rmCity11_3547_Create(CInstance* self, CInstance*) { LowerWater(self); }
void vtl_RoomCC_rmCity12_3549_Create(CInstance* self, CInstance*) { LowerWater(self); }
void vtl_RoomCC_rmCity13_3551_Create(CInstance* self, CInstance*) { LowerWater(self); }

void vtl_RoomCC_rmCity14B_3554_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3555_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3556_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3557_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3558_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3559_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3560_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3561_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3562_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity14B_3563_Create(CInstance* self, CInstance* other) { Wood(self, other); }

// The two halves of the ball gate: the right one mirrored and moved to meet the left.
void vtl_RoomCC_rmCity15_3565_Create(CInstance* self, CInstance*) { dir(self) = "left"; }
void vtl_RoomCC_rmCity15_3566_Create(CInstance* self, CInstance*) {
    dir(self) = "right";
    // Only the right half is shifted: placed at x 100 it ends at 117, while the left half stays
    // where it was put. If the halves are moved in the room, the 17 still counts from the right
    // one's new place.
    x(self) += 17;
}

void vtl_RoomCC_rmCity17_3571_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3572_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3573_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3574_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3575_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3576_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3577_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3578_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3579_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3580_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3581_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3582_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3583_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3584_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3585_Create(CInstance* self, CInstance* other) { Wood(self, other); }
// The cellar's jump pad has the other look, centred on its sprite (for every pad drawn
// with that sprite from now on).
void vtl_RoomCC_rmCity17_3586_Create(CInstance* self, CInstance* other) {
    // The sprite must be changed first, since the next line reads sprite_index back to know which
    // sprite gets the new origin. In the other order the pad's former sprite would be altered
    // instead.
    sprite_index(self) = sJumpPad2;
    sprite_set_offset(self, other, sprite_index(self), 16, 16);
}
void vtl_RoomCC_rmCity17_3587_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3588_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3589_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3590_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity17_3591_Create(CInstance* self, CInstance* other) { Wood(self, other); }

void vtl_RoomCC_rmCity18_3593_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity18_3594_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity18_3595_Create(CInstance* self, CInstance* other) { Wood(self, other); }
void vtl_RoomCC_rmCity18_3596_Create(CInstance* self, CInstance* other) { Wood(self, other); }

void vtl_RoomCC_rmCity22_3601_Create(CInstance* self, CInstance*) { LowerWater(self); }
void vtl_RoomCC_rmCity23_3603_Create(CInstance* self, CInstance*) { LowerWater(self); }
void vtl_RoomCC_rmCity23_3604_Create(CInstance* self, CInstance* other) {
    // The last of the city's instances with this condition; without it the instance would be there
    // in every run.
    HarderRunsOnly(self, other);
}
// clang-format on
