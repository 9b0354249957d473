// Puts a running game at play with its exits open: no room change under way, no loading,
// no conversation. `controller` is the game's oMain instance.
#pragma once

#include "vtl.h"

struct GameAtPlay {
    // Bound when the test program starts, as every Var must be.
    static inline const vtl::Var sys_ingame{"sys_ingame"}, transition{"transition"},
        transition_step{"transition_step"}, can_leave{"can_leave"}, loading{"loading"},
        dialog{"dialog"};

    static void Set(CInstance* controller) {
        sys_ingame(vtl::global) = 1;
        transition(vtl::global) = 0;
        transition_step(controller) = 0;
        can_leave(vtl::global) = 1;
        loading(vtl::global) = 0;
        dialog(vtl::global) = 0;
    }
};
