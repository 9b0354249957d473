// The runner's time source: a monotonic counter read in microseconds since Timing_Init.
#pragma once

#include <cstdint>

// Takes the start stamp; called once at start-up.
void Timing_Init();
// Microseconds since Timing_Init (since the counter's origin before it is called).
int64_t Timing_Time();
// The counter's value taken by Timing_Init, in counter ticks (nanoseconds here; 0 before
// Timing_Init). The clock seed of randomize adds it to Timing_Time.
int64_t Timing_StartStamp();
