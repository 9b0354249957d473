// A running game for the debug console: every room of the game's table at its index (emptied),
// the controller stepping in a test room, and the runner's dialogs answered from a script.
// Tests switch debug mode on themselves (nothing in the game does) and press keys; a press
// holds the keys for one step and lets them go before the next.
#pragma once

#include "RoomChangeGame.h"
#include "ScriptedDialogs.h"

#include <string>
#include <vector>

class DebugConsoleGame : public RoomChangeGame {
  protected:
    // Windows virtual-key codes.
    static constexpr int32_t vk_up = 38, vk_down = 40, vk_tab = 9, vk_grave = 192, vk_ralt = 165,
                             vk_numpad2 = 98, vk_numpad8 = 104;

    void DebugOn() { sys_debug(vtl::global) = 1; }
    // Keys down for one step; they are let go before the next step.
    void Press(const std::vector<int32_t>& keys) {
        for (int32_t key : keys)
            h.KeyDown(key);
        Step();
        for (int32_t key : keys)
            h.KeyUp(key);
    }
    // Types `text` at the command prompt.
    void Command(const std::string& text) {
        dialogs.Type(text);
        Press({vk_grave});
    }
    // Types `text` at the room prompt.
    void WarpByName(const std::string& text) {
        dialogs.Type(text);
        Press({vk_ralt});
    }
    std::vector<CInstance*> Panels() const { return h.Instances(testObjectList); }

    ScriptedDialogs dialogs;

    static inline const vtl::Var sys_debug{"sys_debug"}, debug{"debug"}, room_speed{"room_speed"},
        grounded{"grounded"}, player_money{"player_money"};
};
