// The barred cell over the prisoner in the cells: once the switch above it has set flag 82 it
// slides its full height down, half a pixel a step, rattling every ten steps and shaking the
// screen lightly. Created with the flag already set it stands lowered, silently.
#include "vtl.h"

using namespace vtl;

namespace {

const Var y("y"), ystart("ystart"), step("step");

constexpr int32_t kOpened = 82;    // the progress flag the switch sets
constexpr double kTravel = 96;     // pixels from the closed to the open place
constexpr double kSpeed = 0.5;     // pixels per moving step
constexpr double kSoundEvery = 10; // moving steps between two rattles (the first at step 1)
constexpr double kShake = 2;

} // namespace

void vtl_Object_oVazivuCell_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (event[kOpened] == 1) y(self) += kTravel;
    step(self) = 0;
}

// Halves add up exactly, so the slide ends on ystart + 96 and stays there.
void vtl_Object_oVazivuCell_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kOpened] != 1) return;
    if (y(self).Get() < ystart(self) + kTravel) {
        step(self) += 1;
        if (mod(step(self), kSoundEvery) == 1) Call(vtl_Script_playSound, self, other, sndCells);
        Call(vtl_Script_shakeScreen, self, other, kShake);
        y(self) += kSpeed;
    }
}
