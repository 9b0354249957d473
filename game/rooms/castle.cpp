// The courtyard before the castle and the castle's rooms, 00 to 36, with their placed
// instances.
//
// Every castle room starts with the castle's shared set-up (the banner on entering the
// castle, the courtyard fog spawner, the darkness fog, the day palette, the castle music);
// a few rooms then change the fog and palette, and each registers its exits.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// Each Var is a handle built from a variable's name; applying it to a holder, as in
// area_name(global) or depth(self), reaches that holder's variable. The compiler can't check these
// strings, so a misspelt one still compiles. The unnamed namespace keeps the handles private to
// the castle's rooms, so the cells' rooms can define their own y or area_name without a clash at
// link time.
const Var area_name("area_name"), bgmCastle1("bgmCastle1"), y("y"), depth("depth"),
    sprite_index("sprite_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    proximity("proximity"), still("still"), attribute("attribute");

// The castle's moving platforms: up or down one pixel every 4 steps, resting 180 steps at
// each end.
constexpr Motion kRiseFromBelow{sCastleMovingPlat, "up", 4, 228, 180};
// The fields go by position: sprite, first direction, steps per pixel, steps per run, steps of
// rest. At one pixel every 4 steps, a run of 196 steps covers 196 / 4 = 49 pixels, while the 228
// steps of kRiseFromBelow cover 57. The two differ in reach as well as direction.
constexpr Motion kSinkFromAbove{sCastleMovingPlat, "down", 4, 196, 180};

// Goes first in a castle room, because it sets the fog, palette and music that all of them share.
// A room that wants something else calls CreateFog or CreateLighting afterwards; if those calls
// stood before this one, the shared choices would follow them and take their place.
void CastleRoom(CInstance* self, CInstance* other) {
    Call(vtl_Script_castleRoomCreation, self, other);
}

// The open-air rooms: the sky behind, the night palette and no fog (the castle's darkness
// fades out).
void UnderTheSky(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Ambience(self, other, {parallax_ob5});
    // Argument 1 is the night palette and 0 the day one. CastleRoom asked for the day palette a
    // moment before, so this call has to stay below it for the night to hold.
    Call(vtl_Script_CreateLighting, self, other, 1);
    Call(vtl_Script_CreateFog, self, other, 0);
}

// The stronger jump pad. Its sprite's origin moves to the middle; that changes the sprite
// itself, for every pad that shows it.
void StrongJumpPad(CInstance* self, CInstance* other) {
    // The assignment must come before the next line, which reads sprite_index back. With the old
    // sprite still in place, the origin of that sprite would be moved instead.
    sprite_index(self) = sJumpPad2;
    // The offset is an absolute point and not a step, so setting it again for the pads of
    // rmCastle14 and rmCastle18 after the one in rmCastle06B still leaves the origin at 16, 16.
    // Moving the origin also shifts where the picture and its mask lie around the pad's x and y.
    sprite_set_offset(self, other, sprite_index(self), 16, 16);
}

// A maiden statue that lights its lamp only once the player comes near.
void LightsWhenNear(CInstance* self) {
    // This raises a flag and measures no distance itself. A statue whose creation code doesn't
    // make this call keeps the value it already had.
    proximity(self) = 1;
}

} // namespace

// ---- The courtyard ------------------------------------------------------------------------

// Between the gallery and the castle, under the night sky. The empty area name makes both
// the castle and the gallery show their banner on the way on, and keeps the courtyard fog
// alive until then; fog kind 10 is none, so the fog of the room before fades out.
void vtl_Room_rmCourtyard_Create(CInstance* self, CInstance* other) {
    area_name(global) = "";
    // The courtyard doesn't go through CastleRoom, so it asks for palette, music, fog and ambience
    // itself. A change to the castle's shared set-up therefore doesn't reach this room.
    Ambience(self, other, {stage3_particle_boss});
    // Standing between the two Ambience calls, the spawner is made after the particles and before
    // the parallax layer. Merging the two calls into one would change that order of creation.
    instance_create(self, other, 0, 0, oCourtyardFogFxBoss);
    Ambience(self, other, {parallax_ob5});
    Call(vtl_Script_CreateLighting, self, other, 1);
    // The track is read from the global variable at the moment of the call, so bgmCastle1 must
    // have been filled before the player gets here.
    Call(vtl_Script_playMusic, self, other, bgmCastle1(global));
    Call(vtl_Script_CreateFog, self, other, 10);
    // The pair of numbers before the direction is the screen of this room that the exit belongs
    // to, column then row, counted from 0. The pair after it is the screen of the target room on
    // which the player arrives. Here, leaving the first screen to the left leads to the third
    // screen of rmPaint14.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 2, 0, rmPaint14);
    // Column 4 means the courtyard is at least five screens wide. The way back in rmCastle07
    // mirrors this line: left from its screen 0, 0, arriving on 4, 0. Two-way passages keep to
    // this pairing, so moving one end means editing both rooms.
    Call(vtl_Script_setExit, self, other, 4, 0, "right", 0, 0, rmCastle07);
    Call(vtl_Script_setExit, self, other, 2, 0, "down", 0, 0, rmCastle03);
}

// ---- The castle's rooms -------------------------------------------------------------------

// No exit leads here; its one exit leads out to the church's shaft.
void vtl_Room_rmCastle00_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    // Row 6 is the seventh screen down in rmChurch04B, so that room has to stay at least seven
    // screens high.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 6, rmChurch04B);
}

void vtl_Room_rmCastle01_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle02);
    // The arrival column is 1 because rmCastle24 is entered at its right end, the screen that
    // holds its own exit back to this room.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCastle24);
}

void vtl_Room_rmCastle02_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    // The single exit returns to rmCastle01, which makes this room a dead end.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle01);
}

void vtl_Room_rmCastle03_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 2, 0, rmCourtyard);
    // The way down belongs to row 1 and the way up to row 0, since each vertical exit sits on the
    // screen at that edge of the room.
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmCastle04);
}

// Under water: one pool stretched over the whole room, the water fog in place of the darkness.
void vtl_Room_rmCastle04_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    // The returned id is kept so that both scales go to this one pool. With a 16-pixel sprite they
    // give 40 * 16 = 640 by 36 * 16 = 576 pixels, so the water reaches from y -32 down to y 544.
    const Value water = instance_create(self, other, 0, -32, oWater);
    image_xscale(water) = 40;
    image_yscale(water) = 36;
    // Kind 4 is the water fog. It has to be asked for after CastleRoom, which has just chosen the
    // darkness; the palette call below it repeats the shared day palette.
    Call(vtl_Script_CreateFog, self, other, 4);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {stage4_particle_boss, parallax_ob3});
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmCastle03);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle05);
}

void vtl_Room_rmCastle05_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle04);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCastle06);
}

void vtl_Room_rmCastle06_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCastle05);
    // rmCastle06B is entered from below, so the player arrives on its lower screen, row 1, which
    // is also where its exit back down lies.
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 0, 1, rmCastle06B);
}

void vtl_Room_rmCastle06B_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmCastle07);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 1, 0, rmCastle06);
}

void vtl_Room_rmCastle07_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCastle08);
    // This exit and the one above it share screen 1, 0 and differ by direction, so a screen alone
    // doesn't identify an exit; the direction belongs to it too.
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmCastle06B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 4, 0, rmCourtyard);
}

void vtl_Room_rmCastle08_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCastle07);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCastle09);
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 0, 0, rmCastle08B);
}

void vtl_Room_rmCastle08B_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCastle14);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 1, 0, rmCastle08);
}

void vtl_Room_rmCastle09_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCastle08);
    // Arrives on the lower screen of rmCastle12. The exits of that room to the right and up are on
    // its upper screen, so the player has to climb one screen to go on.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmCastle12);
}

void vtl_Room_rmCastle10_Create(CInstance* self, CInstance* other) {
    // UnderTheSky calls CastleRoom itself; a direct call here as well would run the shared set-up
    // twice.
    UnderTheSky(self, other);
    Call(vtl_Script_setExit, self, other, 4, 0, "right", 0, 0, rmCastle11);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle18);
}

void vtl_Room_rmCastle11_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 4, 0, rmCastle10);
    Call(vtl_Script_setExit, self, other, 2, 0, "right", 0, 0, rmCastle11B);
    Call(vtl_Script_setExit, self, other, 2, 0, "down", 0, 0, rmCastle11C);
}

void vtl_Room_rmCastle11B_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 2, 0, rmCastle11);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle25);
}

void vtl_Room_rmCastle11C_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    // The way back up lands on the third screen of rmCastle11, the one its down exit belongs to,
    // and there is no other way out.
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 2, 0, rmCastle11);
}

// The save point's room: once the exits are in, the castle becomes a destination of the
// prayer warp.
void vtl_Room_rmCastle12_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmCastle09);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle13);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmCastle18B);
    // Written on each entry, and writing 1 again changes nothing. The index is the castle's
    // counterpart of kGraveWarp, 183, which the cells use in the same array, so the two must stay
    // different.
    event[187] = 1;
}

void vtl_Room_rmCastle13_Create(CInstance* self, CInstance* other) {
    UnderTheSky(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle12);
    Call(vtl_Script_setExit, self, other, 4, 0, "right", 0, 0, rmCastle26);
}

void vtl_Room_rmCastle14_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCastle08B);
    // The passage up joins the second screens of both rooms, column 1 to column 1, while the way
    // down to rmCastle08B is on the first screen.
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 1, 0, rmCastle15);
}

void vtl_Room_rmCastle15_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 1, 0, rmCastle14);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCastle16);
}

void vtl_Room_rmCastle16_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCastle15);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCastle17);
}

void vtl_Room_rmCastle17_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCastle16);
    Call(vtl_Script_setExit, self, other, 2, 0, "right", 0, 0, rmCastle18);
}

// Its way down drops into the shaft above the save point's room, with no way back up.
void vtl_Room_rmCastle18_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle10);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCastle19);
    // The drop belongs to row 1, while the room's other three exits are on row 0. The player lands
    // on the top screen of rmCastle18B.
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmCastle18B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 2, 0, rmCastle17);
}

void vtl_Room_rmCastle18B_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    // Players come in on row 0 from rmCastle18 above or on row 1 from rmCastle12 below. Either way
    // this is the one exit, so both routes end in the save point's room.
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmCastle12);
}

void vtl_Room_rmCastle19_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCastle20);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCastle18);
}

void vtl_Room_rmCastle20_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCastle19);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle21);
}

void vtl_Room_rmCastle21_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle20);
    // Row 4 is the fifth screen down: rmCastle22 is a tall room entered at its foot, and its exit
    // to rmCastle24 is at the top, on row 0.
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 4, rmCastle22);
}

void vtl_Room_rmCastle22_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 4, "down", 0, 0, rmCastle21);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle24);
}

void vtl_Room_rmCastle23_Create(CInstance* self, CInstance* other) {
    UnderTheSky(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle36);
}

void vtl_Room_rmCastle24_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle22);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCastle01);
}

// Two ways out on the left, told apart by the height at which the player leaves.
void vtl_Room_rmCastle25_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle11B);
    // Row 2 is the third screen down, against row 0 for the exit above. Leaving left at the top
    // leads to rmCastle11B, and leaving left two screens lower leads to the far right screen of
    // exits in rmCastle36, whose right exit comes back to 0, 2.
    Call(vtl_Script_setExit, self, other, 0, 2, "left", 2, 0, rmCastle36);
}

void vtl_Room_rmCastle26_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 4, 0, rmCastle13);
    Call(vtl_Script_setExit, self, other, 2, 0, "right", 0, 0, rmCastle29);
    // The four exits sit on two screens: left and down on column 0, right and up on column 2.
    // Crossing the room is needed to get from one pair to the other.
    Call(vtl_Script_setExit, self, other, 2, 0, "up", 0, 0, rmCastle35);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCastle27);
}

void vtl_Room_rmCastle27_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCastle26);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle28);
}

void vtl_Room_rmCastle28_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle27);
}

void vtl_Room_rmCastle29_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 2, 0, rmCastle26);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCastle30);
}

void vtl_Room_rmCastle30_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCastle29);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmCastle31);
}

void vtl_Room_rmCastle31_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmCastle30);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmCastle32);
}

void vtl_Room_rmCastle32_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmCastle31);
    // Both side rooms have a single exit, which returns to this screen, so neither branch leads
    // further on.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle33);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle34);
}

void vtl_Room_rmCastle33_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmCastle32);
}

void vtl_Room_rmCastle34_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle32);
}

void vtl_Room_rmCastle35_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 2, 0, rmCastle26);
    // The columns differ on the two sides, 1 here and 2 in rmCastle36, so the arrival screen can't
    // be copied from the screen being left. The exit back down has the same pairs the other way
    // round: from 2, 0 to 1, 0.
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 2, 0, rmCastle36);
}

void vtl_Room_rmCastle36_Create(CInstance* self, CInstance* other) {
    CastleRoom(self, other);
    Call(vtl_Script_setExit, self, other, 2, 0, "down", 1, 0, rmCastle35);
    Call(vtl_Script_setExit, self, other, 2, 0, "right", 0, 2, rmCastle25);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCastle23);
}

// ---- The castle's placed instances --------------------------------------------------------

void vtl_RoomCC_rmCastle03_3866_Create(CInstance* self, CInstance* other) {
    // In GameMaker, an instance's creation code runs after its object's own Create event, so what
    // these functions set replaces the object's defaults for this one placed instance. The number
    // in the name ties the function to its instance.
    FaceRight(self, other);
}
// The waterfall in front of the pool, one pixel lower.
void vtl_RoomCC_rmCastle03_3867_Create(CInstance* self, CInstance*) {
    // GameMaker draws lower depths later, so -2 puts this in front of whatever has a greater
    // depth. The value is absolute, while the shift of y below is relative to the placed position.
    depth(self) = -2;
    y(self) += 1;
}

void vtl_RoomCC_rmCastle05_3870_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle05_3871_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
// The water's surface sits 4 pixels below its placed position.
void vtl_RoomCC_rmCastle05_3872_Create(CInstance* self, CInstance*) {
    // Added to y and not assigned, so moving the instance in the room keeps the 4-pixel drop.
    y(self) += 4;
}

void vtl_RoomCC_rmCastle06_3874_Create(CInstance* self, CInstance*) {
    // The same 4-pixel shift as for the water's surface in rmCastle05, the room next door to the
    // left. Compare the two when changing either.
    y(self) += 4;
}
void vtl_RoomCC_rmCastle06_3875_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle06B_3877_Create(CInstance* self, CInstance* other) {
    StrongJumpPad(self, other);
}
void vtl_RoomCC_rmCastle06B_3878_Create(CInstance* self, CInstance* other) {
    // The result isn't looked at, so FaceLeft is called whatever HarderRunsOnly decides for this
    // run.
    HarderRunsOnly(self, other);
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle08_3881_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle08B_3883_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmCastle14_3892_Create(CInstance* self, CInstance*) {
    // The first run goes up by 228 / 4 = 57 pixels, so the placed position is the low end of the
    // platform's travel.
    MovingPlatform(self, kRiseFromBelow);
}
void vtl_RoomCC_rmCastle14_3893_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle14_3894_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle14_3895_Create(CInstance* self, CInstance* other) {
    StrongJumpPad(self, other);
}

void vtl_RoomCC_rmCastle15_3897_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle15_3898_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmCastle15_3899_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmCastle17_3902_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle17_3903_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle17_3904_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle18_3906_Create(CInstance* self, CInstance* other) {
    StrongJumpPad(self, other);
}

void vtl_RoomCC_rmCastle19_3909_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmCastle19_3910_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle20_3912_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmCastle20_3913_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}

void vtl_RoomCC_rmCastle22_3916_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmCastle22_3917_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle22_3918_Create(CInstance* self, CInstance*) {
    LightsWhenNear(self);
}
void vtl_RoomCC_rmCastle22_3919_Create(CInstance* self, CInstance* other) {
    // The flag and the facing don't depend on each other, so the two calls could stand in either
    // order.
    LightsWhenNear(self);
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle22_3920_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
    FaceRight(self, other);
}

// This Bakman never sets off walking.
void vtl_RoomCC_rmCastle24_3923_Create(CInstance* self, CInstance*) {
    // Set on this instance alone; a Bakman without this line keeps its object's own value.
    still(self) = 1;
}
void vtl_RoomCC_rmCastle24_3924_Create(CInstance* self, CInstance*) {
    LightsWhenNear(self);
}
void vtl_RoomCC_rmCastle24_3925_Create(CInstance* self, CInstance*) {
    LightsWhenNear(self);
}
void vtl_RoomCC_rmCastle24_3926_Create(CInstance* self, CInstance*) {
    LightsWhenNear(self);
}
void vtl_RoomCC_rmCastle24_3927_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle27_3931_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmCastle27_3932_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

// Three platforms out of step: the outer two rise from below, the middle one sinks from above.
void vtl_RoomCC_rmCastle29_3935_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, kRiseFromBelow);
}
void vtl_RoomCC_rmCastle29_3936_Create(CInstance* self, CInstance*) {
    // A full round here takes 2 * (196 + 180) = 752 steps, against 2 * (228 + 180) = 816 for its
    // two neighbours. The middle platform therefore gains 64 steps on them each round, and the
    // gaps between the three keep changing. Giving all three the same run length would fix the
    // pattern.
    MovingPlatform(self, kSinkFromAbove);
}
void vtl_RoomCC_rmCastle29_3937_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, kRiseFromBelow);
}
void vtl_RoomCC_rmCastle29_3938_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle30_3940_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmCastle30_3941_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle32_3944_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

// A green Bakman that never sets off walking.
void vtl_RoomCC_rmCastle35_3948_Create(CInstance* self, CInstance*) {
    still(self) = 1;
    // The variant is chosen by text, so the spelling has to match what the object compares it
    // with. An instance in rmCells17 takes the same value.
    attribute(self) = "green";
}
void vtl_RoomCC_rmCastle35_3949_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmCastle36_3951_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmCastle36_3952_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
