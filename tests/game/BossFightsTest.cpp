// Each boss fight entered through the exit of its room from the room before, with the
// fights before it won: the heroine walks up to its trigger, the intro is read through, the
// boss brought down and its defeat's aftermath checked (see BossFights.h).
#include "BossFights.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

class BossFights : public BossFightGame, public testing::WithParamInterface<Fight> {
  protected:
    // In room `from` with the heroine standing before its exit to `to`, in the zone the exit
    // leaves from; takes it.
    void ComeInThroughTheExit(int32_t from, int32_t to) {
        Enter(from);
        const std::optional<ExitRow> out = ExitTo(to);
        ASSERT_TRUE(out.has_value()) << "no exit from " << game.rooms[static_cast<size_t>(from)].name;
        const double left = out->x * kZoneWidth, top = out->y * kZoneHeight;
        const double at = out->side == kLeft    ? left + 40
                          : out->side == kRight ? left + kZoneWidth - 40
                                                : left + kZoneWidth / 2;
        BeginAt(from, at, top + 64);
        for (int32_t flag : GetParam().earlier)
            event[flag] = 1;
        std::string why;
        ASSERT_TRUE(Take(*ExitTo(to), &why)) << why;
    }
};

TEST_P(BossFights, EnteredThroughTheExitFoughtAndWon) {
    const Fight& f = GetParam();
    // The Deva arena's breakable platforms lie inside the floor laid under the room's top
    // row, so the heroine never falls to the Rudodoz fight below.
    if (f.room == rmCity10) GTEST_SKIP() << "the laid floors of rmCity10 hold the heroine up";
    Start();
    ComeInThroughTheExit(f.from, f.room);
    std::string why;
    if (f.follows >= 0) ASSERT_TRUE(WinTheFight(f.follows, &why)) << why;
    EXPECT_TRUE(WinTheFight(f.trigger, &why)) << why;
}

INSTANTIATE_TEST_SUITE_P(EveryFight, BossFights, testing::ValuesIn(Fights()),
                         [](const testing::TestParamInfo<Fight>& info) {
                             return std::string(info.param.name);
                         });
