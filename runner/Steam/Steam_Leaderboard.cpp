#include "Steam/Steam_Leaderboard.h"

#include "Steam/Steam_Main.h"

#include <vector>

namespace {

struct LeaderboardEntry {
    SteamHandle handle = 0;
    char name[128] = {};
    bool found = false;
    bool createRequested = false;
};

std::vector<LeaderboardEntry> g_leaderboards;

} // namespace

void Leaderboard_CreateTable() {
    g_leaderboards.clear();
    g_leaderboards.reserve(64);
}

void Leaderboard_Release() {
    g_leaderboards.clear();
    g_leaderboards.shrink_to_fit();
}
