// The garden's rooms: the upper garden (00 to 03D, 05 to 11) under the garden overlay with
// the garden music, and the underground garden (04 to 04G) in the darker darkness with the
// mausoleum ambiance. The player comes in from the cells (02), the city (07) and the exile
// (10): those three show the area banner.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// Gives each garden room its look, sound and doors as the room is created. A room function settles
// area_name first, by plain assignment or through EnterArea, then calls UpperGarden or Underground
// for fog, lighting, ambience and music, and registers its exits last. EnterArea compares the old
// area name with the new one, so nothing may write area_name before it in a room that shows the
// banner. Doors between garden rooms are pairs split over two functions: changing one side means
// changing the other room too. The functions at the end adjust single placed instances.
const Var area_name("area_name"), area5_name("area5_name"), bgmGarden("bgmGarden"),
    bgmSunken("bgmSunken"), cam_focus("cam_focus"), y("y"), attribute("attribute"), still("still");

// Fog kinds of the two halves of the garden.
constexpr int32_t kGardenOverlay = 9, kDarkerDarkness = 6;

// The upper garden after the area step: overlay, day palette, music, then its ambience.
void UpperGarden(CInstance* self, CInstance* other) {
    Call(vtl_Script_CreateFog, self, other, kGardenOverlay);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Call(vtl_Script_playMusic, self, other, bgmGarden(global));
    // The calling room code runs on a temporary instance at (0, 0), so the particle spawner and
    // the parallax layer are both made at the room's origin.
    Ambience(self, other, {garden_stage_particle_boss, parallax_ob4});
}

// The underground garden after the area step: its music comes after the particles, and
// the first room down there keeps whatever plays.
void Underground(CInstance* self, CInstance* other, bool music = true) {
    Call(vtl_Script_CreateFog, self, other, kDarkerDarkness);
    // Both halves of the garden pass lighting 0, so the darker look down here has to come from the
    // fog kind, 6 instead of 9.
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {stage4_particle_boss});
    // The parameter defaults to true, so a new underground room starts bgmSunken unless it passes
    // false. rmGarden04 passes false; going on to 04B reaches a call that does start the music.
    if (music) Call(vtl_Script_playMusic, self, other, bgmSunken(global));
}

// A green Bakman that never starts walking.
void StillGreen(CInstance* self) {
    // Runs after the instance's create event, so both values replace whatever that event stored in
    // these fields.
    still(self) = 1;
    attribute(self) = "green";
}

} // namespace

// ---- Rooms --------------------------------------------------------------------------------

// A room of its own: no way in or out.
void vtl_Room_rmGarden00_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
}

void vtl_Room_rmGarden01_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    // The arguments read: column and row of the zone being left, the side it is left by, column
    // and row of the zone entered, and the room that zone is in. Here the left side of (0, 0)
    // leads to (0, 0) of 05, and the right exit of 05 names (0, 0) of this room in return.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmGarden05);
}

// The way in from the cells, with the garden's prayer bell.
void vtl_Room_rmGarden02_Create(CInstance* self, CInstance* other) {
    // If area_name still holds another area's name, the two differ and the banner is made. Coming
    // back from 03 they already match, so nothing is shown. A plain assignment here would lose the
    // banner.
    EnterArea(self, other, area5_name);
    UpperGarden(self, other);
    event[184] = 1;
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCells21);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmGarden03);
}

// The upper garden's way down: the bottom of (0, 0) enters (1, 0) of 04F, where Underground
// changes fog and music.
void vtl_Room_rmGarden03_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmGarden02);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmGarden03B);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 1, 0, rmGarden04F);
}

// Zone (1, 0) has two exits, down to 06 and right to 03C; the side tells them apart.
void vtl_Room_rmGarden03B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmGarden06);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmGarden03);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmGarden03C);
}

void vtl_Room_rmGarden03C_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    // Rows count from 0 at the top, so (0, 4) is the fifth row of 08. The down exit of 08 leaves
    // from that same zone and comes back to (1, 0) here.
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 0, 4, rmGarden08);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmGarden03B);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmGarden03D);
}

void vtl_Room_rmGarden03D_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmGarden03C);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmGarden06B);
}

// Skips only the music; fog, lighting and particles are set as in the other underground rooms. The
// exit enters the lower row of 04B, whose left exit from (0, 1) leads back.
void vtl_Room_rmGarden04_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    Underground(self, other, false);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 1, rmGarden04B);
}

void vtl_Room_rmGarden04B_Create(CInstance* self, CInstance* other) {
    // cam_focus is a global and so outlives a change of room. Here and in 04E it is cleared; the
    // other garden rooms leave it as they find it.
    cam_focus(global) = 0;
    area_name(global) = area5_name(global);
    Underground(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmGarden04C);
    // Two left exits differ only by row: (0, 0) leads to 04C and (0, 1) to 04. Mixing up the rows
    // would swap the two rooms.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 0, 0, rmGarden04);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmGarden04E);
}

void vtl_Room_rmGarden04C_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    Underground(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmGarden04B);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmGarden04D);
}

// Part of a loop: 04B leads left to 04C, 04C up to here, this room right to 04F, 04F down to 04E,
// and 04E left to 04B again.
void vtl_Room_rmGarden04D_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    Underground(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmGarden04C);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmGarden04F);
}

void vtl_Room_rmGarden04E_Create(CInstance* self, CInstance* other) {
    cam_focus(global) = 0;
    area_name(global) = area5_name(global);
    Underground(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmGarden04B);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmGarden04G);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmGarden04F);
}

void vtl_Room_rmGarden04F_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    Underground(self, other);
    // No code restores the upper garden on the way out: 03 sets its own fog, lighting and music
    // when it is created, as each garden room does for its half.
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 0, 0, rmGarden03);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmGarden04E);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmGarden04D);
}

void vtl_Room_rmGarden04G_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    Underground(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmGarden04E);
}

void vtl_Room_rmGarden05_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    // Among the garden's rooms this is the one door into 01, which has no exit but the one back
    // here.
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmGarden01);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmGarden06B);
}

void vtl_Room_rmGarden06_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmGarden03B);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmGarden06B);
}

void vtl_Room_rmGarden06B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmGarden03D);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmGarden05);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmGarden06);
}

// The way in from the city.
void vtl_Room_rmGarden07_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area5_name);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmCity17);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmGarden08);
}

// Exits sit in rows 0 and 4 alone: up to 07 and right to 09 from the top, down to 03C and left to
// 08B from the bottom.
void vtl_Room_rmGarden08_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmGarden07);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmGarden09);
    Call(vtl_Script_setExit, self, other, 0, 4, "down", 1, 0, rmGarden03C);
    Call(vtl_Script_setExit, self, other, 0, 4, "left", 1, 0, rmGarden08B);
}

// Being here is remembered in flag 111.
void vtl_Room_rmGarden08B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    event[111] = 1;
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 4, rmGarden08);
}

// Zone (1, 0) leads both right to 11 and down to 10, and both of those rooms return to it.
void vtl_Room_rmGarden09_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmGarden08);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmGarden11);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmGarden10);
}

// The way in from the exile, below.
void vtl_Room_rmGarden10_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area5_name);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmGarden09);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmExile09B);
}

void vtl_Room_rmGarden11_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    UpperGarden(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmGarden09);
}

// ---- Placed instances ---------------------------------------------------------------------

// The pond's water sits a little lower than placed.
void vtl_RoomCC_rmGarden02_3728_Create(CInstance* self, CInstance*) {
    // Added to the placed position instead of setting a fixed y, so the offset holds if the
    // instance is moved in the room.
    y(self) += 4;
}

// A green Bakman that walks.
void vtl_RoomCC_rmGarden03_3730_Create(CInstance* self, CInstance*) {
    // The still field is not written, which is the difference from StillGreen.
    attribute(self) = "green";
}

void vtl_RoomCC_rmGarden03C_3733_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmGarden03C_3734_Create(CInstance* self, CInstance* other) {
    // While event[98] is 0 the instance is destroyed here, right after its create event; with
    // another value it stays as placed.
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmGarden03C_3735_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmGarden04F_3743_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmGarden04F_3744_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmGarden06_3748_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}
void vtl_RoomCC_rmGarden06_3749_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}
void vtl_RoomCC_rmGarden06_3750_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmGarden06_3751_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmGarden06_3752_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}

void vtl_RoomCC_rmGarden06B_3754_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}
void vtl_RoomCC_rmGarden06B_3755_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}
void vtl_RoomCC_rmGarden06B_3756_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}

// A garden block that travels 57 pixels right and back.
void vtl_RoomCC_rmGarden11_3763_Create(CInstance* self, CInstance*) {
    // The values fill sprite, direction, freq, mtime and mpause by position. One pixel every 4
    // steps for 228 steps gives 228 / 4 = 57 pixels, and with 180 steps of rest at each end a full
    // round takes 2 * (228 + 180) = 816 steps.
    MovingPlatform(self, {sGardenBlock, "right", 4, 228, 180});
}
