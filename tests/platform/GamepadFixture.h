// Gamepads on the null host back end: tests put pads into its slots, run detection and
// polls, and read the system events that the asynchronous pump delivers.
#pragma once

#include "Code/Code_Error.h"
#include "IO/IO_Gamepad.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Runner/Runner_GameData.h"
#include "host/input/null_gamepad.h"

#include "support/CaptureOutput.h"
#include "support/FakeAsync.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class GamepadTest : public ::testing::Test {
  public:
    void SetUp() override {
        m_options = Runner_Options;
        Runner_Options.headless = false; // the consoles print (tests read some lines)
        Runner_Options.noErrors = true;  // run-time errors are logged, never shown
        Game_Header.optionMask = ~0ull;
        Error_Abort = false;
        Error_Last = RefString_ReleasePtr(Error_Last);
        InstallHost(true);
        CaptureOutput quiet; // the pads announce their arrays
        GamePad_Init();
    }

    void TearDown() override {
        GamePad_Shutdown();
        GamePad_SetHost(nullptr);
        Async_ProcessEvents(); // no request outlives the fake maps
        Runner_Options = m_options;
        Game_Header.optionMask = ~0ull;
        Error_Abort = false;
        Error_Last = RefString_ReleasePtr(Error_Last);
    }

    // A fresh null host, loaded or not, in place of the one in use.
    void InstallHost(bool loaded) {
        auto host = std::make_unique<input::NullGamepads>(loaded);
        pads = host.get();
        GamePad_SetHost(std::move(host));
    }

    // Puts a pad into a host slot (or takes it out).
    void Plug(int32_t slot, bool present = true) { pads->slots[slot].present = present; }
    input::GamepadState& State(int32_t slot) { return pads->slots[slot].state; }

    // The events that the pump delivers now, as "kind:event_type:pad_index".
    std::vector<std::string> Delivered() {
        fake.events.clear();
        Async_ProcessEvents();
        std::vector<std::string> out;
        for (const FakeEvent& e : fake.events)
            out.push_back(std::to_string(e.kind) + ":" + e.map.at("event_type") + ":" +
                          e.map.at("pad_index"));
        return out;
    }

    // A pad connected in slot 0 and polled once with `state`.
    GamePad* Connected(const input::GamepadState& state) {
        Plug(0);
        State(0) = state;
        GamePad_DetectAll();
        GamePad_PollAll();
        return GamePad_Get(0);
    }

    FakeAsync fake;
    input::NullGamepads* pads = nullptr;

  private:
    RunnerOptions m_options;
};
