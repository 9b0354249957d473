// The running tiles of a room and the scrolling of its backgrounds.
#include "RoomFixture.h"

#include "Room/Room_Table.h"

namespace {

// Exercises the tile functions on a room that is built by its constructor and not loaded from game
// data. Tiles made by Tile go in through AddTile and are then found, sorted, moved, hidden and
// deleted. Their ids come from a global counter that the fixture sets back before each test, so
// the first tile added is 10000001 and the lists read by Ids show both which tiles remain and in
// what order. The last test needs no tiles and moves the backgrounds.
RoomTile Tile(float x, float y, int32_t width, int32_t height, float depth, float xscale = 1,
              float yscale = 1) {
    RoomTile tile;
    tile.x = x;
    tile.y = y;
    tile.width = width;
    tile.height = height;
    tile.depth = depth;
    tile.xscale = xscale;
    tile.yscale = yscale;
    return tile;
}

// Reads the ids in array order. The bound is tileCount because the array may have spare room
// beyond it.
std::vector<int32_t> Ids(const CRoom& room) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < room.tileCount; ++i)
        ids.push_back(room.tiles[i].id);
    return ids;
}

// gtest makes a new fixture object for each test, so room starts without tiles every time.
class RoomTilesTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        Room_TileIdCounter = 10000000;
    }
    CRoom room;
};

TEST_F(RoomTilesTest, AddedTilesTakeTheNextIdsAndAreFoundById) {
    EXPECT_EQ(room.AddTile(Tile(0, 0, 8, 8, 10)), 0);
    EXPECT_EQ(room.AddTile(Tile(0, 0, 8, 8, 10)), 1);
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{10000001, 10000002}));
    EXPECT_EQ(Room_TileIdCounter, 10000002);
    // Adding also sets the cache, here to the index of the second tile.
    EXPECT_EQ(room.cachedTileIndex, 1);
    EXPECT_EQ(room.FindTile(10000001), 0);
    EXPECT_EQ(room.cachedTileIndex, 0) << "a hit is cached";
    EXPECT_EQ(room.FindTile(10000001), 0);
    EXPECT_EQ(room.FindTile(42), -1);
    // Together with the first two this makes 13 tiles, more than the first ten places hold.
    for (int i = 0; i < 11; ++i)
        room.AddTile(Tile(0, 0, 1, 1, 0));
    EXPECT_EQ(room.tileCapacity, 20) << "the array grows by 10";
}

// A point on the left or top edge is inside, on the right or bottom edge outside.
TEST_F(RoomTilesTest, PointTestsOnTheEdges) {
    room.AddTile(Tile(10, 20, 16, 8, 5, 2, 0.5f)); // covers x 10..42, y 20..24
    // The edges include the scale: 10 + 16 * 2 is 42 and 20 + 8 * 0.5 is 24, so 41.99 and 23.99
    // are inside, while 42 and 24 are outside.
    struct Case {
        float x, y;
        bool inside;
    } const cases[] = {
        {10, 20, true},     {41.99f, 23.99f, true}, {42, 22, false}, {20, 24, false},
        {9.99f, 22, false}, {20, 19.99f, false},    {26, 22, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(room.FindTileAt(5, c.x, c.y), c.inside ? 0 : -1) << c.x << ", " << c.y;
    }
    EXPECT_EQ(room.FindTileAt(6, 26, 22), -1) << "only tiles of exactly that depth";
}

TEST_F(RoomTilesTest, FindTileAtTakesTheNearestCentreAndTheFirstOfEquals) {
    room.AddTile(Tile(0, 0, 100, 100, 0));   // centre 50, 50
    room.AddTile(Tile(20, 20, 20, 20, 0));   // centre 30, 30
    room.AddTile(Tile(20, 20, 20, 20, 0));   // same centre, later
    room.AddTile(Tile(25, 25, 10, 10, 1));   // other depth
    // Three tiles at depth 0 cover this point. The centre 30, 30 is nearer than 50, 50, and of the
    // two tiles sharing it the lower index wins.
    EXPECT_EQ(room.FindTileAt(0, 31, 31), 1);
    EXPECT_EQ(room.FindTileAt(0, 90, 90), 0);
    room.DeleteTilesAt(0, 90, 90);
    EXPECT_EQ(room.tileCount, 3) << "only the tiles at the depth under the point go";
    EXPECT_EQ(room.tiles[0].x, 20);
    // Unlike the search, this takes every tile at that depth under the point, so both small tiles
    // go at once.
    room.DeleteTilesAt(0, 31, 31);
    ASSERT_EQ(room.tileCount, 1);
    EXPECT_EQ(room.tiles[0].depth, 1);
}

TEST_F(RoomTilesTest, SortingIsByDecreasingDepthAndStable) {
    room.AddTile(Tile(0, 0, 1, 1, 5));  // 10000001
    room.AddTile(Tile(0, 0, 1, 1, 9));  // 10000002
    room.AddTile(Tile(0, 0, 1, 1, 5));  // 10000003
    room.AddTile(Tile(0, 0, 1, 1, 9));  // 10000004
    room.AddTile(Tile(0, 0, 1, 1, -2)); // 10000005
    room.SortTiles();
    EXPECT_EQ(Ids(room),
              (std::vector<int32_t>{10000002, 10000004, 10000001, 10000003, 10000005}));
    room.SetTilesDepth(5, 20);
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{10000002, 10000004, 10000001, 10000003, 10000005}))
        << "a depth change does not reorder";
    // Tiles 10000001 and 10000003 now have depth 20 and move ahead of the two at 9. Within each
    // depth the earlier order stays.
    room.SortTiles();
    EXPECT_EQ(Ids(room),
              (std::vector<int32_t>{10000001, 10000003, 10000002, 10000004, 10000005}));
}

TEST_F(RoomTilesTest, DepthOperations) {
    room.AddTile(Tile(0, 0, 1, 1, 3));
    room.AddTile(Tile(5, 5, 1, 1, 4));
    room.AddTile(Tile(1, 1, 1, 1, 3));
    room.HideTilesAtDepth(3);
    EXPECT_FALSE(room.tiles[0].visible);
    EXPECT_TRUE(room.tiles[1].visible);
    EXPECT_FALSE(room.tiles[2].visible);
    room.ShowTilesAtDepth(3);
    EXPECT_TRUE(room.tiles[0].visible);
    // Only tiles at depth 3 move: y of the third goes from 1 to 0, while the second, at depth 4,
    // stays at 5.
    room.ShiftTilesAtDepth(3, 2.5f, -1);
    EXPECT_FLOAT_EQ(room.tiles[0].x, 2.5f);
    EXPECT_FLOAT_EQ(room.tiles[2].y, 0);
    EXPECT_FLOAT_EQ(room.tiles[1].x, 5);
    room.DeleteTilesAtDepth(3);
    EXPECT_EQ(Ids(room), (std::vector<int32_t>{10000002}));
    room.DeleteTile(5);
    room.DeleteTile(-1);
    EXPECT_EQ(room.tileCount, 1) << "an index outside the tiles deletes nothing";
    room.DeleteTile(0);
    EXPECT_EQ(room.tileCount, 0);
    EXPECT_EQ(room.tiles, nullptr) << "the last tile releases the array";
    EXPECT_EQ(room.tileCapacity, 0);
}

TEST_F(RoomTilesTest, BackgroundsScrollByTheirSpeedsEachStep) {
    room.backgrounds[0].hspeed = 0.5f;
    room.backgrounds[0].vspeed = -2;
    room.backgrounds[7].x = 1;
    // Three steps add up to 3 * 0.5 = 1.5 and 3 * -2 = -6. Background 7 has no speed and stays
    // where it is.
    for (int step = 0; step < 3; ++step)
        room.ScrollBackgrounds();
    EXPECT_FLOAT_EQ(room.backgrounds[0].x, 1.5f);
    EXPECT_FLOAT_EQ(room.backgrounds[0].y, -6);
    EXPECT_FLOAT_EQ(room.backgrounds[7].x, 1);
}

} // namespace
