// Gamepads over SDL game controllers, driven through SDL's virtual joysticks (no device
// needed). The test code calls SDL itself only to plug, move and pull out those sticks.
#include "GamepadFixture.h"

#include <SDL.h>

namespace {

// Filled by the callback below. low and high hold the strengths of the latest call, so a later
// stop overwrites them with 0.
struct Rumble {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

// SDL hands back the userdata pointer from the description, here the pad's own Rumble; returning 0
// tells SDL that the call worked.
int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* r = static_cast<Rumble*>(userdata);
    ++r->calls;
    r->low = low;
    r->high = high;
    return 0;
}

// A virtual joystick that SDL maps as a game controller, with buttons and axes numbered
// as SDL's controller buttons and axes.
class VirtualPad {
  public:
    explicit VirtualPad(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        SDL_VirtualJoystickDesc desc;
        // Callbacks that are not set below must be null for SDL to leave them out.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        // SDL keeps this address while the stick is attached, which is why a VirtualPad must not
        // be copied or moved.
        desc.userdata = &rumble;
        desc.Rumble = RecordRumble;
        int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        // Device indices shift when sticks come and go, so the instance id is kept to find this
        // one again.
        m_id = SDL_JoystickGetDeviceInstanceID(device);
        m_stick = SDL_JoystickOpen(device); // the virtual values are set through it
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(m_stick, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(m_stick, a, value);
    }
    void Detach() {
        // A test may detach early; the destructor's call then does nothing.
        if (m_stick == nullptr) return;
        SDL_JoystickClose(m_stick);
        m_stick = nullptr;
        // SDL detaches by device index, so the current index is looked up from the id.
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
            if (SDL_JoystickGetDeviceInstanceID(device) == m_id) SDL_JoystickDetachVirtual(device);
    }

    Rumble rumble;

  private:
    SDL_JoystickID m_id = -1;
    SDL_Joystick* m_stick = nullptr;
};

class GamepadSdl : public GamepadTest {
  public:
    void SetUp() override {
        GamepadTest::SetUp();
        std::string error;
        std::unique_ptr<input::Gamepads> sdl = input::OpenSdlGamepads(&error);
        if (sdl == nullptr) GTEST_SKIP() << "SDL game controllers unavailable: " << error;
        // The fixture's pads pointer still means the null host of the base setup, so Plug, State
        // and Connected do not act on the SDL pads.
        GamePad_SetHost(std::move(sdl));
        CaptureOutput quiet;
        GamePad_Init();
    }
};

using Events = std::vector<std::string>;

TEST_F(GamepadSdl, AttachingGivesDiscoveredAndDetachingGivesLostWithValuesCleared) {
    EXPECT_EQ(Delivered(), Events{});
    VirtualPad stick;
    GamePad_PollAll(); // a new pad waits for a device change
    EXPECT_EQ(Delivered(), Events{});
    GamePad_DetectAll();
    EXPECT_EQ(Delivered(), Events{"75:gamepad discovered:0"});
    GamePad* pad = GamePad_Get(0);
    ASSERT_TRUE(pad->connected);
    EXPECT_STREQ(pad->description, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");

    stick.Button(SDL_CONTROLLER_BUTTON_A, true);
    stick.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    stick.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); // SDL: up is negative
    stick.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    // SDL's full pull of 32767 arrives as a trigger value of 255, hence the 255 / 256 below.
    stick.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    GamePad_PollAll();
    EXPECT_TRUE(pad->ButtonDown(GamePad_ButtonToXInput(kGpFace1)));
    EXPECT_TRUE(pad->ButtonPressed(GamePad_ButtonToXInput(kGpPadL)));
    EXPECT_FALSE(pad->ButtonDown(GamePad_ButtonToXInput(kGpFace2)));
    EXPECT_FLOAT_EQ(pad->ButtonValue(GamePad_ButtonToXInput(kGpShoulderLB)), 255.0f / 256.0f);
    // Turning -32768 round would give 32768, one more than a signed 16-bit value holds, so the top
    // is 32767.
    EXPECT_FLOAT_EQ(pad->AxisValue(1), 32767.0f / 32768.0f); // up is positive here
    EXPECT_LT(pad->AxisValue(GamePad_AxisToXInput(kGpAxisLV)), -0.99f);
    EXPECT_NEAR(pad->AxisValue(GamePad_AxisToXInput(kGpAxisRH)), 0.5f, 1e-4);

    stick.Detach();
    // A poll alone notices the loss, while a new pad needs detection. The table keeps the GamePad
    // object, so pad can still be read afterwards.
    GamePad_PollAll();
    EXPECT_EQ(Delivered(), Events{"75:gamepad lost:0"});
    EXPECT_FALSE(pad->connected);
    EXPECT_STREQ(pad->description, "");
    EXPECT_FLOAT_EQ(pad->ButtonValue(GamePad_ButtonToXInput(kGpFace1)), 0.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(1), 0.0f);
}

TEST_F(GamepadSdl, SlotsStayWithTheirPadsAndFreedSlotsAreReused) {
    auto first = std::make_unique<VirtualPad>();
    VirtualPad second;
    GamePad_DetectAll();
    EXPECT_EQ(Delivered(), (Events{"75:gamepad discovered:0", "75:gamepad discovered:1"}));

    first->Detach();
    GamePad_DetectAll();
    EXPECT_EQ(Delivered(), Events{"75:gamepad lost:0"});
    // Losing the first stick must not move the second one down: its Y button still arrives in slot
    // 1.
    second.Button(SDL_CONTROLLER_BUTTON_Y, true);
    GamePad_PollAll();
    EXPECT_TRUE(GamePad_Get(1)->ButtonDown(GamePad_ButtonToXInput(kGpFace4)));

    VirtualPad third;
    GamePad_DetectAll();
    // The freed slot 0 is taken before the unused slot 2.
    EXPECT_EQ(Delivered(), Events{"75:gamepad discovered:0"});
}

TEST_F(GamepadSdl, VibrationRumblesThePadOnEveryPoll) {
    VirtualPad stick;
    GamePad_DetectAll();
    // The left strength drives SDL's low-frequency motor and the right one the high-frequency
    // motor; 0.5 * 65535 is cut to 32767.
    GamePad_Get(0)->SetVibration(1.0f, 0.5f);
    GamePad_PollAll();
    EXPECT_GE(stick.rumble.calls, 1);
    EXPECT_EQ(stick.rumble.low, 65535);
    EXPECT_EQ(stick.rumble.high, 32767);
    // Zero has to be sent like other strengths; if it were left out, the recorded values would
    // stay at 65535 and 32767.
    GamePad_Get(0)->SetVibration(0.0f, 0.0f);
    GamePad_PollAll();
    EXPECT_EQ(stick.rumble.low, 0);
    EXPECT_EQ(stick.rumble.high, 0);
}

TEST_F(GamepadSdl, JoysticksWithoutAControllerMappingAreNoGamepads) {
    VirtualPad wheel(SDL_JOYSTICK_TYPE_WHEEL); // SDL maps only game-controller sticks
    GamePad_DetectAll();
    EXPECT_EQ(Delivered(), Events{});
    EXPECT_FALSE(GamePad_Get(0)->connected);
}

} // namespace
