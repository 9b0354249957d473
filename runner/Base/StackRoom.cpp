#include "Base/StackRoom.h"

#include "host/system/system.h"

constinit thread_local uintptr_t StackRoom_RunFloor = UINTPTR_MAX;
constinit thread_local uintptr_t StackRoom_NativeFloor = UINTPTR_MAX;
constinit thread_local uintptr_t StackRoom_ReportFloor = UINTPTR_MAX;

namespace {

// Room left above the first frame measured for what lies between the stack's highest address
// and that frame: the main thread's arguments and environment, the start's random offset,
// the frames of the calls that led to the first check.
constexpr uintptr_t kTopAllowance = 128 * 1024; // bytes

// The floors lie a fixed distance below the first frame measured, not at a fixed address:
// where a thread's frames begin varies with the environment and from run to run (the main
// thread's by kilobytes), and a game's nesting should stop near the same level wherever it
// runs on the same stack size. They never lie within the margin.
void Measure(uintptr_t frame) {
    uintptr_t lowest = 0, highest = 0;
    if (!System_ThreadStackBounds(&lowest, &highest) || highest <= lowest || frame <= lowest) {
        StackRoom_RunFloor = StackRoom_NativeFloor = StackRoom_ReportFloor = 0; // no refusals
        return;
    }
    const uintptr_t size = highest - lowest;
    uintptr_t margin = System_UnderSanitizer() ? kStackRoomSanitizerMargin : kStackRoomMargin;
    if (margin > size / 4) margin = size / 4;
    const uintptr_t budget = size > margin + kTopAllowance ? size - margin - kTopAllowance : 0;
    uintptr_t floor = frame > budget ? frame - budget : 0;
    if (floor < lowest + margin) floor = lowest + margin;
    StackRoom_RunFloor = floor;
    StackRoom_NativeFloor = floor + margin / 4;
    StackRoom_ReportFloor = lowest + margin / 4;
}

} // namespace

bool StackRoom_Below(uintptr_t frame, StackRoomCall call) {
    // Measured once: every floor is the highest address until then, and never after.
    if (StackRoom_ReportFloor == UINTPTR_MAX) Measure(frame);
    return frame < StackRoom_Floor(call);
}
