// Frame statistics and timing bars (see Debug_FrameStats.h).
#include "Debug/Debug_FrameStats.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_Device.h"
#include "Run/Run_Timing.h"

#include <string>

FrameStatsState FrameStats;

namespace {

DebugClock g_clock = nullptr;

uint64_t Now() {
    int64_t t = Debug_Now();
    return t > 0 ? static_cast<uint64_t>(t) : 0;
}

// A game colour (red low) as the device's word (red and blue exchanged, alpha kept).
uint32_t DeviceOrder(uint32_t colour) {
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

} // namespace

void Debug_SetClock(DebugClock clock) { g_clock = clock; }

int64_t Debug_Now() { return g_clock != nullptr ? g_clock() : Timing_Time(); }

void TimingBar_StartFrame() {
    FrameStats.frameStart = Now();
    FrameStats.count = 0;
    FrameStats.depth = 0;
    FrameStats.textureChanges = 0;
    FrameStats.drawCalls = 0;
    FrameStats.started = true;
    TimingBar_Begin(0xFF000080u, "Total");
}

void TimingBar_Begin(uint32_t colour, const char* label) {
    if (!FrameStats.started) TimingBar_StartFrame();
    if (FrameStats.count >= kTimingBarMax) return;
    TimingBar& bar = FrameStats.bars[FrameStats.count];
    bar.start = Now();
    bar.end = 0;
    bar.colour = colour;
    bar.label = label;
    FrameStats.open[FrameStats.depth++] = FrameStats.count;
    ++FrameStats.count;
}

void TimingBar_End() {
    if (FrameStats.depth <= 0) return;
    FrameStats.bars[FrameStats.open[--FrameStats.depth]].end = Now();
}

void TimingBar_Draw(float displayWidth) {
    if (FrameStats.count == 0) return;
    auto* v = static_cast<PrimitiveVertex*>(
        Graphics_AllocVerts(kPrimTriangleList, nullptr, 24, (FrameStats.count + 1) * 6));
    if (v == nullptr) return;
    uint64_t now = Now();
    int32_t written = 0;
    for (int32_t i = 0; i < FrameStats.count; ++i) {
        const TimingBar& bar = FrameStats.bars[i];
        uint64_t end = bar.end != 0 ? bar.end : now;
        float x1 = static_cast<float>(bar.start - FrameStats.frameStart) / FrameStats.scale *
                   displayWidth;
        float x2 = static_cast<float>(end - FrameStats.frameStart) / FrameStats.scale *
                   displayWidth;
        uint32_t c = DeviceOrder(bar.colour);
        const float y1 = 10, y2 = 20, z = 0.5f;
        v[written++] = PrimitiveVertex{x1, y1, z, c, 0, 0};
        v[written++] = PrimitiveVertex{x2, y1, z, c, 0, 0};
        v[written++] = PrimitiveVertex{x2, y2, z, c, 0, 0};
        v[written++] = PrimitiveVertex{x2, y2, z, c, 0, 0};
        v[written++] = PrimitiveVertex{x1, y2, z, c, 0, 0};
        v[written++] = PrimitiveVertex{x1, y1, z, c, 0, 0};
    }
    Batch_ReturnVertices(6); // the spare rectangle of the reservation
}

void FrameStats_EndFrame(uint64_t presentMicroseconds) {
    if (!FrameStats.started) TimingBar_StartFrame();
    TimingBar_End();
    const TimingBar& total = FrameStats.bars[0];
    uint64_t end = total.end != 0 ? total.end : Now();
    uint64_t frame = end - total.start + presentMicroseconds;
    if (frame == 0) frame = 1; // a frame quicker than the clock's step
    FrameStats.fpsReal = 1000000.0f / static_cast<float>(frame);
    int32_t fps = static_cast<int32_t>(FrameStats.fpsReal);
    if (FrameStats.framesSeen > 100) {
        if (fps < FrameStats.minimum) FrameStats.minimum = fps;
        if (fps > FrameStats.maximum) FrameStats.maximum = fps;
        FrameStats.average = (fps + FrameStats.average) / 2;
    }
    ++FrameStats.framesSeen;
    FrameStats.started = false;
}

void FrameStats_SceneEnd() {
    int64_t present = GraphicsDevice.presentTime;
    FrameStats_EndFrame(present > 0 ? static_cast<uint64_t>(present) : 0);
}

void FrameStats_Print() {
    const std::string dashes(63, '-');
    Console_Main->Output("%s\n", dashes.c_str());
    Console_Main->Output("minFPS, maxFPS, avgFPS\n");
    Console_Main->Output("%d, %d, %d\n", FrameStats.minimum, FrameStats.maximum,
                         FrameStats.average);
    Console_Main->Output("%s\n", dashes.c_str());
}

void FrameStats_Reset() {
    FrameStats = FrameStatsState{};
}
