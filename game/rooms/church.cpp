// The church's rooms, 00 to 22, and their placed instances.
//
// Most church rooms name the area, play the church music, darken the room (the darkness fog,
// or the church's own darkness in a few halls) with the day palette and register their exits.
// The flooded cloister (10 and 11) has the city's fog under the night palette, the area's
// particles and a parallax layer, and leaves the music as it was.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

const Var area_name("area_name"), area3_name("area3_name"), bgmChurch("bgmChurch"), y("y"),
    depth("depth"), properties("properties"), rm("rm"), xx("xx"), yy("yy");

// The fog kinds of the church: the darkness fog and the church's own darkness.
constexpr int kDarkness = 3, kChurchDarkness = 7;

// The fog and the day palette.
void Darken(CInstance* self, CInstance* other, int fog) {
    Call(vtl_Script_CreateFog, self, other, fog);
    Call(vtl_Script_CreateLighting, self, other, 0);
}

// A church room walked into from another church room: the area's name without a banner,
// the church music, the fog and the day palette.
void ChurchRoom(CInstance* self, CInstance* other, int fog) {
    area_name(global) = area3_name(global);
    Call(vtl_Script_playMusic, self, other, bgmChurch(global));
    Darken(self, other, fog);
}

// A church room that the player may enter from another area (or by the save point's warp):
// the banner shows when the area changes, then the music and the darkness.
void ChurchEntry(CInstance* self, CInstance* other) {
    EnterArea(self, other, area3_name);
    Call(vtl_Script_playMusic, self, other, bgmChurch(global));
    Darken(self, other, kDarkness);
}

// The same entry with the darkness set before the music starts.
void ChurchEntryDarkFirst(CInstance* self, CInstance* other, int fog) {
    EnterArea(self, other, area3_name);
    Darken(self, other, fog);
    Call(vtl_Script_playMusic, self, other, bgmChurch(global));
}

// The flooded cloister: its particles, the city's fog under the night palette and its
// parallax layer; the music of the room before keeps playing.
void Cloister(CInstance* self, CInstance* other) {
    area_name(global) = area3_name(global);
    Ambience(self, other, {stage3_particle_boss});
    Call(vtl_Script_CreateFog, self, other, 2);
    Call(vtl_Script_CreateLighting, self, other, 1);
    Ambience(self, other, {parallax_ob2});
}

// A spike block's first direction: its create event has "left".
void SpikeBlock(CInstance* self, const char* direction) {
    properties(self) = direction;
}

} // namespace

// ---- Rooms 00 to 11 -----------------------------------------------------------------------

// A bare room without exits.
void vtl_Room_rmChurch00_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
}

// The door from the city.
void vtl_Room_rmChurch01_Create(CInstance* self, CInstance* other) {
    ChurchEntryDarkFirst(self, other, kChurchDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch02);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmCity19);
}

void vtl_Room_rmChurch02_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kChurchDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch01);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch03);
}

// The save point's room: every entry makes the church a destination of the prayer warp.
void vtl_Room_rmChurch03_Create(CInstance* self, CInstance* other) {
    ChurchEntry(self, other);
    event[182] = 1;
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch04);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch02);
}

void vtl_Room_rmChurch04_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch10);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmChurch05);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmChurch04B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch03);
}

// The shaft down to the exile.
void vtl_Room_rmChurch04B_Create(CInstance* self, CInstance* other) {
    ChurchEntry(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmChurch04);
    Call(vtl_Script_setExit, self, other, 0, 6, "left", 1, 0, rmExile01);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch04C);
}

void vtl_Room_rmChurch04C_Create(CInstance* self, CInstance* other) {
    ChurchEntryDarkFirst(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch04B);
}

void vtl_Room_rmChurch05_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmChurch06);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmChurch04);
}

void vtl_Room_rmChurch06_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kChurchDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch18);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch07);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmChurch05);
}

void vtl_Room_rmChurch07_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch06);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch08);
}

void vtl_Room_rmChurch08_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmChurch08B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch07);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch09);
}

void vtl_Room_rmChurch08B_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmChurch08);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch08C);
}

void vtl_Room_rmChurch08C_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch08B);
}

void vtl_Room_rmChurch09_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kChurchDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch08);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch09B);
}

void vtl_Room_rmChurch09B_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kChurchDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch09);
}

void vtl_Room_rmChurch10_Create(CInstance* self, CInstance* other) {
    Cloister(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch11);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch04);
}

void vtl_Room_rmChurch11_Create(CInstance* self, CInstance* other) {
    Cloister(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmChurch12);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch10);
}

// ---- Placed instances of rooms 07 to 11 ----------------------------------------------------

// The spike blocks of the crusher hall: three start down, two up.
void vtl_RoomCC_rmChurch07_3615_Create(CInstance* self, CInstance*) {
    SpikeBlock(self, "down");
}
void vtl_RoomCC_rmChurch07_3618_Create(CInstance* self, CInstance*) {
    SpikeBlock(self, "down");
}
void vtl_RoomCC_rmChurch07_3619_Create(CInstance* self, CInstance*) {
    SpikeBlock(self, "down");
}
void vtl_RoomCC_rmChurch07_3616_Create(CInstance* self, CInstance*) {
    SpikeBlock(self, "up");
}
void vtl_RoomCC_rmChurch07_3617_Create(CInstance* self, CInstance*) {
    SpikeBlock(self, "up");
}

// The assassin faces left, and is there only in the harder runs.
void vtl_RoomCC_rmChurch07_3620_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmChurch09_3625_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

// The pool's surface sits 3 pixels below the water's placed position.
void vtl_RoomCC_rmChurch10_3628_Create(CInstance* self, CInstance*) {
    y(self) += 3;
}
// The waterfall in front of the room.
void vtl_RoomCC_rmChurch10_3629_Create(CInstance* self, CInstance*) {
    depth(self) = -2;
}

// The curse skulls of the cloister come in the harder runs only.
void vtl_RoomCC_rmChurch10_3630_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmChurch10_3631_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmChurch11_3633_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmChurch11_3634_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

// ---- Rooms 12 to 22 -----------------------------------------------------------------------

void vtl_Room_rmChurch12_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch13);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmChurch14);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmChurch11);
}

void vtl_Room_rmChurch13_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch15);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch12);
}

void vtl_Room_rmChurch14_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmChurch15);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmChurch12);
}

void vtl_Room_rmChurch15_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmChurch16);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmChurch14);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch13);
}

void vtl_Room_rmChurch16_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch17);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmChurch15);
}

void vtl_Room_rmChurch17_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmChurch16);
}

void vtl_Room_rmChurch18_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kChurchDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmChurch06);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch19);
}

void vtl_Room_rmChurch19_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch18);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmChurch20);
}

void vtl_Room_rmChurch20_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmChurch21);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmChurch19);
}

void vtl_Room_rmChurch21_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmChurch22);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmChurch20);
}

void vtl_Room_rmChurch22_Create(CInstance* self, CInstance* other) {
    ChurchRoom(self, other, kDarkness);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmChurch21);
}

// ---- Placed instances of rooms 12 to 22 ----------------------------------------------------

// The wooden floors, steps and slopes of the upper church.
void vtl_RoomCC_rmChurch12_3636_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3637_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3638_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3639_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3640_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3641_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3642_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3643_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3644_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch12_3645_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmChurch13_3647_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch13_3648_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch13_3649_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch13_3650_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch13_3651_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch13_3652_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

void vtl_RoomCC_rmChurch14_3654_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch14_3655_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch14_3656_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch14_3657_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch14_3658_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmChurch15_3660_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3661_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3662_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3663_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3664_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3665_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3666_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3667_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3668_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3669_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3670_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3671_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3672_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch15_3673_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

// The hidden way out of the church: the warp leads to the developers' room.
void vtl_RoomCC_rmChurch15_3674_Create(CInstance* self, CInstance*) {
    rm(self) = rmDev01;
    xx(self) = 64;
    yy(self) = 176;
}

void vtl_RoomCC_rmChurch16_3676_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

// The cats' room: wood on either side, grass in the middle.
void vtl_RoomCC_rmChurch17_3678_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmChurch17_3679_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmChurch17_3680_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmChurch18_3682_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmChurch20_3685_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
