// The gamepads held in memory: each slot holds a pad only when a test puts one there.
// Used by tests and headless runs, and (marked not loaded) when SDL cannot start.
#pragma once

#include "host/input/gamepad.h"

namespace input {

class NullGamepads final : public Gamepads {
  public:
    explicit NullGamepads(bool loaded) : loaded(loaded) {}

    const char* Name() const override { return "null"; }
    bool Loaded() const override { return loaded; }
    void Rescan() override { ++rescanCount; }
    void Update() override { ++updateCount; }
    bool GetState(int32_t slot, GamepadState* out) override;
    bool SetVibration(int32_t slot, uint16_t left, uint16_t right) override;
    bool GetSubType(int32_t slot, int32_t* out) override;

    // Configuration and what was done, open to tests.
    struct Slot {
        bool present = false;
        GamepadState state;
        int32_t subType = kPadSubTypeGamepad;
        bool subTypeFails = false; // GetSubType answers false although a pad is present
        uint16_t vibrationLeft = 0, vibrationRight = 0; // the last speeds sent
        int32_t vibrationCount = 0;                     // how many were sent
    };
    bool loaded;
    Slot slots[kGamepadSlots];
    int32_t rescanCount = 0;
    int32_t updateCount = 0;
};

} // namespace input
