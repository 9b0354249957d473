// The ground probes of walking enemies: whether one more pixel in the direction of travel
// is allowed, and whether a wall stands directly ahead. The direction is the sign of x_vel.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), x_vel("x_vel"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), bbox_bottom("bbox_bottom"), room_width("room_width");

constexpr double kTolerance = 1e-10;

// The direction of travel: x_vel counts only beyond the tolerance.
double Direction(CInstance* self) {
    const double v = x_vel(self).Real();
    if (v > kTolerance) return 1;
    if (v < -kTolerance) return -1;
    return 0;
}

bool Meets(CInstance* self, CInstance* other, double at_x, double at_y, int32_t what) {
    return static_cast<bool>(place_meeting(self, other, at_x, at_y, what));
}
bool Covers(CInstance* self, CInstance* other, double at_x, double at_y, int32_t what) {
    return static_cast<bool>(position_meeting(self, other, at_x, at_y, what));
}

// Walking across the enemy's own width from the rearmost grounded column to its front edge,
// the ground may fall by at most one pixel per column.
bool GroundFollowable(CInstance* self, CInstance* other, double s) {
    const double left = bbox_left(self).Real(), right = bbox_right(self).Real();
    const double bottom = bbox_bottom(self).Real();
    const double rear = s > 0 ? left : right, front = s > 0 ? right : left;
    double start = rear;
    for (double c = rear; s > 0 ? c <= front : c >= front; c += s) {
        if (Covers(self, other, c, bottom + 1, oSolid)) {
            start = c;
            break;
        }
    }
    double depth = 0;
    for (double c = start; s > 0 ? c <= front : c >= front; c += s) {
        if (Covers(self, other, c, bottom + depth + 1, oSolid)) continue;
        if (!Covers(self, other, c, bottom + depth + 2, oSolid)) return false;
        depth += 1;
    }
    return true;
}

// One pixel ahead, a platform's top lies at the height the enemy stands on or one pixel
// above or below it.
bool PlatformAhead(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlatform); w.Next();) {
        const int32_t enemy = id(other).Int();
        const double d = Direction(other);
        const double px = x(self).Real() - d, py = y(self).Real();
        if (Meets(self, other, px, py, enemy) && !Meets(self, other, px, py + 1, enemy)) return true;
        if (Meets(self, other, px, py - 2, enemy) && !Meets(self, other, px, py - 1, enemy)) return true;
        if (Meets(self, other, px, py - 1, enemy) && !Meets(self, other, px, py, enemy)) return true;
    }
    return false;
}

} // namespace

// canMoveAhead(): 1 when one more pixel in the direction of travel stays in the room, clear
// of enemy barriers, on ground the enemy can follow; else 0.
RValue* vtl_Script_canMoveAhead(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script sc(__func__, result, argc, argv);
    const double s = Direction(self);
    const double px = x(self).Real(), py = y(self).Real();
    const double left = bbox_left(self).Real(), right = bbox_right(self).Real();
    const double bottom = bbox_bottom(self).Real();
    if (s < 0 && left + s < -kTolerance) return sc.Return(0);
    if (s > 0 && right + s - (room_width(self).Real() - 1) > kTolerance) return sc.Return(0);
    if (s > 0 && Covers(self, other, right + s, bottom, oNPCWall)) return sc.Return(0);
    if (s < 0 && Covers(self, other, left + s, bottom, oNPCWall)) return sc.Return(0);
    if (!Meets(self, other, px + s, py - 1, oSolid) && Meets(self, other, px + s, py, oSolid))
        return sc.Return(1);
    if (!Meets(self, other, px, py, oSolid) && Meets(self, other, px, py + 1, oSolid)) {
        if (s != 0 && !GroundFollowable(self, other, s)) return sc.Return(0);
        return sc.Return(1);
    }
    return sc.Return(PlatformAhead(self, other) ? 1 : 0);
}

// isBlockedAhead(): 1 when a wall stands directly ahead (a slope, free one pixel up, does
// not block); else 0.
RValue* vtl_Script_isBlockedAhead(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script sc(__func__, result, argc, argv);
    const double s = Direction(self);
    const double px = x(self).Real(), py = y(self).Real();
    return sc.Return(Meets(self, other, px + s, py - 1, oSolid) && Meets(self, other, px + s, py + 1, oSolid)
                         ? 1
                         : 0);
}
