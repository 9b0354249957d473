/*
 * Answers queries from public fields and logs the keys sent; the log and keysDown are separate, so
 * sending a key does not make it read as held.
 */
#include "host/input/null_input.h"

namespace input {

namespace {

constexpr int32_t kNullVkNumLock = 0x90;

} // namespace

bool NullInput::KeyIsDown(int32_t vk) {
    for (int32_t k : keysDown)
        if (k == vk) return true;
    return false;
}

void NullInput::SendKey(int32_t vk, bool down) {
    sentKeys.emplace_back(vk, down);
    // Only a key-down toggles: a press and release flips it once, two downs in a row flip it back.
    if (vk == kNullVkNumLock && down) numLock = !numLock;
}

bool NullInput::JoystickGetState(int32_t index, JoystickState* out) {
    if (index < 0 || index >= kJoystickCount || !joysticks[index].present) return false;
    *out = joysticks[index].state;
    return true;
}

bool NullInput::JoystickGetCaps(int32_t index, JoystickCaps* out) {
    if (index < 0 || index >= kJoystickCount || !joysticks[index].present) return false;
    *out = joysticks[index].caps;
    return true;
}

} // namespace input
