// The spawner of the deva item's rain of blocks: invisible, it stands 48 pixels in front of
// the player, waits 30 steps, then drops four blocks from above the view every five steps,
// twenty times, all flying to the side the player faced.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), step("step"), dir("dir"), a("a"), facing("facing"), hspeed("hspeed"),
    x_vel_value("x_vel_value"), view_yview("view_yview");

constexpr double kWait = 30;  // steps before the first wave
constexpr double kLast = 100; // the step in which the spawner ends
constexpr int kWave = 4;      // blocks per wave

} // namespace

void vtl_Object_oPlayerBakBlockBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = -kWait;
    if (instance_exists(self, other, oPlayer)) dir(self) = facing(oPlayer) == 1 ? 1 : -1;
}

// A wave falls in each step whose count mod 5 is 1: steps 1, 6, ... 96 (31 to 126 of its
// life); each block starts within 128 pixels right of the spawner and up to 64 pixels above
// the view.
void vtl_Object_oPlayerBakBlockBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 5) == 1) {
        Call(vtl_Script_shakeScreen, self, other, 10);
        for (int k = 0; k < kWave; ++k) {
            const Value above = random(64);
            const Value across = random(128);
            a(self) = instance_create(self, other, x(self) + across, view_yview(self)[0] - above,
                                      oPlayerBakBlock);
            const Value block = a(self);
            dir(block) = dir(self);
            for (With w(self, other, block); w.Next();)
                hspeed(self) = dir(other) == 1 ? Value(x_vel_value(self)) : -x_vel_value(self);
        }
    }
    if (step(self) == kLast) instance_destroy(self, other);
}
