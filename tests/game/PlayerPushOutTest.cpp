// Freeing the player from what its mask overlaps: sideways out of walls, up out of slopes,
// never out of an ordinary one-way platform.
#include "PlayerGame.h"

#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), objectName("objectName");

using PlayerPushOut = PlayerGame;

struct PushCase {
    const char* what;
    // Objects placed at (cx + dx, cy) from the cell's corner (cx, cy), 16 x 16 each: {object, dx}.
    std::vector<std::pair<int32_t, int32_t>> objects;
    int32_t dx, dy;     // the player's start relative to the corner
    int32_t endX, endY; // its end relative to the corner
    int32_t overlapped; // objectName afterwards (-1: not written)
};

TEST_F(PlayerPushOut, LeavesWallsSidewaysAndSlopesUpward) {
    // Each case has its own cell of the room, 120 pixels apart; the player's mask reaches
    // from x - 7 to x + 6 and from y - 29 to y - 1.
    const PushCase cases[] = {
        {"at the wall's x: to the right", {{oSolid, 0}}, 0, 16, 23, 16, oSolid},
        {"right of the wall's x: to the right", {{oSolid, 0}}, 4, 16, 23, 16, oSolid},
        {"left of the wall's x: to the left", {{oSolid, 0}}, -2, 16, -7, 16, oSolid},
        // Its top pixel in the columns the player covers is row 1 (column 1).
        {"inside a solid slope: up", {{oSlopeL, 0}}, 8, 16, 8, 1, oSlopeL},
        {"inside a half slope: up", {{oHalfSlopeR, 0}}, 16, 16, 16, 4, oHalfSlopeR},
        {"inside a one-way slope: up", {{oGhostSlopeR, 0}}, 8, 16, 8, 1, oGhostSlopeR},
        {"inside an ordinary platform: stays", {{oPlatform, 0}}, 8, 16, 8, 16, oPlatform},
        {"solid and platform: out of the solid only",
         {{oPlatform, 0}, {oSolid, 0}},
         0,
         16,
         23,
         16,
         oSolid},
        {"nothing overlapped: stays", {}, 8, 16, 8, 16, -1},
        // The push stops where it leaves the first wall, inside the one next to it.
        {"two walls side by side: out of the first only",
         {{oSolid, 0}, {oSolid, 16}},
         0,
         16,
         23,
         16,
         oSolid},
    };
    auto corner = [](size_t i) {
        return std::pair<int32_t, int32_t>{40 + 120 * static_cast<int32_t>(i % 5),
                                           100 + 200 * static_cast<int32_t>(i / 5)};
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        for (const auto& [object, dx] : cases[i].objects)
            PlaceAt(object, corner(i).first + dx, corner(i).second);
    ASSERT_TRUE(BootWithPlayer(600, 20));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PushCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const auto [cx, cy] = corner(i);
        x(player) = cx + c.dx;
        y(player) = cy + c.dy;
        objectName(player) = -1;
        const size_t pushes = h.DebugText().size();
        Call(vtl_Script_playerPushOutWall, player, player);
        EXPECT_EQ(h.DebugText().substr(pushes), "push\n");
        EXPECT_EQ(x(player).Real(), cx + c.endX);
        EXPECT_EQ(y(player).Real(), cy + c.endY);
        EXPECT_EQ(objectName(player).Real(), c.overlapped);
    }
}

} // namespace
