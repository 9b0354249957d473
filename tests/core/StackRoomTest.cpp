// The stack-room check on threads of chosen stack sizes: a recursion whose levels take a few
// kilobytes each asks before each level, as the interpreter's nested runs do, and stops when
// told. It never runs the thread out of stack, stops with the margin still free, and has used
// most of the stack by then; a native call's floor lies above a run's.
#include "Base/StackRoom.h"
#include "host/system/system.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>

namespace {

constexpr size_t kLevelBytes = 4096;

struct Descent {
    int levels = 0;
    uintptr_t stoppedAt = 0; // the frame address of the level told to stop
    bool nativeShortThere = false;
    uintptr_t lowest = 0, highest = 0;
    bool measured = false;
};

[[gnu::noinline]] void Descend(Descent* d, int level) {
    volatile char frame[kLevelBytes];
    std::memset(const_cast<char*>(frame), level & 0xFF, sizeof(frame));
    if (StackRoom_Short(StackRoomCall::kRun)) {
        d->levels = level;
        d->stoppedAt = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        d->nativeShortThere = StackRoom_Short(StackRoomCall::kNative);
        return;
    }
    Descend(d, level + 1);
    frame[0] = frame[kLevelBytes - 1]; // the frame stays in use below
}

void* DescendOnThread(void* argument) {
    auto* d = static_cast<Descent*>(argument);
    d->measured = System_ThreadStackBounds(&d->lowest, &d->highest);
    Descend(d, 0);
    return nullptr;
}

TEST(StackRoom, NestingStopsWithTheMarginLeftOnAnyStackSize) {
    for (size_t size : {size_t{512} * 1024, size_t{3} * 1024 * 1024, size_t{16} * 1024 * 1024}) {
        SCOPED_TRACE(size);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        ASSERT_EQ(pthread_attr_setstacksize(&attributes, size), 0);
        Descent d;
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attributes, DescendOnThread, &d), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        ASSERT_TRUE(d.measured);
        ASSERT_GT(d.levels, 0);
        EXPECT_GE(d.highest - d.lowest, size);
        uintptr_t margin = System_UnderSanitizer() ? kStackRoomSanitizerMargin : kStackRoomMargin;
        if (margin > (d.highest - d.lowest) / 4) margin = (d.highest - d.lowest) / 4;
        const uintptr_t left = d.stoppedAt - d.lowest;
        // The stop comes within a level below the floor, which lies between the margin and
        // the margin and the top allowance (128 KiB) above the stack's end.
        EXPECT_GE(left + 2 * kLevelBytes, margin) << "the margin stays free";
        EXPECT_LE(left, margin + 128 * 1024) << "most of the stack is used";
        EXPECT_TRUE(d.nativeShortThere) << "a native call stops first";
    }
}

} // namespace
