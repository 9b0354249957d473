// Statements that the rooms' creation code and their placed instances' creation code share.
//
// Room creation code runs on a temporary instance at (0, 0) that is gone when it returns, so
// what it creates "at its own place" stands at the room origin and whatever it stores on self
// is scratch. Instance creation code runs on the placed instance itself, right after its
// create event.
#pragma once

#include "vtl.h"

#include <initializer_list>

namespace room_code {

// ---- Room creation code ------------------------------------------------------------------

// The area entry with its banner: when `area_name` is not yet the area's name (`areaName`,
// one of area1_name .. area9_name), a new banner is made and then the name changes. Moving
// between rooms of one area shows no banner.
void EnterArea(CInstance* self, CInstance* other, const vtl::Var& areaName);

// The area's ambience objects (particle spawner, parallax layers), each made at the room
// code's own place, in the order given.
void Ambience(CInstance* self, CInstance* other, std::initializer_list<int32_t> objects);

// ---- Instance creation code ----------------------------------------------------------------

// The footstep material of a block: "grass", "wood" or "stone".
void Footstep(CInstance* self, const char* material);
inline void Grass(CInstance* self, CInstance*) { Footstep(self, "grass"); }
inline void Wood(CInstance* self, CInstance*) { Footstep(self, "wood"); }

// The direction an enemy starts facing: 1 right, -1 left.
void Face(CInstance* self, int32_t facing);
inline void FaceRight(CInstance* self, CInstance*) { Face(self, 1); }
inline void FaceLeft(CInstance* self, CInstance*) { Face(self, -1); }

// The instance exists only in the harder runs: destroyed at once while flag 98 is 0 (an
// ordinary first playthrough). Statements after it still run on the instance.
void HarderRunsOnly(CInstance* self, CInstance* other);

// A moving platform's motion: its sprite, first direction ("up", "down", "left", "right"),
// one pixel every `freq` steps, `mtime` steps each way and `mpause` steps of rest at each end.
struct Motion {
    int32_t sprite;
    const char* direction;
    double freq, mtime, mpause;
};
void MovingPlatform(CInstance* self, const Motion& motion);
// A light that follows a moving platform, made 16 pixels below its origin; the platform
// keeps it in `a`.
void PlatformLight(CInstance* self, CInstance* other);

} // namespace room_code
