// The player's jump input for one step: the jump off a ladder, the swim stroke, the ground
// jump (with a few steps of grace after leaving a ledge) or the drop through a one-way
// platform, the double jump with its burst of leaves, and a shorter rise when the input is
// let go early. Only velocities, flags and the drop's one pixel are set here.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), y_vel("y_vel"), item("item"), land("land"), roll("roll"),
    roll_control("roll_control"), useladder("useladder"), usingladder("usingladder"),
    underwater("underwater"), grounded("grounded"), jump_buffer("jump_buffer"), jump("jump"),
    djump("djump"), swim("swim"), speed_jump("speed_jump"), speed_djump("speed_djump"),
    speed_water_jump("speed_water_jump"), platform_ignore("platform_ignore"), trans_to("trans_to");

// Steps during which one-way platforms let the dropping player through.
constexpr double kDropThrough = 10;
// Leaves of the double jump: 5 plus a draw below 4 of them, scattered up to 32 pixels either
// side and 24 below to 16 above the player's origin.
constexpr double kLeavesMin = 5, kLeavesExtra = 4;
constexpr double kLeafBelow = 24, kLeafAbove = 16, kLeafSide = 32;
// The part of the rising speed kept when the input is let go early.
constexpr double kShorten = 0.5;

// Flags written "at least 1" count by their integer part.
bool AtLeastOne(const Value& v) {
    return v.Int() >= 1;
}

void JumpLeaves(CInstance* self, CInstance* other) {
    const Value count = random(kLeavesExtra);
    const int32_t n = (count + kLeavesMin).Int();
    for (int32_t i = 0; i < n; ++i) {
        // Drawn in this order: below, above, then the two sideways draws.
        const Value below = random(kLeafBelow);
        const Value above = random(kLeafAbove);
        const Value right = random(kLeafSide);
        const Value left = random(kLeafSide);
        instance_create(self, other, x(self) + right - left, y(self) + below - above, jump_leaf);
    }
}

} // namespace

// playerJump(): self is the player; nothing is returned. A jump is possible only without an
// item use or a hard landing, and during a roll only from roll_control down.
RValue* vtl_Script_playerJump(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!(item(self) == 0 && land(self) == 0 && roll(self) <= roll_control(self).Get()))
        return s.Return();
    if (Call(vtl_Script_checkJumpPressed, self, other)) {
        roll(self) = 0;
        if (AtLeastOne(useladder(self)) || AtLeastOne(usingladder(self))) {
            // Off a ladder: no sound, and the double jump stays available.
            useladder(self) = 0;
            usingladder(self) = 0;
            jump(self) = 1;
            djump(self) = 0;
            y_vel(self) = -speed_djump(self).Get();
        } else if (underwater(self)) {
            y_vel(self) = -speed_water_jump(self).Get();
            swim(self) = 1;
        } else if (AtLeastOne(grounded(self)) || jump_buffer(self) > 0) {
            if (Call(vtl_Script_checkDown, self, other) &&
                !place_meeting(self, other, x(self), y(self) + 1, oSolid) && !trans_to(global)) {
                platform_ignore(self) = kDropThrough;
                y(self) += 1;
            } else {
                Call(vtl_Script_playSound, self, other, sndJump);
                jump(self) = 1;
                jump_buffer(self) = 0;
                y_vel(self) = -speed_jump(self).Get();
            }
        } else if (djump(self) == 0) {
            Call(vtl_Script_playSound, self, other, sndJump);
            djump(self) = 1;
            jump(self) = 1;
            y_vel(self) = -speed_djump(self).Get();
            JumpLeaves(self, other);
        }
        return s.Return();
    }
    if (Call(vtl_Script_checkJumpReleased, self, other)) {
        if (!grounded(self) && y_vel(self) < 0 && jump(self) == 1) {
            y_vel(self) *= kShorten;
            jump(self) = 0;
        } else if (AtLeastOne(underwater(self)) && AtLeastOne(swim(self)) && y_vel(self) < 0) {
            y_vel(self) *= kShorten;
            swim(self) = 0;
        }
    }
    return s.Return();
}
