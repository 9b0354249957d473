// The 2-D primitive layer on the recording device: rectangles and circles written straight
// into the batcher, many to one draw call.
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Window.h"
#include "host/display/null_display.h"
#include "host/gfx/gfx.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A window and a recording device for the length of one benchmark.
struct DrawRecordingGraphics {
    DrawRecordingGraphics() {
        Graphics_SetDisplay(std::make_unique<display::NullDisplay>());
        Graphics_Backend = gfx::Backend::Recording;
        Graphics_RenderInit();
        Window_Create(640, 480);
        Runner_InitGraphics();
        Start_Frame();
    }
    ~DrawRecordingGraphics() {
        // Closes the frame left open by the constructor or by the last iteration's Start_Frame,
        // while the device still exists.
        End_Frame(false);
        GR_D3D_Shutdown();
        Graphics_CloseDisplay();
    }
};

void BM_DrawFilledRectangles(benchmark::State& state) {
    DrawRecordingGraphics graphics;
    const int count = static_cast<int>(state.range(0));
    Draw_SetColour(0x00FF00);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            // The remainder keeps x in 0 to 599, so the right edge is at most 615, inside the
            // 640-wide window; with 2000 rectangles the last, i = 1999, lands at x = 199.
            float x = static_cast<float>(i % 600);
            Draw_Rectangle(x, 10, x + 16, 26, false);
        }
        // Flushing inside the timed loop charges each iteration with submitting its own
        // rectangles, and the End_Frame and Start_Frame pair leaves a frame open for the next one.
        GraphicsFlush();
        End_Frame(false);
        Start_Frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawFilledRectangles)->Arg(100)->Arg(2000);

void BM_DrawFilledCircles(benchmark::State& state) {
    DrawRecordingGraphics graphics;
    const int count = static_cast<int>(state.range(0));
    // Set once, outside the timing, so that every circle costs the same number of segments.
    Draw_SetCirclePrecision(24);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            Draw_Circle(static_cast<float>(i % 600), 100, 12, false);
        GraphicsFlush();
        End_Frame(false);
        Start_Frame();
    }
    // Counts circles, not frames, so rates for 100 and 1000 compare directly.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawFilledCircles)->Arg(100)->Arg(1000);

} // namespace
