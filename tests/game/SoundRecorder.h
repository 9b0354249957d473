// A recording playSound for the movement tests: every sound the game asks for is kept in
// order. It stands in for the game's sound script while that script is not built.
#pragma once

#include <vector>

std::vector<double>& SoundsPlayed();
// The id of the instance that asked for each sound of SoundsPlayed, in the same order (clear
// both together).
std::vector<double>& SoundPlayers();
