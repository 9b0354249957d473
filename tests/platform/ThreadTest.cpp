#include "Support/Support_Thread.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

int32_t StoreData(Thread* thread) {
    *static_cast<int*>(thread->data) += 1;
    return 7;
}

int32_t LoopUntilStopped(Thread* thread) {
    auto* passes = static_cast<std::atomic<int>*>(thread->data);
    for (;;) {
        thread->mutex->Lock();
        bool stop = thread->stop.load();
        thread->mutex->Unlock();
        if (stop) return 0;
        passes->fetch_add(1);
        Thread_Sleep(1);
    }
}

TEST(Thread, StartsClearAndNamesItsMutex) {
    Thread thread;
    EXPECT_EQ(thread.handle, nullptr);
    EXPECT_EQ(thread.lastError, 0u);
    EXPECT_FALSE(thread.stop.load());
    EXPECT_FALSE(thread.running.load());
    EXPECT_EQ(thread.data, nullptr);
    EXPECT_EQ(thread.routine, nullptr);
    EXPECT_NE(thread.mutex, nullptr);
    thread.Wait(); // nothing started: returns at once
}

TEST(Thread, RoutineThatReturnsAtOnce) {
    Thread thread;
    int value = 0;
    ASSERT_TRUE(thread.Start(StoreData, &value));
    thread.Wait();
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(thread.running.load());
    EXPECT_EQ(thread.data, &value);
    // The same thread runs again once its routine has returned.
    ASSERT_TRUE(thread.Start(StoreData, &value));
    thread.Wait();
    EXPECT_EQ(value, 2);
}

TEST(Thread, RunningFlagClearsWithoutWaiting) {
    Thread thread;
    int value = 0;
    ASSERT_TRUE(thread.Start(StoreData, &value));
    while (thread.running.load())
        Thread_Sleep(1); // the owner polls, as a loader does
    EXPECT_EQ(value, 1);
    // Started again without a Wait in between: the old system thread is let go.
    ASSERT_TRUE(thread.Start(StoreData, &value));
    thread.Wait();
    EXPECT_EQ(value, 2);
}

TEST(Thread, StopFlagEndsALoopingRoutine) {
    Thread thread;
    std::atomic<int> passes{0};
    ASSERT_TRUE(thread.Start(LoopUntilStopped, &passes));
    while (passes.load() < 3)
        Thread_Sleep(1);
    thread.mutex->Lock();
    thread.stop.store(true);
    thread.mutex->Unlock();
    thread.Wait();
    EXPECT_FALSE(thread.running.load());
}

TEST(Thread, RefusedStartKeepsTheSystemError) {
    // Without address space for a new stack the system refuses the thread. Stacks of threads
    // that already ended are kept for reuse and need no new address space, so threads that
    // keep running take those first; the first thread that needs a fresh stack is refused.
    ChildResult child = RunInChild([] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (1 << 20);
        struct rlimit cap = {limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        static std::atomic<int> passes{0};
        for (int attempt = 0; attempt < 64; ++attempt) {
            auto* thread = new Thread; // left running until the child exits
            if (!thread->Start(LoopUntilStopped, &passes)) {
                std::printf("%d %u %d", 0, thread->lastError, thread->running.load() ? 1 : 0);
                return;
            }
        }
        std::printf("every start succeeded");
    });
    EXPECT_EQ(child.output, "0 " + std::to_string(EAGAIN) + " 0");
}

TEST(Mutex, LockNeverBlocks) {
    Mutex mutex("OggMutex");
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Lock()); // already "locked": still true at once
    mutex.Unlock();
    mutex.Unlock();
}

// A pause of a minute that a wake ends: the looping thread quits at once (a pause slept out
// would hold the test for the whole minute), and a wake given while no pause is under way
// ends the next one.
int32_t PauseUntilStopped(Thread* thread) {
    auto* pause = static_cast<ThreadPause*>(thread->data);
    while (!thread->stop.load())
        pause->Wait(60000);
    return 0;
}

TEST(ThreadPause, AWakeEndsThePauseUnderWayOrTheNextOne) {
    const auto start = std::chrono::steady_clock::now();
    ThreadPause pause;
    Thread thread;
    ASSERT_TRUE(thread.Start(PauseUntilStopped, &pause));
    thread.stop.store(true);
    pause.Wake();
    thread.Wait();
    EXPECT_FALSE(thread.running.load());

    pause.Wake();
    pause.Wait(60000); // returns at once: the wake came first
    pause.Wait(0);     // a pause of nothing sleeps not at all, woken or not
    // Well short of one pause slept out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

} // namespace
