#include "Run/Run_Timing.h"

#include <chrono>
#include <thread>

int32_t Timing_SleepMargin = 10;

namespace {
constexpr int64_t kTicksPerSecond = 1000000000;
constexpr int64_t kLongestSleep = 3000000; // microseconds
int64_t g_start = 0;                       // counter ticks at Timing_Init
TimingPumpRoutine g_pump = nullptr;

// The monotonic counter in ticks (kTicksPerSecond a second).
int64_t Counter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void Timing_Init() {
    g_start = Counter();
}

int64_t Timing_Time() {
    return (Counter() - g_start) / (kTicksPerSecond / 1000000);
}

int64_t Timing_StartStamp() {
    return g_start;
}

void Timing_SetPump(TimingPumpRoutine pump) {
    g_pump = pump;
}

void Timing_Sleep(int64_t microseconds) {
    if (microseconds <= 0) return;
    if (microseconds > kLongestSleep - 1) microseconds = kLongestSleep;
    // Both waits block on the monotonic clock up to an absolute time: the thread uses no
    // processor while it waits and an early wake-up sleeps again to the same deadline.
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::microseconds(microseconds);
    int64_t milliseconds = (microseconds - static_cast<int64_t>(Timing_SleepMargin) * 1000) / 1000;
    if (milliseconds > 0) std::this_thread::sleep_until(start + std::chrono::milliseconds(milliseconds));
    // The margin before the deadline serves the window: its messages are taken once, then
    // the wait goes on to the deadline.
    if (g_pump != nullptr) g_pump();
    std::this_thread::sleep_until(end);
}
