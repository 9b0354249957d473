// An object of the game as a bare test instance: its own events and its parent left out, so
// an instance of it stands still and only the scripts under test act on it (a boss whose
// reward a hit withdraws, a scene that is merely present, an effect that is merely made).
#pragma once

#include "support/RunnerHarness.h"

#include <cstddef>
#include <cstdint>

inline void MakeBare(qfpack::Game& game, int32_t object) {
    game.objects[static_cast<size_t>(object)].events.clear();
    game.objects[static_cast<size_t>(object)].parent = -1;
}
