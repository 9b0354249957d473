// The input over SDL2: the keyboard and mouse state SDL keeps, key events pushed into
// SDL's event queue (where the display picks them up), and joysticks through SDL's
// joystick interface, read afresh at every query.
#include "host/input/input.h"
#include "host/input/sdl_keys.h"

#include <SDL.h>

namespace input {
namespace {

// Keys that get their own handling below: mouse buttons have no scan code, the generic modifiers
// stand for two keys each, and num lock also flips a modifier state.
enum : int32_t {
    kVkLButton = 0x01,
    kVkRButton = 0x02,
    kVkMButton = 0x04,
    kVkXButton1 = 0x05,
    kVkXButton2 = 0x06,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12,
    kVkNumLock = 0x90,
};

// An SDL axis (-32768..32767) on the system joystick scale (0..65535, 32767 centred).
uint32_t AxisPosition(Sint16 value) {
    // Rest (0) maps to 32767 and full right to 65534. Full left, -32768, comes to -1, which the
    // clamp makes 0; cast unclamped it would wrap to 4294967295.
    int32_t v = static_cast<int32_t>(value) + 32767;
    return static_cast<uint32_t>(v < 0 ? 0 : v);
}

// An SDL hat position in hundredths of a degree clockwise from up, 0xFFFF centred.
uint32_t HatPosition(Uint8 hat) {
    // SDL combines direction bits, so each diagonal is a value of its own, 4500 on from its
    // neighbour. Centred, and a mix such as up with down, take the default.
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return 0xFFFF;
    }
}

// Joysticks are opened by the first query that needs them and stay open until found pulled out, a
// Rescan or destruction.
class SdlInput final : public Input {
  public:
    ~SdlInput() override {
        // The handles are closed before the subsystem they belong to is given back. m_started
        // keeps a failed Start from giving back a subsystem it never got.
        CloseJoysticks();
        if (m_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
    }

    // Writes *error unchecked on failure, so error must not be null; OpenSdlInput sees to that.
    bool Start(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0) {
            *error = SDL_GetError();
            return false;
        }
        m_started = true;
        return true;
    }

    const char* Name() const override { return "SDL"; }

    bool KeyIsDown(int32_t vk) override {
        Uint32 mouse = SDL_GetMouseState(nullptr, nullptr);
        // SDL owns this array and refreshes it as events are pumped, so the answer is as recent as
        // the last pump.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        switch (vk) {
        case kVkLButton:
            return (mouse & SDL_BUTTON_LMASK) != 0;
        case kVkRButton:
            return (mouse & SDL_BUTTON_RMASK) != 0;
        case kVkMButton:
            return (mouse & SDL_BUTTON_MMASK) != 0;
        case kVkXButton1:
            return (mouse & SDL_BUTTON_X1MASK) != 0;
        case kVkXButton2:
            return (mouse & SDL_BUTTON_X2MASK) != 0;
        // The table lookup below would turn 16 into left shift alone, so the generic modifiers are
        // answered here from both sides.
        case kVkShift:
            return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
        case kVkControl:
            return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
        case kVkMenu:
            return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
        default:
            break;
        }
        int scancode = VirtualKeyToSdlScancode(vk);
        return scancode != SDL_SCANCODE_UNKNOWN && keys[scancode] != 0;
    }

    bool NumLockOn() override {
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        // KMOD_NUM tells whether the lock is on, not whether the key is pressed, hence the
        // separate look at the key itself.
        return (SDL_GetModState() & KMOD_NUM) != 0 && keys[SDL_SCANCODE_NUMLOCKCLEAR] == 0;
    }

    void SendKey(int32_t vk, bool down) override {
        int scancode = VirtualKeyToSdlScancode(vk);
        if (scancode == SDL_SCANCODE_UNKNOWN) return;
        // Pushing an event changes neither SDL's modifier state nor its keyboard array. The lock
        // is therefore flipped by hand, and before keysym.mod is filled in, so the event carries
        // the new state; KeyIsDown does not see the sent key.
        if (vk == kVkNumLock && down)
            SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() ^ KMOD_NUM));
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.timestamp = SDL_GetTicks();
        SDL_Window* focus = SDL_GetKeyboardFocus();
        e.key.windowID = focus != nullptr ? SDL_GetWindowID(focus) : 0;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        e.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
        SDL_PushEvent(&e);
    }

    bool JoystickGetState(int32_t index, JoystickState* out) override {
        SDL_Joystick* j = Joystick(index);
        if (j == nullptr) return false;
        JoystickState s;
        int axes = SDL_JoystickNumAxes(j);
        // Axes the device lacks keep the centred default. A negative count, SDL's error answer,
        // skips the loop.
        for (int a = 0; a < 6 && a < axes; ++a)
            s.axes[a] = AxisPosition(SDL_JoystickGetAxis(j, a));
        int buttons = SDL_JoystickNumButtons(j);
        // The mask has 32 bits, so later buttons are dropped; shifting by 32 or more would be
        // undefined.
        for (int b = 0; b < 32 && b < buttons; ++b)
            if (SDL_JoystickGetButton(j, b)) s.buttons |= 1u << b;
        if (SDL_JoystickNumHats(j) > 0) s.pov = HatPosition(SDL_JoystickGetHat(j, 0));
        *out = s;
        return true;
    }

    bool JoystickGetCaps(int32_t index, JoystickCaps* out) override {
        SDL_Joystick* j = Joystick(index);
        if (j == nullptr) return false;
        const char* name = SDL_JoystickName(j);
        // Assigning a null pointer to a std::string is undefined, and SDL may have no name to
        // give.
        out->name = name != nullptr ? name : "";
        int axes = SDL_JoystickNumAxes(j);
        // The same limits as in JoystickGetState, so the caps do not promise axes or buttons that
        // the state cannot carry.
        out->axes = axes < 0 ? 0 : axes > 6 ? 6 : axes;
        int buttons = SDL_JoystickNumButtons(j);
        out->buttons = buttons < 0 ? 0 : buttons > 32 ? 32 : buttons;
        out->flags = 0;
        // Axes count in the order X Y Z R U V: four axes set the Z and R flags, while two set
        // none.
        if (out->axes > 2) out->flags |= kJoyHasZ;
        if (out->axes > 3) out->flags |= kJoyHasR;
        if (out->axes > 4) out->flags |= kJoyHasU;
        if (out->axes > 5) out->flags |= kJoyHasV;
        if (SDL_JoystickNumHats(j) > 0) out->flags |= kJoyHasPov | kJoyPov4Dir;
        return true;
    }

    // Opens nothing itself; the next query opens each joystick by its index in SDL's device list
    // of that moment.
    void Rescan() override { CloseJoysticks(); }

  private:
    // The open joystick of a slot, opened (again) when it is missing or was pulled out;
    // the state is brought up to date first.
    SDL_Joystick* Joystick(int32_t index) {
        if (index < 0 || index >= kJoystickCount) return nullptr;
        SDL_JoystickUpdate();
        // A reference, so that closing and opening below update the member itself.
        SDL_Joystick*& j = m_joysticks[index];
        if (j != nullptr && !SDL_JoystickGetAttached(j)) {
            SDL_JoystickClose(j);
            j = nullptr;
        }
        if (j == nullptr && index < SDL_NumJoysticks()) j = SDL_JoystickOpen(index);
        return j;
    }

    void CloseJoysticks() {
        for (SDL_Joystick*& j : m_joysticks) {
            if (j != nullptr) SDL_JoystickClose(j);
            j = nullptr;
        }
    }

    bool m_started = false;
    SDL_Joystick* m_joysticks[kJoystickCount] = {};
};

} // namespace

std::unique_ptr<Input> OpenSdlInput(std::string* error) {
    std::string ignored;
    auto in = std::make_unique<SdlInput>();
    if (!in->Start(error != nullptr ? error : &ignored)) return nullptr;
    return in;
}

} // namespace input
