// What every menu and box of the game does with the input and the menu sounds: whether an
// input test script answers this step, a menu sound played by the caller, and a cursor moved
// one place with wrap-around.
#pragma once

#include "vtl.h"

// Whether the input test `check` (checkDownPressed, checkConfirmPressed …) answers now.
inline bool Pressed(ScriptFunction check, CInstance* self, CInstance* other) {
    return static_cast<bool>(vtl::Call(check, self, other));
}

// A sound effect through the game's sound script, played by self.
inline void Play(CInstance* self, CInstance* other, int32_t sound) {
    vtl::Call(vtl_Script_playSound, self, other, sound);
}

// Moves a cursor one place down (+1) or up (-1) through `count` places, wrapping at the ends.
inline void MoveCursor(const vtl::Ref& cursor, const vtl::Value& count, int32_t way) {
    if (way > 0) cursor = cursor >= count - 1 ? vtl::Value(0) : cursor + 1;
    else cursor = cursor <= 0 ? count - 1 : cursor - 1;
}
