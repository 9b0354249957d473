/*
 * Sums the drawing time of a run's frames and carries the mean to the next run through a one-line
 * file in the cache folder. The same frame counter decides which frames are skipped and how many
 * the mean is divided by. Saving asks for that mean itself, and loading checks both values before
 * it hands them out.
 */
#include "Graphics_API/Graphics_DrawingMeasure.h"

#include "IO/IO_LoadSave.h"
#include "IO/IO_Roots.h"
#include "host/system/system.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

int32_t g_measureFrames = 0;       // every frame counted, the skipped ones included
int64_t g_measureMicroseconds = 0; // microseconds of the frames after the skipped ones

std::string DrawingMeasurePath() {
    // An empty path means there is nowhere to keep the file; loading and saving both test for it.
    if (!Runner_HasGameIdentity()) return "";
    const char* folder = Runner_GetCacheFolder();
    return folder != nullptr && *folder != 0 ? std::string(folder) + kDrawingMeasureFile : "";
}

} // namespace

void DrawingMeasure_AddFrame(int64_t microseconds) {
    // With 30 skipped frames, the 31st is the first whose time is added.
    if (++g_measureFrames > kDrawingMeasureSkippedFrames && microseconds > 0)
        g_measureMicroseconds += microseconds;
}

double DrawingMeasure_Milliseconds(int32_t* frames) {
    const int32_t counted = g_measureFrames > kDrawingMeasureSkippedFrames
                                ? g_measureFrames - kDrawingMeasureSkippedFrames
                                : 0;
    if (frames != nullptr) *frames = counted;
    if (counted < kDrawingMeasureLeastFrames) return -1;
    // 960000 microseconds over 60 counted frames give 960000 / 60 / 1000 = 16 ms.
    return static_cast<double>(g_measureMicroseconds) / counted / 1000.0;
}

void DrawingMeasure_Reset() {
    g_measureFrames = 0;
    g_measureMicroseconds = 0;
}

bool DrawingMeasure_Load(double* milliseconds, int32_t* threads) {
    const std::string path = DrawingMeasurePath();
    if (path.empty()) return false;
    std::FILE* file = LoadSave_OpenRead(path.c_str());
    if (file == nullptr) return false;
    double ms = 0;
    int count = 0;
    const bool read = std::fscanf(file, "%lf %d", &ms, &count) == 2;
    std::fclose(file);
    // A measure out of what a run can write is no measure.
    if (!read || !std::isfinite(ms) || ms < 0 || ms > 1e6 || count < -1 || count > 1024)
        return false;
    *milliseconds = ms;
    *threads = count;
    return true;
}

bool DrawingMeasure_Save(int32_t threads) {
    const double ms = DrawingMeasure_Milliseconds(nullptr);
    const std::string path = DrawingMeasurePath();
    // Too short a run or no path counts as nothing to do, not as a failure, hence true.
    if (ms < 0 || path.empty()) return true;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%.3f %d\n", ms, threads);
    return length > 0 && LoadSave_WritePath(path, line, static_cast<size_t>(length));
}
