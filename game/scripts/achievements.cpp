// Steam achievements the game's own progress unlocks. Nothing is recorded here: an
// achievement Steam already reports unlocked is not set again, and without Steam
// (steam_api not 1) the scripts do nothing.
#include "achievements.h"

using namespace vtl;

namespace {

const Var steam_api("steam_api"), map_tiles_discovered("map_tiles_discovered"),
    map_tiles_total("map_tiles_total"), global_death_count("global_death_count");

// The progress flags the achievements read.
constexpr int32_t kVitalityFragments = 174;
constexpr int32_t kDifficulty = 99;
constexpr int32_t kDeaths = 175;
constexpr int32_t kKills = 73;

constexpr double kAllVitalityFragments = 17;
constexpr double kInsaneDifficulty = 4;

} // namespace

bool SteamReady() {
    return steam_api(global) == 1;
}

void GrantAchievement(CInstance* self, CInstance* other, const char* name) {
    if (!SteamReady()) return;
    if (!(steam_get_achievement(self, other, name) > 0.5)) steam_set_achievement(self, other, name);
}

// scrVitAchievement(): after a vitality fragment is counted.
RValue* vtl_Script_scrVitAchievement(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!SteamReady()) return s.Return();
    if (event[kVitalityFragments] == kAllVitalityFragments)
        GrantAchievement(self, other, "ACH_VITALITY");
    return s.Return();
}

// scrMapAchievement(): after the explored map cells are counted. With no cells to explore
// the share is not a finite number and never floors to 100.
RValue* vtl_Script_scrMapAchievement(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value discovered = map_tiles_discovered(global), total = map_tiles_total(global);
    const double share = discovered.Real() / total.Real() * 100;
    const Value explored = floor(share);
    if (!SteamReady()) return s.Return();
    if (explored == 100) GrantAchievement(self, other, "ACH_MAP");
    return s.Return();
}

// scrEndingAchievements(): at an ending; each achievement on its own, in this order.
RValue* vtl_Script_scrEndingAchievements(CInstance* self, CInstance* other, RValue* result,
                                         int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!SteamReady()) return s.Return();
    if (event[kDifficulty] == kInsaneDifficulty) GrantAchievement(self, other, "ACH_INSANE");
    if (event[kDeaths] == 0 && global_death_count(global) == 0)
        GrantAchievement(self, other, "ACH_NODEATH");
    if (event[kKills] == 0) GrantAchievement(self, other, "ACH_PEACE");
    return s.Return();
}
