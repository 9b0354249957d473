// The room left on the running thread's native stack, checked before each nested call a game
// can drive (a nested run of the interpreter, a native call of the script object model), so
// that the call bound holds on any stack the runner runs on, whatever its frames' sizes: a
// call refused here ends as one past the count of levels does. One compare of a frame
// address with a per-thread floor; the thread's stack is measured at its first check.
#pragma once

#include <cstdint>

// Kept below the floors for what follows a refused call (its report, the unwinding) and for
// the few levels that may still be entered then: a quarter of the stack at most.
constexpr uintptr_t kStackRoomMargin = 256 * 1024;           // bytes
constexpr uintptr_t kStackRoomSanitizerMargin = 1024 * 1024; // the sanitizers' larger frames

// The calling thread's floors, the lowest frame addresses at which a nested call is entered:
// a run of the interpreter's (at least the margin above the stack's lowest address); a
// native call's, a quarter of the margin higher, so that a nesting through both kinds stops
// at a native call whatever the frames' alignment in a given run (each level of such a
// nesting takes far less); and the lowest, a quarter of the margin above the stack's end,
// down to which a report in progress may still go. All are the highest address until the
// thread's first check, which measures them; 0 when its stack cannot be measured.
extern constinit thread_local uintptr_t StackRoom_RunFloor;
extern constinit thread_local uintptr_t StackRoom_NativeFloor;
extern constinit thread_local uintptr_t StackRoom_ReportFloor;

enum class StackRoomCall { kRun, kNative, kReport };
// The floor of that kind of call.
[[gnu::always_inline]] inline uintptr_t StackRoom_Floor(StackRoomCall call) {
    return call == StackRoomCall::kRun      ? StackRoom_RunFloor
           : call == StackRoomCall::kNative ? StackRoom_NativeFloor
                                            : StackRoom_ReportFloor;
}
// The slow half of the checks: measures the thread's stack the first time, then answers.
bool StackRoom_Below(uintptr_t frame, StackRoomCall call);

// True when the caller's frame lies below the floor of its kind of call: the nested call
// must not be entered.
[[gnu::always_inline]] inline bool StackRoom_Short(StackRoomCall call) {
    const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return frame < StackRoom_Floor(call) && StackRoom_Below(frame, call);
}
