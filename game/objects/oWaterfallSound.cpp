// The waterfall's sound: an invisible emitter that starts the sound at its own place in its
// first step and again every 835 steps, just after each playback (13.88 seconds) ends, and
// cuts it when the room ends.
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step");

constexpr double kReplayEvery = 835; // steps between starts, at 60 steps a second

} // namespace

void vtl_Object_oWaterfallSound_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

void vtl_Object_oWaterfallSound_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) Call(vtl_Script_playSound, self, other, sndWaterfall);
    if (step(self) == kReplayEvery) step(self) = 0;
}

void vtl_Object_oWaterfallSound_Other_5(CInstance* self, CInstance* other) {
    Event e(__func__);
    audio_stop_sound(self, other, sndWaterfall);
}
