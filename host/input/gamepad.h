// The gamepad host layer: up to four gamepads in fixed slots, read the way the runner's
// gamepad module reads them: a button word, two trigger bytes and four stick values per
// slot, two rumble motors, and a device sub-type from which the runner names the pad.
//
// Back ends: SDL game controllers (SDL's mapping database decides what is a gamepad) and
// a null back end held in memory, which tests drive and which stands in for headless runs
// and for systems where SDL cannot start. Main thread only; no call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace input {

constexpr int32_t kGamepadSlots = 4;

// Bits of GamepadState::buttons. Bits 10 and 11 are never set (the triggers come as bytes).
enum : uint16_t {
    kPadDpadUp = 0x0001,
    kPadDpadDown = 0x0002,
    kPadDpadLeft = 0x0004,
    kPadDpadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

// Device sub-types a pad reports; other values (0 unknown) name nothing in particular.
enum : int32_t {
    kPadSubTypeGamepad = 1,
    kPadSubTypeWheel = 2,
    kPadSubTypeArcadeStick = 3,
    kPadSubTypeFlightStick = 4,
    kPadSubTypeDancePad = 5,
    kPadSubTypeGuitar = 6,
    kPadSubTypeDrumKit = 8,
    kPadSubTypeArcadePad = 0x13,
};

struct GamepadState {
    uint16_t buttons = 0;    // kPad* bits held
    uint8_t leftTrigger = 0; // 0 released .. 255 fully pulled
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0; // -32768 .. 32767; x positive to the right
    int16_t thumbLY = 0; // y positive upward
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

class Gamepads {
  public:
    virtual ~Gamepads() = default;

    virtual const char* Name() const = 0;
    // Whether the system's gamepad support is there at all; without it no slot ever
    // holds a pad.
    virtual bool Loaded() const = 0;
    // Looks for pads plugged in since the last look and gives each a free slot (lowest
    // first); a slot keeps its pad until the pad is pulled out.
    virtual void Rescan() = 0;
    // Brings every slot's state up to date with the system; called once before a round
    // of GetState calls.
    virtual void Update() = 0;
    // The pad in a slot (0..3); false when the slot holds none (then *out is untouched).
    // A pad found pulled out here leaves its slot free.
    virtual bool GetState(int32_t slot, GamepadState* out) = 0;
    // Motor speeds, 0 .. 65535: left the low-frequency motor, right the high-frequency
    // one. A setting lasts about a second: callers send it again every step. False when
    // the slot holds no pad or the pad cannot rumble.
    virtual bool SetVibration(int32_t slot, uint16_t left, uint16_t right) = 0;
    // The sub-type of a slot's pad (kPadSubType*, or 0 when unknown); false when the slot
    // holds none.
    virtual bool GetSubType(int32_t slot, int32_t* out) = 0;
};

// The SDL back end; null (with the reason in *error, when not null) when SDL's game
// controller subsystem cannot start.
std::unique_ptr<Gamepads> OpenSdlGamepads(std::string* error);
// The null back end when headless (loaded, with no pads unless tests put some in), else
// SDL, falling back to the null back end marked not loaded.
std::unique_ptr<Gamepads> OpenGamepads(bool headless);

} // namespace input
