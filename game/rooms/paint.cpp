// The painting's rooms, 00 to 29 with 12B and 15B.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// Prepares the painting's rooms and links them through their exits. Nearly every room function
// calls PaintRoom, which settles the area name through EnterArea and then sets music, fog and
// lighting through PaintSetUp; after that it registers its doors with Exit. Most doors are pairs,
// with the return exit written in the other room's function, but the drops from 16 to 22, 19 to 20
// and 20 to 07 go one way. The last functions change single placed instances after their create
// event.
const Var area7_name("area7_name"), bgmPinacotheca("bgmPinacotheca"), attribute("attribute"),
    still("still"), depth("depth"), sprite_index("sprite_index");

// Music, no fog (what the last room left fades out), the day palette.
void PaintSetUp(CInstance* self, CInstance* other) {
    // None of these three calls depends on area_name, which is why 05 can use this function
    // without the area step.
    Call(vtl_Script_playMusic, self, other, bgmPinacotheca(global));
    Call(vtl_Script_CreateFog, self, other, 0);
    Call(vtl_Script_CreateLighting, self, other, 0);
}

// Every painting room but 05 starts so: the banner when coming from elsewhere.
void PaintRoom(CInstance* self, CInstance* other) {
    // Calling this in rooms deep inside the painting is harmless to the banner: area_name already
    // equals area7_name there, so EnterArea does nothing. It also means that whichever of these
    // rooms is entered first shows the banner.
    EnterArea(self, other, area7_name);
    PaintSetUp(self, other);
}

// Leaving zone (zx, zy) of the current room by `side` leads to zone (to_x, to_y) of `room`. Zones
// count from 0, so in 02 the exit from (2, 0) to the right leaves the third column and enters the
// first zone of 01. The order matters, since four plain integers in a row would be accepted in any
// arrangement.
void Exit(CInstance* self, CInstance* other, int32_t zx, int32_t zy, const char* side, int32_t to_x,
          int32_t to_y, int32_t room) {
    Call(vtl_Script_setExit, self, other, zx, zy, side, to_x, to_y, room);
}

} // namespace

// No way in and no way out.
void vtl_Room_rmPaint00_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
}

// The painting's prayer destination; its way back out into the city.
void vtl_Room_rmPaint01_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    // Set before the exits and on every visit; a repeat visit just writes 1 again.
    event[186] = 1;
    Exit(self, other, 0, 0, "right", 0, 0, rmCity03C);
    Exit(self, other, 0, 0, "left", 2, 0, rmPaint02);
}

// Three columns wide as far as its doors go: 01 joins at column 2, 03 at column 0. Both neighbours
// name these same zones as their arrival points.
void vtl_Room_rmPaint02_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 2, 0, "right", 0, 0, rmPaint01);
    Exit(self, other, 0, 0, "left", 0, 1, rmPaint03);
}

// The upper row leads up to 06, the lower row left to 04 and right to 02, so both side doors need
// row 1 here and in the rooms that lead back.
void vtl_Room_rmPaint03_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "up", 0, 0, rmPaint06);
    Exit(self, other, 0, 1, "right", 0, 0, rmPaint02);
    Exit(self, other, 0, 1, "left", 1, 0, rmPaint04);
}

void vtl_Room_rmPaint04_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint05);
    Exit(self, other, 1, 0, "right", 0, 1, rmPaint03);
}

// Only reached from inside the painting: no banner.
void vtl_Room_rmPaint05_Create(CInstance* self, CInstance* other) {
    // area_name stays as it was. If it held another area's name on arrival, the banner would wait
    // until the next room that calls PaintRoom.
    PaintSetUp(self, other);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint04);
}

void vtl_Room_rmPaint06_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "down", 0, 0, rmPaint03);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint07);
    Exit(self, other, 1, 0, "right", 0, 0, rmPaint08);
}

void vtl_Room_rmPaint07_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint06);
}

void vtl_Room_rmPaint08_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 1, 0, rmPaint06);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint10);
    Exit(self, other, 0, 0, "up", 0, 0, rmPaint09);
}

// A crossing of four rooms with two down exits told apart by column: (0, 0) drops to 08 and (1, 0)
// to 10. 08 and 10 are also joined side by side, so the three rooms form a small loop.
void vtl_Room_rmPaint09_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "up", 0, 1, rmPaint12);
    Exit(self, other, 1, 0, "right", 0, 1, rmPaint23);
    Exit(self, other, 0, 0, "down", 0, 0, rmPaint08);
    Exit(self, other, 1, 0, "down", 0, 0, rmPaint10);
}

void vtl_Room_rmPaint10_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint08);
    Exit(self, other, 0, 0, "up", 1, 0, rmPaint09);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint11);
}

// The fork to the east: right from (1, 0) to 24, down from (0, 0) to 27. The two ways meet again,
// as both 24 and 27 lead to 28.
void vtl_Room_rmPaint11_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint10);
    Exit(self, other, 1, 0, "right", 0, 0, rmPaint24);
    Exit(self, other, 0, 0, "down", 0, 0, rmPaint27);
}

void vtl_Room_rmPaint12_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 1, "down", 0, 0, rmPaint09);
    // The left side has a door in each row: the lower one goes to 12B, which leads only back here,
    // and the upper one goes on to 13.
    Exit(self, other, 0, 1, "left", 0, 0, rmPaint12B);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint13);
}

void vtl_Room_rmPaint12B_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "right", 0, 1, rmPaint12);
}

void vtl_Room_rmPaint13_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint12);
    Exit(self, other, 0, 0, "up", 0, 1, rmPaint15);
}

// Its way out into the courtyard.
void vtl_Room_rmPaint14_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 2, 0, rmPaint24);
    Exit(self, other, 2, 0, "right", 0, 0, rmCourtyard);
}

// Three of the four doors are in row 1; the one in row 0 leads left to 17. The two left exits
// differ by row alone, so 15B must return to (0, 1) and 17 to (0, 0).
void vtl_Room_rmPaint15_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 1, "down", 0, 0, rmPaint13);
    Exit(self, other, 0, 1, "right", 0, 0, rmPaint16);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint17);
    Exit(self, other, 0, 1, "left", 0, 0, rmPaint15B);
}

void vtl_Room_rmPaint15B_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "right", 0, 1, rmPaint15);
}

// The drop into 22 has no way back up.
void vtl_Room_rmPaint16_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 0, 1, rmPaint15);
    Exit(self, other, 1, 0, "up", 0, 1, rmPaint21);
    // After the drop, the way round is 22, 23, 09, 12, 13, 15 and back here. It shares zone (1, 0)
    // with the climb to 21, and the side keeps the two apart.
    Exit(self, other, 1, 0, "down", 0, 0, rmPaint22);
}

void vtl_Room_rmPaint17_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint15);
    Exit(self, other, 0, 0, "left", 1, 0, rmPaint18);
}

void vtl_Room_rmPaint18_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 1, 0, "right", 0, 0, rmPaint17);
    Exit(self, other, 1, 0, "down", 0, 0, rmPaint19);
}

// The drop into 20 has no way back up.
void vtl_Room_rmPaint19_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "up", 1, 0, rmPaint18);
    // Leads into the second of two drops in a row: 20 has no exit but down to 07, and from there
    // the right exit joins 06 again.
    Exit(self, other, 0, 1, "down", 0, 0, rmPaint20);
}

// Only a drop into 07.
void vtl_Room_rmPaint20_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 1, "down", 0, 0, rmPaint07);
}

void vtl_Room_rmPaint21_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 1, "down", 1, 0, rmPaint16);
}

void vtl_Room_rmPaint22_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 1, "right", 0, 0, rmPaint23);
}

// Two doors on each side, one per row. Row 0 joins 22 and 25, row 1 joins 09 and 26; 25 and 26 are
// linked to each other as well.
void vtl_Room_rmPaint23_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "right", 0, 0, rmPaint25);
    Exit(self, other, 0, 1, "right", 0, 0, rmPaint26);
    Exit(self, other, 0, 0, "left", 0, 1, rmPaint22);
    Exit(self, other, 0, 1, "left", 1, 0, rmPaint09);
}

void vtl_Room_rmPaint24_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 1, 0, rmPaint11);
    Exit(self, other, 2, 0, "right", 0, 0, rmPaint14);
    // Both ends of this passage use column 1, so the down exit here and the up exit of 28 mirror
    // each other exactly.
    Exit(self, other, 1, 0, "down", 1, 0, rmPaint28);
}

void vtl_Room_rmPaint25_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 0, 0, rmPaint23);
    Exit(self, other, 1, 0, "down", 1, 0, rmPaint26);
}

void vtl_Room_rmPaint26_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 1, 0, "up", 1, 0, rmPaint25);
    Exit(self, other, 0, 0, "left", 0, 1, rmPaint23);
}

void vtl_Room_rmPaint27_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "up", 0, 0, rmPaint11);
    Exit(self, other, 1, 0, "right", 0, 0, rmPaint28);
}

void vtl_Room_rmPaint28_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    Exit(self, other, 0, 0, "left", 1, 0, rmPaint27);
    Exit(self, other, 1, 0, "right", 0, 0, rmPaint29);
    Exit(self, other, 1, 0, "up", 1, 0, rmPaint24);
}

void vtl_Room_rmPaint29_Create(CInstance* self, CInstance* other) {
    PaintRoom(self, other);
    // The only exit, so the room is a dead end that returns to column 1 of 28.
    Exit(self, other, 0, 0, "left", 1, 0, rmPaint28);
}

// ---- Placed instances ------------------------------------------------------------------------

void vtl_RoomCC_rmPaint02_3817_Create(CInstance* self, CInstance* other) {
    // Writes facing after the create event, so the placed enemy starts with 1 whatever that event
    // chose.
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint02_3818_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
// A green Bakman that stands its ground, in the harder runs only.
void vtl_RoomCC_rmPaint06_3823_Create(CInstance* self, CInstance* other) {
    // This does not end the function. While event[98] is 0 the two assignments below still run, on
    // an instance that has just been destroyed.
    HarderRunsOnly(self, other);
    attribute(self) = "green";
    still(self) = 1;
}
void vtl_RoomCC_rmPaint07_3825_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmPaint12_3831_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint12B_3833_Create(CInstance* self, CInstance*) {
    // The same timing as the garden's block, 228 / 4 = 57 pixels each way, but starting upward, so
    // y falls by 57 before the first return.
    MovingPlatform(self, {sPinaMovingBlock, "up", 4, 228, 180});
}
void vtl_RoomCC_rmPaint13_3835_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint15B_3839_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmPaint17_3842_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint23_3849_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint23_3850_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint26_3854_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint26_3855_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmPaint26_3856_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
// The stronger pad, its sprite centred on its origin (for every pad that uses it).
void vtl_RoomCC_rmPaint28_3859_Create(CInstance* self, CInstance* other) {
    // Larger depths are drawn further back, so this pad lies behind instances with a depth below
    // 3.
    depth(self) = 3;
    sprite_index(self) = sJumpPad2;
    // Changes the sprite itself and not this instance. The offset is absolute, so entering the
    // room again sets the same (16, 16) and does not shift it further.
    sprite_set_offset(self, other, sJumpPad2, 16, 16);
}
