// The collapsing blocks: solid squares that another object switches on through `active`. A
// switched-on block smokes along its top edge for 120 steps (the garden's block also rumbles),
// then tilts a few degrees, stops blocking and sinks slowly through the floor until it is
// removed at step 1000.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), active("active"), step("step"), y_vel("y_vel"), mask_index("mask_index"),
    image_angle("image_angle");

constexpr double kHalf = 16;                    // the block's half size: its origin is its centre
constexpr double kSmokeSpan = 24;               // where along the top edge a puff rises
constexpr double kRumbleEvery = 5;              // steps between rumbles
constexpr double kRumbleUntil = 300;            // no rumble from this step on
constexpr double kSmokeEvery = 10;              // steps between puffs
constexpr double kCollapse = 120;               // the step of the tilt and the fall
constexpr double kTiltMin = 5, kTiltSpread = 5; // degrees
constexpr double kSinkSpeed = 0.325;            // pixels per step
constexpr double kGone = 1000;

// The members. Fields: whether the room places the block by its top-left corner (so Create
// moves it to its centre), and the rumble it plays while shaking (-1 none).
struct Block {
    bool placedByCorner;
    int32_t rumble;
};
constexpr Block kBlocks[] = {
    {true, sndChurchSpikeBlock}, // oLube2Wall
    {false, -1},                 // oGardenBridge
};
enum Member { kLube2Wall, kGardenBridge };

void BlockCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    event_inherited(self, other);
    if (kBlocks[member].placedByCorner) {
        x(self) += kHalf;
        y(self) += kHalf;
    }
    Call(vtl_Script_initPhysics, self, other);
    active(self) = 0;
    step(self) = 0;
}

// At the collapse the tilt is counter-clockwise one time in three, else clockwise.
void Collapse(CInstance* self, CInstance* other) {
    if (irandom(2) == 1) {
        const Value tilt = random(kTiltSpread);
        image_angle(self) = image_angle(self) + kTiltMin + tilt;
    } else {
        const Value tilt = random(kTiltSpread);
        image_angle(self) = image_angle(self) - kTiltMin - tilt;
    }
    Call(vtl_Script_playSound, self, other, sndArabellaWall);
    y_vel(self) = kSinkSpeed;
    mask_index(self) = sNothing;
}

// The block moves only by its own sinking speed: the stepping script applies no gravity and,
// with the empty mask, nothing stops it.
void BlockStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Block& b = kBlocks[member];
    if (active(self) == 1) step(self) += 1;
    if (b.rumble >= 0 && mod(step(self), kRumbleEvery) == 1 && active(self) == 1 &&
        step(self) < kRumbleUntil)
        Call(vtl_Script_playSound, self, other, b.rumble);
    if (mod(step(self), kSmokeEvery) == 1 && active(self) == 1) {
        const Value along = random(kSmokeSpan);
        instance_create(self, other, x(self) - kHalf + along, y(self) - kHalf, oSmokeCloud);
    }
    if (step(self) == kCollapse) Collapse(self, other);
    if (step(self) == kGone) instance_destroy(self, other);
    Call(vtl_Script_stepPhysics, self, other);
}

} // namespace

void vtl_Object_oLube2Wall_Create_0(CInstance* self, CInstance* other) {
    BlockCreate(__func__, self, other, kLube2Wall);
}
void vtl_Object_oLube2Wall_Step_0(CInstance* self, CInstance* other) {
    BlockStep(__func__, self, other, kLube2Wall);
}

void vtl_Object_oGardenBridge_Create_0(CInstance* self, CInstance* other) {
    BlockCreate(__func__, self, other, kGardenBridge);
}
void vtl_Object_oGardenBridge_Step_0(CInstance* self, CInstance* other) {
    BlockStep(__func__, self, other, kGardenBridge);
}
