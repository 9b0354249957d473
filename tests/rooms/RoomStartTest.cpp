// Entering and leaving rooms: instances made from the definitions and started in order,
// the first room's game start, the room creation code, persistent instances carried from
// room to room, persistent rooms kept.
#include "RoomFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Room/Room_Main.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "support/ChildProcess.h"
#include "Run/Run_Main.h"

#include <cstdio>

namespace {

using EventLog = std::vector<std::string>;

// Objects: 0 oA (depth 0), 1 oB (depth -5), 2 oP (persistent), 3 oHook (its room start
// event runs Room_Hook). Room 0: oA, a definition without object, oB; room creation code;
// one tile. Room 1: one oA.
qfpack::Game StartGame(bool persistentRoom = false) {
    qfpack::Game game;
    game.header.lastInstanceId = 100010;
    game.header.lastTileId = 10000020;
    qfpack::Object a = LoggingObject("oA");
    qfpack::Object b = LoggingObject("oB");
    // The lower depth puts instances of oB ahead of those of oA in the active list, although their
    // definition comes later. The event orders expected below depend on it.
    b.depth = -5;
    qfpack::Object p = LoggingObject("oP");
    p.persistent = true;
    qfpack::Object hook;
    hook.name = "oHook";
    hook.events = {{7, 4, kCodeHook}};
    game.objects = {a, b, p, hook};

    qfpack::Room first;
    first.name = "rmFirst";
    first.persistent = persistentRoom;
    first.creationCode = kCodeRoom;
    first.instances = {{16, 32, 0, 100001, kCodeInstance, 2.0f, 0.5f, 0x80FF0000u, 45.0f},
                       {0, 0, -1, 100002},
                       {8, 8, 1, 100003}};
    first.tiles = {{10, 20, 0, 1, 2, 16, 8, 1000, 10000001, 1.0f, 2.0f, 0x40123456u}};
    qfpack::Room second;
    second.name = "rmSecond";
    second.instances = {{0, 0, 0, 100004}};
    game.rooms = {first, second};
    return game;
}

// Counts the instances with this id in the active list. Instance_Find returns a single instance
// and so could not reveal a second one with the same id, which is what the tests of carried
// instances must rule out.
int32_t CountId(const CRoom* room, int32_t id) {
    int32_t n = 0;
    for (const CInstance* i = room->active.first; i != nullptr; i = i->next)
        n += i->id == id ? 1 : 0;
    return n;
}

TEST_F(RoomTest, TheFirstRoomStartsItsInstancesThenTheGameThenTheRoom) {
    ASSERT_TRUE(Load(StartGame())) << mainConsole.text;
    Room_Start(0, true);
    // Creation follows the definitions, so 100001 comes first, with its creation code right after
    // its create event. The later events follow the depth order, so 100003 comes first. The room's
    // own code runs between game start and room start.
    EXPECT_EQ(Room_Log, (EventLog{"create:100001", "cc:100001", "create:100003", "gamestart:100003",
                             "gamestart:100001", "room:0", "roomstart:100003", "roomstart:100001"}));
    ASSERT_NE(Run_Room, nullptr);
    EXPECT_NE(Run_Room, Room_Data(0)) << "the running room is a copy of the resource";
    EXPECT_EQ(Run_RoomIndex, 0);
    EXPECT_EQ(New_Room, -1);
    EXPECT_EQ(Run_Room->active.count, 2) << "a definition without object makes no instance";
    EXPECT_EQ(Run_Room->active.first->id, 100003) << "depth order";
    EXPECT_EQ(Run_Room->creationCount, 0) << "the creation list is emptied";

    CInstance* placed = Instance_Find(100001);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->x, 16);
    EXPECT_FLOAT_EQ(placed->y, 32);
    EXPECT_FLOAT_EQ(placed->imageXScale, 2);
    EXPECT_FLOAT_EQ(placed->imageYScale, 0.5f);
    // The colour 0x80FF0000 holds the blend in its lower three bytes and the alpha in the top one:
    // 0x80 is 128 of 255. The tile's 0x40123456 is split in the same way, giving 64 of 255.
    EXPECT_EQ(placed->imageBlend, 0xFF0000u);
    EXPECT_FLOAT_EQ(placed->imageAlpha, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(placed->imageAngle, 45);
    EXPECT_TRUE(placed->createPerformed);
    EXPECT_EQ(Object_Find(0)->instances.count, 1);

    ASSERT_EQ(Run_Room->tileCount, 1);
    const RoomTile& tile = Run_Room->tiles[0];
    EXPECT_FLOAT_EQ(tile.x, 10);
    EXPECT_FLOAT_EQ(tile.depth, 1000);
    EXPECT_EQ(tile.id, 10000001);
    EXPECT_EQ(tile.blend, 0x123456u);
    EXPECT_FLOAT_EQ(tile.alpha, 64.0f / 255.0f);
    EXPECT_TRUE(tile.visible);

    EXPECT_EQ(Run_Room->AddInstance(0, 0, 1)->id, 100011)
        << "the first instance made at run time follows the header's last id";
}

TEST_F(RoomTest, ADefinitionAddedAtRunTimeConsumesAnId) {
    ASSERT_TRUE(Load(StartGame())) << mainConsole.text;
    // The position is cut to whole numbers toward zero, 40.9 to 40 and -3.7 to -3. The id is the
    // header's last id, 100010, plus one.
    EXPECT_EQ(Room_Data(1)->AddInstanceDef(40.9f, -3.7f, 1), 100011);
    Room_Start(1, true);
    CInstance* added = Instance_Find(100011);
    ASSERT_NE(added, nullptr) << "entering the room makes it";
    EXPECT_FLOAT_EQ(added->x, 40);
    EXPECT_FLOAT_EQ(added->y, -3);
    // Entering the room used the id already held by the definition and drew no new one, so the
    // next is 100012.
    EXPECT_EQ(Run_Room->AddInstance(0, 0, 1)->id, 100012);
}

TEST_F(RoomTest, RoomEndRunsTheEndEventsAndFreesTheRoom) {
    ASSERT_TRUE(Load(StartGame())) << mainConsole.text;
    Room_Start(0, true);
    Room_Log.clear();
    // A pending request is set beforehand, because with -1 the test could not see whether Room_End
    // preserves it.
    New_Room = 1;
    // With true the game end events follow the room end events. The changes made by Room_Goto in
    // the tests below log no game end.
    Room_End(true);
    EXPECT_EQ(Room_Log, (EventLog{"roomend:100003", "roomend:100001", "gameend:100003", "gameend:100001"}));
    EXPECT_EQ(New_Room, 1) << "the request is put back";
    EXPECT_EQ(Run_Room, nullptr);
    // The room isn't persistent, so its table entry has to go together with Run_Room, or it would
    // point to a freed room.
    EXPECT_EQ(RoomArray.items[0], nullptr);
    EXPECT_EQ(Instance_Find(100001), nullptr);
    EXPECT_EQ(Object_Find(0)->instances.count, 0);
}

TEST_F(RoomTest, APersistentInstanceIsCarriedAndTakesOverItsPlacementOnReturn) {
    qfpack::Game game = StartGame();
    // Object 2 is the persistent oP. Its creation code would log a line if the instance were
    // wrongly created again on return.
    game.rooms[0].instances.push_back({50, 60, 2, 100005, kCodeInstance});
    ASSERT_TRUE(Load(game)) << mainConsole.text;
    Room_Start(0, true);
    CInstance* carried = Instance_Find(100005);
    ASSERT_NE(carried, nullptr);
    // This differs from the placed x of 50, so it marks the carried state.
    carried->x = 99;

    Room_Log.clear();
    Room_Goto(1);
    CInstance* there = Instance_Find(100005);
    ASSERT_NE(there, nullptr) << "carried into the next room";
    EXPECT_FLOAT_EQ(there->x, 99);
    EXPECT_EQ(CountId(Run_Room, 100005), 1);
    EXPECT_EQ(Room_Carry.count, 0);
    EXPECT_EQ(Room_Log, (EventLog{"roomend:100003", "roomend:100001", "roomend:100005", "create:100004",
                             "roomstart:100004", "roomstart:100005"}))
        << "no create event for the carried instance";

    Room_Log.clear();
    // Room 0 isn't persistent and is built again from its definitions. One of them has the id
    // 100005, which the carried instance still uses, so the two must end up as one.
    Room_Goto(0);
    EXPECT_EQ(CountId(Run_Room, 100005), 1) << "the re-created placement takes the carried state";
    EXPECT_FLOAT_EQ(Instance_Find(100005)->x, 99);
    EXPECT_FALSE(Instance_Find(100005)->carriedOver);
    for (const std::string& line : Room_Log) {
        EXPECT_NE(line, "create:100005");
        EXPECT_NE(line, "cc:100005");
    }
    // The object's own list must not keep a second entry either.
    EXPECT_EQ(Object_Find(2)->instances.count, 1);
}

TEST_F(RoomTest, AKeptPersistentRoomOnlyRunsItsRoomStartEvent) {
    ASSERT_TRUE(Load(StartGame(true))) << mainConsole.text;
    Room_Start(0, true);
    // The pointer is kept to show that the same room object returns, not a new one with equal
    // contents.
    CRoom* kept = Run_Room;
    Instance_Find(100001)->x = 7;
    Room_Goto(1);
    EXPECT_EQ(RoomArray.items[0], kept) << "a persistent room stays in memory";
    EXPECT_EQ(Instance_Find(100001), nullptr) << "its instances leave the id table";
    EXPECT_EQ(Object_Find(1)->instances.count, 0);

    Room_Log.clear();
    Room_Goto(0);
    EXPECT_EQ(Run_Room, kept);
    // Nothing is created and no room creation code runs, since the room was not built again.
    EXPECT_EQ(Room_Log, (EventLog{"roomend:100004", "roomstart:100003", "roomstart:100001"}));
    ASSERT_NE(Instance_Find(100001), nullptr);
    EXPECT_FLOAT_EQ(Instance_Find(100001)->x, 7);
    EXPECT_EQ(Object_Find(1)->instances.count, 1);
}

TEST_F(RoomTest, ARoomRequestedByTheStartEventsIsLeftToTheCaller) {
    qfpack::Game game = StartGame();
    game.rooms[0].instances.push_back({0, 0, 3, 100006});
    ASSERT_TRUE(Load(game)) << mainConsole.text;
    Room_Hook = [](CInstance*) { New_Room = 1; };
    Room_Start(0, true);
    // Room_Start returns with the request still pending and room 0 running. A caller has to look
    // at New_Room afterwards and make the change itself.
    EXPECT_EQ(New_Room, 1);
    EXPECT_EQ(Run_RoomIndex, 0);
}

TEST_F(RoomTest, HeadlessEndsTheProcessAfterTheFirstRoomCreationCode) {
    qfpack::Game game = StartGame();
    game.rooms[0].creationCode = kCodeHook;
    ASSERT_TRUE(Load(game)) << mainConsole.text;
    // The run happens in a child process because headless mode ends the process from inside
    // Room_Start, which would end the test program too.
    ChildResult child = RunInChild([] {
        Runner_Options.headless = true;
        Room_Hook = [](CInstance* self) {
            // The expected id 0 shows that self isn't one of the placed instances, whose ids start
            // at 100001.
            std::printf("creation code, self %d\n", self->id);
            // Output that isn't going to a terminal is buffered, and text still in the buffer
            // could be lost, depending on how the process ends.
            std::fflush(stdout);
        };
        Room_Start(0, true);
        // Printed only if Room_Start returns, which the last check rules out.
        std::printf("returned\n");
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.output.find("creation code, self 0"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("returned"), std::string::npos);
}

} // namespace
