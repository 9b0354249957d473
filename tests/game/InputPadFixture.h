// A test game of the game's own manifest whose gamepads live in memory: a test plugs pads
// into slots (before Boot, so that start-up finds them) and sets their state; the input
// update of each step reads it. A probe object gives the scripts a calling instance.
#pragma once

#include "IO/IO_Gamepad.h"
#include "host/input/null_gamepad.h"
#include "kit/KitGameFixture.h"

#include <memory>

class InputPadGame : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        auto host = std::make_unique<input::NullGamepads>(true);
        pads = host.get();
        GamePad_SetHost(std::move(host));
        probeObject = AddObject("oInputProbe", [](CInstance*, CInstance*) {});
    }
    void TearDown() override {
        h.Shutdown();
        GamePad_SetHost(nullptr);
    }

    void Plug(int32_t slot) { pads->slots[slot].present = true; }
    input::GamepadState& Pad(int32_t slot) { return pads->slots[slot].state; }

    // Places the probe and boots; the probe instance is then `probe`.
    bool BootWithProbe() {
        Place(probeObject, 0, 0);
        if (!Boot()) return false;
        auto found = h.Instances(probeObject);
        probe = found.empty() ? nullptr : found.front();
        return probe != nullptr;
    }

    input::NullGamepads* pads = nullptr;
    int32_t probeObject = -1;
    CInstance* probe = nullptr;
};
