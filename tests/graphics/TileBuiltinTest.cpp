// The tile built-ins through the registry: adding, looking up, changing and deleting tiles
// of the running room, the layer operations and the id arrays.
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Background/Background_Main.h"
#include "Function/Function_Tile.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"

namespace {

// Calls the tile built-ins by name through the function registry and checks their results and the
// last error they raised. Every test starts with an empty room, one empty background and a known
// id counter, so ids and counts can be predicted. Add() places a 16 x 16 tile, and later calls
// refer to it by the id returned. Run_Room points at the fixture's own room, so it is cleared
// before that room goes.
class TileBuiltinTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Function_FreeAll();
        // The registry was emptied just before, so names registered by another test cannot answer
        // here.
        InitTileFunctions();
        room.width = 320;
        room.height = 240;
        Run_Room = &room;
        // The counter is raised before use, so the first tile gets 10000001.
        Room_TileIdCounter = 10000000;
        background = Background_AddEmpty();
    }
    void TearDown() override {
        Run_Room = nullptr;
        Background_FreeAll();
        Function_FreeAll();
        DrawTest::TearDown();
    }
    double Add(double x, double y, double depth) {
        return CallReal("tile_add", {double(background), 0, 0, 16, 16, x, y, depth});
    }
    // The reals of an array result, released.
    static std::vector<double> Ids(RValue v) {
        // The array is released here, so a caller must not use the value afterwards. An empty
        // array gives an empty vector, while any other kind of value fails the test.
        std::vector<double> out;
        EXPECT_EQ(v.Kind(), VALUE_ARRAY);
        if (v.Kind() == VALUE_ARRAY && v.pRefArray != nullptr && v.pRefArray->rowCount > 0)
            for (int i = 0; i < v.pRefArray->rows[0].length; ++i)
                out.push_back(v.pRefArray->rows[0].items[i].val);
        RValue_Release(v);
        return out;
    }
    CRoom room;
    int32_t background = -1;
};

TEST_F(TileBuiltinTest, AddGivesFreshIdsUntilDeleted) {
    double a = Add(0, 0, 100), b = Add(16, 0, 100);
    EXPECT_EQ(a, 10000001);
    EXPECT_EQ(b, 10000002);
    EXPECT_EQ(CallReal("tile_exists", {a}), 1);
    EXPECT_EQ(CallReal("tile_get_count"), 2);
    // Indices start at 0 in the order of adding, so 1 is the second tile; the count itself and
    // negative indices give -1.
    EXPECT_EQ(CallReal("tile_get_id", {1}), b);
    EXPECT_EQ(CallReal("tile_get_id", {2}), -1) << "tile_get_id(tile_get_count())";
    EXPECT_EQ(CallReal("tile_get_id", {-1}), -1);
    CallVoid("tile_delete", {a});
    EXPECT_EQ(CallReal("tile_exists", {a}), 0);
    EXPECT_TRUE(LastError().empty());
    // Deleting the tile a second time raises the error that the first deletion did not.
    CallVoid("tile_delete", {a});
    EXPECT_NE(LastError().find("Tile does not exist."), std::string::npos);
}

TEST_F(TileBuiltinTest, AddWithoutBackgroundAddsNothing) {
    // The fixture makes a single background, so 99 names none. The call must report that and leave
    // the room without a tile.
    EXPECT_EQ(CallReal("tile_add", {99, 0, 0, 16, 16, 0, 0, 0}), -1);
    EXPECT_NE(LastError().find("Background does not exist."), std::string::npos);
    EXPECT_EQ(CallReal("tile_get_count"), 0);
}

TEST_F(TileBuiltinTest, GettersAndSettersOverTheFields) {
    double id = Add(8, 12, 50);
    EXPECT_EQ(CallReal("tile_get_x", {id}), 8);
    EXPECT_EQ(CallReal("tile_get_y", {id}), 12);
    EXPECT_EQ(CallReal("tile_get_depth", {id}), 50);
    EXPECT_EQ(CallReal("tile_get_blend", {id}), 0xFFFFFF);
    EXPECT_EQ(CallReal("tile_get_alpha", {id}), 1);
    EXPECT_EQ(CallReal("tile_get_visible", {id}), 1);
    EXPECT_EQ(CallReal("tile_get_background", {id}), background);
    // The values differ from the defaults and mostly from each other, so a setter that writes the
    // wrong field shows up. An alpha of 2 and a scale of -1 come back unclamped.
    CallVoid("tile_set_position", {id, 3, 4});
    CallVoid("tile_set_region", {id, 1, 2, 5, 6});
    CallVoid("tile_set_scale", {id, 2, -1});
    CallVoid("tile_set_alpha", {id, 2});
    CallVoid("tile_set_blend", {id, 255});
    CallVoid("tile_set_visible", {id, 0});
    CallVoid("tile_set_depth", {id, -5});
    const struct {
        const char* name;
        double value;
    } cases[] = {{"tile_get_x", 3},      {"tile_get_y", 4},       {"tile_get_left", 1},
                 {"tile_get_top", 2},    {"tile_get_width", 5},   {"tile_get_height", 6},
                 {"tile_get_xscale", 2}, {"tile_get_yscale", -1}, {"tile_get_alpha", 2},
                 {"tile_get_blend", 255}, {"tile_get_visible", 0}, {"tile_get_depth", -5}};
    for (const auto& c : cases)
        EXPECT_EQ(CallReal(c.name, {id}), c.value) << c.name;
    EXPECT_TRUE(LastError().empty());
    // An unknown id gives 0 as well as an error, so the result alone cannot tell it from a tile at
    // x = 0.
    EXPECT_EQ(CallReal("tile_get_x", {12345}), 0);
    EXPECT_NE(LastError().find("Tile does not exist."), std::string::npos);
}

TEST_F(TileBuiltinTest, LayersActOnOneDepth) {
    double a = Add(0, 0, 10), b = Add(32, 0, 10), c = Add(0, 0, 20);
    // Tile b covers x from 32 to 48 and y from 0 to 16, so the point (40, 8) finds it and not a.
    EXPECT_EQ(CallReal("tile_layer_find", {10, 40, 8}), b);
    EXPECT_EQ(CallReal("tile_layer_find", {10, 100, 100}), -1);
    CallVoid("tile_layer_hide", {10});
    EXPECT_EQ(CallReal("tile_get_visible", {a}), 0);
    EXPECT_EQ(CallReal("tile_get_visible", {c}), 1);
    CallVoid("tile_layer_show", {10});
    CallVoid("tile_layer_shift", {10, 5, 6});
    EXPECT_EQ(CallReal("tile_get_x", {b}), 37);
    EXPECT_EQ(CallReal("tile_get_y", {c}), 0);
    // After the shift a starts at (5, 6) and b at (37, 6), so the point (6, 7) lies in a alone.
    CallVoid("tile_layer_delete_at", {10, 6, 7});
    EXPECT_EQ(CallReal("tile_exists", {a}), 0);
    EXPECT_EQ(CallReal("tile_exists", {b}), 1);
    // Moves b to depth 20, where c already is, so deleting that layer empties the room.
    CallVoid("tile_layer_depth", {10, 20});
    EXPECT_EQ(CallReal("tile_get_depth", {b}), 20);
    CallVoid("tile_layer_delete", {20});
    EXPECT_EQ(CallReal("tile_get_count"), 0);
}

TEST_F(TileBuiltinTest, IdArrays) {
    RValue none = CallBuiltin("tile_get_ids");
    EXPECT_EQ(none.Kind(), VALUE_UNDEFINED) << "no tiles: the caller's result stays";
    double a = Add(0, 0, 10), b = Add(0, 0, 20), c = Add(0, 0, 10);
    EXPECT_EQ(Ids(CallBuiltin("tile_get_ids")), (std::vector<double>{a, b, c}));
    EXPECT_EQ(Ids(CallBuiltin("tile_get_ids_at_depth", {RValue_Real(10)})),
              (std::vector<double>{a, c}));
    // A depth without tiles gives an empty array, unlike tile_get_ids in an empty room, which
    // gives no array.
    EXPECT_TRUE(Ids(CallBuiltin("tile_get_ids_at_depth", {RValue_Real(30)})).empty());
    RValue bad = CallBuiltin("tile_get_ids", {RValue_Real(1)});
    EXPECT_NE(LastError().find("Incorrect argument count"), std::string::npos);
    RValue_Release(bad);
}

} // namespace
