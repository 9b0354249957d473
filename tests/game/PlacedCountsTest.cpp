// The rooms' placed instances against the counts the game's rooms are known to hold: the
// geysers, centipedes, skeletons, moving walls and arrow traps room by room, the castle's
// lights and the bubble spawners as totals over their rooms, the garden arena's blocks in
// their columns, the tiles that show every plain block, and the winter forest's tiles. Read
// from the game's manifest; nothing boots.
#include "support/RunnerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using RoomCounts = std::map<std::string, int>;

// Every room's count of each object, by names: room -> object -> count.
std::map<std::string, RoomCounts> CountPlaced(const qfpack::Game& game) {
    std::map<std::string, RoomCounts> placed;
    for (const qfpack::Room& room : game.rooms)
        for (const qfpack::RoomInstance& i : room.instances)
            if (i.object >= 0 && i.object < static_cast<int32_t>(game.objects.size()))
                ++placed[room.name][game.objects[static_cast<size_t>(i.object)].name];
    return placed;
}

// The rooms that hold `object`, with how many each.
RoomCounts RoomsOf(const std::map<std::string, RoomCounts>& placed, const std::string& object) {
    RoomCounts rooms;
    for (const auto& [room, counts] : placed) {
        auto it = counts.find(object);
        if (it != counts.end()) rooms[room] = it->second;
    }
    return rooms;
}

class PlacedCounts : public ::testing::Test {
  protected:
    void SetUp() override {
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        placed = CountPlaced(game);
    }
    qfpack::Game game;
    std::map<std::string, RoomCounts> placed;
};

TEST_F(PlacedCounts, ObjectsCountedRoomByRoomStandInExactlyThoseRooms) {
    struct Case {
        const char* object;
        RoomCounts rooms;
    };
    const Case cases[] = {
        {"poison_geyser", {{"rmForest12C", 2}, {"rmForest15", 3}, {"rmWinterForest03", 4}}},
        {"oCentipede", {{"rmForest10", 7}, {"rmForest12B", 4}}},
        {"oCastleChandelier", {{"rmCastle01", 1}}},
        {"oCinderSpikeAmbush", {{"rmExile19B", 1}}},
        {"lightbeams_fx3", {{"rmForest01", 2}}},
        {"BrokenSavePoint", {{"rmCells09", 1}}},
        {"oLube2Wall", {{"rmGarden01", 4}}},
        {"oCatacombsArrowWall", {{"rmExile06", 1}}},
        {"oArrowPlate1", {{"rmExile06", 1}}},
        {"oArrowPlate2", {{"rmExile07", 1}}},
        {"oArrowPlate3", {{"rmExile07", 1}}},
        {"oArrowPlate4", {{"rmExile01", 1}}},
        {"oArrowMachine1", {{"rmExile06", 1}}},
        {"oArrowMachine2", {{"rmExile07", 1}}},
        {"oArrowMachine3", {{"rmExile07", 1}}},
        {"oArrowMachine4", {{"rmExile01", 7}}},
        {"oArrowMachine5", {{"rmExile20", 7}}},
        {"oSkeletonEnemyGuard",
         {{"rmPaint02", 1},
          {"rmPaint09", 1},
          {"rmPaint16", 1},
          {"rmPaint21", 1},
          {"rmPaint24", 2},
          {"rmPaint26", 2},
          {"rmCastle13", 1},
          {"rmCastle19", 1},
          {"rmCastle22", 1},
          {"rmCastle24", 1},
          {"rmCastle27", 1}}},
        {"oSkeletonEnemySniper",
         {{"rmPaint02", 1},
          {"rmPaint03", 1},
          {"rmPaint12", 1},
          {"rmPaint13", 1},
          {"rmPaint15B", 1},
          {"rmPaint16", 1},
          {"rmPaint17", 1},
          {"rmPaint23", 3},
          {"rmPaint24", 1},
          {"rmPaint26", 1},
          {"rmCastle06", 1},
          {"rmCastle08", 1},
          {"rmCastle18", 1},
          {"rmCastle20", 2},
          {"rmCastle24", 1}}},
        {"oSkeletonEnemyPatrol",
         {{"rmPaint12", 1},
          {"rmPaint13", 1},
          {"rmPaint18", 2},
          {"rmPaint19", 1},
          {"rmPaint21", 2},
          {"rmPaint27", 2},
          {"rmCastle06", 1},
          {"rmCastle11", 1},
          {"rmCastle14", 1},
          {"rmCastle29", 1},
          {"rmCastle33", 1},
          {"rmCastle36", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(RoomsOf(placed, c.object), c.rooms);
    }
}

TEST_F(PlacedCounts, ObjectsCountedAsTotalsAreSpreadOverTheirRooms) {
    // An object's total, over how many rooms; the rooms where they are named, else a prefix
    // every room's name starts with.
    struct Case {
        const char* object;
        int total, rooms;
        std::set<std::string> named;
        const char* prefix;
    };
    const Case cases[] = {
        {"oCastleWallCandle", 148, 25, {}, "rmCastle"},
        {"oCastleDeskLamp", 11, 8, {}, "rmCastle"},
        {"oCastleBigCandle", 9, 8, {}, "rmCastle"},
        {"oCastleMaidenStatue",
         14,
         8,
         {"rmCastle19", "rmCastle22", "rmCastle24", "rmCastle28", "rmCastle30", "rmCastle32",
          "rmCastle34", "rmCastle36"},
         "rmCastle"},
        {"EnviroBubbleFxBoss",
         47,
         16,
         {"rmCastle01", "rmCastle02", "rmCastle02Debug", "rmCells05", "rmCells05B", "rmCells07",
          "rmCells08", "rmCells12", "rmCells13", "rmCells14", "rmCells14B", "rmCells14C",
          "rmCells21", "rmCity20", "rmCity21", "rmStaffRoll5"},
         "rm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const RoomCounts rooms = RoomsOf(placed, c.object);
        int total = 0;
        std::set<std::string> names;
        for (const auto& [room, n] : rooms) {
            total += n;
            names.insert(room);
            EXPECT_EQ(room.rfind(c.prefix, 0), 0u) << room;
        }
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(static_cast<int>(rooms.size()), c.rooms);
        if (!c.named.empty()) {
            EXPECT_EQ(names, c.named);
        }
    }
}

// The second garden arena's four collapsing blocks: two columns of two, each block (32 x 32,
// placed by its top left corner) on the other.
TEST_F(PlacedCounts, TheGardenArenasBlocksStandInTwoColumnsOfTwo) {
    std::map<int32_t, std::set<int32_t>> columns; // x -> the blocks' y
    for (const qfpack::Room& room : game.rooms)
        if (room.name == "rmGarden01")
            for (const qfpack::RoomInstance& i : room.instances)
                if (i.object >= 0 &&
                    game.objects[static_cast<size_t>(i.object)].name == "oLube2Wall")
                    columns[i.x].insert(i.y);
    ASSERT_EQ(columns.size(), 2u);
    for (const auto& [x, ys] : columns) {
        SCOPED_TRACE(x);
        ASSERT_EQ(ys.size(), 2u);
        EXPECT_EQ(*ys.rbegin() - *ys.begin(), 32);
    }
}

// The plain blocks and platforms are invisible: every one a room places, the room's own and
// the ground laid under the rest alike, is shown by a tile of its size at its place.
TEST_F(PlacedCounts, EveryPlainBlockAndPlatformIsShownByATile) {
    int32_t blocks = 0;
    for (const qfpack::Room& room : game.rooms) {
        std::set<std::tuple<int32_t, int32_t, float, float>> shown;
        for (const qfpack::RoomTile& t : room.tiles)
            shown.insert({t.x, t.y, t.xscale, t.yscale});
        for (const qfpack::RoomInstance& i : room.instances) {
            if (i.object < 0) continue;
            const std::string& name = game.objects[static_cast<size_t>(i.object)].name;
            if (name != "oSolid" && name != "oPlatform") continue;
            ++blocks;
            EXPECT_TRUE(shown.count({i.x, i.y, i.xscale, i.yscale}))
                << room.name << " (" << i.x << ", " << i.y << ")";
        }
    }
    EXPECT_GT(blocks, 0);
}

TEST_F(PlacedCounts, TheWinterRoomsHoldTheirTilesSomeOnTheWinterSet) {
    struct Case {
        const char* room;
        size_t tiles, winter;
    };
    const Case cases[] = {{"rmWinterForest02", 405, 13},
                          {"rmWinterForest03", 299, 2},
                          {"rmWinterForest04", 402, 15},
                          {"rmWinterForest05", 144, 8}};
    int32_t winterSet = -1;
    for (size_t b = 0; b < game.backgrounds.size(); ++b)
        if (game.backgrounds[b].name == "tiles1_hell") winterSet = static_cast<int32_t>(b);
    ASSERT_GE(winterSet, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const qfpack::Room* room = nullptr;
        for (const qfpack::Room& r : game.rooms)
            if (r.name == c.room) room = &r;
        ASSERT_NE(room, nullptr);
        size_t winter = 0;
        for (const qfpack::RoomTile& t : room->tiles) {
            winter += t.background == winterSet ? 1 : 0;
            // Every tile's source lies in the part of the forest set the winter set mirrors,
            // so the room's exchange of tile sets keeps every tile's picture in place.
            EXPECT_LE(t.left + t.width, 200);
            EXPECT_LE(t.top + t.height, 400);
        }
        EXPECT_EQ(room->tiles.size(), c.tiles);
        EXPECT_EQ(winter, c.winter);
    }
}

} // namespace
