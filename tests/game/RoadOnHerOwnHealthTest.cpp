// The road walked on her own health, where the walker must read the game as a player does:
// her death is the game's own (an empty bar that a point of regeneration fills again in the
// same step is not one), and the castle's elevator shaft, with a caster's bolts and a
// summoner's wisps about it, and the guard that meets her as she comes into the room beyond,
// are got through with nothing written to her.
#include "Journey.h"
#include "RoadWalker.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

class RoadOnHerOwnHealth : public RoadWalker {
  protected:
    static inline const Var regen_step{"regen_step"}, sys_equip{"sys_equip"},
        item_healthregen{"item_healthregen"}, item_double_def{"item_double_def"};
    // The equipment slots the easiest difficulty puts its armour and regeneration in.
    static constexpr int32_t kArmourSlot = 3, kRegenSlot = 4;
    // The game as the easiest difficulty chosen at a new game leaves it: its flag, its damage
    // factor and its equipment.
    static void TheEasiestDifficulty() {
        event[kDifficulty] = 1;
        event[kDamageFactor] = 1.2;
        sys_equip(global)[kArmourSlot] = item_double_def(global);
        sys_equip(global)[kRegenSlot] = item_healthregen(global);
    }
};

// A hit that empties her bar lands before her own step; when that step's regeneration gives
// a point back first, she lives on at it, and the walk goes on; with no point to come, her
// step ends her, her death plays and the game-over panel follows.
TEST_F(RoadOnHerOwnHealth, AnEmptyBarIsHerDeathOnlyWhenNoPointComesBackInHerStep) {
    Start();
    BeginAt(rmForest05, 160, kFloor, TheEasiestDifficulty);
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    // Her next step is the regeneration's (every 600 steps, the first once worn).
    regen_step(p) = 600;
    player_hp(global) = 0;
    EXPECT_FALSE(Down()) << "the bar alone is no death";
    h.Step();
    EXPECT_EQ(player_hp(global).Real(), 1) << "a point comes back before her death is seen";
    EXPECT_FALSE(Down());
    EXPECT_TRUE(h.Instances(DudoDeadDecoy).empty()) << "no death plays";

    player_hp(global) = 0;
    h.Step();
    EXPECT_TRUE(Down()) << "no point comes: her step ends her";
    EXPECT_EQ(h.Instances(DudoDeadDecoy).size(), 1u) << "her death plays";
    std::string why;
    EXPECT_TRUE(ThroughTheGameOver(kTitleRow, &why)) << why;
}

// From the foot of the castle's elevator shaft to the castle's save room, on her own health:
// up the ladder onto the elevator (its caster sees her on the way up and sends her bolts,
// which she rolls through; its summoner's wisps she keeps away from), off at the top and
// into the room beyond, where a guard that sees her at its edge comes at her with no room for
// her to back away: she rolls through it. Her health is what a new game has at the easiest
// difficulty, raised to what the journey has brought her to there.
TEST_F(RoadOnHerOwnHealth, TheCastleShaftAndTheGuardBeyondItAreGotThroughUnwritten) {
    ReadTheRoad();
    Start();
    BeginAt(rmCastle22, 140, 4 * kZoneHeight + kFloor - 32, [&] {
        TheEasiestDifficulty();
        player_maxhp(global) = 48 + kVitalityGainAtTheEasiest * 17;
        player_hp(global) = player_maxhp(global);
    });
    ASSERT_FALSE(h.Instances(oPurpleGirl).empty()) << "the caster stands by the shaft";
    wary = true;
    std::string why;
    EXPECT_TRUE(GoTo(rmCastle24, &why)) << why;
    EXPECT_TRUE(GoTo(rmCastle01, &why)) << why;
    EXPECT_FALSE(Down());
    EXPECT_GT(player_hp(global).Real(), 0);
}
