// The floor switches the player presses by standing on them. All eight share their Create and
// Step; they differ in the action their alarm runs five steps after the press: a shower of
// coins, a progress flag that opens a door elsewhere, or an arrow trap switched on. A plate
// is pressed once per visit: nothing releases it, and it never reads its flag.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), flag("flag"), visible("visible"), alarm("alarm"), grounded("grounded"),
    active("active");

constexpr double kActionDelay = 5; // steps from the press to the action
constexpr int kCoins = 100;
constexpr double kCoinSpread = 16;
constexpr double kCoinHeight = 64; // the cloud's centre above the pressed plate

// The actions. Fields: what the plate does, the progress flag it sets (-1 none), and the
// objects whose every instance it switches on, in this order (-1 none).
enum Action { kShower, kSetFlag, kSwitchOn };
struct Plate {
    Action action;
    int32_t flag;
    int32_t switched[2];
};
constexpr Plate kPlates[] = {
    {kShower, -1, {-1, -1}},                                // PressurePlate1
    {kSetFlag, 18, {-1, -1}},                               // PressurePlate2
    {kSetFlag, 163, {-1, -1}},                              // oPlatePinaShorcut1
    {kSetFlag, 164, {-1, -1}},                              // oPlatePinaShorcut2
    {kSwitchOn, -1, {oArrowMachine1, oCatacombsArrowWall}}, // oArrowPlate1
    {kSwitchOn, -1, {oArrowMachine2, -1}},                  // oArrowPlate2
    {kSwitchOn, -1, {oArrowMachine3, -1}},                  // oArrowPlate3
    {kSwitchOn, -1, {oArrowMachine4, -1}},                  // oArrowPlate4
};
enum Member {
    kPlate1,
    kPlate2,
    kPinaShortcut1,
    kPinaShortcut2,
    kArrowPlate1,
    kArrowPlate2,
    kArrowPlate3,
    kArrowPlate4
};

// An unpressed plate stands one pixel above its placed position.
void PlateCreate(const char* entry, CInstance* self) {
    Event e(entry);
    y(self) -= 1;
    flag(self) = 0;
}

// Only a grounded player presses: the plate's strip, one pixel up, must meet the player.
// The plate is still drawn, one pixel lower, in the step of the press.
void PlateStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    visible(self) = flag(self) == 1 ? 0 : 1;
    if (!static_cast<bool>(instance_exists(self, other, oPlayer))) return;
    if (grounded(oPlayer) != 1) return;
    if (!static_cast<bool>(place_meeting(self, other, x(self), y(self) - 1, oPlayer))) return;
    if (flag(self) != 0) return;
    y(self) += 1;
    Call(vtl_Script_playSound, self, other, sndPressurePlate);
    alarm(self)[0] = kActionDelay;
    flag(self) = 1;
}

// A cloud of coins centred above the plate, each coordinate spread by the difference of two
// draws (y's two before x's).
void Shower(CInstance* self, CInstance* other) {
    for (int n = 0; n < kCoins; ++n) {
        const Value y1 = random(kCoinSpread);
        const Value y2 = random(kCoinSpread);
        const Value x1 = random(kCoinSpread);
        const Value x2 = random(kCoinSpread);
        instance_create(self, other, x(self) + x1 - x2, y(self) - kCoinHeight + y1 - y2, oMoney);
    }
}

void PlateAlarm(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Plate& p = kPlates[member];
    switch (p.action) {
    case kShower:
        Shower(self, other);
        break;
    case kSetFlag:
        event[p.flag] = 1;
        break;
    case kSwitchOn:
        // Every instance of each object, none being no error.
        for (const int32_t object : p.switched)
            if (object >= 0)
                for (With w(self, other, object); w.Next();)
                    active(self) = 1;
        break;
    }
}

} // namespace

void vtl_Object_PressurePlate1_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_PressurePlate1_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_PressurePlate1_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kPlate1);
}

void vtl_Object_PressurePlate2_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_PressurePlate2_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_PressurePlate2_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kPlate2);
}

void vtl_Object_oPlatePinaShorcut1_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oPlatePinaShorcut1_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_oPlatePinaShorcut1_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kPinaShortcut1);
}

void vtl_Object_oPlatePinaShorcut2_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oPlatePinaShorcut2_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_oPlatePinaShorcut2_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kPinaShortcut2);
}

void vtl_Object_oArrowPlate1_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oArrowPlate1_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_oArrowPlate1_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kArrowPlate1);
}

void vtl_Object_oArrowPlate2_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oArrowPlate2_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_oArrowPlate2_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kArrowPlate2);
}

void vtl_Object_oArrowPlate3_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oArrowPlate3_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_oArrowPlate3_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kArrowPlate3);
}

void vtl_Object_oArrowPlate4_Create_0(CInstance* self, CInstance*) {
    PlateCreate(__func__, self);
}
void vtl_Object_oArrowPlate4_Step_0(CInstance* self, CInstance* other) {
    PlateStep(__func__, self, other);
}
void vtl_Object_oArrowPlate4_Alarm_0(CInstance* self, CInstance* other) {
    PlateAlarm(__func__, self, other, kArrowPlate4);
}
