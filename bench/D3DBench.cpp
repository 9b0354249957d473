// 3-D drawing on the recording device: solid shapes built vertex by vertex every frame,
// against the same shapes kept in a 3-D model, whose recorder draws device buffers filled
// once; and the cost of recolouring a model when the drawing colour changes every frame.
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_3D_Model.h"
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
struct D3DRecordingGraphics {
    D3DRecordingGraphics() {
        Graphics_SetDisplay(std::make_unique<display::NullDisplay>());
        Graphics_Backend = gfx::Backend::Recording;
        Graphics_RenderInit();
        Window_Create(640, 480);
        Runner_InitGraphics();
        Start_Frame();
    }
    ~D3DRecordingGraphics() {
        Model3D_DestroyAll();
        End_Frame(false);
        GR_D3D_Shutdown();
        Graphics_CloseDisplay();
    }
};

constexpr int kCylinderSteps = 24;

void BM_D3DCylindersBuiltEveryFrame(benchmark::State& state) {
    D3DRecordingGraphics graphics;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            float x = static_cast<float>(i * 20);
            Shape3D_Cylinder(x, 0, 0, x + 16, 16, 32, -1, 1, 1, true, kCylinderSteps);
        }
        End_Frame(false);
        Start_Frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_D3DCylindersBuiltEveryFrame)->Arg(10)->Arg(100);

// The model holds `count` cylinders; `recolour` alternates the drawing colour per frame.
void DrawModelFrames(benchmark::State& state, bool recolour) {
    D3DRecordingGraphics graphics;
    const int count = static_cast<int>(state.range(0));
    CModel3D* model = Model3D_Get(Model3D_Create());
    for (int i = 0; i < count; ++i) {
        ModelCommand c;
        c.type = kModelCylinder;
        float x = static_cast<float>(i * 20);
        const float values[8] = {x, 0, 0, x + 16, 16, 32, 1, 1};
        for (int k = 0; k < 8; ++k)
            c.p[k].f = values[k];
        c.p[8].i = 1;
        c.p[9].i = kCylinderSteps;
        model->AddCommand(c);
    }
    uint32_t frame = 0;
    for (auto _ : state) {
        if (recolour) Draw_SetColour(++frame % 2 ? 0x0000FF : 0xFF0000);
        model->Draw(0, 0, 0, -1);
        End_Frame(false);
        Start_Frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_D3DModelOfCylinders(benchmark::State& state) {
    DrawModelFrames(state, false);
}
BENCHMARK(BM_D3DModelOfCylinders)->Arg(10)->Arg(100);

void BM_D3DModelRecolouredEveryFrame(benchmark::State& state) {
    DrawModelFrames(state, true);
}
BENCHMARK(BM_D3DModelRecolouredEveryFrame)->Arg(10)->Arg(100);

} // namespace
