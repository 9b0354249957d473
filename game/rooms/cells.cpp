// The cells' rooms, 00 to 21 and their side rooms. Dry rooms have the darker darkness fog;
// flooded rooms the water fog and one body of water over the whole room. Fog and lighting
// come before the ambience objects here, and the music after them.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// A handle can be used in two ways here: area4_name(global) reads the text now, while the bare
// area4_name given to EnterArea hands over the variable itself. The names repeat some of the
// castle's, which the unnamed namespace allows.
const Var area_name("area_name"), area4_name("area4_name"), bgmSunken("bgmSunken"), a("a"), x("x"),
    y("y"), id("id"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    properties("properties"), dir("dir"), attribute("attribute"), parent("parent");

// The fog kinds are used by Dry and Flooded alone, so changing one here changes each room that
// goes through that helper.
constexpr int32_t kDryFog = 6;     // oDarkerDarknessFogFX
// rmCastle04 passes the same kind as a bare 4, so a change here doesn't reach that room.
constexpr int32_t kFloodedFog = 4; // oWaterFogFX
constexpr int32_t kDayPalette = 0;

// The flag that offers the cells as a prayer point's destination.
constexpr int32_t kGraveWarp = 183;

// The water of a flooded room: its 16-pixel sprite scaled to 640 by 576 pixels, from 32
// pixels above the room's top edge down past the bottom of a two-screen-high room.
constexpr double kWaterX = 0, kWaterY = -32, kWaterXScale = 40, kWaterYScale = 36;

// Fog, the day palette and the ambience objects, in that order.
void Dry(CInstance* self, CInstance* other, std::initializer_list<int32_t> ambience) {
    // Whole set-up of a dry room apart from its name, music and exits. The braced list a room
    // passes exists until the calling statement ends, so it has to be used up within the call.
    Call(vtl_Script_CreateFog, self, other, kDryFog);
    Call(vtl_Script_CreateLighting, self, other, kDayPalette);
    Ambience(self, other, ambience);
}

// The same with the water fog, and the water made last; the room code keeps it in `a`.
void Flooded(CInstance* self, CInstance* other, std::initializer_list<int32_t> ambience) {
    Call(vtl_Script_CreateFog, self, other, kFloodedFog);
    Call(vtl_Script_CreateLighting, self, other, kDayPalette);
    Ambience(self, other, ambience);
    // The new id must be stored before the two lines below, which read it back from `a` to know
    // which instance to stretch. At 36 * 16 = 576 pixels high and starting at y -32, the water
    // ends at y 544.
    a(self) = instance_create(self, other, kWaterX, kWaterY, oWater);
    image_xscale(a(self)) = kWaterXScale;
    image_yscale(a(self)) = kWaterYScale;
}

void Music(CInstance* self, CInstance* other) {
    // The track is looked up in the global variable on each call. A room that leaves this call out
    // asks for no change of music.
    Call(vtl_Script_playMusic, self, other, bgmSunken(global));
}

// The platforms of rmCells15: first to the right, 228 steps each way with rests of 180, one
// pixel every 4 steps, each with a light 16 pixels below it that follows it.
void UndergroundPlatform(CInstance* self, CInstance* other) {
    // A run of 228 steps at one pixel every 4 steps moves the platform 228 / 4 = 57 pixels to the
    // right, then the same distance back.
    MovingPlatform(self, {sUndergroundMovPlat, "right", 4, 228, 180});
    // Comes after MovingPlatform, so the platform is already set up when its light is attached.
    PlatformLight(self, other);
}

} // namespace

// ---- Rooms --------------------------------------------------------------------------------

void vtl_Room_rmCells00_Create(CInstance* self, CInstance* other) {
    // Copies the text of area4_name directly, without EnterArea. This room registers no exits, and
    // none of the exits set in the other cells leads to it.
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
}

// No music of its own: what plays goes on.
void vtl_Room_rmCells01_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area4_name);
    // The exits set among the cells lead here from rmCells02 and rmCells01B, which both start the
    // music, so the track is already playing. A new way in from elsewhere would need a Music call
    // here.
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells02);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCells01B);
}

// The way in from the city.
void vtl_Room_rmCells01B_Create(CInstance* self, CInstance* other) {
    // The rooms that open on another area, this one and rmCells21, use EnterArea, as do rmCells01
    // and the save point's room. It receives the variable, not its text.
    EnterArea(self, other, area4_name);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCity21);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCells01);
}

void vtl_Room_rmCells02_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells01);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells06);
    // The room has an exit on each side of both rows. The row separates the two left exits: from
    // row 0 to rmCells06, from row 1 to the right end of rmCells04.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCells04);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCells03);
}

void vtl_Room_rmCells03_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCells02);
}

void vtl_Room_rmCells04_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells14);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCells02);
}

void vtl_Room_rmCells05_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Flooded(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells08);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells05B);
    // Row 1 marks this as the lower of two left exits. It arrives on column 1 of rmCells12, the
    // screen whose right exit leads back to 0, 1 here.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCells12);
}

void vtl_Room_rmCells05B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    // The list is passed on in the order written, and rooms differ in it: particles before
    // parallax here, the other way round in rmCells05. Keep a room's own order when editing it.
    Flooded(self, other, {stage4_particle_boss, parallax_ob3});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells05);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCells07);
}

// The save point's room: every entry marks the cells as reached for the prayer points.
void vtl_Room_rmCells06_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area4_name);
    Dry(self, other, {stage4_particle_boss, parallax_ob3});
    Music(self, other);
    // Set again on each entry, which changes nothing after the first. The castle's save point's
    // room does the same with index 187.
    event[kGraveWarp] = 1;
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells02);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCells17);
}

void vtl_Room_rmCells07_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Flooded(self, other, {stage4_particle_boss, parallax_ob3});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCells05B);
    // Leads out of the water into a dry room: rmCells11 is entered on its lower screen, row 1, and
    // its fog is chosen afresh by Dry.
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmCells11);
}

// No parallax layer here.
void vtl_Room_rmCells08_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Flooded(self, other, {stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCells14);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells05);
}

void vtl_Room_rmCells09_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells14);
}

void vtl_Room_rmCells10_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 0, 0, rmCells11);
    // Both exits are on row 1, so the upper screen of this room has no way out of its own.
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCells20);
}

void vtl_Room_rmCells11_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 1, rmCells10);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmCells07);
}

void vtl_Room_rmCells12_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Flooded(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCells05);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells13);
}

void vtl_Room_rmCells13_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Flooded(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells12);
}

void vtl_Room_rmCells14_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    // Four exits on one column, told apart by row and side. Row 1 leads to the flooded rooms
    // rmCells08 and rmCells14B, row 0 to the dry ones rmCells09 and rmCells04.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCells08);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells09);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCells14B);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells04);
}

// No music of its own: what plays goes on.
void vtl_Room_rmCells14B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    // Within the cells this room is reached from rmCells14, which starts the music, and from
    // rmCells14C, so the track is already on by then.
    Flooded(self, other, {stage4_particle_boss, parallax_ob3});
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCells14);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells14C);
}

// No music of its own: what plays goes on.
void vtl_Room_rmCells14C_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Flooded(self, other, {stage4_particle_boss, parallax_ob3});
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells14B);
    // rmCells21 on the far side calls Music itself, so players who come in from the garden have
    // the track before they reach this room.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCells21);
}

void vtl_Room_rmCells15_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {stage4_particle_boss, parallax_ob3});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells20);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCells16);
}

void vtl_Room_rmCells16_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCells15);
    // Arrives on the lower screen of rmCells17. The exit from there to rmCells18 is on the upper
    // one, while the save point's room lies straight across on row 1.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCells17);
}

void vtl_Room_rmCells17_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {stage4_particle_boss, parallax_ob3});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmCells06);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCells16);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCells18);
}

void vtl_Room_rmCells18_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCells19);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCells17);
}

void vtl_Room_rmCells19_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    // The one exit is at the right end, column 1, so the rest of the room is a dead end.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCells18);
}

void vtl_Room_rmCells20_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {stage4_particle_boss, parallax_ob3});
    Music(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCells15);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmCells10);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCells20B);
}

void vtl_Room_rmCells20B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Dry(self, other, {parallax_ob3, stage4_particle_boss});
    Music(self, other);
    // Side room under rmCells20, with no way out but back up.
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCells20);
}

// The way in from the garden; the music starts before the fog here.
void vtl_Room_rmCells21_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area4_name);
    Music(self, other);
    Flooded(self, other, {stage4_particle_boss, parallax_ob3});
    // The two exits are on different rows: the cells are reached from the upper screen, the garden
    // from the lower one.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCells14C);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmGarden02);
}

// ---- Placed instances -----------------------------------------------------------------------

void vtl_RoomCC_rmCells02_3692_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmCells11_3703_Create(CInstance* self, CInstance*) {
    // A shift from the placed position, so it still holds if the instance is moved in the room.
    y(self) += 2;
}

void vtl_RoomCC_rmCells14C_3709_Create(CInstance* self, CInstance*) {
    // Handed over as text, so the word has to be one the object knows. The instance in rmCells21
    // gets "down" through the same variable.
    properties(self) = "right";
}

void vtl_RoomCC_rmCells15_3711_Create(CInstance* self, CInstance* other) {
    // Both platforms of this room use the same helper and so the same timing; started together,
    // they keep their distance.
    UndergroundPlatform(self, other);
}
void vtl_RoomCC_rmCells15_3712_Create(CInstance* self, CInstance* other) {
    UndergroundPlatform(self, other);
}

// The two halves of the trapdoor: the unmirrored one to the left, the other to the right.
void vtl_RoomCC_rmCells16_3714_Create(CInstance* self, CInstance*) {
    // The direction and the shift belong together: this half is moved 2 pixels to the left and the
    // other 17 to the right, which puts them 2 + 17 = 19 pixels further apart than they were
    // placed.
    dir(self) = "left";
    x(self) -= 2;
}

void vtl_RoomCC_rmCells16_3715_Create(CInstance* self, CInstance*) {
    dir(self) = "right";
    x(self) += 17;
}

void vtl_RoomCC_rmCells17_3717_Create(CInstance* self, CInstance*) {
    attribute(self) = "green";
}

void vtl_RoomCC_rmCells18_3719_Create(CInstance* self, CInstance*) {
    // Relative again, 9 pixels down. Assigning 9 instead would send the instance to the top of the
    // room.
    y(self) += 9;
}

void vtl_RoomCC_rmCells21_3724_Create(CInstance* self, CInstance*) {
    properties(self) = "down";
}
