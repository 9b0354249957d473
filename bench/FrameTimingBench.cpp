// Frame timing of the main loop: 60 frame ticks of a room at speed 30 should take two
// seconds (the wait absorbs each frame's processing time). Reported as the measured
// seconds per 60 frames and the error against two seconds, in per cent.
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Window.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Run/Run_Timing.h"
#include "host/display/null_display.h"
#include "host/gfx/gfx.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_FrameTiming_Speed30_60Frames(benchmark::State& state) {
    Graphics_SetDisplay(std::make_unique<display::NullDisplay>());
    Graphics_Backend = gfx::Backend::Recording;
    Window_Create(320, 240);
    Runner_InitGraphics();
    CRoom room;
    room.speed = 30;
    Run_SetRoom(&room);
    Timing_Init();
    double seconds = 0;
    for (auto _ : state) {
        Run_Running = 1;
        Run_EnterMainLoop();
        int64_t start = Timing_Time();
        for (int i = 0; i < 60; ++i) Run_FrameTick();
        seconds = static_cast<double>(Timing_Time() - start) / 1e6;
    }
    state.counters["seconds"] = seconds;
    state.counters["error_percent"] = (seconds - 2.0) / 2.0 * 100.0;
    Run_Running = 0;
    Run_SetRoom(nullptr);
    GR_D3D_Shutdown();
    Graphics_CloseDisplay();
    Graphics_Backend = gfx::Backend::Auto;
}
BENCHMARK(BM_FrameTiming_Speed30_60Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
