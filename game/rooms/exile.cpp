// The exile's rooms, 00 to 23: no fog, the day palette, the cinder music and the cinders
// in the air. The player comes in from the church (01) and from the garden above (09B),
// and warps to the prayer bell (03); those rooms and 18 show the area banner.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

const Var area_name("area_name"), area6_name("area6_name"), bgmArsonist("bgmArsonist"),
    depth("depth"), attribute("attribute"), still("still");

// Fog kind 0: no fog; whatever fog the room before had fades out.
constexpr int32_t kNoFog = 0;

// Every exile room after the area step; the music comes before the cinders, and the room
// that lies between the church and the rest leaves it out.
void Exile(CInstance* self, CInstance* other, bool music = true) {
    Call(vtl_Script_CreateFog, self, other, kNoFog);
    Call(vtl_Script_CreateLighting, self, other, 0);
    if (music) Call(vtl_Script_playMusic, self, other, bgmArsonist(global));
    Ambience(self, other, {stage3_particle_boss});
}

// The area step of the rooms that show no banner.
void InExile() {
    area_name(global) = area6_name(global);
}

// Green Bakmans that never start walking, in the two orders their rooms set them.
void GreenStill(CInstance* self) {
    attribute(self) = "green";
    still(self) = 1;
}
void StillGreen(CInstance* self) {
    still(self) = 1;
    attribute(self) = "green";
}

} // namespace

// ---- Rooms --------------------------------------------------------------------------------

// A room of its own that only leads on: nothing leads back to it.
void vtl_Room_rmExile00_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile01);
}

// The way in from the church.
void vtl_Room_rmExile01_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area6_name);
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 6, rmChurch04B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmExile02);
}

void vtl_Room_rmExile02_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other, false);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile01);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmExile05);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile04);
}

// The exile's prayer bell, a warp destination once the player has been here.
void vtl_Room_rmExile03_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area6_name);
    Exile(self, other);
    event[185] = 1;
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmExile05);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile07);
}

void vtl_Room_rmExile04_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmExile02);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmExile09);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmExile13B);
}

void vtl_Room_rmExile05_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile03);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmExile02);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmExile06);
}

void vtl_Room_rmExile06_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmExile10);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmExile05);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmExile15);
}

void vtl_Room_rmExile07_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmExile03);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmExile08);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 1, 0, rmExile08);
}

// Its left drop into rmExile10 has no way back up.
void vtl_Room_rmExile08_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmExile07);
    Call(vtl_Script_setExit, self, other, 1, 0, "up", 1, 0, rmExile07);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmExile10);
}

void vtl_Room_rmExile09_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmExile04);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmExile09B);
}

// The way in from the garden above.
void vtl_Room_rmExile09B_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area6_name);
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmExile09);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmGarden10);
}

void vtl_Room_rmExile10_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile06);
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmExile11);
}

void vtl_Room_rmExile11_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmExile10);
}

void vtl_Room_rmExile12_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmExile15);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 2, 0, rmExile13);
}

void vtl_Room_rmExile13_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 2, 0, "right", 0, 0, rmExile12);
    Call(vtl_Script_setExit, self, other, 2, 0, "up", 0, 2, rmExile13B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmExile14);
}

void vtl_Room_rmExile13B_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 2, "down", 2, 0, rmExile13);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmExile04);
}

void vtl_Room_rmExile14_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile13);
}

void vtl_Room_rmExile15_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmExile06);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmExile18);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 0, 0, rmExile16);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile12);
}

void vtl_Room_rmExile16_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 1, rmExile15);
}

// Its drop into rmExile22 has no way back up.
void vtl_Room_rmExile17_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmExile18);
    Call(vtl_Script_setExit, self, other, 2, 0, "down", 0, 0, rmExile22);
}

void vtl_Room_rmExile18_Create(CInstance* self, CInstance* other) {
    EnterArea(self, other, area6_name);
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmExile15);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile17);
    Call(vtl_Script_setExit, self, other, 0, 1, "down", 0, 0, rmExile19);
}

void vtl_Room_rmExile19_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 1, rmExile18);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmExile20);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile19B);
}

void vtl_Room_rmExile19B_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmExile19);
}

void vtl_Room_rmExile20_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmExile19);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmExile21);
}

void vtl_Room_rmExile21_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile20);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmExile23);
}

// Drops into rmExile21, with no way back up.
void vtl_Room_rmExile22_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmExile21);
}

void vtl_Room_rmExile23_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile21);
}

// A second form of the last room, which no exit leads to.
void vtl_Room_rmExile23Old_Create(CInstance* self, CInstance* other) {
    InExile();
    Exile(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmExile21);
}

// ---- Placed instances ---------------------------------------------------------------------

void vtl_RoomCC_rmExile04_3769_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}

void vtl_RoomCC_rmExile05_3771_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmExile05_3772_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmExile05_3773_Create(CInstance* self, CInstance*) {
    GreenStill(self);
}

void vtl_RoomCC_rmExile07_3776_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
    FaceLeft(self, other);
}

void vtl_RoomCC_rmExile09_3779_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}

// Three Bakmans that stay where they stand; only the lowest is green.
void vtl_RoomCC_rmExile10_3782_Create(CInstance* self, CInstance*) {
    GreenStill(self);
}
void vtl_RoomCC_rmExile10_3783_Create(CInstance* self, CInstance*) {
    still(self) = 1;
}
void vtl_RoomCC_rmExile10_3784_Create(CInstance* self, CInstance*) {
    still(self) = 1;
}

void vtl_RoomCC_rmExile12_3787_Create(CInstance* self, CInstance*) {
    StillGreen(self);
}

void vtl_RoomCC_rmExile13_3789_Create(CInstance* self, CInstance* other) {
    FaceLeft(self, other);
}
void vtl_RoomCC_rmExile13_3790_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}

// The ladder is drawn behind what stands before it.
void vtl_RoomCC_rmExile15_3794_Create(CInstance* self, CInstance*) {
    depth(self) = 2;
}
void vtl_RoomCC_rmExile15_3795_Create(CInstance* self, CInstance*) {
    GreenStill(self);
}
void vtl_RoomCC_rmExile15_3796_Create(CInstance* self, CInstance*) {
    GreenStill(self);
}
void vtl_RoomCC_rmExile15_3797_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
    FaceLeft(self, other);
}
void vtl_RoomCC_rmExile15_3798_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmExile17_3801_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmExile17_3802_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

// Two cinder platforms that sink 57 pixels and rise again, in step.
void vtl_RoomCC_rmExile19B_3806_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, {sCinderMovingPlat, "down", 4, 228, 180});
}
void vtl_RoomCC_rmExile19B_3807_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, {sCinderMovingPlat, "down", 4, 228, 180});
}
void vtl_RoomCC_rmExile19B_3808_Create(CInstance* self, CInstance*) {
    GreenStill(self);
}
