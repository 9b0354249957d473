#include "Run/Run_Timing.h"

#include <chrono>

namespace {
constexpr int64_t kTicksPerSecond = 1000000000;
int64_t g_start = 0; // counter ticks at Timing_Init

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
