// The rising walls: solid pieces that, once started, rise one pixel every ten steps with a
// grinding sound until they stand sixteen pixels higher, lifting the player who stands on
// them. The arrow wall is switched on through `active`; the leaf wall starts on its progress
// flag, but not while the credits roll (whose room holds a copy of it).
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), active("active"), step("step"), step2("step2"), move_x("move_x"),
    move_y("move_y"), otherr("otherr"), grounded("grounded"), sprite_index("sprite_index");

constexpr double kRiseUntil = 170; // counted steps 2 to 169 rise (pixels on 11, 21 ... 161)

// The members' start conditions. Fields: whether `active` starts the wall, else the progress
// flag that starts it while no credits roll.
struct Wall {
    bool switched;
    int32_t flag;
};
constexpr Wall kWalls[] = {
    {true, -1},   // oCatacombsArrowWall: the arrow plate switches it on
    {false, 101}, // oCityLeafWall: the windmill puzzle's flag
};
enum Member { kCatacombsArrowWall, kCityLeafWall };

bool Started(CInstance* self, CInstance* other, Member member) {
    const Wall& w = kWalls[member];
    if (w.switched) return active(self) == 1;
    return event[w.flag] == 1 && !static_cast<bool>(instance_exists(self, other, oStaffRoll));
}

void WallCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    active(self) = 0;
    step(self) = 0;
    step2(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
}

// This step's move, and with it the player standing on top unless that would put the player
// into a solid; then the wall still moves, into the player's feet. A standing player is kept
// grounded on every step, moving or not.
void Carry(CInstance* self, CInstance* other) {
    const bool onTop = static_cast<bool>(place_meeting(self, other, x(self), y(self) - 1, oPlayer));
    const bool inside = static_cast<bool>(place_meeting(self, other, x(self), y(self), oPlayer));
    x(self) += move_x(self);
    y(self) += move_y(self);
    if (!onTop || inside) return;
    otherr(self) = 0;
    for (With w(self, other, oPlayer); w.Next();)
        if (static_cast<bool>(place_meeting(self, other, x(self) + move_x(other),
                                            y(self) + move_y(other), oSolid)))
            otherr(other) = 1;
    if (otherr(self) == 0) {
        grounded(oPlayer) = 1;
        x(oPlayer) = x(oPlayer) + move_x(self);
        y(oPlayer) = y(oPlayer) + move_y(self);
    }
}

void WallStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    if (Started(self, other, member)) {
        step(self) += 1;
        step2(self) += 1;
    }
    const bool rising = step(self) > 1 && step(self) < kRiseUntil;
    if (mod(step2(self), 10) == 1 && rising)
        Call(vtl_Script_playSound, self, other, sndArabellaWall);
    if (rising) {
        const Value m = mod(step(self), 10);
        if (m == 1) move_y(self) = -1;
        if (m == 2) move_y(self) = 0;
    }
    Carry(self, other);
}

void WallDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_sprite(self, other, sprite_index(self), -1, x(self), y(self));
}

} // namespace

void vtl_Object_oCatacombsArrowWall_Create_0(CInstance* self, CInstance* other) {
    WallCreate(__func__, self, other);
}
void vtl_Object_oCatacombsArrowWall_Step_0(CInstance* self, CInstance* other) {
    WallStep(__func__, self, other, kCatacombsArrowWall);
}
void vtl_Object_oCatacombsArrowWall_Draw_0(CInstance* self, CInstance* other) {
    WallDraw(__func__, self, other);
}

void vtl_Object_oCityLeafWall_Create_0(CInstance* self, CInstance* other) {
    WallCreate(__func__, self, other);
}
void vtl_Object_oCityLeafWall_Step_0(CInstance* self, CInstance* other) {
    WallStep(__func__, self, other, kCityLeafWall);
}
void vtl_Object_oCityLeafWall_Draw_0(CInstance* self, CInstance* other) {
    WallDraw(__func__, self, other);
}
