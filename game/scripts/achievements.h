// Granting a Steam achievement from game code: only while Steam runs for the game (the
// global `steam_api` is 1), and only when Steam does not already report it unlocked.
#pragma once

#include "vtl.h"

// True while Steam runs for the game.
bool SteamReady();

// Unlocks the achievement `name` ("ACH_IMP"): asks Steam whether it is unlocked and sets it
// when not (the answer not above 0.5). Without Steam nothing is asked or set.
void GrantAchievement(CInstance* self, CInstance* other, const char* name);
