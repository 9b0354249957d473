// The SDL display with a real window: under the driver SDL picks (a desktop when there is
// one, else the offscreen driver). Skipped when SDL's video cannot start at all.
#include "GraphicsFixture.h"

#include "support/ChildProcess.h"

namespace {

TEST_F(GraphicsTest, SdlWindowAndDeviceOpenForReal) {
    std::string error;
    if (display::OpenSdlDisplay(false, &error) == nullptr)
        GTEST_SKIP() << "no SDL video: " << error;
    ChildResult child = RunInChild([this] {
        Graphics_SetDisplay(display::OpenSdlDisplay(false, nullptr));
        Graphics_Backend = gfx::Backend::Auto;
        Window_Create(320, 200);
        if (!Runner_InitGraphics()) return;
        Start_Frame();
        Graphics_Clear(0xFF00FF00u, 1.0f, 0, 1);
        std::fprintf(stderr, "device %s\n", Graphics_GetDevice()->Name());
        std::printf("pixel %08X\n", Graphics_GetPixel(5, 5));
        End_Frame(true);
        std::printf("client %d %d\n", MainWindow.clientWidth, MainWindow.clientHeight);
        GR_D3D_Shutdown();
        Window_Destroy();
        Graphics_CloseDisplay();
    });
    EXPECT_NE(child.output.find("pixel FF00FF00\nclient 320 200\n"), std::string::npos)
        << child.output;
}

} // namespace
