// The church elevator: a hollow cabin (a roof and a floor) that carries the player between
// two heights of the church shaft, with its call plate on the cabin floor, a back wall and a
// grille that follow it. The press starts the trip five steps later, unless the player has
// left the cabin by then; during the trip one tall wall closes the cabin's right side, and
// the grille widens at the start of a trip and narrows at its end.
#include "elevators.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), dir("dir"), move_x("move_x"), move_y("move_y"), step("step"),
    flag("flag"), miny("miny"), maxy("maxy"), oli1("oli1"), alarm("alarm"), frame("frame"),
    minscale("minscale"), mask_index("mask_index"), sprite_index("sprite_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), sys_debug("sys_debug");

constexpr double kPlacement = 5;  // steps from creation to the move to the player's side
constexpr double kPressDelay = 5; // steps from the press to the trip
constexpr double kUpperStop = 80, kLowerStop = 320;
constexpr int32_t kLastStop = 62;
constexpr double kPlateX = 40, kPlateY = 79;        // a renewed plate from the cabin
constexpr double kPlateUp = 80, kPlateDown = 82;    // a riding plate's y from the cabin's
constexpr double kWallMade = 112, kWallBeside = 96; // the wall's x from the cabin's
constexpr double kWallStretch = 99;                 // the wall reaches 1,584 px down
constexpr double kNarrowest = 0.2;                  // the grille's narrowest width
constexpr double kWiden = 30, kNarrow = 40;         // steps of the grille's tweens
constexpr double kWhite = 16777215;

// The grille's width eases from `from` to `to` over `steps` steps.
void TweenGrille(CInstance* self, CInstance* other, const Value& from, const Value& to,
                 double steps) {
    Call(vtl_Script_createTween, self, other, from, to, steps, "exponential", tweenScaleX, -4, 1);
}

} // namespace

void vtl_Object_ChurchElevator_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    dir(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
    mask_index(self) = sChurchElevatorMask;
    instance_create(self, other, x(self), y(self), ChurchElevatorBars);
    instance_create(self, other, x(self), y(self), ChurchElevatorBack);
    step(self) = 0;
    flag(self) = 0;
    alarm(self)[0] = kPlacement;
    miny(self) = kUpperStop;
    maxy(self) = kLowerStop;
}

void vtl_Object_ChurchElevator_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    elevator::MoveToPlayersSide(self, other);
}

void vtl_Object_ChurchElevator_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (elevator::Travel(self, other, kLastStop)) {
        for (With w(self, other, ChurchElevatorBars); w.Next();)
            TweenGrille(self, other, 1, minscale(self), kNarrow);
        elevator::Arrive(self, other, kLastStop);
        DestroyAll(self, other, oli1(self));
    }
    if (dir(self) == -1 || dir(self) == 1) {
        image_yscale(oli1(self)) = kWallStretch;
        x(oli1(self)) = x(self) + kWallBeside;
        y(oli1(self)) = y(self);
    }
    elevator::RenewPlate(self, other, ChurchElevatorPlate, kPlateX, kPlateY);
}

// In debug mode the collision mask (roof and floor) shows over the cabin.
void vtl_Object_ChurchElevator_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite(self, other, sChurchElevator, 0, x(self), y(self));
    if (sys_debug(global) == 1) draw_sprite(self, other, mask_index(self), 0, x(self), y(self));
}

void vtl_Object_ChurchElevatorPlate_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
}

void vtl_Object_ChurchElevatorPlate_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (elevator::Press(self, other, ChurchElevatorPlate)) {
        alarm(self)[0] = kPressDelay;
        flag(self) = 1;
    }
    elevator::Ride(self, ChurchElevator, kPlateUp, kPlateDown);
}

// The wall is made to the cabin's right; the cabin's step in this same frame puts it
// against the cabin's side.
void vtl_Object_ChurchElevatorPlate_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, ChurchElevatorBars); w.Next();)
        TweenGrille(self, other, minscale(self), 1, kWiden);
    for (With w(self, other, ChurchElevator); w.Next();) {
        elevator::StartTrip(self);
        oli1(self) = instance_create(self, other, x(self) + kWallMade, y(self), oSolid);
    }
}

// The back wall has no Draw: the runner draws it behind the cabin.
void vtl_Object_ChurchElevatorBack_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    x(self) = x(ChurchElevator);
    y(self) = y(ChurchElevator);
}

void vtl_Object_ChurchElevatorBars_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    frame(self) = 0;
    minscale(self) = kNarrowest;
    image_xscale(self) = minscale(self);
}

// Between tweens the grille keeps its last width, within its narrowest and full width.
void vtl_Object_ChurchElevatorBars_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    x(self) = x(ChurchElevator);
    y(self) = y(ChurchElevator) + 1;
    if (image_xscale(self) > 1) image_xscale(self) = 1;
    if (image_xscale(self) < minscale(self)) image_xscale(self) = minscale(self);
}

// Runs only while the grille is visible, which the game never makes it.
void vtl_Object_ChurchElevatorBars_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), frame(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, 1);
    texture_set_interpolation(self, other, 0);
}
