// For tests that pose the player or drive its scripts themselves: leaves the player's own
// frame (begin step, room start, animation end and drawing) out of a game's manifest, so
// nothing but the test moves or redraws it.
#pragma once

#include "support/RunnerHarness.h"
#include "vtl.h"

#include <vector>

inline void LeaveOutPlayerFrame(qfpack::Game& game) {
    std::vector<qfpack::Event>& events = game.objects[oPlayer].events;
    std::erase_if(events, [](const qfpack::Event& e) {
        return (e.type == 3 && e.subtype == 1) || (e.type == 7 && e.subtype == 4) ||
               (e.type == 7 && e.subtype == 7) || e.type == 8;
    });
}
