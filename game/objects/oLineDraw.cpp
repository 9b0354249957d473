// An aiming line: it starts at the player's position when the line is made and ends at a point
// the direction keys steer (each key moves the end point 2 pixels a step away from its own
// direction). The marks are drawn every 24 pixels on the far side of the start point, so the
// visible line turns toward the key held, while the end point itself is what locks on to an
// enemy: the mark of the lock (frame 1) is drawn on the first enemy.
//
// It has no sprite of its own: whoever makes it gives it one with two frames. Made with no
// player (no start point) or left without a sprite, it does nothing.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), facing("facing"), sprite_index("sprite_index"),
    image_angle("image_angle");
const Var x1("x1"), y1("y1"), x2("x2"), y2("y2"), line_distance("line_distance"),
    locked_on("locked_on"), target("target"), i("i");

constexpr double kWhite = 16777215;
constexpr double kStartLength = 32;
constexpr double kSteer = 2;
constexpr double kMarkSpacing = 24;

bool HasStart(CInstance* self) {
    return x1(self).Get().IsReal();
}

Value Length(CInstance* self) {
    return point_distance(x1(self), y1(self), x2(self), y2(self));
}

} // namespace

void vtl_Object_oLineDraw_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    locked_on(self) = 0;
    target(self) = 0;
    if (!instance_exists(self, other, oPlayer)) return;
    x1(self) = x(oPlayer);
    y1(self) = y(oPlayer);
    x2(self) = x1(self) - kStartLength * facing(oPlayer);
    y2(self) = y1(self);
    line_distance(self) = Length(self);
}

void vtl_Object_oLineDraw_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!HasStart(self)) return;
    if (Call(vtl_Script_checkUp, self, other)) y2(self) += kSteer;
    if (Call(vtl_Script_checkDown, self, other)) y2(self) -= kSteer;
    if (Call(vtl_Script_checkRight, self, other)) x2(self) -= kSteer;
    if (Call(vtl_Script_checkLeft, self, other)) x2(self) += kSteer;
    line_distance(self) = Length(self);
    image_angle(self) = point_direction(x1(self), y1(self), x2(self), y2(self));
    if (place_meeting(self, other, x2(self), y2(self), oEnemy)) {
        locked_on(self) = 1;
        target(self) = oEnemy;
    } else {
        locked_on(self) = 0;
        target(self) = 0;
    }
}

void vtl_Object_oLineDraw_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!HasStart(self) || sprite_index(self) < 0) return;
    const Value marks = line_distance(self) / kMarkSpacing;
    for (i(self) = 0; i(self) < marks; i(self) += 1) {
        const Value along = i(self);
        draw_sprite_ext(
            self, other, sprite_index(self), 0, x1(self) + (x1(self) - x2(self)) / marks * along,
            y1(self) + (y1(self) - y2(self)) / marks * along, 1, 1, image_angle(self), kWhite, 1);
    }
    // The lock's mark sits on the first enemy (none: it went between the step and the draw).
    if (locked_on(self) == 1 && instance_exists(self, other, target(self)))
        draw_sprite_ext(self, other, sprite_index(self), 1, x(target(self)), y(target(self)), 1, 1,
                        0, kWhite, 1);
}
