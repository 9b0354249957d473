// Each boss fight entered through the exit of its room from the room before, with the
// fights before it won: the heroine walks up to its trigger, the intro is read through, the
// boss brought down and its defeat's aftermath checked (see BossFights.h), and then she
// walks out through the way on.
#include "BossFights.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

class BossFights : public BossFightGame, public testing::WithParamInterface<Fight> {
  protected:
    // A player who means to win on her own health picks the easiest difficulty.
    BossFights() { difficulty = 1; }
};

TEST_P(BossFights, EnteredThroughTheExitFoughtAndWon) {
    const Fight& f = GetParam();
    Start();
    ComeInThroughTheExit(f);
    std::string why;
    if (f.follows >= 0) {
        ASSERT_TRUE(WinTheFight(f.follows, &why)) << why;
    }
    ASSERT_TRUE(WinTheFight(f.trigger, &why)) << why;
    // The way on is open: she walks out through it.
    if (f.onward < 0) return;
    const std::optional<ExitRow> on = ExitTo(f.onward);
    ASSERT_TRUE(on.has_value()) << "no way on to "
                                << game.rooms[static_cast<size_t>(f.onward)].name;
    EXPECT_TRUE(Take(*on, &why)) << "the way on: " << why;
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
