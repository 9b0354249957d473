// The input state: key, character and mouse handlers, the per-step merge, clears and the
// accessors' ranges.
#include "PlatformFixture.h"

#include "Code/Code_ErrorContext.h"

#include <cstring>
#include <string>

namespace {

using display::EventKind;

constexpr uint32_t A = 'A', B = 'B', C = 'C';

struct KeyFlags {
    bool down, pressed, released;
};

KeyFlags Flags(uint32_t key) {
    return KeyFlags{IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)};
}

#define EXPECT_FLAGS(key, d, p, r)                                                                 \
    do {                                                                                           \
        KeyFlags f = Flags(key);                                                                   \
        EXPECT_EQ(f.down, d) << "down of " << (key);                                               \
        EXPECT_EQ(f.pressed, p) << "pressed of " << (key);                                         \
        EXPECT_EQ(f.released, r) << "released of " << (key);                                       \
    } while (0)

TEST_F(PlatformTest, KeyPressedAndReleasedBetweenStepsShowsBothForOneStep) {
    IO_OnKeyDown(A, 0, false);
    Step();
    EXPECT_FLAGS(A, true, true, false);
    Step();
    EXPECT_FLAGS(A, true, false, false);
    IO_OnKeyUp(A, 0);
    IO_OnKeyDown(B, 0, false);
    IO_OnKeyUp(B, 0);
    Step();
    EXPECT_FLAGS(A, false, false, true);
    EXPECT_FLAGS(B, false, true, true);
    Step();
    EXPECT_FLAGS(A, false, false, false);
    EXPECT_FLAGS(B, false, false, false);
}

TEST_F(PlatformTest, RepeatsAndKeyDownsOfAHeldKeyDoNotPressAgain) {
    IO_OnKeyDown(A, 0, true); // a repeat without a first press: held, never pressed
    Step();
    EXPECT_FLAGS(A, true, false, false);
    IO_OnKeyUp(A, 0);
    IO_OnKeyDown(A, 0, false);
    Step();
    EXPECT_FLAGS(A, true, true, true);
    IO_OnKeyDown(A, 0, true);
    IO_OnKeyDown(A, 0, false);
    Step();
    EXPECT_FLAGS(A, true, false, false);
}

TEST_F(PlatformTest, CurrentKeyFallsBackOneLevelOnly) {
    struct Action {
        bool down;
        uint32_t key;
        uint32_t currentAfter;
    };
    const Action script[] = {
        {true, A, A},  {true, B, B}, {false, B, A}, // A, B, release B: A
        {true, B, B},  {true, C, C}, {false, C, B}, // A, B, C, release C: B
        {false, B, 0},                              // then B: 0 though A is held
        {false, A, 0}, {true, A, A}, {false, C, A}, // releasing another key keeps it
    };
    for (const Action& a : script) {
        if (a.down)
            IO_OnKeyDown(a.key, 0, false);
        else
            IO_OnKeyUp(a.key, 0);
        Step();
        EXPECT_EQ(IO_GetKey(), a.currentAfter) << (a.down ? "down " : "up ") << char(a.key);
    }
    EXPECT_EQ(IO_GetLastKey(), A);
}

TEST_F(PlatformTest, SettingTheKeysLastsAsTheRulesSay) {
    IO_OnKeyDown(A, 0, false);
    Step();
    IO_SetKey(B);
    EXPECT_EQ(IO_GetKey(), B);
    IO_SetKey(300); // out of range: unchanged
    EXPECT_EQ(IO_GetKey(), B);
    Step(); // the merge brings the window's current key back
    EXPECT_EQ(IO_GetKey(), A);
    IO_SetLastKey(C);
    EXPECT_EQ(IO_GetLastKey(), C);
    EXPECT_EQ(IO_GetKey(), A); // this step still reads A
    Step();
    EXPECT_EQ(IO_GetLastKey(), C);
    EXPECT_EQ(IO_GetKey(), 0u); // from the next step on: 0, though A is held
    EXPECT_TRUE(IO_KeyDown(A));
    IO_SetLastChar(200); // a byte above 127 widens as a signed byte
    EXPECT_EQ(IO_GetLastChar(), 0xFFC8);
    Step();
    EXPECT_EQ(IO_GetLastChar(), 0xFFC8); // written to both states
}

TEST_F(PlatformTest, KeyboardTextTakesPrintableCharactersAndBackspace) {
    struct Case {
        const char* typed;
        const char* text;
        uint16_t lastChar;
    } cases[] = {
        {"abc", "abc", 'c'},
        {"ab\bc", "ac", 'c'},
        {"\b\b", "", 8},            // backspace on an empty text changes only the last char
        {"a\tb\rc\x1b", "abc", 27}, // control characters are not stored
    };
    for (const Case& c : cases) {
        IO_Clear();
        Type(c.typed);
        Step();
        EXPECT_STREQ(IO_GetKeyboardString(), c.text) << c.typed;
        EXPECT_EQ(IO_GetLastChar(), c.lastChar) << c.typed;
    }
    IO_Clear();
    IO_OnChar(0x263A); // a 16-bit character
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "\xE2\x98\xBA");
}

TEST_F(PlatformTest, TypedTextIsCutToItsLastCharacterAtTheLimit) {
    std::string typed;
    for (int i = 0; i < 1023; ++i)
        typed += static_cast<char>('a' + i % 26);
    Type(typed.c_str());
    Step();
    EXPECT_EQ(std::strlen(IO_GetKeyboardString()), 1023u);
    char last = typed.back();
    IO_OnChar('!');
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1, last) + "!");
}

TEST_F(PlatformTest, SettingTheTextKeepsAtMost1024Characters) {
    std::string longText(2000, 'x');
    longText[1023] = 'y';
    IO_SetKeyboardString(longText.c_str());
    std::string kept = IO_GetKeyboardString();
    EXPECT_EQ(kept.size(), 1024u);
    EXPECT_EQ(kept.back(), 'y');
    Step(); // copied to the pending text too, so the merge keeps it
    EXPECT_EQ(std::string(IO_GetKeyboardString()), kept);
    IO_SetKeyboardString("h\xC3\xA9");
    IO_OnChar('!'); // typing continues after the set text
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9!");
    IO_SetKeyboardString(nullptr);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    IO_SetKeyboardString("abc");
    IO_SetKeyboardString("");
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

TEST_F(PlatformTest, MouseButtonsPositionsAndWheel) {
    IO_OnMouseMove(30, 40);
    IO_OnMouseDown(2, 30, 40);
    Step();
    EXPECT_TRUE(IO_MouseDown(2, 0));
    EXPECT_TRUE(IO_MousePressed(2, 0));
    EXPECT_EQ(IO_MouseButton(0), 2);
    EXPECT_EQ(IO_MouseLastButton(0), 2);
    EXPECT_EQ(InputFrame.mouseX, 30);
    EXPECT_EQ(IO_RawMouseX(0), 30);
    EXPECT_EQ(IO_RawMouseY(0), 40);
    Step();
    EXPECT_FALSE(IO_MousePressed(2, 0));
    EXPECT_TRUE(IO_MouseDown(2, 0));
    IO_OnMouseUp(2, 31, 41);
    Step();
    EXPECT_FALSE(IO_MouseDown(2, 0));
    EXPECT_TRUE(IO_MouseReleased(2, 0));
    EXPECT_EQ(IO_MouseButton(0), 0);
    EXPECT_EQ(IO_MouseLastButton(0), 2); // the last button stays
    // A click whose down and up both come between two steps is a release only.
    IO_OnMouseDown(1, 5, 5);
    IO_OnMouseUp(1, 5, 5);
    Step();
    EXPECT_FALSE(IO_MousePressed(1, 0));
    EXPECT_TRUE(IO_MouseReleased(1, 0));
    bool handled = false;
    IO_OnWheelDown(&handled);
    EXPECT_TRUE(handled);
    Step();
    EXPECT_TRUE(IO_WheelDown(0));
    EXPECT_FALSE(IO_WheelUp(0));
    Step();
    EXPECT_FALSE(IO_WheelDown(0));
    host->mouseX = 700, host->mouseY = 800; // the system cursor, screen pixels
    Step();
    EXPECT_EQ(InputFrame.cursorX, 700);
    EXPECT_EQ(InputFrame.cursorY, 800);
}

TEST_F(PlatformTest, LeftButtonDrivesPointerContactZero) {
    IO_OnMouseDown(1, 12, 34);
    EXPECT_EQ(InputPending.contacts[0].flags, kPointerContactMouse);
    EXPECT_EQ(InputPending.contacts[0].x, 12);
    IO_OnMouseDown(3, 50, 60); // other buttons leave it
    EXPECT_EQ(InputPending.contacts[0].x, 12);
    IO_CopyPendingContacts();
    EXPECT_EQ(InputFrame.contacts[0].flags, kPointerContactMouse);
    IO_OnMouseMove(70, 80);
    IO_Update(); // the merge moves pending contact 0 with the mouse
    EXPECT_EQ(InputPending.contacts[0].x, 70);
    EXPECT_EQ(InputPending.contacts[0].y, 80);
    IO_OnMouseUp(1, 71, 81);
    EXPECT_EQ(InputPending.contacts[0].flags, 0u);
    EXPECT_EQ(InputPending.contacts[0].x, 71);
}

TEST_F(PlatformTest, KeyMapRecordsKeysUnderTheirMappedCode) {
    IO_SetKeyMap(A, B);
    EXPECT_EQ(IO_GetKeyMap(A), B);
    EXPECT_EQ(IO_GetKeyMap(300), 300u);
    IO_SetKeyMap(300, A); // ignored
    IO_OnKeyDown(A, 0, false);
    Step();
    EXPECT_TRUE(IO_KeyDown(B));
    EXPECT_FALSE(IO_KeyDown(A));
    EXPECT_EQ(IO_GetLastKey(), B);
    IO_OnKeyUp(A, 0);
    Step();
    EXPECT_TRUE(IO_KeyReleased(B));
    IO_SetKeyMap(C, 400); // a code mapped out of range is dropped
    IO_OnKeyDown(C, 0, false);
    Step();
    EXPECT_EQ(IO_GetLastKey(), B);
    IO_ResetKeyMap();
    EXPECT_EQ(IO_GetKeyMap(A), A);
    IO_OnKeyDown(999, 0, false); // codes above 255 are ignored
    Step();
    EXPECT_EQ(IO_GetLastKey(), B);
}

TEST_F(PlatformTest, ClearDropsKeyboardAndDeviceZeroOnly) {
    IO_OnKeyDown(A, 0, false);
    IO_OnMouseDown(1, 1, 1);
    Type("hi");
    Step();
    InputFrame.mouseButton[3] = 2; // other devices, as another source would set them
    InputFrame.mouseDown[3 * 3 + 1] = 1;
    InputFrame.wheelUp[5] = 1;
    IO_Clear();
    EXPECT_FLAGS(A, false, false, false);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_GetLastKey(), 0u);
    EXPECT_FALSE(IO_MouseDown(1, 0));
    EXPECT_EQ(IO_MouseLastButton(0), 0);
    EXPECT_EQ(IO_MouseButton(3), 2); // devices 1 to 9 untouched
    EXPECT_TRUE(IO_MouseDown(2, 3));
    EXPECT_TRUE(IO_WheelUp(5));
    Step(); // the pending state was cleared too
    EXPECT_FALSE(IO_KeyDown(A));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    Type("x");
    Step();
    EXPECT_STREQ(IO_GetKeyboardString(), "x");
}

TEST_F(PlatformTest, ClearingOneKeyOrButton) {
    IO_OnKeyDown(A, 0, false);
    IO_OnMouseDown(1, 0, 0);
    Step();
    IO_ClearKey(A);
    IO_ClearKey(256); // ignored
    EXPECT_FLAGS(A, false, false, false);
    IO_ClearMouseButton(1, 0);
    EXPECT_FALSE(IO_MouseDown(1, 0));
    Step(); // both states were cleared: the held key and button do not come back
    EXPECT_FALSE(IO_KeyDown(A));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    InputFrame.mouseDown[4 * 3] = 1;
    IO_ClearMouseButton(1, 4);
    EXPECT_FALSE(IO_MouseDown(1, 4));
}

TEST_F(PlatformTest, AccessorsReadNothingOutsideTheirRanges) {
    std::memset(&InputFrame, 1, offsetof(InputFrameState, text)); // every key flag set
    for (int32_t i = 0; i < kInputDeviceCount; ++i) {
        InputFrame.mouseButton[i] = InputFrame.mouseLastButton[i] = 1;
        InputFrame.wheelUp[i] = InputFrame.wheelDown[i] = 1;
        InputFrame.rawX[i] = InputFrame.rawY[i] = 9;
    }
    std::memset(InputFrame.mouseDown, 1, sizeof InputFrame.mouseDown);
    EXPECT_TRUE(IO_KeyDown(255));
    EXPECT_FALSE(IO_KeyDown(256));
    EXPECT_FALSE(IO_KeyPressed(static_cast<uint32_t>(-1)));
    struct Case {
        int32_t button, device;
        bool expected;
    } buttons[] = {{1, 0, true},   {3, 9, true},   {0, 0, false}, {4, 0, false},
                   {1, 10, false}, {1, -1, false}, {-1, 0, false}};
    for (const Case& c : buttons)
        EXPECT_EQ(IO_MouseDown(c.button, c.device), c.expected) << c.button << "/" << c.device;
    EXPECT_EQ(IO_MouseButton(10), 0);
    EXPECT_EQ(IO_MouseLastButton(-1), 0);
    EXPECT_FALSE(IO_WheelUp(10));
    EXPECT_EQ(IO_RawMouseX(10), 0);
    EXPECT_EQ(IO_RawMouseY(9), 9);
    IO_SetMouseButton(4, 0);
    IO_SetMouseButton(2, 10);
    EXPECT_EQ(IO_MouseButton(0), 1);
    IO_SetMouseButton(3, 9);
    IO_SetMouseLastButton(2, 9);
    EXPECT_EQ(IO_MouseButton(9), 3);
    EXPECT_EQ(IO_MouseLastButton(9), 2);
}

TEST_F(PlatformTest, FirstMergeStartsThePendingStateFromTheFrame) {
    IO_Init();
    InputFrame.keyDown[A] = 1; // state the frame held before the first step
    InputFrame.lastKey = A;
    Step();
    EXPECT_TRUE(IO_KeyDown(A));
    EXPECT_EQ(IO_GetLastKey(), A);
    InputFrame.keyDown[B] = 1; // later steps take the pending state over the frame
    Step();
    EXPECT_FALSE(IO_KeyDown(B));
    EXPECT_TRUE(IO_KeyDown(A));
}

// A key pressed before the first step (while the game loads) counts in that step, beside what
// the frame already held.
TEST_F(PlatformTest, TheFirstPressCounts) {
    IO_Init();
    IO_OnKeyDown(C, 0, false);
    InputFrame.keyDown[A] = 1;
    Step();
    EXPECT_TRUE(IO_KeyDown(C));
    EXPECT_TRUE(IO_KeyPressed(C));
    EXPECT_TRUE(IO_KeyDown(A));
    EXPECT_EQ(IO_GetLastKey(), C);
    IO_OnKeyUp(C, 0);
    Step();
    EXPECT_FALSE(IO_KeyDown(C));
    EXPECT_TRUE(IO_KeyReleased(C));
}

TEST_F(PlatformTest, WindowEventsReachTheInputState) {
    Send(EventKind::KeyDown, 0x10); // shift: generic and left-hand codes
    display::Event e;
    e.kind = EventKind::Char;
    e.character = 0x1F600; // beyond 16 bits: two surrogates
    Window_Proc(e);
    Mouse(EventKind::MouseMove, 0, 100, 70000); // positions are signed 16-bit halves
    Mouse(EventKind::ButtonDown, 3, 100, 200);
    e = display::Event{};
    e.kind = EventKind::Wheel;
    e.wheelDelta = 120;
    Window_Proc(e);
    Step();
    EXPECT_TRUE(IO_KeyDown(0x10));
    EXPECT_TRUE(IO_KeyDown(0xA0));
    EXPECT_EQ(IO_GetLastKey(), 0xA0u);
    EXPECT_EQ(InputFrame.text[0], 0xD83D);
    EXPECT_EQ(InputFrame.text[1], 0xDE00);
    EXPECT_EQ(IO_RawMouseX(0), 100);
    EXPECT_EQ(IO_RawMouseY(0), 70000 - 65536);
    EXPECT_TRUE(IO_MousePressed(3, 0));
    EXPECT_TRUE(IO_WheelUp(0));
}

TEST_F(PlatformTest, DeviceChangesAndFocusLossReachTheirHooks) {
    static int detects, pauses;
    detects = pauses = 0;
    IO_Hooks.gamepadDetect = [] { ++detects; };
    IO_Hooks.pauseSignal = [] { ++pauses; };
    Send(EventKind::DeviceChange);
    Send(EventKind::Deactivated);
    EXPECT_EQ(detects, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(hostInput->rescanCount, 1);
}

TEST_F(PlatformTest, UpdatePollsGamepadsOutsidePlaybackAndEndShutsThemDown) {
    static int polls, shutdowns;
    polls = shutdowns = 0;
    IO_Hooks.gamepadPoll = [] { ++polls; };
    IO_Hooks.gamepadShutdown = [] { ++shutdowns; };
    Step();
    Step();
    EXPECT_EQ(polls, 2);
    IO_End();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(Window_Input, nullptr);
    EXPECT_FALSE(IO_IsInitialised());
}

TEST_F(PlatformTest, ErrorReportsClearTheInput) {
    EXPECT_EQ(Window_Input, IO_WindowInput());
    ASSERT_NE(ErrorContext_Hooks.ioClear, nullptr);
    IO_OnKeyDown(A, 0, false);
    Step();
    RuntimeError_Show("something", false);
    EXPECT_FALSE(IO_KeyDown(A));
    Step();
    EXPECT_FALSE(IO_KeyDown(A));
}

} // namespace
