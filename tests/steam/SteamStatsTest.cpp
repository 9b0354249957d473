// Steam stats and achievements: nothing before the stats arrive, one store per frame after,
// a failed store retried, answers for other games ignored, the callbacks' console lines.
#include "SteamFixture.h"

#include "Steam/Steam_Main.h"
#include "Steam/Steam_UserStats.h"

namespace {

TEST_F(SteamTest, AchievementsBeforeTheStatsArriveAreRefusedAndNeverStored) {
    // The achievement is declared to the fake, so the refusals below come from the missing stats
    // and not from an unknown name.
    Start(480, "steam_api.so", [this] { Declare("achievement", "ACH_WIN"); });
    TakeLog();
    TakeMain();
    // Waiting for stats answers 0, whereas Steam being off answers -1. The readiness built-in
    // makes the same distinction.
    EXPECT_EQ(Call("steam_set_achievement", {SteamArgText("ACH_WIN")}).Real(), 0);
    EXPECT_EQ(Call("steam_get_achievement", {SteamArgText("ACH_WIN")}).Real(), 0);
    EXPECT_EQ(Call("steam_set_stat_int", {SteamArgText("kills"), RValue_Real(3)}).Real(), 0);
    EXPECT_EQ(Call("steam_stats_ready").Real(), 0);
    Call("steam_reset_all_stats_achievements");
    EXPECT_FALSE(SteamStats_StorePending());
    EXPECT_EQ(TakeLog(), "") << "Steam is not asked before it has handed the stats over";

    // An answer for another game changes nothing; a failed request is reported.
    Post(STEAM_CB_USER_STATS_RECEIVED, SteamUserStatsReceived{481, 1, 0});
    // The low 32 bits of this id are 480, but the whole value is 4294967776. The handler must
    // compare all 64 bits, or it would take this for its own game.
    Post(STEAM_CB_USER_STATS_RECEIVED, SteamUserStatsReceived{(1ull << 32) | 480, 1, 0});
    // The right game with a result other than 1: it is reported, and the stats stay not ready.
    Post(STEAM_CB_USER_STATS_RECEIVED, SteamUserStatsReceived{480, 2, 0});
    Frame();
    EXPECT_EQ(Call("steam_stats_ready").Real(), 0);
    // Three answers were delivered and one line was printed, so the two for other games were
    // silent.
    EXPECT_EQ(TakeMain(), "RequestStats - failed: 2\n");
    EXPECT_EQ(Count(TakeLog(), "StoreStats"), 0) << "the refused change left nothing to store";

    // An earlier failure is not final: a later good answer for this game makes the stats ready,
    // and the change refused above now succeeds.
    Post(STEAM_CB_USER_STATS_RECEIVED, SteamUserStatsReceived{480, 1, 0});
    Frame();
    EXPECT_EQ(TakeMain(), "Received stats and achievements from Steam\n");
    EXPECT_EQ(Call("steam_stats_ready").Real(), 1);
    EXPECT_EQ(Call("steam_set_achievement", {SteamArgText("ACH_WIN")}).Real(), 1);
    EXPECT_EQ(Achieved("ACH_WIN"), 1);
}

// Follows the pending mark through its life: an accepted change sets it, the next frame tries to
// store, and a store that Steam accepts clears it. Each look at the log empties it, so every count
// covers just the frames since the one before.
TEST_F(SteamTest, ChangesAreStoredOncePerFrameAndAFailedStoreIsRetried) {
    StartWithStats();
    EXPECT_EQ(Call("steam_set_achievement", {SteamArgText("ACH_WIN")}).Real(), 1);
    EXPECT_EQ(Call("steam_set_stat_int", {SteamArgText("kills"), RValue_Real(7)}).Real(), 1);
    EXPECT_TRUE(SteamStats_StorePending());
    Frame();
    EXPECT_EQ(Count(TakeLog(), "StoreStats"), 1) << "two changes, one store";
    EXPECT_EQ(TakeMain(), "StoreStats called\n");
    Frame();
    EXPECT_EQ(Count(TakeLog(), "StoreStats"), 0) << "nothing pending after an accepted store";

    // From here the fake refuses to store. The change itself still answers 1, because changing a
    // value and storing it are separate steps.
    SetInt("store_result", 0);
    EXPECT_EQ(Call("steam_clear_achievement", {SteamArgText("ACH_WIN")}).Real(), 1);
    Frame();
    Frame();
    EXPECT_EQ(Count(TakeLog(), "StoreStats"), 2) << "a refused store is tried every frame";
    EXPECT_TRUE(SteamStats_StorePending());
    // Two frames but one store: the first succeeds and clears the mark, so the second has nothing
    // to do.
    SetInt("store_result", 1);
    Frame();
    Frame();
    EXPECT_EQ(Count(TakeLog(), "StoreStats"), 1);
    EXPECT_FALSE(SteamStats_StorePending());

    // A change Steam refuses (a name it does not have) sets nothing pending.
    EXPECT_EQ(Call("steam_set_achievement", {SteamArgText("NO_SUCH")}).Real(), 0);
    EXPECT_EQ(Call("steam_set_stat_float", {SteamArgText("nope"), RValue_Real(1)}).Real(), 0);
    EXPECT_FALSE(SteamStats_StorePending());
    Call("steam_reset_all_stats");
    EXPECT_TRUE(SteamStats_StorePending()) << "a reset is stored like any change";
    // The 0 is Steam's flag for resetting achievements too, so this built-in resets the stats
    // alone.
    EXPECT_NE(TakeLog().find("ResetAllStats 0"), std::string::npos);
}

TEST_F(SteamTest, StatsKeepTheirValuesAndTheAverageRateReadsLikeAFloat) {
    StartWithStats();
    // 1.5 has an exact float form, so it survives the trip through Steam's float and can be
    // compared for equality; 0.1 would come back slightly different.
    EXPECT_EQ(Call("steam_set_stat_float", {SteamArgText("speed"), RValue_Real(1.5)}).Real(), 1);
    EXPECT_EQ(Call("steam_get_stat_float", {SteamArgText("speed")}).Real(), 1.5);
    EXPECT_EQ(Call("steam_get_stat_avg_rate", {SteamArgText("speed")}).Real(), 1.5);
    // The fraction is cut off towards zero: -12.9 is stored as -12, not -13.
    EXPECT_EQ(Call("steam_set_stat_int", {SteamArgText("kills"), RValue_Real(-12.9)}).Real(), 1);
    EXPECT_EQ(Call("steam_get_stat_int", {SteamArgText("kills")}).Real(), -12);
    // The rate is the count divided by the session length, 30 / 2.5 = 12, and it replaces the 1.5
    // set on the same stat.
    EXPECT_EQ(Call("steam_set_stat_avg_rate",
                   {SteamArgText("speed"), RValue_Real(30), RValue_Real(2.5)})
                  .Real(),
              1);
    EXPECT_EQ(Call("steam_get_stat_avg_rate", {SteamArgText("speed")}).Real(), 12);
    // An unknown stat reads as 0, which a script cannot tell from a stat whose value is 0.
    EXPECT_EQ(Call("steam_get_stat_int", {SteamArgText("missing")}).Real(), 0);
    EXPECT_EQ(Call("steam_get_achievement", {SteamArgText("ACH_LOSE")}).Real(), 0);
    Call("steam_set_achievement", {SteamArgText("ACH_LOSE")});
    EXPECT_EQ(Call("steam_get_achievement", {SteamArgText("ACH_LOSE")}).Real(), 1);
    SteamResult reset = Call("steam_reset_all_stats_achievements");
    EXPECT_EQ(reset.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("steam_get_achievement", {SteamArgText("ACH_LOSE")}).Real(), 0);
}

// The console line of each store outcome; answers about other games print nothing.
TEST_F(SteamTest, StoreOutcomesArePrintedOnly) {
    StartWithStats();
    struct Case {
        // Compared with the running application, 480; the row with 481 succeeds for another game
        // and must stay silent.
        uint64_t game;
        int32_t result;
        const char* line;
    };
    const Case cases[] = {
        {480, 1, "StoreStats - success\n"},
        {480, 8, "StoreStats - some failed to validate\n"},
        {480, 2, "Error storing stats\n"},
        {481, 1, ""},
    };
    // Each outcome gets its own frame and its own look at the output, so a line cannot be credited
    // to the wrong row.
    for (const Case& c : cases) {
        Post(STEAM_CB_USER_STATS_STORED, SteamUserStatsStored{c.game, c.result});
        Frame();
        EXPECT_EQ(TakeMain(), c.line) << c.result;
    }
    // Every field but the game id stays zero.
    SteamUserAchievementStored stored{};
    stored.gameId = 480;
    Post(STEAM_CB_USER_ACHIEVEMENT_STORED, stored);
    Frame();
    EXPECT_EQ(TakeMain(), "achievement store SUCCESS\n");
}

} // namespace
