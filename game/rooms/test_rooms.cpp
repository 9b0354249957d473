// The test rooms and the developers' rooms, which lie outside the game's areas.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// Sets up rooms for trying out areas, with borrowed names, fog, music and platform sprites. Each
// room function makes its own calls, except the two developers' rooms, which share DevRoom; the
// placed platforms share TestPlatform. Where area_name is written it is by plain assignment, never
// through EnterArea, so no room here makes a banner. Several exits lead into rooms of the real
// areas.
const Var y("y"), depth("depth"), area_name("area_name"), area1_name("area1_name"),
    area2_name("area2_name"), area3_name("area3_name"), area4_name("area4_name"),
    bgmForest("bgmForest"), bgmForest2("bgmForest2"), bgmCity("bgmCity"), bgmSunken("bgmSunken"),
    ref_atkstep("ref_atkstep"), rm("rm"), xx("xx"), yy("yy");

// The test rooms' moving platforms: the same motion with the area's platform sprite.
void TestPlatform(CInstance* self, int32_t sprite, const char* direction) {
    // 228 steps at one pixel every 4 steps make 57 pixels each way, with 180 steps of rest at each
    // end. A change here alters every platform in these rooms.
    MovingPlatform(self, {sprite, direction, 4, 228, 180});
}

// The developers' rooms: city fog at night with the church's dust and the city's parallax.
void DevRoom(CInstance* self, CInstance* other) {
    // Ambience is called twice so that the dust is made before the fog and lighting calls and the
    // parallax after them.
    Ambience(self, other, {stage3_particle_boss});
    Call(vtl_Script_CreateFog, self, other, 2);
    Call(vtl_Script_CreateLighting, self, other, 1);
    Ambience(self, other, {parallax_ob2});
}

} // namespace

// ---- Test rooms ------------------------------------------------------------------------------

void vtl_Room_rmTest_Create(CInstance* self, CInstance* other) {
    // The name comes from area 1 while the right exit goes to a city room; the exits do not depend
    // on the area name.
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    area_name(global) = area1_name(global);
    Call(vtl_Script_CreateFog, self, other, 5);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity15);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest01);
}

// Falling out of the bottom comes back in at the top.
void vtl_Room_rmTest1_Create(CInstance* self, CInstance* other) {
    area_name(global) = area1_name(global);
    Call(vtl_Script_CreateFog, self, other, 0);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmTest1);
}

// Registers no exit and starts no music, so whatever was playing is not changed by this code.
void vtl_Room_rmTest2_Create(CInstance* self, CInstance* other) {
    area_name(global) = area2_name(global);
    Ambience(self, other, {stage2_particle_boss, parallax_ob2});
    Call(vtl_Script_CreateFog, self, other, 2);
    Call(vtl_Script_CreateLighting, self, other, 1);
}

// Sets only music and one exit. area_name, fog and lighting are not touched, so the area name of
// the room before stays in force.
void vtl_Room_rmTest3_Create(CInstance* self, CInstance* other) {
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest17);
}

void vtl_Room_rmTest4_Create(CInstance* self, CInstance* other) {
    Call(vtl_Script_CreateFog, self, other, 0);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Call(vtl_Script_playMusic, self, other, bgmForest2(global));
    // The same destination as in rmTest3: zone (1, 0) of rmForest17, entered by leaving to the
    // left.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest17);
}

// Uses fog 6 and bgmSunken like the underground garden, but with area 4's name and a parallax
// layer added to the particles.
void vtl_Room_rmCellsTest_Create(CInstance* self, CInstance* other) {
    area_name(global) = area4_name(global);
    Call(vtl_Script_CreateFog, self, other, 6);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {stage4_particle_boss, parallax_ob3});
    Call(vtl_Script_playMusic, self, other, bgmSunken(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmCells20);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCells16);
}

void vtl_RoomCC_rmTest_3178_Create(CInstance* self, CInstance* other) {
    FaceRight(self, other);
}
void vtl_RoomCC_rmTest3_3182_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmTest4_3184_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmTest4_3185_Create(CInstance* self, CInstance*) {
    TestPlatform(self, sForestMovingPlat, "up");
}
void vtl_RoomCC_rmTest4_3186_Create(CInstance* self, CInstance*) {
    TestPlatform(self, sForestMovingPlat, "up");
}
// Moves sideways, unlike the two above, which start upward; distance and rests are equal.
void vtl_RoomCC_rmTest4_3187_Create(CInstance* self, CInstance*) {
    TestPlatform(self, sForestMovingPlat, "right");
}
void vtl_RoomCC_rmTest4_3188_Create(CInstance* self, CInstance*) {
    ref_atkstep(self) = 1;
}
void vtl_RoomCC_rmCellsTest_3190_Create(CInstance* self, CInstance* other) {
    TestPlatform(self, sUndergroundMovPlat, "right");
    // Made from the platform's position as placed, 16 pixels lower: a platform at y 100 gets its
    // light at y 116.
    PlatformLight(self, other);
}
void vtl_RoomCC_rmCellsTest_3191_Create(CInstance* self, CInstance* other) {
    TestPlatform(self, sUndergroundMovPlat, "right");
    PlatformLight(self, other);
}

// ---- Developers' rooms -----------------------------------------------------------------------

void vtl_Room_rmDev01_Create(CInstance* self, CInstance* other) {
    area_name(global) = "";
    DevRoom(self, other);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmDev02);
}

void vtl_Room_rmDev02_Create(CInstance* self, CInstance* other) {
    area_name(global) = area3_name(global);
    // DevRoom does not write area_name, so each developers' room has to set its own before or
    // after the call.
    DevRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmDev01);
}

void vtl_RoomCC_rmDev01_3193_Create(CInstance* self, CInstance*) {
    // Relative to the placed position, and y grows downward, so the instance ends 3 pixels lower.
    y(self) += 3;
}
void vtl_RoomCC_rmDev01_3194_Create(CInstance* self, CInstance*) {
    // Lower depths are drawn later, so this instance appears in front of those at depth 0.
    depth(self) = -2;
}
// The way out: back into the church, standing on the floor of rmChurch15.
void vtl_RoomCC_rmDev01_3195_Create(CInstance* self, CInstance*) {
    rm(self) = rmChurch15;
    xx(self) = 224;
    yy(self) = 160;
}
