// The achievements over the stand-in Steam library: each condition, the check that keeps an
// achievement Steam reports unlocked from being set again, nothing at all without Steam,
// the explored share that must floor to 100 (and is no number without map cells), and the
// three ending achievements in their order.
#include "SteamGame.h"
#include "kit/KitGameFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

class Achievements : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        probe = AddObject("oAchievementProbe", nullptr);
        Place(probe, 0, 0);
        for (const char* name : {"ACH_VITALITY", "ACH_MAP", "ACH_INSANE", "ACH_NODEATH",
                                 "ACH_PEACE"})
            steam.Declare(name);
        steam.DeliverStats();
        steam.Use(game);
        ASSERT_TRUE(Boot());
        h.Step(1); // the stats arrive
        self = h.Instances(probe)[0];
        steam_api(global) = 1;
        steam.Take();
    }
    void TearDown() override {
        h.Shutdown();
        steam.Close();
    }
    // The achievement calls the scripts made of Steam since the last look.
    std::vector<std::string> SteamCalls() {
        std::vector<std::string> calls;
        for (const std::string& line : steam.Take())
            if (line.find("Achievement ") != std::string::npos) calls.push_back(line);
        return calls;
    }
    void Run(ScriptFunction script) { Call(script, self, self); }

    SteamGame steam;
    int32_t probe = -1;
    CInstance* self = nullptr;
    static inline const Var steam_api{"steam_api"}, map_tiles_discovered{"map_tiles_discovered"},
        map_tiles_total{"map_tiles_total"}, global_death_count{"global_death_count"};
};

using Lines = std::vector<std::string>;
const Lines kUnlockVitality = {"GetAchievement ACH_VITALITY", "SetAchievement ACH_VITALITY"};

TEST_F(Achievements, AllVitalityFragmentsUnlockOnceAndNoOtherCount) {
    for (double count : {16.0, 18.0, 0.0}) {
        event[174] = count;
        Run(vtl_Script_scrVitAchievement);
        EXPECT_EQ(SteamCalls(), Lines{}) << count;
    }
    event[174] = 17;
    Run(vtl_Script_scrVitAchievement);
    EXPECT_EQ(SteamCalls(), kUnlockVitality);
    // Steam reports it unlocked now: it is not set again.
    Run(vtl_Script_scrVitAchievement);
    EXPECT_EQ(SteamCalls(), Lines{"GetAchievement ACH_VITALITY"});
}

TEST_F(Achievements, WithoutSteamNothingIsAskedOrSet) {
    steam_api(global) = 0;
    event[174] = 17;
    map_tiles_discovered(global) = 454;
    map_tiles_total(global) = 454;
    event[99] = 4;
    event[175] = 0;
    event[73] = 0;
    global_death_count(global) = 0;
    for (ScriptFunction script : {vtl_Script_scrVitAchievement, vtl_Script_scrMapAchievement,
                                  vtl_Script_scrEndingAchievements})
        Run(script);
    EXPECT_EQ(steam.Take(), Lines{});
    // Steam ready later: what holds then unlocks.
    steam_api(global) = 1;
    Run(vtl_Script_scrVitAchievement);
    EXPECT_EQ(SteamCalls(), kUnlockVitality);
}

// The share of explored cells must floor to 100; without cells to explore it is no number
// and nothing unlocks, without an error.
TEST_F(Achievements, TheWholeMapMustBeExplored) {
    struct Case {
        double discovered, total;
        bool unlocks;
    };
    const Case cases[] = {
        {999, 1000, false}, {453, 454, false}, {0, 0, false},
        {5, 0, false},      {454, 454, true},
    };
    for (const Case& c : cases) {
        map_tiles_discovered(global) = c.discovered;
        map_tiles_total(global) = c.total;
        const size_t errors = h.MainText().size();
        Run(vtl_Script_scrMapAchievement);
        const Lines unlock = {"GetAchievement ACH_MAP", "SetAchievement ACH_MAP"};
        EXPECT_EQ(SteamCalls(), c.unlocks ? unlock : Lines{}) << c.discovered << " of " << c.total;
        EXPECT_EQ(h.MainText().size(), errors) << h.MainText().substr(errors);
    }
}

// The insane difficulty with no death and no kill: all three in one call, in order.
TEST_F(Achievements, APerfectEndingUnlocksAllThreeInOrder) {
    event[99] = 4;
    event[175] = 0;
    global_death_count(global) = 0;
    event[73] = 0;
    Run(vtl_Script_scrEndingAchievements);
    EXPECT_EQ(SteamCalls(), (Lines{"GetAchievement ACH_INSANE", "SetAchievement ACH_INSANE",
                                   "GetAchievement ACH_NODEATH", "SetAchievement ACH_NODEATH",
                                   "GetAchievement ACH_PEACE", "SetAchievement ACH_PEACE"}));
}

// Each ending achievement is tested on its own: Steam is asked about those whose condition
// holds (and sets them unless an earlier row did).
TEST_F(Achievements, EachEndingConditionStandsAlone) {
    struct Case {
        double difficulty, deaths, savedDeaths, kills;
        Lines asked;
    };
    const Case cases[] = {
        {3, 1, 0, 2, {}},
        {4, 1, 0, 2, {"ACH_INSANE"}},
        {3, 0, 3, 0, {"ACH_PEACE"}},
        {1, 0, 0, 5, {"ACH_NODEATH"}},
        {2, 2, 2, 0, {"ACH_PEACE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.deaths << " "
                                        << c.savedDeaths << " " << c.kills);
        event[99] = c.difficulty;
        event[175] = c.deaths;
        global_death_count(global) = c.savedDeaths;
        event[73] = c.kills;
        Run(vtl_Script_scrEndingAchievements);
        Lines asked;
        for (const std::string& line : SteamCalls())
            if (line.rfind("GetAchievement ", 0) == 0) asked.push_back(line.substr(15));
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
