// The SDL side of input: the scan-code table shared with the display, the control
// characters key presses type, and the SDL input back end with the SDL display.
#include "host/display/display.h"
#include "host/input/input.h"
#include "host/input/sdl_keys.h"
#include "support/ChildProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(SdlKeys, ScanCodesAndVirtualKeysMapBothWays) {
    struct Case {
        int scancode;
        int32_t vk;
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_A, 'A', false},
        {SDL_SCANCODE_Z, 'Z', false},
        {SDL_SCANCODE_1, '1', false},
        {SDL_SCANCODE_0, '0', false},
        {SDL_SCANCODE_F1, 0x70, false},
        {SDL_SCANCODE_F12, 0x7B, false},
        {SDL_SCANCODE_F13, 0x7C, false},
        {SDL_SCANCODE_LEFT, 0x25, true},
        {SDL_SCANCODE_KP_5, 0x65, false},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F, true},
        {SDL_SCANCODE_ESCAPE, 0x1B, false},
        {SDL_SCANCODE_SPACE, 0x20, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, true},
    };
    for (const Case& c : cases) {
        int32_t vk = 0;
        bool extended = !c.extended;
        ASSERT_TRUE(input::SdlScancodeToVirtualKey(c.scancode, &vk, &extended)) << c.scancode;
        EXPECT_EQ(vk, c.vk) << c.scancode;
        EXPECT_EQ(extended, c.extended) << c.scancode;
        EXPECT_EQ(input::VirtualKeyToSdlScancode(c.vk), c.scancode) << c.vk;
    }
    // Both sides of shift, control and alt report the generic key; right-hand control and
    // alt are extended. The sided virtual keys type their own side.
    struct Sided {
        int scancode;
        int32_t generic, sided;
        bool extended;
    } sided[] = {
        {SDL_SCANCODE_LSHIFT, 0x10, 0xA0, false}, {SDL_SCANCODE_RSHIFT, 0x10, 0xA1, false},
        {SDL_SCANCODE_LCTRL, 0x11, 0xA2, false},  {SDL_SCANCODE_RCTRL, 0x11, 0xA3, true},
        {SDL_SCANCODE_LALT, 0x12, 0xA4, false},   {SDL_SCANCODE_RALT, 0x12, 0xA5, true},
    };
    for (const Sided& s : sided) {
        int32_t vk = 0;
        bool extended = false;
        ASSERT_TRUE(input::SdlScancodeToVirtualKey(s.scancode, &vk, &extended));
        EXPECT_EQ(vk, s.generic);
        EXPECT_EQ(extended, s.extended);
        EXPECT_EQ(input::VirtualKeyToSdlScancode(s.sided), s.scancode);
    }
    EXPECT_EQ(input::VirtualKeyToSdlScancode(0x10), SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(input::VirtualKeyToSdlScancode(0x0D), SDL_SCANCODE_RETURN); // not keypad Enter
    EXPECT_EQ(input::VirtualKeyToSdlScancode(0x07), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(input::VirtualKeyToSdlScancode(-1), SDL_SCANCODE_UNKNOWN);
    int32_t vk = 0;
    bool extended = false;
    EXPECT_FALSE(input::SdlScancodeToVirtualKey(SDL_SCANCODE_MUTE, &vk, &extended));
}

TEST(SdlKeys, ControlCharactersOfKeyPresses) {
    struct Case {
        int scancode;
        uint32_t modifiers;
        uint32_t character;
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, 0, 8},
        {SDL_SCANCODE_TAB, KMOD_SHIFT, 9},
        {SDL_SCANCODE_RETURN, 0, 13},
        {SDL_SCANCODE_KP_ENTER, 0, 13},
        {SDL_SCANCODE_ESCAPE, 0, 27},
        {SDL_SCANCODE_A, KMOD_LCTRL, 1},
        {SDL_SCANCODE_Z, KMOD_RCTRL, 26},
        {SDL_SCANCODE_A, 0, 0},
        {SDL_SCANCODE_A, KMOD_LCTRL | KMOD_RALT, 0},
        {SDL_SCANCODE_1, KMOD_LCTRL, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input::SdlControlCharacter(c.scancode, c.modifiers), c.character)
            << c.scancode << " " << c.modifiers;
}

// Keys typed through the SDL input reach the SDL display as the window's key events,
// followed by the character a backspace types; num lock follows its key.
TEST(SdlInput, TypedKeysReachTheDisplay) {
    std::string error;
    std::unique_ptr<input::Input> probe = input::OpenSdlInput(&error);
    if (probe == nullptr) GTEST_SKIP() << "no SDL input: " << error;
    probe.reset();
    ChildResult child = RunInChild([] {
        std::unique_ptr<display::Display> d = display::OpenSdlDisplay(true, nullptr);
        std::unique_ptr<input::Input> in = input::OpenSdlInput(nullptr);
        if (d == nullptr || in == nullptr) return;
        bool numLock = in->NumLockOn();
        in->SendKey(0xA1, true); // right shift: the display reads it held with its event
        in->SendKey(0xA1, false);
        in->SendKey('A', true);
        in->SendKey(0x08, true);
        in->SendKey(0x08, false);
        in->SendKey(0x90, true);
        in->SendKey(0x07, true); // no key: nothing
        display::Event e;
        while (d->PollEvent(&e)) {
            bool right = d->KeyIsDown(0xA1);
            if (e.kind == display::EventKind::KeyDown)
                std::printf("down %d%s\n", e.vk, right ? " right" : "");
            if (e.kind == display::EventKind::KeyUp)
                std::printf("up %d%s\n", e.vk, right ? " right" : "");
            if (e.kind == display::EventKind::Char) std::printf("char %u\n", e.character);
        }
        std::printf("numlock %s\n", in->NumLockOn() != numLock ? "toggled" : "same");
        input::JoystickState s;
        std::printf("joystick 5 %d\n", in->JoystickGetState(5, &s) ? 1 : 0);
    });
    EXPECT_EQ(child.output,
              "down 16 right\nup 16\ndown 65\ndown 8\nchar 8\nup 8\ndown 144\nnumlock "
              "toggled\njoystick 5 0\n");
}

} // namespace
