// The camera-focus zones: invisible rectangles placed in a room that, while the player stands
// in them, ask the controller to ease the view toward a fixed corner instead of following the
// player. They rewrite the request every step the player is inside; once the player is out,
// most of them hand the camera back, one leaves the request standing.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y");
const Var cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y");

constexpr double kNoone = -4;

// One zone. Fields: the rectangle around the zone's own (x, y) (left, top, right, bottom
// offsets), the focus corner's offset from (x, y), and whether the camera is handed back to
// the player while the player is outside.
struct Zone {
    double left, top, right, bottom;
    double focus_dx, focus_dy;
    bool releases;
};

// One row per zone object, in the order of the entries below.
enum Kind { kOrbPuzzle, kCastle1, kCastle2 };
constexpr Zone kZones[] = {
    {0, -64, 144, 64, -48, 0, true},    // oOrbPuzzleCamFocus
    {-96, -96, 48, 16, -256, 0, false}, // oCastleCamFocusFx1: the focus outlives the visit
    {-32, -176, 288, 64, -24, 0, true}, // oCastleCamFocusFx2
};

void ZoneStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (!instance_exists(self, other, oPlayer)) return;
    const Zone& zone = kZones[kind];
    if (collision_rectangle(self, other, x(self) + zone.left, y(self) + zone.top,
                            x(self) + zone.right, y(self) + zone.bottom, oPlayer, 1, 1) != kNoone) {
        cam_focus(global) = 1;
        focus_x(global) = x(self) + zone.focus_dx;
        focus_y(global) = y(self) + zone.focus_dy;
    } else if (zone.releases) {
        cam_focus(global) = 0;
    }
}

} // namespace

void vtl_Object_oOrbPuzzleCamFocus_Step_0(CInstance* self, CInstance* other) {
    ZoneStep(__func__, self, other, kOrbPuzzle);
}
void vtl_Object_oCastleCamFocusFx1_Step_0(CInstance* self, CInstance* other) {
    ZoneStep(__func__, self, other, kCastle1);
}
void vtl_Object_oCastleCamFocusFx2_Step_0(CInstance* self, CInstance* other) {
    ZoneStep(__func__, self, other, kCastle2);
}
