// The vertex batcher on the recording device: the cost of reserving and filling sprite
// quads that share one draw call, and of state requests that change nothing.
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "host/display/null_display.h"
#include "host/gfx/gfx.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// A window and a recording device for the length of one benchmark.
struct RecordingGraphics {
    RecordingGraphics() {
        Graphics_SetDisplay(std::make_unique<display::NullDisplay>());
        Graphics_Backend = gfx::Backend::Recording;
        Graphics_RenderInit();
        Window_Create(640, 480);
        Runner_InitGraphics();
        Start_Frame();
    }
    ~RecordingGraphics() {
        End_Frame(false);
        GR_D3D_Shutdown();
        Graphics_CloseDisplay();
    }
};

void BM_BatchQuads(benchmark::State& state) {
    RecordingGraphics graphics;
    const int quads = static_cast<int>(state.range(0));
    float corners[36] = {};
    for (auto _ : state) {
        for (int i = 0; i < quads; ++i) {
            void* v = Graphics_AllocVerts(kPrimTriangleList, nullptr, 24, 6);
            std::memcpy(v, corners, sizeof corners);
        }
        GraphicsFlush();
        End_Frame(false);
        Start_Frame();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_BatchQuads)->Arg(100)->Arg(2000);

void BM_RequestUnchangedBlend(benchmark::State& state) {
    RecordingGraphics graphics;
    for (auto _ : state) {
        RenderState_SetBlendMode(0);
        benchmark::DoNotOptimize(RenderState_Cache.combined);
    }
}
BENCHMARK(BM_RequestUnchangedBlend);

} // namespace
