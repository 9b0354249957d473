// The runner's time source and the frame wait: a monotonic counter read in microseconds
// since Timing_Init, and a sleep that blocks until a margin before its deadline, pumps the
// window messages, then blocks again until the deadline, so the window stays responsive,
// the deadline is met and no processor time is spent waiting.
#pragma once

#include <cstdint>

// Takes the start stamp; called once at start-up.
void Timing_Init();
// Microseconds since Timing_Init (since the counter's origin before it is called).
int64_t Timing_Time();
// The counter's value taken by Timing_Init, in counter ticks (nanoseconds here; 0 before
// Timing_Init). The clock seed of randomize adds it to Timing_Time.
int64_t Timing_StartStamp();

// The sleep margin in milliseconds (10 by default; -sleepmargin or options.ini's
// SleepMargin set it at start-up).
extern int32_t Timing_SleepMargin;
// Waits `microseconds` (nothing for 0 or less; at most 3,000,000) on the monotonic clock:
// sleeps until the margin before the deadline, pumps window messages once, then sleeps
// until the deadline.
void Timing_Sleep(int64_t microseconds);
// What Timing_Sleep runs in its margin (the window message pump); null: nothing.
using TimingPumpRoutine = void (*)();
void Timing_SetPump(TimingPumpRoutine pump);
