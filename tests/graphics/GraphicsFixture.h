// A fresh window and device state over the null display and the recording device.
#pragma once

#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "Linux/Linux_CommandLine.h"
#include "host/display/null_display.h"
#include "host/gfx/gfx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Gives each test clean global graphics state, with a display and a device that need no screen.
// SetUp only resets state and chooses the recording back end; the window and device exist once the
// test calls StartUp, and the log can be read only after that.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shuts down what an earlier test left before the global states are overwritten below.
        GR_D3D_Shutdown();
        Runner_ParseCommandLine("runner");
        MainWindow = MainWindowState{};
        GraphicsDevice = GraphicsDeviceState{};
        Graphics_GameSettings = GraphicsGameSettings{};
        Graphics_GameSettings.windowWidth = 640;
        Graphics_GameSettings.windowHeight = 480;
        Graphics_Hooks = GraphicsModuleHooks{};
        Graphics_Platform = GraphicsPlatformHooks{};
        Window_Input = nullptr;
        Window_QuitPosted = false;
        Window_ClearAllViewMappings(); // a drawn room leaves its views mapped
        Batch_SharedBuffer = true;
        Batch_ClientMemory = false;
        auto owned = std::make_unique<display::NullDisplay>();
        // Taken before the move hands ownership over; host is only borrowed and must not be
        // deleted.
        host = owned.get();
        Graphics_SetDisplay(std::move(owned));
        Graphics_Backend = gfx::Backend::Recording;
    }

    void TearDown() override {
        GR_D3D_Shutdown();
        Graphics_CloseDisplay();
        Graphics_Backend = gfx::Backend::Auto;
    }

    // Window and device as start-up makes them.
    void StartUp() {
        // Sizes are read here, so a test may change the settings between SetUp and StartUp.
        Window_Create(Graphics_GameSettings.windowWidth, Graphics_GameSettings.windowHeight);
        ASSERT_TRUE(Runner_InitGraphics());
    }

    const std::vector<std::string>& Log() { return *Graphics_GetDevice()->Log(); }
    // Counts log lines that begin with the prefix, so an empty prefix counts them all.
    size_t Count(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& line : Log())
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    display::NullDisplay* host = nullptr;
};
