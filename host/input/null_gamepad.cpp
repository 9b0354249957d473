/*
 * Answers from the public slot fields that tests fill in, and stores vibration there for them to
 * read back.
 */
#include "host/input/null_gamepad.h"

namespace input {

namespace {

bool SlotInRange(int32_t slot) {
    return slot >= 0 && slot < kGamepadSlots;
}

} // namespace

bool NullGamepads::GetState(int32_t slot, GamepadState* out) {
    // The range test comes before the slot is indexed; a refusal leaves *out as it was.
    if (!loaded || !SlotInRange(slot) || !slots[slot].present) return false;
    *out = slots[slot].state;
    return true;
}

bool NullGamepads::SetVibration(int32_t slot, uint16_t left, uint16_t right) {
    if (!loaded || !SlotInRange(slot) || !slots[slot].present) return false;
    Slot& s = slots[slot];
    s.vibrationLeft = left;
    s.vibrationRight = right;
    // Counts each accepted call, repeats and zero speeds included.
    ++s.vibrationCount;
    return true;
}

bool NullGamepads::GetSubType(int32_t slot, int32_t* out) {
    if (!loaded || !SlotInRange(slot) || !slots[slot].present || slots[slot].subTypeFails)
        return false;
    *out = slots[slot].subType;
    return true;
}

} // namespace input
