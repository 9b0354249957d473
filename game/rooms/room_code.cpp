// Statements that the rooms' creation code and their placed instances' code share.
#include "rooms/room_code.h"

using namespace vtl;

namespace {

// Stores settings on the instance passed in as self and creates helper instances for it. Only
// area_name and the event flags reach beyond that instance.
const Var x("x"), y("y"), area_name("area_name"), footstep_sfx("footstep_sfx"),
    facing("facing"), sprite_index("sprite_index"), properties("properties"), freq("freq"),
    mtime("mtime"), mpause("mpause"), a("a"), parent("parent"), id("id");

} // namespace

namespace room_code {

void EnterArea(CInstance* self, CInstance* other, const Var& areaName) {
    // Compare before replacing: with the assignment first, the names would match and no banner
    // would be made.
    if (area_name(global) != areaName(global)) {
        Call(vtl_Script_CreateAreaNameDisplay, self, other);
        area_name(global) = areaName(global);
    }
}

void Ambience(CInstance* self, CInstance* other, std::initializer_list<int32_t> objects) {
    for (int32_t object : objects)
        instance_create(self, other, x(self), y(self), object);
}

void Footstep(CInstance* self, const char* material) { footstep_sfx(self) = material; }

void Face(CInstance* self, int32_t direction) { facing(self) = direction; }

void HarderRunsOnly(CInstance* self, CInstance* other) {
    if (event[98] == 0) instance_destroy(self, other);
}

void MovingPlatform(CInstance* self, const Motion& motion) {
    sprite_index(self) = motion.sprite;
    properties(self) = motion.direction;
    freq(self) = motion.freq;
    mtime(self) = motion.mtime;
    mpause(self) = motion.mpause;
}

void PlatformLight(CInstance* self, CInstance* other) {
    a(self) = instance_create(self, other, x(self), y(self) + 16, parent_lightsource);
    // The link runs both ways: the platform holds the light in a, the light holds the platform's
    // id in parent. The light has to exist before its parent can be set.
    parent(a(self)) = id(self);
}

} // namespace room_code
