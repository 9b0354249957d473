// The gamepads over SDL2's game controllers: a joystick is a gamepad when SDL's mapping
// database (built in, plus SDL_GAMECONTROLLERCONFIG) maps it. SDL's stick y grows
// downward and its triggers run 0..32767; both are turned into the layer's terms here.
#include "host/input/gamepad.h"

#include <SDL.h>

namespace input {
namespace {

// SDL controller button -> the layer's button bit, in SDL's button order.
struct ButtonMapping {
    SDL_GameControllerButton button;
    uint16_t bit;
};

constexpr ButtonMapping kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
};

// SDL joystick type -> the layer's sub-type, in SDL's type order.
struct SubTypeMapping {
    SDL_JoystickType type;
    int32_t subType;
};

constexpr SubTypeMapping kSubTypes[] = {
    {SDL_JOYSTICK_TYPE_GAMECONTROLLER, kPadSubTypeGamepad},
    {SDL_JOYSTICK_TYPE_WHEEL, kPadSubTypeWheel},
    {SDL_JOYSTICK_TYPE_ARCADE_STICK, kPadSubTypeArcadeStick},
    {SDL_JOYSTICK_TYPE_FLIGHT_STICK, kPadSubTypeFlightStick},
    {SDL_JOYSTICK_TYPE_DANCE_PAD, kPadSubTypeDancePad},
    {SDL_JOYSTICK_TYPE_GUITAR, kPadSubTypeGuitar},
    {SDL_JOYSTICK_TYPE_DRUM_KIT, kPadSubTypeDrumKit},
    {SDL_JOYSTICK_TYPE_ARCADE_PAD, kPadSubTypeArcadePad},
};

// How long one rumble setting lasts; callers repeat it every step.
constexpr Uint32 kRumbleMilliseconds = 1000;

// A trigger (0..32767) as a byte, rounded: fully pulled gives 255.
uint8_t TriggerByte(Sint16 value) {
    int32_t v = value < 0 ? 0 : value;
    return static_cast<uint8_t>((v * 255 + 16383) / 32767);
}

// A stick's y with upward positive; SDL's full deflection down (32767) and up (-32768)
// become -32767 and 32767.
int16_t UpwardAxis(Sint16 value) {
    int32_t v = -static_cast<int32_t>(value);
    return static_cast<int16_t>(v > 32767 ? 32767 : v);
}

class SdlGamepads final : public Gamepads {
  public:
    ~SdlGamepads() override {
        // After SDL_Quit (at program exit) SDL has closed the controllers itself.
        if (!m_started || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
        for (int32_t slot = 0; slot < kGamepadSlots; ++slot)
            Close(slot);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    bool Start(std::string* error) {
        // Pads are read whether or not the window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            if (error != nullptr) *error = SDL_GetError();
            return false;
        }
        m_started = true;
        return true;
    }

    const char* Name() const override { return "SDL"; }
    bool Loaded() const override { return true; }

    void Rescan() override {
        SDL_GameControllerUpdate();
        int count = SDL_NumJoysticks();
        for (int device = 0; device < count; ++device) {
            if (!SDL_IsGameController(device)) continue;
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
            if (id < 0 || SlotOf(id) >= 0) continue;
            int32_t slot = FreeSlot();
            if (slot < 0) return;
            SDL_GameController* pad = SDL_GameControllerOpen(device);
            if (pad == nullptr) continue;
            m_pads[slot] = pad;
            m_ids[slot] = id;
        }
    }

    void Update() override { SDL_GameControllerUpdate(); }

    bool GetState(int32_t slot, GamepadState* out) override {
        SDL_GameController* pad = Attached(slot);
        if (pad == nullptr) return false;
        GamepadState s;
        for (const ButtonMapping& m : kButtons)
            if (SDL_GameControllerGetButton(pad, m.button) != 0) s.buttons |= m.bit;
        s.leftTrigger =
            TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        s.rightTrigger =
            TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        s.thumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        s.thumbLY = UpwardAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        s.thumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
        s.thumbRY = UpwardAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
        *out = s;
        return true;
    }

    bool SetVibration(int32_t slot, uint16_t left, uint16_t right) override {
        SDL_GameController* pad = Attached(slot);
        return pad != nullptr &&
               SDL_GameControllerRumble(pad, left, right, kRumbleMilliseconds) == 0;
    }

    bool GetSubType(int32_t slot, int32_t* out) override {
        SDL_GameController* pad = Attached(slot);
        if (pad == nullptr) return false;
        SDL_JoystickType type = SDL_JoystickGetType(SDL_GameControllerGetJoystick(pad));
        *out = 0;
        for (const SubTypeMapping& m : kSubTypes)
            if (m.type == type) *out = m.subType;
        return true;
    }

  private:
    int32_t SlotOf(SDL_JoystickID id) const {
        for (int32_t slot = 0; slot < kGamepadSlots; ++slot)
            if (m_pads[slot] != nullptr && m_ids[slot] == id) return slot;
        return -1;
    }

    int32_t FreeSlot() const {
        for (int32_t slot = 0; slot < kGamepadSlots; ++slot)
            if (m_pads[slot] == nullptr) return slot;
        return -1;
    }

    // The slot's pad while it is plugged in; a pad found pulled out is closed.
    SDL_GameController* Attached(int32_t slot) {
        if (slot < 0 || slot >= kGamepadSlots || m_pads[slot] == nullptr) return nullptr;
        if (SDL_GameControllerGetAttached(m_pads[slot])) return m_pads[slot];
        Close(slot);
        return nullptr;
    }

    void Close(int32_t slot) {
        if (m_pads[slot] != nullptr) SDL_GameControllerClose(m_pads[slot]);
        m_pads[slot] = nullptr;
        m_ids[slot] = -1;
    }

    bool m_started = false;
    SDL_GameController* m_pads[kGamepadSlots] = {};
    SDL_JoystickID m_ids[kGamepadSlots] = {-1, -1, -1, -1};
};

} // namespace

std::unique_ptr<Gamepads> OpenSdlGamepads(std::string* error) {
    auto pads = std::make_unique<SdlGamepads>();
    if (!pads->Start(error)) return nullptr;
    return pads;
}

} // namespace input
