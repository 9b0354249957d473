// Room changes between frames, persistent instances and persistent rooms, and instances
// made or destroyed while a stage runs.
#include "RunFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Sprite/Sprite_Main.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"

namespace {

using Events = std::vector<std::string>;

TEST_F(RunTest, RoomChangeInBeginStepSkipsTheRestOfTheFrame) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    bool go = false;
    int begin = h.AddCode("begin", [&](CInstance* self, CInstance*) {
        h.Write("begin:" + std::to_string(self->id));
        if (go) New_Room = 1; // room_goto
    });
    int alarm = Logger("alarm"), step = Logger("step"), draw = Logger("draw"), end = Logger("end");
    int roomEnd = Logger("roomend"), roomStart = Logger("roomstart"), create = Logger("create");
    int setAlarm = h.AddCode("setalarm", [](CInstance* self, CInstance*) { self->ExtraForWrite().alarm[0] = 2; });
    game.objects = {Object("oA", {{0, 0, setAlarm}, {3, 1, begin}, {2, 0, alarm}, {3, 0, step},
                                  {3, 2, end}, {8, 0, draw}, {7, 5, roomEnd}}),
                    Object("oB", {{0, 0, create}, {7, 4, roomStart}, {3, 1, begin}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)}), RoomOf("r1", {Placed(1, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step();
    TakeLog();
    size_t presents = h.DeviceCount("Present");
    go = true;
    h.Step();
    // Nothing after the begin step ran, and the frame was not shown; the room changed.
    EXPECT_EQ(TakeLog(), (Events{"begin:100001", "roomend:100001", "create:100002",
                                 "roomstart:100002"}));
    EXPECT_EQ(h.DeviceCount("Present"), presents);
    EXPECT_EQ(h.RoomIndex(), 1);
    EXPECT_EQ(Run_FrameCounter, 1);
    go = false;
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"begin:100002"});
    EXPECT_EQ(h.Find(100001), nullptr);
}

TEST_F(RunTest, PersistentInstancesAreCarriedOnce) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int create = Logger("create"), roomStart = Logger("roomstart");
    int target = 1;
    int step = h.AddCode("step", [&](CInstance* self, CInstance*) {
        if (self->id == 100001 && target >= 0) {
            New_Room = target;
            target = -1;
        }
    });
    int moved = h.AddCode("move", [](CInstance* self, CInstance*) { self->SetPosition(50, 60); });
    game.objects = {Object("oKeeper", {{0, 0, create}, {7, 4, roomStart}, {3, 0, step}, {3, 2, moved}}, true),
                    Object("oOther", {{0, 0, create}})};
    game.rooms = {RoomOf("r0", {Placed(0, 5, 5, 100001), Placed(1, 0, 0, 100002)}),
                  RoomOf("r1", {Placed(1, 0, 0, 100003)})};
    ASSERT_TRUE(h.Boot(game));
    EXPECT_EQ(TakeLog(), (Events{"create:100001", "create:100002", "roomstart:100001"}));
    h.Step(); // step asks for r1 (end step does not run)
    EXPECT_EQ(h.RoomIndex(), 1);
    EXPECT_EQ(TakeLog(), (Events{"create:100003", "roomstart:100001"}));
    std::vector<CInstance*> keepers = h.Instances(0);
    ASSERT_EQ(keepers.size(), 1u);
    EXPECT_EQ(keepers[0]->id, 100001);
    EXPECT_FLOAT_EQ(keepers[0]->x, 5);

    // Back in r0 (not persistent): the re-created placed instance takes the carried state;
    // no second instance, no create event.
    h.Step(); // end step moves it to (50, 60)
    target = 0;
    h.Step();
    EXPECT_EQ(h.RoomIndex(), 0);
    keepers = h.Instances(0);
    ASSERT_EQ(keepers.size(), 1u);
    EXPECT_FLOAT_EQ(keepers[0]->x, 50);
    EXPECT_FLOAT_EQ(keepers[0]->y, 60);
    EXPECT_EQ(TakeLog(), (Events{"create:100002", "roomstart:100001"}));
    EXPECT_EQ(Room_Carry.count, 0);
}

TEST_F(RunTest, PersistentRoomOnReentryRunsOnlyRoomStart) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int create = Logger("create"), roomStart = Logger("roomstart"), roomCode = Logger("roomcode");
    int target = -1;
    int step = h.AddCode("step", [&](CInstance*, CInstance*) {
        if (target >= 0) {
            New_Room = target;
            target = -1;
        }
    });
    game.objects = {Object("oA", {{0, 0, create}, {7, 4, roomStart}, {3, 0, step}})};
    qfpack::Room kept = RoomOf("r0", {Placed(0, 0, 0, 100001)});
    kept.persistent = true;
    kept.creationCode = roomCode;
    game.rooms = {kept, RoomOf("r1", {Placed(0, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    // The room's creation code runs with a temporary instance (id 0) as self.
    EXPECT_EQ(TakeLog(), (Events{"create:100001", "roomcode:0", "roomstart:100001"}));
    CInstance* first = h.Find(100001);
    first->SetPosition(7, 8);
    target = 1;
    h.Step();
    EXPECT_EQ(h.Find(100001), nullptr); // out of the instance table while away
    TakeLog();
    target = 0;
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"roomstart:100001"});
    ASSERT_EQ(h.Find(100001), first);
    EXPECT_FLOAT_EQ(first->x, 7);
    h.Step();
    EXPECT_EQ(h.Instances(0).size(), 1u);
}

TEST_F(RunTest, RoomRequestedAtFirstRoomStartIsEnteredBeforeTheFirstFrame) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int request = h.AddCode("request", [](CInstance*, CInstance*) { New_Room = 1; });
    int roomStart = Logger("roomstart");
    game.objects = {Object("oA", {{7, 4, request}}), Object("oB", {{7, 4, roomStart}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)}), RoomOf("r1", {Placed(1, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    EXPECT_EQ(h.RoomIndex(), 1);
    EXPECT_EQ(TakeLog(), Events{"roomstart:100002"});
}

TEST_F(RunTest, InstanceMadeInBeginStepSkipsTheStageButGetsItsAlarms) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int spawned = 0;
    int begin = h.AddCode("begin", [&](CInstance* self, CInstance*) {
        h.Write("begin:" + std::to_string(self->id));
        if (spawned++ == 0) {
            CInstance* made = Run_Room->AddInstance(0, 0, 0);
            made->ExtraForWrite().alarm[0] = 1;
            h.Write("made:" + std::to_string(made->id));
        }
    });
    int alarm = Logger("alarm"), step = Logger("step");
    game.objects = {Object("oA", {{3, 1, begin}, {2, 0, alarm}, {3, 0, step}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(0, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"begin:100001", "made:100003", "begin:100002", "alarm:100003",
                                 "step:100001", "step:100002", "step:100003"}));
}

TEST_F(RunTest, DestroyedInstancesLeaveAtDrawing) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int step = h.AddCode("step", [&](CInstance* self, CInstance*) {
        h.Write("step:" + std::to_string(self->id));
        if (self->id == 100001) Instance_Find(100002)->marked = true; // instance_destroy
    });
    int end = Logger("end");
    game.objects = {Object("oA", {{3, 0, step}, {3, 2, end}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(0, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"step:100001", "end:100001"}));
    EXPECT_EQ(h.Find(100002), nullptr);
    EXPECT_EQ(h.Instances().size(), 1u);
}

TEST_F(RunTest, DepthChangeTakesEffectAtTheCheckAfterTheStage) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int step = h.AddCode("step", [&](CInstance* self, CInstance*) {
        h.Write("step:" + std::to_string(self->id));
        if (self->id == 100001) {
            self->depth = 10;
            PtrList_AddUnique(&Instance_DepthChangedList, self);
        }
    });
    int end = Logger("end");
    game.objects = {Object("oA", {{3, 0, step}, {3, 2, end}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(0, 0, 0, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"step:100001", "step:100002", "end:100001", "end:100002"}));
    std::vector<CInstance*> order = h.Instances();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->id, 100002);
    EXPECT_EQ(order[1]->id, 100001);
}

TEST_F(RunTest, GameRestartStartsAgainInTheFirstRoom) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int create = Logger("create"), gameStart = Logger("gamestart");
    bool restart = false;
    int step = h.AddCode("step", [&](CInstance*, CInstance*) {
        if (restart) New_Room = -200;
        restart = false;
    });
    game.objects = {Object("oA", {{0, 0, create}, {7, 2, gameStart}, {3, 0, step}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();
    Run_Score = 7;
    restart = true;
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"create:100001", "gamestart:100001"}));
    EXPECT_EQ(Run_Score, 0);
    EXPECT_TRUE(h.Running());
}

} // namespace
