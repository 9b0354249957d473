// The forest's rooms 00 to 11: where a new game begins, the tutorial signs, the forest's save
// point and the way down through the two-screen-high rooms to the miniboss and on.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// Each handle binds a game variable by its string, and the argument in brackets picks the owner:
// area_name(global) is the shared one, x(self) that of the instance being set up. The string is
// what reaches the game, so a misspelt one still compiles.
const Var x("x"), y("y"), area_name("area_name"), area1_name("area1_name"), bgmForest("bgmForest"),
    cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"), step("step"), style("style"),
    myframe("myframe"), myframe2("myframe2"), mytxt("mytxt"), mytxt2("mytxt2");

// The first two are both kinds for vtl_Script_CreateFog, so a room asks for the fog or the overlay
// through the same call; the third goes to vtl_Script_CreateLighting. The zeros are not
// interchangeable: 0 as a palette is daylight, while 0 as a fog kind means no fog, as the exile's
// rooms use it.
constexpr int32_t kForestFog = 1, kForestOverlay = 5, kDayPalette = 0;
// A slot in the event array, not a room number. The exile's prayer bell sets slot 185 in the same
// array, so each warp destination needs a slot of its own.
constexpr int32_t kForestWarp = 180;

// The forest's usual set-up with the music before the overlay.
void MusicThenOverlay(CInstance* self, CInstance* other) {
    // The name is copied from the forest's own global on each entry, so a room reached from
    // another area replaces that area's name. A plain write like this asks for no banner; only
    // rmForest05 goes through EnterArea for that.
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    // Nothing here touches the lighting, so this set-up must not be swapped for
    // OverlayDaylightMusic as if the two differed only in order.
    Call(vtl_Script_CreateFog, self, other, kForestOverlay);
}

// The overlay, the day palette and then the music.
void OverlayDaylightMusic(CInstance* self, CInstance* other) {
    // Used by 01, 01B and 11B. Besides running the overlay before the music, it asks for the day
    // palette, which MusicThenOverlay and OverlayUnderTheLayer leave out.
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_CreateFog, self, other, kForestOverlay);
    Call(vtl_Script_CreateLighting, self, other, kDayPalette);
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
}

// The lower rooms make the overlay between the particles and the parallax layer.
void OverlayUnderTheLayer(CInstance* self, CInstance* other) {
    area_name(global) = area1_name(global);
    // The particles and the parallax layer go through two Ambience calls here, where the other
    // helpers pass both in one list. Merging them would move the overlay before or after the pair
    // and lose the place between them that this set-up exists for.
    Ambience(self, other, {stage1_particle_boss});
    Call(vtl_Script_CreateFog, self, other, kForestOverlay);
    Ambience(self, other, {parallax_ob});
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
}

// The camera is held at the point (0, 64): in the one-screen clearing (320 x 240) and in
// its two-screen-high draft, which runs the same code.
void HoldCamera() {
    // These are globals and outlast the room that sets them. Each forest room that can be entered
    // from a held one therefore writes cam_focus back to 0: 02 and 03 beside 02C, and 11 beside
    // 11B. A new neighbour of a held room needs the same line, or it starts with the camera still
    // fixed. The focus point itself is not reset, since every hold writes both coordinates again.
    cam_focus(global) = 1;
    focus_x(global) = 0;
    focus_y(global) = 64;
}

// A one-line tutorial sign: the icon frame and the localised sentence of `key`.
void Sign(CInstance* self, CInstance* other, int32_t frame, const char* key) {
    // The frame and the key are passed separately because neither follows from the other: frame 0
    // goes with sys_tut01 and frame 5 with sys_tut05, while frame 8 serves both sys_tut20 and
    // sys_tut08. The style is left alone, as only the two-line sign in 02C sets it.
    myframe(self) = frame;
    // The sentence is looked up once, while the instance is being created, and the result is
    // stored rather than the key.
    mytxt(self) = Call(vtl_Script_stringGet, self, other, key);
}

} // namespace

// ---- Rooms ---------------------------------------------------------------------------------

// No exit leads here.
void vtl_Room_rmForest00_Create(CInstance* self, CInstance* other) {
    // The steps are written out because no helper fits: this room requests neither an overlay nor
    // a palette, and each helper makes at least the overlay.
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmTest2);
}

void vtl_Room_rmForest01_Create(CInstance* self, CInstance* other) {
    OverlayDaylightMusic(self, other);
    // The first pair is the screen of this room that the exit belongs to, the last pair the screen
    // entered in the target. Here the right edge of screen (1, 0) leads to screen (0, 0) of 02,
    // and the left exit of 02 names (1, 0) of 01 in return. Both ends have to be changed together,
    // or the player comes back on a different screen from the one they left.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest02);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest01B);
}

void vtl_Room_rmForest01B_Create(CInstance* self, CInstance* other) {
    OverlayDaylightMusic(self, other);
    // The only exit, so this side room is a dead end and the player returns to the first screen of
    // 01.
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest01);
}

void vtl_Room_rmForest02_Create(CInstance* self, CInstance* other) {
    // Releases the camera for a player coming back from 02C, which holds it. Coming from 01 the
    // write changes nothing that 01 had set.
    cam_focus(global) = 0;
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest01);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest02C);
    // The down exit shares screen (0, 0) with the left one; the direction keeps them apart. 02B
    // sends the player back up to this same screen.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmForest02B);
}

void vtl_Room_rmForest02B_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmForest02);
}

void vtl_Room_rmForest02C_Create(CInstance* self, CInstance* other) {
    // The clearing is a single screen, so both of its exits lie on (0, 0), and the neighbours on
    // either side undo the hold.
    HoldCamera();
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest03);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest02);
}

// The earlier, two-screen-high draft of the clearing runs the clearing's code.
void vtl_Room_rmForest02C_OLD_Create(CInstance* self, CInstance* other) {
    // A change to the clearing's set-up or exits also changes the draft. The way back is not
    // symmetrical: leaving the draft to the left reaches 02, whose right exit names the clearing,
    // so the player does not return to the draft. Only the placed instances of the two rooms are
    // set separately.
    vtl_Room_rmForest02C_Create(self, other);
}

void vtl_Room_rmForest03_Create(CInstance* self, CInstance* other) {
    // Needed for the player who arrives from 02C. Room 04 has no such line because its neighbours,
    // 03 and 05B, do not hold the camera.
    cam_focus(global) = 0;
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest02C);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest04);
}

void vtl_Room_rmForest04_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest03);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest05B);
}

void vtl_Room_rmForest05B_Create(CInstance* self, CInstance* other) {
    // Close to two of the helpers but equal to neither: MusicThenOverlay would start the music
    // before the overlay, and OverlayDaylightMusic would add a request for the day palette. It is
    // written out to keep both the order and the untouched lighting.
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_CreateFog, self, other, kForestOverlay);
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest04);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest05);
}

// The forest's save point: the banner when the player comes from elsewhere, and the forest
// becomes a warp destination.
void vtl_Room_rmForest05_Create(CInstance* self, CInstance* other) {
    // Takes the place of the plain area_name write in the other rooms. It is handed the variable
    // itself, not its value, unlike the copy made with area1_name(global). The remaining steps
    // match OverlayDaylightMusic, but that helper begins with its own write to area_name, so it is
    // not called here.
    EnterArea(self, other, area1_name);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_CreateFog, self, other, kForestOverlay);
    Call(vtl_Script_CreateLighting, self, other, kDayPalette);
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    // Set on every entry without a test; writing 1 again on a later visit changes nothing.
    event[kForestWarp] = 1;
    // The rooms do not run in the order of their names: 04 leads to 05B, 05B to this room, and
    // this room to 06.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest05B);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest06);
}

void vtl_Room_rmForest06_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest05);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest07);
}

void vtl_Room_rmForest07_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest06);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest08);
}

void vtl_Room_rmForest08_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest07);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest09);
}

void vtl_Room_rmForest09_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest08);
    // This room is two screens high, and the row decides where a side leads. The right exit
    // belongs to the upper screen, (0, 0), and reaches the dead end 09B; the way down belongs to
    // the lower one, (0, 1).
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest09B);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmForest10);
}

void vtl_Room_rmForest09B_Create(CInstance* self, CInstance* other) {
    MusicThenOverlay(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest09);
}

// The shaft below: the forest fog instead of the overlay, and no parallax layer.
void vtl_Room_rmForest10_Create(CInstance* self, CInstance* other) {
    // None of the helpers can be used, since all three make the overlay and the parallax layer.
    // The order is still particles, then fog, then music.
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss});
    Call(vtl_Script_CreateFog, self, other, kForestFog);
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmForest09);
    // Two exits share the left side and differ only in their row: the upper screen (0, 0) leads to
    // 10D, the lower screen (0, 1) to 10C. With the same row in both, nothing in the arguments but
    // the target would tell them apart.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest10D);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmForest11);
    // 10C is entered on its second screen, (1, 0), because it lies to the left and the player
    // comes in by its right edge. The exit of 10C back to here names (0, 1), the lower screen.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmForest10C);
}

void vtl_Room_rmForest10B_Create(CInstance* self, CInstance* other) {
    OverlayUnderTheLayer(self, other);
    // The only way in or out. The player arrives from 10C on screen (1, 0) and has to leave by the
    // same edge after the fight.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest10C);
}

void vtl_Room_rmForest10C_Create(CInstance* self, CInstance* other) {
    OverlayUnderTheLayer(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmForest10);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest10B);
}

void vtl_Room_rmForest10D_Create(CInstance* self, CInstance* other) {
    OverlayUnderTheLayer(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest10);
}

// The camera follows the player again after the held room beyond.
void vtl_Room_rmForest11_Create(CInstance* self, CInstance* other) {
    // Has to be written here although 10, on the other side, never holds the camera: the value
    // left by 11B would otherwise still be 1.
    cam_focus(global) = 0;
    OverlayUnderTheLayer(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmForest10);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest11B);
}

void vtl_Room_rmForest11B_Create(CInstance* self, CInstance* other) {
    // The same fixed point as in 02C. Both exits lie on screen (0, 0), so the room is crossed
    // without the view having to move.
    HoldCamera();
    // Of the rooms below 09, this is the one that asks for the day palette again and makes the
    // particles and the parallax layer in one step.
    OverlayDaylightMusic(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest11);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest12);
}

// ---- Placed instances: rmForest01 to rmForest02C_OLD ----------------------------------------

void vtl_RoomCC_rmForest01_3208_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest01_3210_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest01_3211_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest01_3215_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// Instances are grouped by the kind of set-up, not by number, so 3209 comes after 3215. When
// adding one, search for its number in the room's whole block first.
void vtl_RoomCC_rmForest01_3209_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 0, "sys_tut01");
}
void vtl_RoomCC_rmForest01_3212_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 1, "sys_tut02");
}
// The two light beams lean in from beyond the room's top-left corner.
void vtl_RoomCC_rmForest01_3213_Create(CInstance* self, CInstance*) {
    // The shift is relative to where the beam was placed: one placed at (0, 0) ends at (-24, -16),
    // and the other, shifted by 16 and 16, at (-16, -16). Moving a beam in the room therefore
    // moves its final position by the same amount.
    x(self) -= 24;
    y(self) -= 16;
}
void vtl_RoomCC_rmForest01_3214_Create(CInstance* self, CInstance*) {
    x(self) -= 16;
    y(self) -= 16;
}

void vtl_RoomCC_rmForest01B_3217_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest01B_3218_Create(CInstance* self, CInstance*) {
    // A nudge of two pixels down from the placed height; x stays as placed.
    y(self) += 2;
}

void vtl_RoomCC_rmForest02_3220_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3221_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3222_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3223_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3224_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3225_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3226_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3228_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3230_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3237_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02_3227_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest02_3231_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest02_3238_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest02_3239_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest02_3229_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 2, "sys_tut03");
}
void vtl_RoomCC_rmForest02_3240_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 8, "sys_tut20");
}
void vtl_RoomCC_rmForest02_3232_Create(CInstance* self, CInstance* other) {
    // The five instances 3232 to 3236 get this condition and nothing else, so no facing is set for
    // them, unlike 3287 in room 06.
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmForest02_3233_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmForest02_3234_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmForest02_3235_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmForest02_3236_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmForest02B_3242_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02B_3243_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest02B_3244_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest02C_3246_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// The two-line sign: the inventory and the item keys.
void vtl_RoomCC_rmForest02C_3247_Create(CInstance* self, CInstance* other) {
    // Goes with the second frame and text below, which Sign does not fill. Frame 3 belongs to
    // sys_tut04 and frame 4 to sys_tut09, so the pairs have to be kept together when either is
    // changed.
    style(self) = 2;
    myframe(self) = 3;
    myframe2(self) = 4;
    mytxt(self) = Call(vtl_Script_stringGet, self, other, "sys_tut04");
    mytxt2(self) = Call(vtl_Script_stringGet, self, other, "sys_tut09");
}

void vtl_RoomCC_rmForest02C_OLD_3249_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// The draft's signs carry their texts as they were written, in English.
void vtl_RoomCC_rmForest02C_OLD_3250_Create(CInstance* self, CInstance*) {
    // Assigned directly, without vtl_Script_stringGet, so the text does not follow the language
    // setting. No frame is set either, so the icon stays whatever the sign already had.
    mytxt(self) = "Shift: Inventory. Use consumable items by pressing Up+S or W.";
}
void vtl_RoomCC_rmForest02C_OLD_3251_Create(CInstance* self, CInstance*) {
    mytxt(self) = "Up: interact with objects and characters.";
}

// ---- Placed instances: rmForest03 to rmForest06 ----------------------------------------------

void vtl_RoomCC_rmForest03_3253_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest03_3254_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest03_3256_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest03_3258_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest03_3260_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest03_3261_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest03_3255_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 5, "sys_tut05");
}
void vtl_RoomCC_rmForest03_3257_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmForest03_3259_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}

void vtl_RoomCC_rmForest04_3263_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest04_3264_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest04_3265_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest04_3266_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 6, "sys_tut06");
}

void vtl_RoomCC_rmForest05B_3268_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05B_3269_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05B_3273_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
// The bridge's three pillars start below the room's floor, each a step deeper than the last;
// their create events took their heights from the placed positions.
void vtl_RoomCC_rmForest05B_3270_Create(CInstance* self, CInstance*) {
    // Each pillar goes 8 pixels further than the one before: 48, 56, 64. Three pillars placed at y
    // = 200 would end at 248, 256 and 264. The shift comes after the create event, so the height
    // worked out there still belongs to the unshifted position; moving a pillar in the room
    // instead would change that height too.
    y(self) += 48;
}
void vtl_RoomCC_rmForest05B_3271_Create(CInstance* self, CInstance*) {
    y(self) += 56;
}
void vtl_RoomCC_rmForest05B_3272_Create(CInstance* self, CInstance*) {
    y(self) += 64;
}

void vtl_RoomCC_rmForest05_3275_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05_3276_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05_3277_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05_3279_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05_3280_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest05_3278_Create(CInstance* self, CInstance* other) {
    // Shares icon frame 8 with the sys_tut20 sign in room 02; only the sentence differs.
    Sign(self, other, 8, "sys_tut08");
}

void vtl_RoomCC_rmForest06_3282_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest06_3283_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest06_3284_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest06_3285_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest06_3286_Create(CInstance* self, CInstance* other) {
    Sign(self, other, 7, "sys_tut07");
}
void vtl_RoomCC_rmForest06_3287_Create(CInstance* self, CInstance* other) {
    // The facing is set before the harder-run condition here, while the exile's instances that use
    // both calls have them the other way round.
    FaceLeft(self, other);
    HarderRunsOnly(self, other);
}

// ---- Placed instances: rmForest07 to rmForest11B ---------------------------------------------

void vtl_RoomCC_rmForest07_3289_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest07_3290_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest07_3291_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmForest07_3292_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmForest08_3294_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest08_3295_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest08_3296_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest08_3297_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest08_3298_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest09_3300_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest09_3301_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest09_3302_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

void vtl_RoomCC_rmForest09B_3304_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

void vtl_RoomCC_rmForest10B_3307_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest10B_3308_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest10B_3309_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// The miniboss waits facing the way the player comes in.
void vtl_RoomCC_rmForest10B_3310_Create(CInstance* self, CInstance* other) {
    // The player enters 10B from 10C by the right edge, so the facing depends on that exit and has
    // to change if the way in ever moves to the left side.
    FaceRight(self, other);
}

void vtl_RoomCC_rmForest10C_3312_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest10C_3314_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest10C_3315_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest10C_3316_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest10C_3313_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest10C_3317_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest11_3320_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11_3321_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11_3322_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11_3323_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11_3324_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// This imp's first cycle starts 200 steps late.
void vtl_RoomCC_rmForest11_3325_Create(CInstance* self, CInstance*) {
    // The delay is the distance up to zero: counted up by one a step, -200 reaches 0 after 200
    // steps. It is written once, at creation, so it shifts the first cycle without lengthening the
    // later ones.
    step(self) = -200;
}
void vtl_RoomCC_rmForest11_3326_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest11_3327_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest11B_3329_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest11B_3330_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11B_3331_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11B_3332_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11B_3333_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest11B_3334_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
