// Steam leaderboards: the table from leaderboard names to Steam's handles.
#pragma once

#include <cstdint>

// Creates the empty table (room for 64 entries); called by the stats start-up step.
void Leaderboard_CreateTable();
// Frees the table and every held-back post.
void Leaderboard_Release();
