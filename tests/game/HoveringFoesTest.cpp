// The hover steering as the five hovering enemies fly it, each with its own constants, after
// a player who circles through a block of walls for 2000 steps.
#include "HoverFoeGame.h"
#include "objects/hover.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

struct Flier {
    const char* name;
    int32_t object;
    HoverConstants hover;
};

const Flier kFliers[] = {
    {"skull", oCurseSkull, {-8, 0.01, 0.01, 1, 0.2}},
    {"painting", oPaintingEnemy, {-16, 0.01, 0.01, 1, 0.2}},
    {"mama", oMamaLadybug, {-8, 0.01, 0.01, 1, 0.2}},
    {"small", oSmallLady, {-8, 0.025, 0.025, 1.5, 0.7}},
    {"cursed", oCursedLadybug, {-8, 0.025, 0.025, 0.75, 0.35}},
};

class HoveringFoes : public HoverFoeGame, public ::testing::WithParamInterface<Flier> {};

// Each step a speed changes by its moment or not at all (no damping), stays within its limit,
// and the position moves by the new speed, walls or not. A y pushed above the room is set
// back to 0 before the move.
TEST_P(HoveringFoes, SpeedsStayWithinTheLimitsCarryOverAndWallsDoNotStopThem) {
    const Flier& f = GetParam();
    constexpr double cx = 240, cy = 160;
    Place(f.object, cx, cy);
    Place(oPlayer, cx, cy + 30);
    Solid(176, 96, 8, 8); // 128 x 128 of wall around the whole flight
    // The cursed ladybug stays only on a roll of 1 (the roll is its create's first draw).
    if (f.object == oCursedLadybug) h.QueueRandom({0.5});
    ASSERT_TRUE(StartAt());
    ASSERT_EQ(Count(f.object), 1u);
    CInstance* self = Of(f.object).at(0);
    CInstance* player = Player();
    EXPECT_DOUBLE_EQ(hoverdist(self).Real(), f.hover.hoverdist);
    EXPECT_DOUBLE_EQ(momentx(self).Real(), f.hover.momentx);
    EXPECT_DOUBLE_EQ(momenty(self).Real(), f.hover.momenty);
    EXPECT_DOUBLE_EQ(maxspeedx(self).Real(), f.hover.maxspeedx);
    EXPECT_DOUBLE_EQ(maxspeedy(self).Real(), f.hover.maxspeedy);
    At before = Now(self);
    int movedX = 0, movedY = 0, raised = 0;
    for (int frame = 1; frame <= 2000; ++frame) {
        x(player) = cx + 50 * std::cos(frame / 60.0);
        y(player) = cy + 30 + 40 * std::sin(frame / 45.0);
        for (CInstance* bug : Of(oEnemy)) // touching them does the player no harm here
            player_dmg(bug) = 0;
        const bool pushUp = frame % 500 == 0;
        if (pushUp) {
            y(self) = -5;
            before.y = -5;
        }
        h.Step();
        const At now = Now(self);
        SCOPED_TRACE(frame);
        EXPECT_LE(std::fabs(now.speedx), f.hover.maxspeedx + 1e-9);
        EXPECT_LE(std::fabs(now.speedy), f.hover.maxspeedy + 1e-9);
        const double dx = std::fabs(now.speedx - before.speedx);
        const double dy = std::fabs(now.speedy - before.speedy);
        EXPECT_TRUE(dx < 1e-9 || std::fabs(dx - f.hover.momentx) < 1e-9) << dx;
        EXPECT_TRUE(dy < 1e-9 || std::fabs(dy - f.hover.momenty) < 1e-9) << dy;
        EXPECT_NEAR(now.x, before.x + now.speedx, 1e-3);
        EXPECT_NEAR(now.y, (before.y < 0 ? 0 : before.y) + now.speedy, 1e-3);
        raised += pushUp && now.y < 1 ? 1 : 0;
        movedX += now.x != before.x ? 1 : 0;
        movedY += now.y != before.y ? 1 : 0;
        before = now;
    }
    EXPECT_EQ(raised, 4);
    // It did fly: through the walls, most of the time on both axes.
    EXPECT_GT(movedX, 1500);
    EXPECT_GT(movedY, 1500);
    const At end = Now(self);
    EXPECT_LT(std::fabs(end.x - cx), 200);
    EXPECT_LT(std::fabs(end.y - cy), 200);
}

INSTANTIATE_TEST_SUITE_P(Each, HoveringFoes, ::testing::ValuesIn(kFliers),
                         [](const ::testing::TestParamInfo<Flier>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
