// Each boss fight entered through the exit of its room from the room before, with the
// fights before it won: the heroine walks up to its trigger, the intro is read through, the
// boss brought down and its defeat's aftermath checked (see BossFights.h), and then she
// walks out through the way on. Every frame of it, from the new game on, the view is where the
// camera's rule puts it, a boss's bar up or not (CameraRule.h).
#include "BossFights.h"
#include "CameraRule.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace walker;

// A fight lost is tried again from a new game (see ComeInAndWin).
class BossFightsLost : public BossFightGame, public virtual UnhurtOnTheRoad {};

class BossFights : public BossFightsLost, public testing::WithParamInterface<Fight> {};

TEST_P(BossFights, EnteredThroughTheExitFoughtAndWon) {
    const Fight& f = GetParam();
    Start();
    camera_rule::Watch camera;
    camera.barUp = camera_rule::BarUp;
    camera.Start(h);
    ASSERT_NO_FATAL_FAILURE(ComeInAndWin(f));
    std::string why;
    // The way on is open: she walks out through it.
    if (f.onward >= 0) {
        const std::optional<ExitRow> on = ExitTo(f.onward);
        ASSERT_TRUE(on.has_value()) << "no way on to "
                                    << game.rooms[static_cast<size_t>(f.onward)].name;
        EXPECT_TRUE(Take(*on, &why)) << "the way on: " << why;
    }
    camera.Stop();
    EXPECT_EQ(camera.departures, 0) << camera_rule::Departures(camera);
    // The fights with a boss's bar were watched with it up.
    bool barred = false;
    for (int32_t b : f.bosses)
        barred = barred || b == oPPBody || b == oRodoriBoss || b == oArsonistBoss ||
                 b == oChoirBoss || b == oBossDeva || b == oRudodoz || b == oMosquitoBoss ||
                 b == oZidivuBoss || b == oMagBoss2;
    if (barred) {
        EXPECT_GT(camera.judgedWithABar, 0) << "no frame with the bar up";
    }
}

// The giant monkey's fight, where she stands still the first time until her health runs out:
// her death, the panel's Title, a new game from the title and the way in again, and the
// second try won.
TEST_F(BossFightsLost, ALostFightIsTriedAgainFromANewGame) {
    const Fight& monkey = *FightOf(oBossMonkey);
    Start();
    standStill = 1;
    ASSERT_NO_FATAL_FAILURE(ComeInAndWin(monkey));
    EXPECT_EQ(fightTries[oBossMonkey], 2) << "lost once, won on the second try";
    EXPECT_TRUE(h.Instances(oBossMonkey).empty());
}

// One suite of fights a part of the world, so that they run side by side.
namespace {
std::string FightName(const testing::TestParamInfo<Fight>& info) {
    return info.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Forest, BossFights, testing::ValuesIn(FightsIn("Forest")), FightName);
INSTANTIATE_TEST_SUITE_P(City, BossFights, testing::ValuesIn(FightsIn("City")), FightName);
INSTANTIATE_TEST_SUITE_P(Garden, BossFights, testing::ValuesIn(FightsIn("Garden")), FightName);
INSTANTIATE_TEST_SUITE_P(Cells, BossFights, testing::ValuesIn(FightsIn("Cells")), FightName);
INSTANTIATE_TEST_SUITE_P(Church, BossFights, testing::ValuesIn(FightsIn("Church")), FightName);
INSTANTIATE_TEST_SUITE_P(Paint, BossFights, testing::ValuesIn(FightsIn("Paint")), FightName);
INSTANTIATE_TEST_SUITE_P(Exile, BossFights, testing::ValuesIn(FightsIn("Exile")), FightName);
INSTANTIATE_TEST_SUITE_P(Castle, BossFights, testing::ValuesIn(FightsIn("Castle")), FightName);
