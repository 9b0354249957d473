// Steam stats and achievements: Steam hands over the user's stats once after start-up;
// until then every operation answers 0 and changes nothing. Accepted changes mark a store
// as pending, and Steam_Update stores once per frame while one is pending.
#pragma once

#include <cstdint>

// Start-up step: registers the stats callbacks and asks Steam for the current stats.
void Steam_UserStats_Init();
// Unregisters the callbacks; pending changes not yet stored are lost.
void Steam_UserStats_Release();
// Steam_Update's store step: with stats received and a store pending, calls StoreStats;
// the store stays pending (and is tried again next frame) while that call fails.
void Steam_UserStats_StoreStep();

bool SteamStats_Received();
bool SteamStats_StorePending();

// The operations behind the built-ins (Steam on). Changes answer 1 when Steam accepted
// them, else 0; reads answer 0 when the call fails. All answer 0 before stats arrive.
int32_t SteamStats_SetAchievement(const char* name);
int32_t SteamStats_GetAchievement(const char* name);
int32_t SteamStats_ClearAchievement(const char* name);
int32_t SteamStats_SetStatInt(const char* name, int32_t value);
int32_t SteamStats_SetStatFloat(const char* name, float value);
int32_t SteamStats_SetStatAvgRate(const char* name, float count, double duration);
int32_t SteamStats_GetStatInt(const char* name);
double SteamStats_GetStatFloat(const char* name);
// ResetAllStats (achievements too when asked) and a pending store; nothing before stats.
void SteamStats_ResetAll(bool achievementsToo);
