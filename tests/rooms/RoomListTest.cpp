// The room order, rooms made at run time (room_add, room_duplicate, room_assign) and the
// copy of one room into another.
#include "RoomFixture.h"

#include "Room/Room_Main.h"
#include "Room/Room_Table.h"

#include <cstring>

namespace {

// Loads a small three-room game and checks how the room order decides neighbours, how rooms are
// added, duplicated and assigned at run time, and what a copied room owns or shares. Each test
// loads the game afresh and works on the global room table, so an expected index of 3 for a new
// room rests on exactly three rooms being loaded. SetOrder swaps in other orders without another
// load. The last test uses rooms on the stack and releases them itself with Free.
qfpack::Game ListGame() {
    qfpack::Game game;
    game.header.lastInstanceId = 100010;
    game.header.lastTileId = 10000020;
    game.objects = {LoggingObject("oA")};
    qfpack::Room a;
    a.name = "rmA";
    a.caption = "A";
    a.instances = {{4, 4, 0, 100001, kCodeInstance}};
    a.tiles = {{0, 0, 0, 0, 0, 8, 8, 10, 10000001}};
    qfpack::Room b;
    b.name = "rmB";
    qfpack::Room c;
    c.name = "rmC";
    game.rooms = {a, b, c};
    // Position and index differ on purpose: room 2 comes first and room 1 last, so mixing the two
    // up fails the test.
    game.header.roomOrder = {2, 0, 1};
    return game;
}

void SetOrder(std::initializer_list<int32_t> order) {
    // The length comes first because the loop writes straight into Room_Order, which must already
    // have that many entries.
    RoomOrder_SetLength(static_cast<int32_t>(order.size()));
    int32_t i = 0;
    for (int32_t room : order)
        Room_Order[i++] = room;
}

TEST_F(RoomTest, PreviousAndNextFollowTheRoomOrder) {
    ASSERT_TRUE(Load(ListGame()));
    EXPECT_EQ(Room_First(), 2);
    EXPECT_EQ(Room_Last(), 1);
    // -1 means no neighbour. In the order {0, 1, 0} room 0 has 1 on both sides: its next is read
    // from position 0 and its previous from position 2.
    struct Case {
        std::initializer_list<int32_t> order;
        int32_t room, previous, next;
    } const cases[] = {
        {{2, 0, 1}, 2, -1, 0},  {{2, 0, 1}, 0, 2, 1},   {{2, 0, 1}, 1, 0, -1},
        {{2, 0, 1}, 7, -1, -1}, {{0, 1, 0}, 0, 1, 1},   {{5}, 5, -1, -1},
        {{}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SetOrder(c.order);
        EXPECT_EQ(Room_Previous(c.room), c.previous) << c.room;
        EXPECT_EQ(Room_Next(c.room), c.next) << c.room;
    }
    SetOrder({});
    EXPECT_EQ(Room_First(), -1);
}

TEST_F(RoomTest, AddedRoomsAreNamedByIndexAndStayOutOfTheOrder) {
    ASSERT_TRUE(Load(ListGame()));
    int32_t added = Room_Add();
    EXPECT_EQ(added, 3);
    EXPECT_STREQ(Room_GetName(added), "__newroom3");
    EXPECT_EQ(Room_FindByName("__newroom3"), 3);
    CRoom* room = Room_Data(added);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->speed, 30);
    EXPECT_EQ(room->EntryInstanceList(), 0u);
    EXPECT_EQ(Room_Previous(added), -1);
    EXPECT_EQ(Room_Next(added), -1);
    EXPECT_EQ(Room_OrderCount, 3);

    // A definition added to it makes an instance when the room is entered.
    int32_t id = room->AddInstanceDef(1, 2, 0);
    Room_Start(added, true);
    EXPECT_NE(Instance_Find(id), nullptr);
}

TEST_F(RoomTest, ADuplicateOwnsCopiesOfTheDefinitions) {
    ASSERT_TRUE(Load(ListGame()));
    // There is no room 8. The failed call must not use up a slot, which the index 3 of the next
    // duplicate confirms.
    EXPECT_EQ(Room_Duplicate(8), -1);
    int32_t copy = Room_Duplicate(0);
    ASSERT_EQ(copy, 3);
    EXPECT_STREQ(Room_GetName(copy), "__newroom3");
    CRoom* room = Room_Data(copy);
    EXPECT_TRUE(room->added);
    EXPECT_STREQ(room->caption, "A");
    ASSERT_EQ(room->instanceDefs.count, 1u);
    EXPECT_TRUE(room->instanceDefs.owned);
    // This compares addresses: with shared definitions the write to x below would also move the
    // instance of room 0.
    EXPECT_NE(room->instanceDefs.items[0], Room_Data(0)->instanceDefs.items[0]);
    EXPECT_TRUE(room->tileDefs.owned);
    EXPECT_EQ(room->active.count, 0) << "a duplicate makes no instances";

    room->instanceDefs.items[0]->x = 40;
    EXPECT_EQ(Room_Data(0)->instanceDefs.items[0]->x, 4) << "the source is untouched";

    Room_Start(copy, true);
    // The duplicate keeps the definition's id 100001. Room 0 is never entered here, so the
    // instance found can only come from the duplicate.
    CInstance* made = Instance_Find(100001);
    ASSERT_NE(made, nullptr) << "entering the duplicate makes its instances";
    EXPECT_FLOAT_EQ(made->x, 40);
    EXPECT_EQ(Run_Room->tileCount, 1);
    EXPECT_EQ(Room_Log, (std::vector<std::string>{"create:100001", "cc:100001",
                                                  "gamestart:100001", "roomstart:100001"}));
}

TEST_F(RoomTest, AssignMakesTheSourcesInstancesInTheRoom) {
    ASSERT_TRUE(Load(ListGame()));
    // The destination is the first argument: this call lacks its source, the next one its
    // destination.
    EXPECT_FALSE(Room_Assign(1, 9));
    EXPECT_FALSE(Room_Assign(9, 1));
    ASSERT_TRUE(Room_Assign(1, 0));
    CRoom* room = Room_Data(1);
    EXPECT_STREQ(room->caption, "A");
    EXPECT_STREQ(Room_GetName(1), "rmB") << "the slot keeps its name";
    // Unlike Room_Duplicate, assigning makes the instances at once, without Room_Start.
    ASSERT_EQ(room->active.count, 1);
    EXPECT_EQ(Instance_Find(100001), room->active.first) << "registered in the id table";
    EXPECT_EQ(room->tileCount, 1);

    ASSERT_TRUE(Room_Assign(2, 2));
    EXPECT_EQ(Room_Data(2)->width, 640) << "assigning a room to itself leaves a reset room";
    EXPECT_EQ(Room_Data(2)->caption, nullptr);
}

TEST_F(RoomTest, CopyingWithoutInstancesKeepsTilesAndRunningInstances) {
    ASSERT_TRUE(Load(ListGame()));
    CRoom source;
    source.Assign(Room_Data(0), true);
    ASSERT_EQ(source.active.count, 1);
    // Both values differ from the reset ones, -1 and 1, so a field that was copied can be told
    // from one left alone.
    source.views[2].surfaceId = 5;
    source.backgrounds[1].xscale = 2;

    CRoom copy;
    copy.Assign(&source, false);
    EXPECT_EQ(copy.tileCount, 1) << "the running tiles are copied";
    EXPECT_EQ(copy.creationCount, 0) << "no instance is made from definitions";
    EXPECT_EQ(copy.active.count, 1) << "the running instances are copied";
    // The copy has instance objects of its own, so both rooms can be freed separately.
    EXPECT_NE(copy.active.first, source.active.first);
    EXPECT_FLOAT_EQ(copy.backgrounds[1].xscale, 2);
    EXPECT_EQ(copy.views[2].surfaceId, -1) << "the sixteenth value is not copied";
    EXPECT_EQ(copy.entry, source.entry) << "a room that is not added shares the entry";
    copy.Free();
    source.Free();
}

} // namespace
