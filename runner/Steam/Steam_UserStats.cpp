/*
 * Keeps the user's Steam stats and achievements in step with the game. Start-up registers the
 * callbacks and requests the stats; the operations reach Steam only once that answer has set
 * g_statsReceived. An accepted change does not go to Steam's servers at once but raises
 * g_storePending, and the store step called from Steam_Update sends the gathered changes together.
 * The module also creates and releases the leaderboard table.
 */
#include "Steam/Steam_UserStats.h"

#include "Code/Code_Console.h"
#include "Steam/Steam_Leaderboard.h"
#include "Steam/Steam_Main.h"

#include <memory>

namespace {

// Raised by the received callback on success and cleared at start and release. While it is false
// SteamStatsReady gives null, which closes the setters, the getters and the store step.
bool g_statsReceived = false;
bool g_storePending = false;

// The three registrations, in their order of construction.
struct UserStatCallbacks {
    SteamCallback stored;
    SteamCallback achievementStored;
    SteamCallback received;
    UserStatCallbacks();
};
SteamHandlers<UserStatCallbacks> g_userStatCallbacks;

// Only answers about the running game count: the low 32 bits its application id, the
// high 32 bits 0.
bool SteamStatsOurGame(uint64_t gameId) {
    // The application id is widened to 64 bits, so the high half must be 0: for application 1234
    // the game id 1234 matches, but 4294968530 (2^32 + 1234) does not.
    return gameId == static_cast<uint64_t>(Steam_AppId());
}

UserStatCallbacks::UserStatCallbacks()
    : stored(STEAM_CB_USER_STATS_STORED,
             [](const void* data) {
                 const auto* d = static_cast<const SteamUserStatsStored*>(data);
                 if (!SteamStatsOurGame(d->gameId)) return;
                 // The result leads only to a console line; the pending flag was already settled
                 // by the return value of StoreStats.
                 if (d->result == 1) Console_Main->Output("StoreStats - success\n");
                 else if (d->result == 8)
                     Console_Main->Output("StoreStats - some failed to validate\n");
                 else Console_Main->Output("Error storing stats\n");
             }),
      achievementStored(STEAM_CB_USER_ACHIEVEMENT_STORED,
                        [](const void* data) {
                            const auto* d = static_cast<const SteamUserAchievementStored*>(data);
                            if (!SteamStatsOurGame(d->gameId)) return;
                            Console_Main->Output("achievement store SUCCESS\n");
                        }),
      received(STEAM_CB_USER_STATS_RECEIVED, [](const void* data) {
          const auto* d = static_cast<const SteamUserStatsReceived*>(data);
          if (!SteamStatsOurGame(d->gameId)) return;
          if (d->result == 1) {
              Console_Main->Output("Received stats and achievements from Steam\n");
              // A failed answer leaves the flag as it was, so operations stay closed until a
              // successful one arrives.
              g_statsReceived = true;
          } else {
              Console_Main->Output("RequestStats - failed: %d\n", d->result);
          }
      }) {}

// The user-stats interface once stats have arrived; null before.
void* SteamStatsReady() {
    return g_statsReceived ? Steam_Context().userStats() : nullptr;
}

int32_t SteamStatsChanged(bool accepted) {
    // The flag is only raised here, never lowered, so a refused change cannot cancel the store
    // that an earlier accepted one still needs.
    if (accepted) g_storePending = true;
    return accepted ? 1 : 0;
}

} // namespace

void Steam_UserStats_Init() {
    g_userStatCallbacks.Make();
    Leaderboard_CreateTable();
    g_statsReceived = false;
    g_storePending = false;
    // The answer arrives later, inside Steam_Update, so the flags cleared above cannot wipe it
    // out. Without the interface no request is made.
    if (void* stats = Steam_Context().userStats()) Steam_Api().UserStats_RequestCurrentStats(stats);
}

void Steam_UserStats_Release() {
    g_userStatCallbacks.reset();
    Leaderboard_Release();
    g_statsReceived = false;
    g_storePending = false;
}

void Steam_UserStats_StoreStep() {
    void* stats = SteamStatsReady();
    if (stats == nullptr || !g_storePending) return;
    Console_Main->Output("StoreStats called\n");
    // Changes share a store: three stats set within one frame lead to a single StoreStats call at
    // the next step.
    g_storePending = !Steam_Api().UserStats_StoreStats(stats);
}

bool SteamStats_Received() {
    return g_statsReceived;
}

bool SteamStats_StorePending() {
    return g_storePending;
}

int32_t SteamStats_SetAchievement(const char* name) {
    void* stats = SteamStatsReady();
    return stats != nullptr ? SteamStatsChanged(Steam_Api().UserStats_SetAchievement(stats, name))
                            : 0;
}

int32_t SteamStats_GetAchievement(const char* name) {
    void* stats = SteamStatsReady();
    if (stats == nullptr) return 0;
    bool achieved = false;
    // The call must succeed and the achievement must be unlocked for a 1; a failed lookup and a
    // locked achievement both give 0.
    return Steam_Api().UserStats_GetAchievement(stats, name, &achieved) && achieved ? 1 : 0;
}

int32_t SteamStats_ClearAchievement(const char* name) {
    void* stats = SteamStatsReady();
    return stats != nullptr
               ? SteamStatsChanged(Steam_Api().UserStats_ClearAchievement(stats, name))
               : 0;
}

int32_t SteamStats_SetStatInt(const char* name, int32_t value) {
    void* stats = SteamStatsReady();
    return stats != nullptr
               ? SteamStatsChanged(Steam_Api().UserStats_SetStatInt32(stats, name, value))
               : 0;
}

int32_t SteamStats_SetStatFloat(const char* name, float value) {
    void* stats = SteamStatsReady();
    return stats != nullptr
               ? SteamStatsChanged(Steam_Api().UserStats_SetStatFloat(stats, name, value))
               : 0;
}

int32_t SteamStats_SetStatAvgRate(const char* name, float count, double duration) {
    void* stats = SteamStatsReady();
    // Steam keeps the running average itself; count and duration describe only the stretch of play
    // being added.
    return stats != nullptr ? SteamStatsChanged(Steam_Api().UserStats_UpdateAvgRateStat(
                                  stats, name, count, duration))
                            : 0;
}

int32_t SteamStats_GetStatInt(const char* name) {
    void* stats = SteamStatsReady();
    int32_t value = 0;
    // A result of 0 can be the stored value or a failed read, and the caller cannot tell which.
    if (stats == nullptr || !Steam_Api().UserStats_GetStatInt32(stats, name, &value)) return 0;
    return value;
}

double SteamStats_GetStatFloat(const char* name) {
    void* stats = SteamStatsReady();
    float value = 0;
    if (stats == nullptr || !Steam_Api().UserStats_GetStatFloat(stats, name, &value)) return 0;
    return value;
}

void SteamStats_ResetAll(bool achievementsToo) {
    void* stats = SteamStatsReady();
    if (stats == nullptr) return;
    Steam_Api().UserStats_ResetAllStats(stats, achievementsToo);
    // A reset reaches the servers as other changes do, through the next store step.
    g_storePending = true;
}
