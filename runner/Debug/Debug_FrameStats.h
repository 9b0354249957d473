// Frame statistics and timing bars: every rendered frame is measured from the start of its
// scene to the end of its drawing, plus the time the previous presentation took; that gives
// fps_real and the minimum, maximum and average frame rates printed at shutdown. Code marks
// stretches of the frame as coloured timing bars, which the debug overlay draws as one row.
// Main thread only.
#pragma once

#include <cstdint>

// The clock of the frame statistics, the timing bars and the profiler: Timing_Time unless a
// test installs its own (null: back to Timing_Time).
using DebugClock = int64_t (*)();
void Debug_SetClock(DebugClock clock);
int64_t Debug_Now();

// One marked stretch of a frame (times in microseconds of Timing_Time).
struct TimingBar {
    uint64_t start = 0;
    uint64_t end = 0;
    uint32_t colour = 0; // 0xAABBGGRR
    const char* label = nullptr; // not drawn; static text
};

constexpr int32_t kTimingBarMax = 1024;

struct FrameStatsState {
    TimingBar bars[kTimingBarMax];
    int32_t count = 0;
    int32_t open[kTimingBarMax]; // indices of the open bars, innermost last
    int32_t depth = 0;
    uint64_t frameStart = 0;
    bool started = false;
    float scale = 66666.664f; // microseconds across the display width
    int32_t textureChanges = 0; // per frame, counted by the texture-stage binding
    int32_t drawCalls = 0;      // per frame
    // Statistics of the whole run.
    float fpsReal = 0;
    int32_t framesSeen = 0;
    int32_t minimum = 2147483647;
    int32_t maximum = -2147483647 - 1;
    int32_t average = 30;
};
extern FrameStatsState FrameStats;

// The frame's bars start: frame start := now, counts 0, then the "Total" bar opens.
void TimingBar_StartFrame();
// Opens a bar (starting the frame's bars first when they are not started); the 1,025th and
// later bars of a frame are ignored.
void TimingBar_Begin(uint32_t colour, const char* label);
// Closes the innermost open bar; nothing when none is open.
void TimingBar_End();
// Draws the frame's bars as a row of rectangles 10 to 20 pixels down, `displayWidth`
// pixels for the scale's microseconds (a still open bar is drawn up to now).
void TimingBar_Draw(float displayWidth);

// The frame-rate update at the end of every scene: closes the innermost bar, measures the
// frame (Total bar + `presentMicroseconds`) into fps_real, and counts it into the
// statistics once more than 100 frames were seen.
void FrameStats_EndFrame(uint64_t presentMicroseconds);
// The end-of-scene hook of the graphics device: the frame-rate update with the time the
// last presentation of the back buffer took.
void FrameStats_SceneEnd();
// Prints the minimum, maximum and average frame rates between dashed lines.
void FrameStats_Print();
// Back to the start-of-run values (the restart loop's reset).
void FrameStats_Reset();
