// The platform elevators: a floor that shuttles between two heights of a shaft, ridden by
// standing on the call plate in its middle. The press starts the trip one step later; while
// the floor travels two tall invisible walls close the shaft beside it, and on arrival they
// vanish, the screen shakes, and once the rider has stepped off a fresh plate is put down.
// The three members differ only in their table row; the forest one has a turning gear.
#include "elevators.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), dir("dir"), move_x("move_x"), move_y("move_y"), step("step"),
    flag("flag"), miny("miny"), maxy("maxy"), oli1("oli1"), oli2("oli2"), alarm("alarm"), a("a"),
    parent("parent"), papa("papa"), grounded("grounded"), image_yscale("image_yscale"),
    image_angle("image_angle"), sprite_index("sprite_index");

constexpr double kPlacement = 5; // steps from creation to the move to the player's side
constexpr double kShake = 5;
constexpr double kPlateAbove = 17;                 // a renewed plate's y above the floor's
constexpr double kPlateUp = -16, kPlateDown = -14; // a riding plate's y from the floor's
constexpr double kWall = 16;                       // a shaft wall's width
constexpr double kGearX = 44, kGearY = 16;         // the gear from the forest floor
constexpr double kGearTurn = 2;                    // degrees a step while travelling
constexpr double kWhite = 16777215;

// The members. Fields: the elevator and its plate object; the upper and lower stops; the
// progress flag of its last stop; the floor's width (the walls stand at x - 16 and at
// x + width); the plate's renewal x from the floor's; the walls' y from the floor's when
// made and while travelling, and their stretch; whether a gear turns with it.
struct PlatformElevator {
    int32_t elevator, plate;
    double miny, maxy;
    int32_t lastStop;
    double width, plateX, wallsMade, wallsTravel, stretch;
    bool gear;
};
enum Member { kCastle, kGarden, kForest };
constexpr PlatformElevator kElevators[] = {
    {oCastleElevator, oCastleElevatorPlate, 144, 992, 108, 64, 24, -32, 32, -200, false},
    {oGardenElevator, oGardenElevatorPlate, 112, 1024, 133, 64, 24, -32, 32, -200, false},
    {ElevatorTest, ElevatorTestPlate, 160, 384, 12, 48, 16, -16, 0, -105, true},
};

void ElevatorCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const PlatformElevator& m = kElevators[member];
    event_inherited(self, other);
    if (m.gear) instance_create(self, other, x(self) + kGearX, y(self) + kGearY, oElevatorGear);
    dir(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
    step(self) = 0;
    flag(self) = 0;
    alarm(self)[0] = kPlacement;
    miny(self) = m.miny;
    maxy(self) = m.maxy;
}

void ElevatorAlarm(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    elevator::MoveToPlayersSide(self, other);
}

// A shaft wall of the trip beside the floor, stretched far up from below the floor.
void PlaceWall(CInstance* self, const Value& wall, double dx, const PlatformElevator& m) {
    image_yscale(wall) = m.stretch;
    x(wall) = x(self) + dx;
    y(wall) = y(self) + m.wallsTravel;
}

void ElevatorStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const PlatformElevator& m = kElevators[member];
    if (elevator::Travel(self, other, m.lastStop)) {
        elevator::Arrive(self, other, m.lastStop);
        DestroyAll(self, other, oli1(self));
        DestroyAll(self, other, oli2(self));
    }
    if (dir(self) == -1 || dir(self) == 1) {
        PlaceWall(self, oli1(self), -kWall, m);
        PlaceWall(self, oli2(self), m.width, m);
    }
    elevator::RenewPlate(self, other, m.plate, m.plateX, -kPlateAbove);
}

void ElevatorDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_self(self, other);
}

void PlateCreate(const char* entry, CInstance* self) {
    Event e(entry);
    flag(self) = 0;
}

// The press leaves a glow that follows the elevator; the trip starts a step later.
void PlateStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const PlatformElevator& m = kElevators[member];
    if (elevator::Press(self, other, m.plate)) {
        a(self) = instance_create(self, other, x(self), y(self), oFxMagicElevator);
        parent(a(self)) = m.elevator;
        alarm(self)[0] = 1;
        flag(self) = 1;
    }
    elevator::Ride(self, m.elevator, kPlateUp, kPlateDown);
}

// The walls are made whatever the elevator's place; its step in this same frame puts them
// beside the floor.
void PlateAlarm(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const PlatformElevator& m = kElevators[member];
    for (With w(self, other, m.elevator); w.Next();) {
        elevator::StartTrip(self);
        oli1(self) = instance_create(self, other, x(self) - kWall, y(self) + m.wallsMade, oSolid);
        oli2(self) = instance_create(self, other, x(self) + m.width, y(self) + m.wallsMade, oSolid);
    }
}

} // namespace

namespace elevator {

void MoveToPlayersSide(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    if (y(oPlayer) > miny(self)) {
        y(self) = maxy(self);
    } else if (y(oPlayer) < maxy(self)) {
        y(self) = miny(self);
    }
}

bool Travel(CInstance* self, CInstance* other, int32_t lastStop) {
    if (dir(self) == 1) {
        move_x(self) = 0;
        move_y(self) = 1;
    } else if (dir(self) == -1) {
        move_x(self) = 0;
        move_y(self) = -1;
    }
    Call(vtl_Script_stepMovingSolid, self, other);
    if (flag(self) == 1) step(self) += 1;
    if (y(self) != event[lastStop] && mod(step(self), 15) == 1)
        Call(vtl_Script_playSound, self, other, sndElevator);
    if (flag(self) != 1) return false;
    const Value top = ceil(y(self));
    return (dir(self) == 1 && top == maxy(self)) || (dir(self) == -1 && top == miny(self));
}

void Arrive(CInstance* self, CInstance* other, int32_t lastStop) {
    const Value stop = dir(self) == 1 ? maxy(self) : miny(self);
    dir(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
    Call(vtl_Script_shakeScreen, self, other, kShake);
    event[lastStop] = stop;
}

void RenewPlate(CInstance* self, CInstance* other, int32_t plate, double dx, double dy) {
    if (place_meeting(self, other, x(self), y(self) - 1, oPlayer)) return;
    if (y(self) != maxy(self) && y(self) != miny(self)) return;
    DestroyAll(self, other, plate);
    instance_create(self, other, x(self) + dx, y(self) + dy, plate);
}

bool Press(CInstance* self, CInstance* other, int32_t plate) {
    if (instance_number(self, other, plate) >= 2) instance_destroy(self, other);
    if (!instance_exists(self, other, oPlayer) || grounded(oPlayer) != 1) return false;
    if (!place_meeting(self, other, x(self), y(self) - 1, oPlayer) || flag(self) != 0) return false;
    y(self) += 1;
    Call(vtl_Script_playSound, self, other, sndPressurePlate);
    return true;
}

void Ride(CInstance* self, int32_t elevator, double up, double down) {
    const Value travel = dir(elevator);
    if (travel == -1) {
        x(self) = x(elevator) + 16;
        y(self) = y(elevator) + up;
    } else if (travel == 1) {
        x(self) = x(elevator) + 16;
        y(self) = y(elevator) + down;
    }
}

void StartTrip(CInstance* self) {
    if (y(self) == maxy(self)) {
        step(self) = 0;
        flag(self) = 1;
        dir(self) = -1;
    }
    if (y(self) == miny(self)) {
        step(self) = 0;
        flag(self) = 1;
        dir(self) = 1;
    }
}

} // namespace elevator

void vtl_Object_oCastleElevator_Create_0(CInstance* self, CInstance* other) {
    ElevatorCreate(__func__, self, other, kCastle);
}
void vtl_Object_oCastleElevator_Alarm_0(CInstance* self, CInstance* other) {
    ElevatorAlarm(__func__, self, other);
}
void vtl_Object_oCastleElevator_Step_0(CInstance* self, CInstance* other) {
    ElevatorStep(__func__, self, other, kCastle);
}
void vtl_Object_oCastleElevator_Draw_0(CInstance* self, CInstance* other) {
    ElevatorDraw(__func__, self, other);
}

void vtl_Object_oGardenElevator_Create_0(CInstance* self, CInstance* other) {
    ElevatorCreate(__func__, self, other, kGarden);
}
void vtl_Object_oGardenElevator_Alarm_0(CInstance* self, CInstance* other) {
    ElevatorAlarm(__func__, self, other);
}
void vtl_Object_oGardenElevator_Step_0(CInstance* self, CInstance* other) {
    ElevatorStep(__func__, self, other, kGarden);
}
void vtl_Object_oGardenElevator_Draw_0(CInstance* self, CInstance* other) {
    ElevatorDraw(__func__, self, other);
}

// The forest elevator has no Draw: the runner draws its sprite.
void vtl_Object_ElevatorTest_Create_0(CInstance* self, CInstance* other) {
    ElevatorCreate(__func__, self, other, kForest);
}
void vtl_Object_ElevatorTest_Alarm_0(CInstance* self, CInstance* other) {
    ElevatorAlarm(__func__, self, other);
}
void vtl_Object_ElevatorTest_Step_0(CInstance* self, CInstance* other) {
    ElevatorStep(__func__, self, other, kForest);
}

void vtl_Object_oCastleElevatorPlate_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oCastleElevatorPlate_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kCastle);
}
void vtl_Object_oCastleElevatorPlate_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other, kCastle);
}

void vtl_Object_oGardenElevatorPlate_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oGardenElevatorPlate_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kGarden);
}
void vtl_Object_oGardenElevatorPlate_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other, kGarden);
}

void vtl_Object_ElevatorTestPlate_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_ElevatorTestPlate_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kForest);
}
void vtl_Object_ElevatorTestPlate_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other, kForest);
}

// The forest elevator's gear follows its floor up and down and turns while it travels:
// counter-clockwise going down, clockwise going up.
void vtl_Object_oElevatorGear_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    papa(self) = ElevatorTest;
}
void vtl_Object_oElevatorGear_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    const Value travel = dir(papa(self));
    if (travel == 1) {
        image_angle(self) += kGearTurn;
    } else if (travel == -1) {
        image_angle(self) -= kGearTurn;
    }
    y(self) = y(papa(self)) + kGearY;
}
void vtl_Object_oElevatorGear_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), 1, 1, image_angle(self),
                    kWhite, 1);
    texture_set_interpolation(self, other, 0);
}
