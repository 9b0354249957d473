// A fresh input state over the null display and the null input back end, with the window
// made, and helpers that step the input and call built-ins the way game code does.
#pragma once

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "IO/IO_VirtualKey.h"
#include "Linux/Linux_CommandLine.h"
#include "host/display/null_display.h"
#include "host/input/null_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_savedOptions = Runner_Options;
        Runner_ParseCommandLine("runner -headless");
        MainWindow = MainWindowState{};
        GraphicsDevice = GraphicsDeviceState{};
        Graphics_GameSettings = GraphicsGameSettings{};
        Window_Input = nullptr;
        Window_QuitPosted = false;
        IO_Hooks = IOHooks{};
        VirtualKey_Hooks = VirtualKeyHooks{};
        Window_RoomHooks = WindowRoomHooks{};
        Window_Surface = WindowSurfaceInfo{};
        Window_ClearAllViewMappings();
        Error_Abort = false;
        InputFrame = InputFrameState{}; // what IO_Init leaves alone, e.g. the mouse position
        InputPending = InputPendingState{};
        auto display = std::make_unique<display::NullDisplay>();
        host = display.get();
        Graphics_SetDisplay(std::move(display));
        auto in = std::make_unique<input::NullInput>();
        hostInput = in.get();
        IO_SetHostInput(std::move(in));
        Window_Create(640, 480);
        GraphicsDevice.deviceWidth = 640;
        GraphicsDevice.deviceHeight = 480;
        Function_FreeAll();
        IO_Init();
        Step(); // the first merge after start (it starts the pending state afresh)
    }

    void TearDown() override {
        for (RValue& v : results)
            RValue_Release(v);
        Function_FreeAll();
        IO_End();
        IO_CloseHostInput();
        Window_Destroy();
        Graphics_CloseDisplay();
        IO_Hooks = IOHooks{};
        VirtualKey_Hooks = VirtualKeyHooks{};
        Window_RoomHooks = WindowRoomHooks{};
        ErrorContext_Hooks.ioClear = nullptr;
        Runner_Options = m_savedOptions; // later tests see the console as they left it
    }

    // One frame's input: the main loop's contact copy, then the step's update.
    void Step() {
        IO_CopyPendingContacts();
        IO_Update();
    }

    // Hands an event to the window procedure, as the message pump does.
    void Send(display::EventKind kind, int32_t vk = 0, bool repeat = false) {
        display::Event e;
        e.kind = kind;
        e.vk = vk;
        e.repeat = repeat;
        Window_Proc(e);
    }
    void Mouse(display::EventKind kind, int32_t button, int32_t x, int32_t y) {
        display::Event e;
        e.kind = kind;
        e.button = button;
        e.x = x;
        e.y = y;
        Window_Proc(e);
    }
    void Type(const char* text) {
        for (const char* p = text; *p != 0; ++p)
            IO_OnChar(static_cast<uint8_t>(*p));
    }

    // Calls a built-in by name with real arguments, or one text argument.
    RValue& Call(const char* name, std::initializer_list<double> reals = {}) {
        std::vector<RValue> values;
        for (double r : reals)
            values.push_back(RValue_Real(r));
        return CallWith(name, values);
    }
    RValue& CallWith(const char* name, std::vector<RValue>& values) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue*> pointers;
        for (RValue& v : values)
            pointers.push_back(&v);
        results.push_back(RValue_Undefined());
        if (index >= 0)
            Builtin_CallByIndex(nullptr, nullptr, &results.back(), static_cast<int>(values.size()),
                                index, pointers.data());
        for (RValue& v : values)
            RValue_Release(v);
        return results.back();
    }
    double Real(const char* name, std::initializer_list<double> reals = {}) {
        RValue& r = Call(name, reals);
        EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
        return r.val;
    }
    // The text of the newest error report, "" when none was made since the last call.
    std::string TakeError() {
        std::string text;
        if (Error_Occurred && Error_Last != nullptr && Error_Last->text != nullptr)
            text = Error_Last->text;
        Error_Occurred = false;
        return text;
    }

    display::NullDisplay* host = nullptr;
    input::NullInput* hostInput = nullptr;
    std::deque<RValue> results; // stable references

  private:
    RunnerOptions m_savedOptions;
};
