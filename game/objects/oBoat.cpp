// A boat: a floor on the water that dips under a player landing on it and springs back to
// its rest height, carrying the player along. It moves in whole pixels, so it settles within
// a pixel or two of its rest height, and left alone it does not move at all.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mask_index("mask_index"), sprite_index("sprite_index"),
    grounded("grounded"), move_y("move_y"), original_y("original_y"), landed("landed"),
    collide("collide");

constexpr double kRaise = 4; // the rest height above the placed spot
constexpr double kDip = 2;   // the speed a landing gives it, downwards
constexpr double kSpring = 0.1;
constexpr double kDampBelow = 0.9, kDampAbove = 0.75;

// The player on the boat goes down (or up) with it, unless that would take the player into
// a solid.
void Carry(CInstance* self, CInstance* other, const Value& shift) {
    collide(self) = 0;
    for (With w(self, other, oPlayer); w.Next();)
        if (place_meeting(self, other, x(self), y(self) + shift, oSolid)) collide(other) = 1;
    if (collide(self) != 0) return;
    for (With w(self, other, oPlayer); w.Next();) {
        grounded(self) = 1;
        y(self) += shift;
    }
}

// The rising boat lifts a player it overlaps out of itself, a pixel at a time.
void LiftOut(CInstance* self, CInstance* other, const Value& shift) {
    const int32_t pixels = static_cast<int32_t>(abs(shift).Real());
    for (int32_t i = 0; i < pixels; ++i) {
        bool out = false;
        for (With w(self, other, oPlayer); w.Next();) {
            y(self) -= 1;
            if (!place_meeting(other, self, x(other), y(other), oPlayer)) {
                grounded(self) = 1;
                landed(other) = 1;
                out = true;
            }
        }
        if (out) return;
    }
}

} // namespace

void vtl_Object_oBoat_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sprite_index(self);
    y(self) -= kRaise;
    move_y(self) = 0;
    landed(self) = 0;
    original_y(self) = y(self);
}

void vtl_Object_oBoat_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    move_y(self) *= y(self) > original_y(self) ? kDampBelow : kDampAbove;
    move_y(self) += (original_y(self) - y(self)) * kSpring;
    const bool carrying = place_meeting(self, other, x(self), y(self) - 1, oPlayer) &&
                          !place_meeting(self, other, x(self), y(self), oPlayer);
    if (carrying) {
        if (!(landed(self) > 0.5)) {
            landed(self) = 1;
            move_y(self) = kDip;
        }
        const Value shift = round(move_y(self));
        y(self) += shift;
        Carry(self, other, shift);
    } else {
        const Value shift = round(move_y(self));
        y(self) += shift;
        landed(self) = 0;
        if (place_meeting(self, other, x(self), y(self), oPlayer)) LiftOut(self, other, shift);
    }
}
