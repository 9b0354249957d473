// SDL scan codes and Windows virtual keys: the one table the SDL display and the SDL
// input back end share, and the control characters that key presses type.
#pragma once

#include <cstdint>

namespace input {

// The virtual key of an SDL scan code and whether Windows calls that key "extended"
// (right-hand Alt and Control, the navigation block, keypad Enter and Divide). The
// shift, control and alt keys give the generic 16, 17, 18. False for keys without one.
bool SdlScancodeToVirtualKey(int scancode, int32_t* vk, bool* extended);
// The SDL scan code that types a virtual key: the left-hand key for the generic shift,
// control and alt; 0 (no key) for numbers that name no key.
int VirtualKeyToSdlScancode(int32_t vk);
// The control character that a key-down types into a text field besides the printable
// text the system reports: backspace 8, tab 9, return 13 (main and keypad), escape 27, and
// Control with a letter 1 to 26 (not with Alt, which types the layout's own characters).
// 0 for every other key. `modifiers` are SDL's modifier bits.
uint32_t SdlControlCharacter(int scancode, uint32_t modifiers);

} // namespace input
