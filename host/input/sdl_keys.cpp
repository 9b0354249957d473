/*
 * Translates between SDL scan codes and Windows virtual keys in both directions, and gives the
 * control character a key types. Both directions read the same constant tables: ranges first, then
 * single keys. The reverse direction also knows the left- and right-hand modifier keys, which the
 * forward one reports only as the generic key. No state is kept, so the calls may come in any
 * order.
 */
#include "host/input/sdl_keys.h"

#include <SDL.h>

namespace input {
namespace {

// SDL scan code -> Windows virtual key, and whether Windows calls the key extended.
// Letters, digits and function keys are ranges (below); keys not listed have no virtual
// key. Where two scan codes give one virtual key the first listed is the one typed.
struct KeyMapping {
    SDL_Scancode scancode;
    int32_t vk;
    bool extended;
};

// Order matters for the reverse lookup, which takes the first match: 0x0D must give the main
// Return before keypad Enter, and 0x10 left shift before right. A new entry that shares a virtual
// key belongs after the preferred one.
constexpr KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_RETURN, 0x0D, false},       {SDL_SCANCODE_ESCAPE, 0x1B, false},
    {SDL_SCANCODE_BACKSPACE, 0x08, false},    {SDL_SCANCODE_TAB, 0x09, false},
    {SDL_SCANCODE_SPACE, 0x20, false},        {SDL_SCANCODE_MINUS, 0xBD, false},
    {SDL_SCANCODE_EQUALS, 0xBB, false},       {SDL_SCANCODE_LEFTBRACKET, 0xDB, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, false}, {SDL_SCANCODE_BACKSLASH, 0xDC, false},
    {SDL_SCANCODE_SEMICOLON, 0xBA, false},    {SDL_SCANCODE_APOSTROPHE, 0xDE, false},
    {SDL_SCANCODE_GRAVE, 0xC0, false},        {SDL_SCANCODE_COMMA, 0xBC, false},
    {SDL_SCANCODE_PERIOD, 0xBE, false},       {SDL_SCANCODE_SLASH, 0xBF, false},
    {SDL_SCANCODE_CAPSLOCK, 0x14, false},     {SDL_SCANCODE_PRINTSCREEN, 0x2C, true},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, false},   {SDL_SCANCODE_PAUSE, 0x13, false},
    {SDL_SCANCODE_INSERT, 0x2D, true},        {SDL_SCANCODE_HOME, 0x24, true},
    {SDL_SCANCODE_PAGEUP, 0x21, true},        {SDL_SCANCODE_DELETE, 0x2E, true},
    {SDL_SCANCODE_END, 0x23, true},           {SDL_SCANCODE_PAGEDOWN, 0x22, true},
    {SDL_SCANCODE_RIGHT, 0x27, true},         {SDL_SCANCODE_LEFT, 0x25, true},
    {SDL_SCANCODE_DOWN, 0x28, true},          {SDL_SCANCODE_UP, 0x26, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, true},  {SDL_SCANCODE_KP_DIVIDE, 0x6F, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, false},  {SDL_SCANCODE_KP_MINUS, 0x6D, false},
    {SDL_SCANCODE_KP_PLUS, 0x6B, false},      {SDL_SCANCODE_KP_ENTER, 0x0D, true},
    {SDL_SCANCODE_KP_1, 0x61, false},         {SDL_SCANCODE_KP_2, 0x62, false},
    {SDL_SCANCODE_KP_3, 0x63, false},         {SDL_SCANCODE_KP_4, 0x64, false},
    {SDL_SCANCODE_KP_5, 0x65, false},         {SDL_SCANCODE_KP_6, 0x66, false},
    {SDL_SCANCODE_KP_7, 0x67, false},         {SDL_SCANCODE_KP_8, 0x68, false},
    {SDL_SCANCODE_KP_9, 0x69, false},         {SDL_SCANCODE_KP_0, 0x60, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, false},    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, false},
    {SDL_SCANCODE_APPLICATION, 0x5D, true},   {SDL_SCANCODE_LCTRL, 0x11, false},
    {SDL_SCANCODE_LSHIFT, 0x10, false},       {SDL_SCANCODE_LALT, 0x12, false},
    {SDL_SCANCODE_LGUI, 0x5B, true},          {SDL_SCANCODE_RCTRL, 0x11, true},
    {SDL_SCANCODE_RSHIFT, 0x10, false},       {SDL_SCANCODE_RALT, 0x12, true},
    {SDL_SCANCODE_RGUI, 0x5C, true},
};

// The left- and right-hand virtual keys of shift, control and alt.
struct SidedKey {
    int32_t vk;
    SDL_Scancode scancode;
};
// Used only from virtual key to scan code. Without it 0xA1 would find no key, since kKeyMap lists
// both shifts as 0x10.
constexpr SidedKey kSidedKeys[] = {
    {0xA0, SDL_SCANCODE_LSHIFT}, {0xA1, SDL_SCANCODE_RSHIFT}, {0xA2, SDL_SCANCODE_LCTRL},
    {0xA3, SDL_SCANCODE_RCTRL},  {0xA4, SDL_SCANCODE_LALT},   {0xA5, SDL_SCANCODE_RALT},
};

// A run of scan codes that map one to one onto a run of virtual keys.
struct KeyRange {
    SDL_Scancode first, last;
    int32_t firstVk;
};
// Zero has its own run because SDL puts it after 9, while the virtual keys put it before 1. F1 to
// F12 and F13 to F24 are split because SDL's scan codes leave a gap between them.
constexpr KeyRange kKeyRanges[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A'},      {SDL_SCANCODE_1, SDL_SCANCODE_9, '1'},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, '0'},      {SDL_SCANCODE_F1, SDL_SCANCODE_F12, 0x70},
    {SDL_SCANCODE_F13, SDL_SCANCODE_F24, 0x7C},
};

} // namespace

// Writes both outputs only when it returns true. The extended flag is what tells some pairs apart:
// left and right control both give 0x11, the right one extended. The two shifts give the same
// result.
bool SdlScancodeToVirtualKey(int scancode, int32_t* vk, bool* extended) {
    for (const KeyRange& r : kKeyRanges) {
        if (scancode >= r.first && scancode <= r.last) {
            *vk = r.firstVk + (scancode - r.first);
            *extended = false;
            return true;
        }
    }
    for (const KeyMapping& m : kKeyMap) {
        if (m.scancode == scancode) {
            *vk = m.vk;
            *extended = m.extended;
            return true;
        }
    }
    return false;
}

// Undoes the range arithmetic: 0x74 lies 4 past 0x70, so it gives the scan code 4 past F1, which
// is F5.
int VirtualKeyToSdlScancode(int32_t vk) {
    for (const KeyRange& r : kKeyRanges) {
        int32_t lastVk = r.firstVk + (r.last - r.first);
        if (vk >= r.firstVk && vk <= lastVk) return r.first + (vk - r.firstVk);
    }
    for (const SidedKey& k : kSidedKeys)
        if (k.vk == vk) return k.scancode;
    for (const KeyMapping& m : kKeyMap)
        if (m.vk == vk) return m.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// Returns 0 when the key types no control character. The keys in the switch answer the same
// whatever modifiers are held.
uint32_t SdlControlCharacter(int scancode, uint32_t modifiers) {
    switch (scancode) {
    case SDL_SCANCODE_BACKSPACE:
        return 8;
    case SDL_SCANCODE_TAB:
        return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return 13;
    case SDL_SCANCODE_ESCAPE:
        return 27;
    default:
        break;
    }
    // Control together with alt is left out, as that pair commonly stands for AltGr, which types
    // ordinary characters.
    bool control = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
    // Letters count from 1 by scan code, so Ctrl+C gives 3 and Ctrl+Z 26. A scan code names a key
    // position, so the keyboard layout plays no part.
    if (control && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_A);
    return 0;
}

} // namespace input
