// The forest's rooms, 12 to 18: the cluster around the tall rmForest12B under the overlay,
// then the fog rooms that lead down to the winter forest and on to the city.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

// These handles hold variable names, not values. Calling one with global or with an instance picks
// whose variable is read or written: y is used on an instance, the others on global. The music and
// area1_name globals are read afresh each time a room is created, so they must be set before the
// first of these rooms runs.
const Var area_name("area_name"), area1_name("area1_name"), bgmForest("bgmForest"),
    bgmForest2("bgmForest2"), cam_focus("cam_focus"), y("y");

// The moving platforms of rmForest12D: the forest's look, up first, 228 steps each way.
constexpr Motion kRisingPlatform{sForestMovingPlat, "up", 4, 228, 180};

// The overlay rooms of the rmForest12 cluster: the name, the ambience, the music, then the
// overlay.
void OverlayRoom(CInstance* self, CInstance* other, std::initializer_list<int32_t> ambience) {
    // Copies the forest's name into the current-area variable on every entry, whichever exit led
    // here. Unlike EnterArea in rmForest18, this is a plain assignment.
    area_name(global) = area1_name(global);
    // The list is only a view of the braces written at the call site and lives until that call
    // ends, so it can be passed on here but must not be stored for later use.
    Ambience(self, other, ambience);
    // Music comes before the overlay here, while rmForest12 does it the other way round. That is
    // why rmForest12 spells out its steps instead of using this helper.
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    // The last argument picks the look: 5 is the overlay, 1 is the fog that FogRoom uses.
    Call(vtl_Script_CreateFog, self, other, 5);
}

// The fog rooms: the name, the particle spawner, the fog, the parallax layers, the music.
void FogRoom(CInstance* self, CInstance* other) {
    area_name(global) = area1_name(global);
    // The ambience is split over two calls so that the fog is created between the particle spawner
    // and the parallax layers. Merging both into one list would change that creation order.
    Ambience(self, other, {stage1_particle_boss});
    Call(vtl_Script_CreateFog, self, other, 1);
    Ambience(self, other, {parallax_ob});
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
}

} // namespace

// ---- Rooms ---------------------------------------------------------------------------------

// The camera held still in rmForest11B follows the player again from here on.
void vtl_Room_rmForest12_Create(CInstance* self, CInstance* other) {
    // Runs on every entry, from rmForest12B as well as from rmForest11B. No other room here resets
    // the value.
    cam_focus(global) = 0;
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_CreateFog, self, other, 5);
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    // The first pair of numbers is the screen of this room that the exit belongs to, column then
    // row, counted from 0 at the top left. The second pair is the screen of the target room to
    // arrive on. Here the right-hand screen (1, 0) leads down to screen (0, 0) of rmForest12B,
    // whose "up" exit names (0, 0) and then (1, 0) to lead back. Change one side of such a link
    // and the other must follow.
    Call(vtl_Script_setExit, self, other, 1, 0, "down", 0, 0, rmForest12B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest11B);
}

// Two screens high, without parallax layers; two ways out on the right, one per screen.
void vtl_Room_rmForest12B_Create(CInstance* self, CInstance* other) {
    // Leaves parallax_ob out of the list, unlike the other three rooms that use this helper.
    OverlayRoom(self, other, {stage1_particle_boss});
    // Row 1 is the lower screen. The exits to rmForest12C and rmForest12D belong to it, so both of
    // those rooms send the player back with 0, 1 as the arrival screen.
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 0, 0, rmForest12C);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 1, 0, rmForest12);
    // Shares its direction with the exit to rmForest12D below; only the row tells them apart, 0
    // for this one and 1 for the other.
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest12F);
    Call(vtl_Script_setExit, self, other, 0, 1, "right", 0, 0, rmForest12D);
}

void vtl_Room_rmForest12C_Create(CInstance* self, CInstance* other) {
    OverlayRoom(self, other, {stage1_particle_boss, parallax_ob});
    // Arrives on the lower screen of rmForest12B. With 0, 0 the player would come out on the upper
    // screen, away from the exit just used.
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 1, rmForest12B);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest12E);
    // Part of a loop: rmForest12B, rmForest12C, rmForest15, rmForest12D and back to rmForest12B,
    // passable in both directions.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmForest15);
}

// The fog instead of the overlay, like the rooms it leads on to.
void vtl_Room_rmForest12D_Create(CInstance* self, CInstance* other) {
    FogRoom(self, other);
    // Two exits go left, one per screen. The upper one meets the lower screen of rmForest12B, the
    // lower one meets the right-hand screen of rmForest15.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 1, rmForest12B);
    Call(vtl_Script_setExit, self, other, 0, 1, "left", 1, 0, rmForest15);
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest13);
}

void vtl_Room_rmForest12E_Create(CInstance* self, CInstance* other) {
    OverlayRoom(self, other, {stage1_particle_boss, parallax_ob});
    // The only way out, so this room is a dead end off rmForest12C.
    Call(vtl_Script_setExit, self, other, 0, 0, "right", 0, 0, rmForest12C);
}

void vtl_Room_rmForest12F_Create(CInstance* self, CInstance* other) {
    OverlayRoom(self, other, {stage1_particle_boss, parallax_ob});
    // Another dead end, reached from the upper screen of rmForest12B.
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest12B);
}

void vtl_Room_rmForest13_Create(CInstance* self, CInstance* other) {
    FogRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, rmForest12D);
    // Leaves from the second screen across, so rmForest14 gives 1, 0 as the arrival screen on the
    // way back. The links from here through rmForest14, rmForest16 and rmForest17 to rmForest18
    // follow the same pattern.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest14);
}

void vtl_Room_rmForest14_Create(CInstance* self, CInstance* other) {
    FogRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest13);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest16);
}

void vtl_Room_rmForest15_Create(CInstance* self, CInstance* other) {
    FogRoom(self, other);
    // Joins the lower screen of rmForest12D, hence the arrival row of 1.
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 1, rmForest12D);
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmForest15B);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmForest12C);
}

// The fog comes after the music here.
void vtl_Room_rmForest15B_Create(CInstance* self, CInstance* other) {
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    // Same order of steps as OverlayRoom, but with 1 instead of 5, so neither helper fits this
    // room.
    Call(vtl_Script_CreateFog, self, other, 1);
    Call(vtl_Script_setExit, self, other, 0, 0, "up", 0, 0, rmForest15);
}

// The way down into the winter forest; the day palette is set again here.
void vtl_Room_rmForest16_Create(CInstance* self, CInstance* other) {
    area_name(global) = area1_name(global);
    Ambience(self, other, {stage1_particle_boss});
    Call(vtl_Script_CreateFog, self, other, 1);
    // Sits between the fog and the parallax layers. Otherwise the setup matches FogRoom, which has
    // no place for this extra step, so the sequence is written out.
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {parallax_ob});
    Call(vtl_Script_playMusic, self, other, bgmForest(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest14);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest17);
    // Column 0 holds two exits, left and down; the way on to rmForest17 is in column 1.
    Call(vtl_Script_setExit, self, other, 0, 0, "down", 0, 0, rmWinterForest01);
}

void vtl_Room_rmForest17_Create(CInstance* self, CInstance* other) {
    FogRoom(self, other);
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest16);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmForest18);
}

// The forest's last room on the way to the city: the banner when coming back from the city,
// and the second forest music.
void vtl_Room_rmForest18_Create(CInstance* self, CInstance* other) {
    // Receives the area1_name handle itself, not its value as in the other rooms, and stands in
    // for the plain assignment to area_name.
    EnterArea(self, other, area1_name);
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_CreateFog, self, other, 5);
    Call(vtl_Script_CreateLighting, self, other, 0);
    // The only room here that plays bgmForest2; going back left to rmForest17 asks for bgmForest
    // again.
    Call(vtl_Script_playMusic, self, other, bgmForest2(global));
    Call(vtl_Script_setExit, self, other, 0, 0, "left", 1, 0, rmForest17);
    Call(vtl_Script_setExit, self, other, 1, 0, "right", 0, 0, rmCity01);
}

// ---- Placed instances ----------------------------------------------------------------------

void vtl_RoomCC_rmForest12_3336_Create(CInstance* self, CInstance* other) {
    // Each placed instance has its own function, named after its room and number. Within a room
    // they are grouped by the helper they call, not sorted by number: 3338 comes after 3340 here.
    Wood(self, other);
}
void vtl_RoomCC_rmForest12_3337_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12_3339_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12_3340_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12_3338_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12_3341_Create(CInstance* self, CInstance* other) {
    // Goes through HarderRunsOnly alone, with no Wood or Grass call. Instance 3342 and, in
    // rmForest13, 3387 do the same, so a change to that helper reaches all three.
    HarderRunsOnly(self, other);
}
void vtl_RoomCC_rmForest12_3342_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmForest12B_3344_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12B_3345_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12B_3346_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12B_3353_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12B_3354_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12B_3355_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
// The Grass group starts here and takes in 3356, which follows the Wood instances 3353 to 3355 by
// number.
void vtl_RoomCC_rmForest12B_3347_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12B_3348_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12B_3349_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12B_3350_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12B_3351_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12B_3352_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12B_3356_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

void vtl_RoomCC_rmForest12C_3358_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12C_3359_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12C_3360_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest12D_3362_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// Both platforms of this room share the one constant kRisingPlatform, so editing it changes the
// two together. To make them differ, give one its own Motion. The helper takes no other instance,
// so that parameter is left unnamed.
void vtl_RoomCC_rmForest12D_3363_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, kRisingPlatform);
}
void vtl_RoomCC_rmForest12D_3364_Create(CInstance* self, CInstance*) {
    MovingPlatform(self, kRisingPlatform);
}
void vtl_RoomCC_rmForest12D_3365_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12D_3366_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12D_3367_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12D_3368_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest12D_3369_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest12E_3371_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12E_3372_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12E_3373_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12E_3374_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12E_3375_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest12E_3376_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

void vtl_RoomCC_rmForest12F_3378_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

void vtl_RoomCC_rmForest13_3380_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest13_3381_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest13_3382_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest13_3383_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest13_3385_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest13_3386_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// Listed after 3385 and 3386 because it is this room's single Wood instance.
void vtl_RoomCC_rmForest13_3384_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest13_3387_Create(CInstance* self, CInstance* other) {
    HarderRunsOnly(self, other);
}

void vtl_RoomCC_rmForest14_3389_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest14_3390_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest14_3391_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest14_3392_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest14_3393_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest14_3394_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest15_3396_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest15_3397_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest15_3398_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest15_3399_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest15_3400_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest15_3401_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest15_3402_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest16_3405_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest16_3406_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest16_3407_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest16_3408_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest16_3409_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest16_3410_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}
void vtl_RoomCC_rmForest16_3411_Create(CInstance* self, CInstance* other) {
    Wood(self, other);
}

void vtl_RoomCC_rmForest17_3413_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}

void vtl_RoomCC_rmForest18_3415_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
void vtl_RoomCC_rmForest18_3416_Create(CInstance* self, CInstance* other) {
    Grass(self, other);
}
// The water's surface sits 2 pixels lower than placed.
void vtl_RoomCC_rmForest18_3417_Create(CInstance* self, CInstance*) {
    // Adds to the placed position instead of setting it, so the instance can be moved in the room
    // and keeps its offset: placed at 100, it ends at 102. It must run once per creation, since a
    // second run would lower it by another 2.
    y(self) += 2;
}
