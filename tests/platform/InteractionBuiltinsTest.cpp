// The keyboard, mouse and joystick built-ins, called as game code calls them.
#include "PlatformFixture.h"

#include "Function/Function_Interaction.h"

namespace {

using display::EventKind;

class InteractionTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        InitInteractionInputFunctions();
        InitDeviceMouseFunctions_OlderNames();
        InitDeviceMouseFunctions();
    }
    // An event the window will receive at the next message pump.
    void Queue(EventKind kind, int32_t vk = 0, int32_t button = 0) {
        display::Event e;
        e.kind = kind;
        e.vk = vk;
        e.button = button;
        host->events.push_back(e);
    }
    input::NullInput::Joystick& Joystick(int slot) {
        input::NullInput::Joystick& j = hostInput->joysticks[slot];
        j.present = true;
        return j;
    }
};

TEST_F(InteractionTest, KeyboardChecksWithNoKeyAndAnyKey) {
    struct Case {
        double key;
        double check, pressed, released;
    };
    const Case idle[] = {{0, 1, 1, 1}, {1, 0, 0, 0}, {65, 0, 0, 0}, {256, 0, 0, 0}, {-5, 0, 0, 0}};
    for (const Case& c : idle) {
        EXPECT_EQ(Real("keyboard_check", {c.key}), c.check) << c.key;
        EXPECT_EQ(Real("keyboard_check_pressed", {c.key}), c.pressed) << c.key;
        EXPECT_EQ(Real("keyboard_check_released", {c.key}), c.released) << c.key;
    }
    IO_OnKeyDown('A', 0, false);
    Step();
    const Case held[] = {{0, 0, 0, 1}, {1, 1, 1, 0}, {65, 1, 1, 0}, {66, 0, 0, 0}, {65.9, 1, 1, 0}};
    for (const Case& c : held) {
        EXPECT_EQ(Real("keyboard_check", {c.key}), c.check) << c.key;
        EXPECT_EQ(Real("keyboard_check_pressed", {c.key}), c.pressed) << c.key;
        EXPECT_EQ(Real("keyboard_check_released", {c.key}), c.released) << c.key;
    }
    Step();
    EXPECT_EQ(Real("keyboard_check_pressed", {1}), 0);
    EXPECT_EQ(Real("keyboard_check", {1}), 1);
}

TEST_F(InteractionTest, KeyMapBuiltins) {
    EXPECT_EQ(Real("keyboard_get_map", {300}), 300);
    EXPECT_EQ(Real("keyboard_get_map", {-5}), -5);
    Call("keyboard_set_map", {65, 66});
    Call("keyboard_set_map", {-1, 66}); // ignored
    EXPECT_EQ(Real("keyboard_get_map", {65}), 66);
    IO_OnKeyDown('A', 0, false);
    Step();
    EXPECT_EQ(Real("keyboard_check", {66}), 1);
    Call("keyboard_unset_map");
    EXPECT_EQ(Real("keyboard_get_map", {65}), 65);
}

TEST_F(InteractionTest, ClearsTakeQueuedInputInFirst) {
    Queue(EventKind::KeyDown, 'A');
    Call("keyboard_clear", {65});
    Step();
    EXPECT_EQ(Real("keyboard_check", {65}), 0); // the queued key-down came in and was cleared
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(2, 0, 0);
    IO_OnMouseDown(3, 0, 0);
    Step();
    Call("mouse_clear", {4}); // ignored
    EXPECT_EQ(Real("mouse_check_button", {-1}), 1);
    Call("mouse_clear", {2});
    EXPECT_EQ(Real("mouse_check_button", {2}), 0);
    EXPECT_EQ(Real("mouse_check_button", {1}), 1);
    Call("mouse_clear", {-1});
    EXPECT_EQ(Real("mouse_check_button", {0}), 1);
    Queue(EventKind::KeyDown, 'B');
    Call("io_clear");
    Step();
    EXPECT_EQ(Real("keyboard_check", {1}), 0);
    Queue(EventKind::KeyDown, 'C');
    Call("io_handle"); // pumps only
    Step();
    EXPECT_EQ(Real("keyboard_check", {67}), 1);
}

TEST_F(InteractionTest, MouseButtonChecksWithAnyAndNone) {
    struct Case {
        double button;
        double check, pressed, released;
    };
    const Case idle[] = {{0, 1, 1, 1}, {-1, 0, 0, 0}, {1, 0, 0, 0}, {4, 0, 0, 0}, {-2, 0, 0, 0}};
    for (const Case& c : idle) {
        EXPECT_EQ(Real("mouse_check_button", {c.button}), c.check) << c.button;
        EXPECT_EQ(Real("mouse_check_button_pressed", {c.button}), c.pressed) << c.button;
        EXPECT_EQ(Real("mouse_check_button_released", {c.button}), c.released) << c.button;
    }
    IO_OnMouseDown(3, 0, 0);
    Step();
    EXPECT_EQ(Real("mouse_check_button", {0}), 0);
    EXPECT_EQ(Real("mouse_check_button", {-1}), 1);
    EXPECT_EQ(Real("mouse_check_button_pressed", {3}), 1);
    Step();
    EXPECT_EQ(Real("mouse_check_button_pressed", {0}), 1); // no button went down this step
    IO_OnMouseUp(3, 0, 0);
    Step();
    EXPECT_EQ(Real("mouse_check_button_released", {2.6}), 1); // rounded to 3
    EXPECT_EQ(Real("mouse_check_button_released", {2.4}), 0);
    EXPECT_EQ(Real("mouse_check_button", {3.9}), 0); // truncated to 3: not held any more
}

TEST_F(InteractionTest, DevicesAndTheWheel) {
    IO_OnMouseMove(33, 44);
    IO_OnMouseDown(1, 33, 44);
    bool handled;
    IO_OnWheelUp(&handled);
    Step();
    EXPECT_EQ(Real("mouse_wheel_up"), 1);
    EXPECT_EQ(Real("mouse_wheel_down"), 0);
    EXPECT_EQ(Real("device_mouse_check_button", {0, 1}), 1);
    EXPECT_EQ(Real("device_mouse_check_button_pressed", {0.4, 0.6}), 1);
    EXPECT_EQ(Real("device_mouse_check_button", {1, 1}), 0);
    EXPECT_EQ(Real("device_mouse_check_button", {1, 0}), 1); // mb_none on device 1
    EXPECT_EQ(Real("Quillfen_MouseCheckButton", {0, -1}), 1);
    EXPECT_EQ(Real("device_mouse_check_button_released", {0, 1}), 0);
    EXPECT_EQ(Real("device_mouse_raw_x", {0}), 33);
    EXPECT_EQ(Real("Quillfen_MouseYRaw", {0}), 44);
    EXPECT_EQ(Real("device_mouse_raw_x", {10}), 0);
    EXPECT_EQ(Real("device_mouse_x", {0}), 33); // no room: the raw position
    EXPECT_EQ(Real("Quillfen_MouseY", {0}), 44);
    EXPECT_EQ(Real("device_mouse_y", {12}), 0);
    Step();
    EXPECT_EQ(Real("mouse_wheel_up"), 0);
    Call("device_mouse_dbclick_enable", {0});
    EXPECT_FALSE(Mouse_DoubleClickEnabled);
    Call("device_mouse_dbclick_enable", {1});
    EXPECT_TRUE(Mouse_DoubleClickEnabled);
    EXPECT_EQ(Call("browser_input_capture", {1}).Kind(), VALUE_UNDEFINED);
}

TEST_F(InteractionTest, TheSystemKeyboard) {
    EXPECT_EQ(Real("keyboard_get_numlock"), 0);
    Call("keyboard_set_numlock", {0.4}); // already off: nothing typed
    EXPECT_TRUE(hostInput->sentKeys.empty());
    Call("keyboard_set_numlock", {0.5});
    std::vector<std::pair<int32_t, bool>> toggle = {{0x90, true}, {0x90, false}};
    EXPECT_EQ(hostInput->sentKeys, toggle);
    EXPECT_EQ(Real("keyboard_get_numlock"), 1);
    hostInput->sentKeys.clear();
    Call("keyboard_key_press", {65.7});
    EXPECT_EQ(Real("keyboard_check", {65}), 0); // reaches the game only through later events
    Call("keyboard_key_release", {65});
    std::vector<std::pair<int32_t, bool>> typed = {{65, true}, {65, false}};
    EXPECT_EQ(hostInput->sentKeys, typed);
    hostInput->keysDown = {0xA2};
    EXPECT_EQ(Real("keyboard_check_direct", {0xA2}), 1);
    EXPECT_EQ(Real("keyboard_check_direct", {0xA3}), 0);
    EXPECT_EQ(Real("keyboard_check", {0xA2}), 0); // not the input state
}

TEST_F(InteractionTest, NoJoystickAnswersAsACentredMissingOne) {
    struct Case {
        const char* name;
        double expected;
    } cases[] = {
        {"joystick_exists", 0},  {"joystick_direction", 101}, {"joystick_axes", 0},
        {"joystick_buttons", 0}, {"joystick_has_pov", 0},     {"joystick_xpos", 0},
        {"joystick_vpos", 0},    {"joystick_pov", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real(c.name, {1}), c.expected) << c.name;
    EXPECT_EQ(Real("joystick_check_button", {1, 1}), 0);
    RValue& name = Call("joystick_name", {1});
    ASSERT_EQ(name.Kind(), VALUE_STRING);
    EXPECT_STREQ(String_GetText(&name), "");
}

TEST_F(InteractionTest, JoystickPositionsButtonsAndHat) {
    input::NullInput::Joystick& j = Joystick(0);
    j.caps = input::JoystickCaps{"Pad", 4, 12, input::kJoyHasZ | input::kJoyHasR};
    uint32_t axes[6] = {0, 32767, 65535, 16000, 50000, 1};
    for (int a = 0; a < 6; ++a)
        j.state.axes[a] = axes[a];
    j.state.buttons = 0x80000005u;
    j.state.pov = 9000;
    EXPECT_EQ(Real("joystick_exists", {1}), 1);
    EXPECT_EQ(Real("joystick_exists", {2}), 0); // 2 is the second joystick
    EXPECT_EQ(Real("joystick_exists", {7}), 1); // any other number the first
    EXPECT_EQ(Real("joystick_axes", {1}), 4);
    EXPECT_EQ(Real("joystick_buttons", {1}), 12);
    EXPECT_EQ(Real("joystick_has_pov", {1}), 1); // any capability at all
    EXPECT_STREQ(String_GetText(&Call("joystick_name", {1})), "Pad");
    const char* axisNames[6] = {"joystick_xpos", "joystick_ypos", "joystick_zpos",
                                "joystick_rpos", "joystick_upos", "joystick_vpos"};
    for (int a = 0; a < 6; ++a)
        EXPECT_DOUBLE_EQ(Real(axisNames[a], {1}), axes[a] / 32767.0 - 1.0) << axisNames[a];
    EXPECT_EQ(Real("joystick_xpos", {1}), -1);
    EXPECT_EQ(Real("joystick_ypos", {1}), 0);
    struct Button {
        double button, expected;
    } buttons[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {32, 1}, {33, 0}, {2.6, 1}};
    for (const Button& b : buttons)
        EXPECT_EQ(Real("joystick_check_button", {1, b.button}), b.expected) << b.button;
    EXPECT_EQ(Real("joystick_pov", {1}), 90);
    j.state.pov = 65535;
    EXPECT_EQ(Real("joystick_pov", {1}), -1);
    j.state.pov = 31500;
    EXPECT_EQ(Real("joystick_pov", {1}), 315);
}

TEST_F(InteractionTest, JoystickDirectionIsAKeypadKey) {
    input::NullInput::Joystick& j = Joystick(1);
    struct Case {
        uint32_t x, y;
        double key;
    } cases[] = {
        {0, 0, 103},         {32767, 0, 104},     {65535, 19999, 105},
        {19999, 32767, 100}, {32767, 32767, 101}, {44001, 44000, 102},
        {0, 44001, 97},      {20000, 65535, 98},  {65535, 65535, 99},
    };
    for (const Case& c : cases) {
        j.state.axes[0] = c.x;
        j.state.axes[1] = c.y;
        EXPECT_EQ(Real("joystick_direction", {2}), c.key) << c.x << "," << c.y;
    }
    EXPECT_EQ(Real("joystick_direction", {1}), 101); // the first is missing
}

TEST_F(InteractionTest, WaitsReturnOnInputOrWhenTheWindowCloses) {
    IO_OnKeyDown('Q', 0, false);
    Step();
    Queue(EventKind::KeyDown, 'K');
    Call("keyboard_wait");
    EXPECT_EQ(InputPending.lastKey, static_cast<uint32_t>('K'));
    Step();
    EXPECT_EQ(IO_GetLastKey(), static_cast<uint32_t>('K'));
    Queue(EventKind::ButtonDown, 0, 2);
    Call("mouse_wait");
    EXPECT_EQ(InputPending.mouseLastButton, 2);
    Step();
    EXPECT_EQ(IO_MouseLastButton(0), 2);
    // A key already down before the wait does not end it; closing the window does.
    Queue(EventKind::Close);
    Call("keyboard_wait");
    EXPECT_TRUE(Window_QuitPosted);
    EXPECT_EQ(InputPending.lastKey, 0u);
    Call("mouse_wait"); // no window any more: at once
    EXPECT_EQ(IO_MouseLastButton(0), 0);
}

TEST_F(InteractionTest, WaitsDoNotBlockInPlayback) {
    IO_End();
    Runner_Options.playbackFile = "/nonexistent/run.rec";
    IO_Init();
    ASSERT_TRUE(IO_IsPlayingBack());
    Call("keyboard_wait");
    Call("mouse_wait");
    EXPECT_TRUE(MainWindow.exists);
}

TEST_F(InteractionTest, RegistrationOrderAndCounts) {
    const char* names[] = {"keyboard_get_numlock",
                           "keyboard_set_numlock",
                           "keyboard_key_press",
                           "keyboard_key_release",
                           "keyboard_set_map",
                           "keyboard_get_map",
                           "keyboard_unset_map",
                           "keyboard_check",
                           "keyboard_check_pressed",
                           "keyboard_check_released",
                           "keyboard_check_direct",
                           "mouse_check_button",
                           "mouse_check_button_pressed",
                           "mouse_check_button_released",
                           "mouse_wheel_up",
                           "mouse_wheel_down",
                           "joystick_exists",
                           "joystick_direction",
                           "joystick_name",
                           "joystick_axes",
                           "joystick_buttons",
                           "joystick_has_pov",
                           "joystick_check_button",
                           "joystick_xpos",
                           "joystick_ypos",
                           "joystick_zpos",
                           "joystick_rpos",
                           "joystick_upos",
                           "joystick_vpos",
                           "joystick_pov",
                           "keyboard_clear",
                           "mouse_clear",
                           "io_clear",
                           "io_handle",
                           "device_mouse_dbclick_enable",
                           "keyboard_wait",
                           "mouse_wait",
                           "browser_input_capture",
                           "Quillfen_MouseCheckButton",
                           "Quillfen_MouseCheckButtonPressed",
                           "Quillfen_MouseCheckButtonReleased",
                           "Quillfen_MouseX",
                           "Quillfen_MouseY",
                           "Quillfen_MouseXRaw",
                           "Quillfen_MouseYRaw",
                           "device_mouse_check_button",
                           "device_mouse_check_button_pressed",
                           "device_mouse_check_button_released",
                           "device_mouse_x",
                           "device_mouse_y",
                           "device_mouse_raw_x",
                           "device_mouse_raw_y"};
    const int counts[] = {0, 1, 1, 1, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1,
                          1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0,
                          0, 1, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1};
    ASSERT_EQ(std::size(names), std::size(counts));
    EXPECT_EQ(Function_Count(), static_cast<int>(std::size(names)));
    for (size_t i = 0; i < std::size(names); ++i) {
        int index = -1;
        ASSERT_TRUE(Function_Find(names[i], &index)) << names[i];
        EXPECT_EQ(index, static_cast<int>(i)) << names[i];
        const char* n;
        TRoutine r;
        int argc = -2;
        bool flag = true;
        Function_GetInfo(index, &n, &r, &argc, &flag);
        EXPECT_EQ(argc, counts[i]) << names[i];
        EXPECT_FALSE(flag) << names[i];
    }
}

TEST_F(InteractionTest, WindowRoutinesOfTheMiscellaneousGroup) {
    RValue result = RValue_Undefined();
    F_WindowHandle(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.Kind(), VALUE_PTR);
    EXPECT_EQ(result.ptr, host->NativeWindow());
    F_WindowDevice(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.Kind(), VALUE_PTR);
    EXPECT_EQ(result.ptr, Graphics_GetDevice());
    Window_SetCaption("Caption");
    RValue title;
    String_MakeValue(&title, "Title");
    F_SetApplicationTitle(result, nullptr, nullptr, 1, &title);
    EXPECT_EQ(host->title, "Title");
    EXPECT_STREQ(Window_GetCaption(), "Caption"); // the stored caption stays
    RValue number = RValue_Real(5);
    F_SetApplicationTitle(result, nullptr, nullptr, 1, &number);
    EXPECT_EQ(host->title, "Title");
    RValue_Release(title);
}

} // namespace
