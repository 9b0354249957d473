// The pad on the lower of the two elevator blocks in the paint room. The room's blocks and its
// skeleton sniper are made here, the blocks standing still; a touch sets flag 168, and 60
// counted steps later dust rises from the lower block, which starts travelling up while the
// upper one starts down, both swinging back and forth from then on. With the flag set on an
// earlier visit the blocks start 60 steps into every later one, untouched.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), b("b"), step("step"), flag("flag"), image_alpha("image_alpha"),
    sprite_index("sprite_index"), properties("properties"), freq("freq"), mtime("mtime"),
    mpause("mpause");

constexpr int32_t kActivated = 168;
constexpr double kStartDelay = 60; // counted steps from activation to the start
constexpr double kLowerX = 112, kLowerY = 400, kUpperX = 208, kUpperY = 80;
constexpr double kSniperX = 224, kSniperY = 80;
constexpr int kDust = 6;
constexpr double kBlockWidth = 32, kBlockHeight = 16; // where the dust may appear on the block

// One still block at (bx, by), ready to swing 292 steps each way with 180 steps of rest.
Value Block(CInstance* self, CInstance* other, double bx, double by) {
    const Value block = instance_create(self, other, bx, by, oHMovingPlat);
    for (With w(self, other, block); w.Next();) {
        sprite_index(self) = sPinaMovingBlock;
        properties(self) = "none";
        freq(self) = 2;
        mtime(self) = 292;
        mpause(self) = 180;
    }
    return block;
}

} // namespace

void vtl_Object_oPinaElevatorActivator_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    image_alpha(self) = 0;
    flag(self) = 0;
    a(self) = Block(self, other, kLowerX, kLowerY);
    b(self) = Block(self, other, kUpperX, kUpperY);
    instance_create(self, other, kSniperX, kSniperY, oSkeletonEnemySniper);
}

void vtl_Object_oPinaElevatorActivator_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kActivated] != 1) return;
    step(self) += 1;
    if (flag(self) != 0 || step(self) != kStartDelay) return;
    for (With w(self, other, a(self)); w.Next();) {
        for (int n = 0; n < kDust; ++n) {
            const Value down = random(kBlockHeight);
            const Value across = random(kBlockWidth);
            instance_create(self, other, x(self) + across, y(self) + down, oDustFX);
        }
    }
    properties(a(self)) = "up";
    step(a(self)) = 0;
    properties(b(self)) = "down";
    step(b(self)) = 0;
    flag(self) = 1;
}

void vtl_Object_oPinaElevatorActivator_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    show_debug_message(self, other, "activated");
    event[kActivated] = 1;
}
