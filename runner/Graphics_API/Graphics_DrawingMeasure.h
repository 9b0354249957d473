// The frames' drawing measure: the mean wall time from a frame's opening to the end of its
// present, kept in the program's cache folder when the graphics shut down, so that the next run's
// window asks its software rasterizer for the thread count that work wants (the count is fixed when
// the display opens: host/gfx/rasterizer_threads.h). Main thread only.
#pragma once

#include <cstdint>

// The file in the cache folder (Runner_GetCacheFolder) that keeps the measure: one line, the
// milliseconds a frame and the thread count they were drawn with.
constexpr const char* kDrawingMeasureFile = "drawing_measure.txt";
// Frames of a run left out of the measure (its start-up: the window shown, the first room).
constexpr int32_t kDrawingMeasureSkippedFrames = 30;
// Frames a run measures at least before its measure is kept.
constexpr int32_t kDrawingMeasureLeastFrames = 60;

// Counts one frame of `microseconds` of drawing (opening to the end of the present).
void DrawingMeasure_AddFrame(int64_t microseconds);
// The mean milliseconds a frame over the frames counted after the skipped ones; -1 while
// fewer than kDrawingMeasureLeastFrames were. `frames` (may be null) gets their number.
double DrawingMeasure_Milliseconds(int32_t* frames);
// Forgets the frames counted (a new device).
void DrawingMeasure_Reset();
// The last run's measure from the cache folder: false (nothing written) when there is none or
// it cannot be read.
bool DrawingMeasure_Load(double* milliseconds, int32_t* threads);
// Keeps this run's measure with the thread count its display drew with, making the cache
// folder when it is missing; nothing while too few frames were counted or no game is named.
// False when the file cannot be written. The game's save area is never touched.
bool DrawingMeasure_Save(int32_t threads);
