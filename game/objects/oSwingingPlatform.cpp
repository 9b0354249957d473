// A block that swings like a pendulum around the point where it was made, 20 pixels out on a
// rigid arm, with no damping: started at rest at 1 radian it swings between +1 and -1 radian
// for as long as it lives. It is a solid block to the game's movement. A player standing on
// top is marked grounded and moved by the carry offsets `move_x`, `move_y` (unless that would
// push it into a solid); nothing here changes those offsets, so the swing itself carries no
// one. It draws its sprite turned with the swing and its mask over it in blue; the mask
// itself never turns.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    image_alpha("image_alpha"), grounded("grounded");
const Var point_x("point_x"), point_y("point_y"), radius("radius"), angle("angle"),
    angle_speed("angle_speed"), move_x("move_x"), move_y("move_y"), collide("collide");

// A quarter turn, to 14 significant digits: the arm hangs straight down at angle 0.
constexpr double kQuarterTurn = 1.5707963267949;
constexpr double kPi = 3.14159265358979;
constexpr double kStartAngle = 1, kArm = 20;
// How strongly the swing is pulled back toward hanging straight down.
constexpr double kPull = 0.05;

} // namespace

void vtl_Object_oSwingingPlatform_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    move_x(self) = 0;
    move_y(self) = 0;
    angle_speed(self) = 0;
    angle(self) = kStartAngle;
    radius(self) = kArm;
    point_x(self) = x(self);
    point_y(self) = y(self);
    mask_index(self) = sprite_index(self);
}

void vtl_Object_oSwingingPlatform_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    x(self) = point_x(self) + radius(self) * cos(angle(self) + kQuarterTurn);
    y(self) = point_y(self) + radius(self) * sin(angle(self) + kQuarterTurn);
    angle(self) += angle_speed(self);
    angle_speed(self) -= sin(angle(self)) / radius(self) * kPull;

    const bool standing =
        static_cast<bool>(place_meeting(self, other, x(self), y(self) - 1, oPlayer)) &&
        !place_meeting(self, other, x(self), y(self), oPlayer);
    x(self) += move_x(self);
    y(self) += move_y(self);
    if (!standing) return;
    collide(self) = 0;
    const Value dx = move_x(self), dy = move_y(self);
    for (With w(self, other, oPlayer); w.Next();)
        if (place_meeting(self, other, x(self) + dx, y(self) + dy, oSolid)) collide(other) = 1;
    if (collide(self) == 0) {
        grounded(oPlayer) = 1;
        x(oPlayer) = x(oPlayer) + dx;
        y(oPlayer) = y(oPlayer) + dy;
    }
}

void vtl_Object_oSwingingPlatform_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value turn = angle(self) / kPi * 0.5 * -360;
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), turn, image_blend(self), image_alpha(self));
    draw_sprite_ext(self, other, mask_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), turn, make_colour_rgb(0, 0, 255), image_alpha(self));
}
