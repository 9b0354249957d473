// The input host layer: what the runner asks of the system's keyboard and joysticks
// beyond the events the window receives: the keys held right now, the num-lock state,
// key presses put into the system's input as if typed, and the joysticks.
//
// Back ends: SDL (its joystick and event subsystems) and a null back end held in memory,
// which tests drive and which stands in for headless runs and when SDL cannot start.
// Keys are Windows virtual-key numbers. Joysticks are numbered 0 (the first) and 1 (the
// second). Main thread only; no call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace input {

constexpr int32_t kJoystickCount = 2;

// A joystick's position as the system's joystick interface reports it.
struct JoystickState {
    uint32_t axes[6] = {32767, 32767, 32767, 32767, 32767, 32767}; // X Y Z R U V: 0..65535
    uint32_t buttons = 0;                                          // bit n set: button n + 1 held
    uint32_t pov = 0xFFFF; // hat: hundredths of a degree clockwise from up; 0xFFFF centred
};

// Capability bits of a joystick.
enum : uint32_t {
    kJoyHasZ = 1,
    kJoyHasR = 2,
    kJoyHasU = 4,
    kJoyHasV = 8,
    kJoyHasPov = 16,
    kJoyPov4Dir = 32, // the hat reports the four main directions only
};

struct JoystickCaps {
    std::string name;
    int32_t axes = 0;
    int32_t buttons = 0;
    uint32_t flags = 0; // kJoy* bits
};

class Input {
  public:
    virtual ~Input() = default;

    virtual const char* Name() const = 0;

    // Whether a key is held right now. Also answers the mouse buttons 1 (left), 2 (right)
    // and 4 (middle); the generic shift, control and alt (16, 17, 18) are either side.
    virtual bool KeyIsDown(int32_t vk) = 0;
    // Num lock is toggled on and its key is not held.
    virtual bool NumLockOn() = 0;
    // Puts a key-down (or key-up) of the key into the system's input, as if typed; the
    // window receives it among its later events. Keys the system has no key for do nothing.
    virtual void SendKey(int32_t vk, bool down) = 0;

    // Joystick 0 or 1; false when it is not there (nothing written then).
    virtual bool JoystickGetState(int32_t index, JoystickState* out) = 0;
    virtual bool JoystickGetCaps(int32_t index, JoystickCaps* out) = 0;
    // Input devices were plugged in or pulled out: the joysticks are looked for again.
    virtual void Rescan() = 0;
};

// The SDL back end; null (with the reason in *error) when SDL's joystick and event
// subsystems cannot start.
std::unique_ptr<Input> OpenSdlInput(std::string* error);
// The null back end when headless (keys and joysticks only as tests set them), else SDL,
// falling back to the null back end.
std::unique_ptr<Input> OpenInput(bool headless);

} // namespace input
