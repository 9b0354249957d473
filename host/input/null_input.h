// The input held in memory: keys, num lock and joysticks as configured, and a log of the
// keys sent. Used by tests and headless runs, and when SDL cannot start.
#pragma once

#include "host/input/input.h"

#include <utility>
#include <vector>

namespace input {

class NullInput final : public Input {
  public:
    const char* Name() const override { return "null"; }

    bool KeyIsDown(int32_t vk) override;
    bool NumLockOn() override { return numLock; }
    // Logged; a key-down of num lock (144) toggles it, as a keyboard would.
    void SendKey(int32_t vk, bool down) override;

    bool JoystickGetState(int32_t index, JoystickState* out) override;
    bool JoystickGetCaps(int32_t index, JoystickCaps* out) override;
    void Rescan() override { ++rescanCount; }

    // Configuration and what was done, open to tests.
    struct Joystick {
        bool present = false;
        JoystickCaps caps;
        JoystickState state;
    };
    Joystick joysticks[kJoystickCount];
    std::vector<int32_t> keysDown; // keys held
    bool numLock = false;
    std::vector<std::pair<int32_t, bool>> sentKeys; // (key, down) in order
    int32_t rescanCount = 0;
};

} // namespace input
