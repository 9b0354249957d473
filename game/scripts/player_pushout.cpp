// Frees the player from a wall or a slope that its collision mask overlaps (the human and
// the cat form have masks of different sizes), one pixel at a time.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), objectName("objectName");

constexpr int32_t kNoone = -4;

// The slopes the player leaves upward: the solid ones when the overlapped instance is a
// solid, the one-way ones when it is a platform (compared by exact object, not by parent).
constexpr int32_t kSolidSlopes[] = {oSlopeL, oSlopeR, oHalfSlopeL, oHalfSlopeR};
constexpr int32_t kGhostSlopes[] = {oGhostSlopeL, oGhostSlopeR, oGhostHalfSlopeL, oGhostHalfSlopeR};

bool OneOf(const Value& object, const int32_t (&objects)[4]) {
    for (int32_t o : objects)
        if (object == o) return true;
    return false;
}

} // namespace

// playerPushOutWall(): the overlap tests use the caller's mask at the player's position. A
// solid wins over a platform; a solid slope or a one-way slope pushes the player up, any
// other solid sideways away from its origin (to the right from exactly at it), any other
// platform not at all. Only the instance first overlapped is left behind.
RValue* vtl_Script_playerPushOutWall(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "push");
    if (!instance_exists(self, other, oPlayer)) return s.Return();
    const Value wall = instance_place(self, other, x(oPlayer), y(oPlayer), oSolid);
    const Value platform = instance_place(self, other, x(oPlayer), y(oPlayer), oPlatform);
    Value target;
    bool up = false, left = false;
    if (wall != kNoone) {
        target = wall;
        left = x(oPlayer) < x(wall).Get();
        objectName(oPlayer) = object_index(target);
        up = OneOf(objectName(oPlayer), kSolidSlopes);
    } else if (platform != kNoone) {
        target = platform;
        objectName(oPlayer) = object_index(target);
        if (!OneOf(objectName(oPlayer), kGhostSlopes)) return s.Return();
        up = true;
    } else {
        return s.Return();
    }
    while (target != kNoone) {
        if (up)
            y(oPlayer) -= 1;
        else if (left)
            x(oPlayer) -= 1;
        else
            x(oPlayer) += 1;
        target = instance_place(self, other, x(oPlayer), y(oPlayer), target);
    }
    return s.Return();
}
