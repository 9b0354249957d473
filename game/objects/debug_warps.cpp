// The test room's warps: a player standing on one, on the ground, who presses up goes straight
// to a fixed place of the world, as through a door, and arrives as they left.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), grounded("grounded"), X("X"), Y("Y"),
    rm("rm");

constexpr int32_t vk_up = 38;

// One warp: its object, the room it leads to and where the player stands there.
struct DebugWarp {
    int32_t object;
    int32_t room;
    double to_x, to_y;
};
constexpr DebugWarp kDebugWarps[] = {
    {debug_warp_to_duva, rmForest17, 32, 144},
    {debug_warp_to_rodori, rmChurch09, 48, 96},
    {debug_warp_to_church, rmChurch01, 16, 0},
    {debug_warp_to_city, rmCity01, 16, 0},
};

const DebugWarp& WarpOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const DebugWarp& warp : kDebugWarps)
        if (warp.object == object) return warp;
    return kDebugWarps[0];
}

// Only the step in which up goes down counts. Without a player nothing is read.
void Step(CInstance* self, CInstance* other) {
    if (!keyboard_check_pressed(self, other, vk_up)) return;
    if (!instance_exists(self, other, oPlayer) || grounded(oPlayer) != 1) return;
    if (!place_meeting(self, other, x(self), y(self), oPlayer)) return;
    const DebugWarp& warp = WarpOf(self);
    X(self) = warp.to_x;
    Y(self) = warp.to_y;
    rm(self) = warp.room;
    room_goto(self, other, rm(self));
    // The player is persistent: it keeps this place in the new room.
    x(oPlayer) = X(self);
    y(oPlayer) = Y(self);
}

} // namespace

void vtl_Object_debug_warp_to_duva_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_debug_warp_to_rodori_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_debug_warp_to_church_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_debug_warp_to_city_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
