// Start-up and the order of events: create events in definition order, game start, room
// start, then each frame's stages in their fixed order.
#include "RunFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Room/Room_Class.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"

namespace {

using Events = std::vector<std::string>;

TEST_F(RunTest, StartUpRunsCreateEventsThenGameStartThenRoomStart) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int create = Logger("create"), gameStart = Logger("gamestart"), roomStart = Logger("roomstart");
    int instanceCode = Logger("instancecode");
    game.objects = {Object("oA", {{0, 0, create}, {7, 2, gameStart}, {7, 4, roomStart}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100003), Placed(0, 5, 5, 100001), Placed(0, 9, 9, 100002)})};
    game.rooms[0].instances[1].creationCode = instanceCode;
    ASSERT_TRUE(h.Boot(game));
    // Instances run their create event, then their creation code, in definition order;
    // game start and room start run on the room's list (depth, then insertion order).
    EXPECT_EQ(TakeLog(), (Events{"create:100003", "create:100001", "instancecode:100001",
                                 "create:100002", "gamestart:100003", "gamestart:100001",
                                 "gamestart:100002", "roomstart:100003", "roomstart:100001",
                                 "roomstart:100002"}));
    const std::string& main = h.MainText();
    size_t last = 0;
    for (const char* line : {"Quillfen Games Runner v1.0(999)[r32908]", "RunnerLoadGame", "Get Resolution\n",
                             "Create Window\n", "Init Graphics\n", "IO Init\n", "Process Messages\n",
                             "Splash!\n", "Start Frame\n", "Part Create Textures\n",
                             "Debug Init Remote Interface\n", "VM Init\n", "Create Score Form\n",
                             "Create Load Form\n", "Create Error Form\n", "Do The Work\n",
                             "PrepareGame()\n", "Run_Start\n", "StartGame()\n", "StartGame() - DONE\n",
                             "Entering main loop.\n"}) {
        size_t at = main.find(line, last);
        ASSERT_NE(at, std::string::npos) << line;
        last = at;
    }
}

TEST_F(RunTest, EachFrameRunsTheStagesInTheirOrder) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int begin = Logger("begin"), alarm = Logger("alarm"), step = Logger("step"), end = Logger("end");
    int collision = Logger("collision"), draw = Logger("draw"), other = Logger("outside");
    int setAlarm = h.AddCode("setalarm", [](CInstance* self, CInstance*) { self->ExtraForWrite().alarm[0] = 1; });
    game.objects = {Object("oA", {{0, 0, setAlarm}, {2, 0, alarm}, {3, 1, begin}, {3, 0, step},
                                  {3, 2, end}, {4, 0, collision}, {8, 0, draw}, {7, 0, other}})};
    qfpack::Room room = RoomOf("r0", {Placed(0, 10, 10, 100001)});
    game.rooms = {room};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();
    h.Step();
    // Without a sprite the instance has no mask, so it meets nothing; a collision with
    // itself never counts.
    EXPECT_EQ(TakeLog(), (Events{"begin:100001", "alarm:100001", "step:100001", "end:100001",
                                 "draw:100001"}));
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"begin:100001", "step:100001", "end:100001", "draw:100001"}));
    EXPECT_EQ(h.Find(100001)->Extra().alarm[0], -1);
    EXPECT_EQ(Run_FrameCounter, 2);
}

TEST_F(RunTest, AlarmZeroOnlyStopsAndAnAlarmFiresOnce) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int alarm = Logger("alarm");
    int setAlarms = h.AddCode("set", [](CInstance* self, CInstance*) {
        self->ExtraForWrite().alarm[0] = 0;
        self->ExtraForWrite().alarm[1] = 2;
        self->ExtraForWrite().alarm[2] = 3; // no event for alarm 2: it stays as it is
    });
    game.objects = {Object("oA", {{0, 0, setAlarms}, {2, 0, alarm}, {2, 1, alarm}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();
    CInstance* instance = h.Find(100001);
    h.Step();
    EXPECT_EQ(instance->Extra().alarm[0], -1);
    EXPECT_EQ(instance->Extra().alarm[1], 1);
    EXPECT_TRUE(TakeLog().empty());
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"alarm:100001"});
    h.Step(3);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(instance->Extra().alarm[1], -1);
    EXPECT_EQ(instance->Extra().alarm[2], 3);
}

TEST_F(RunTest, GameEndFromAnEventStopsTheLoop) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int frames = 0;
    int step = h.AddCode("step", [&](CInstance*, CInstance*) {
        if (++frames == 3) New_Room = -100; // game_end
    });
    int end = Logger("end");
    int gameEnd = Logger("gameend");
    int roomEnd = Logger("roomend");
    game.objects = {Object("oA", {{3, 0, step}, {3, 2, end}, {7, 3, gameEnd}, {7, 5, roomEnd}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    h.Step(10);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(TakeLog(), (Events{"end:100001", "end:100001"})); // the third step stopped after "step"
    h.Shutdown();
    EXPECT_EQ(TakeLog(), (Events{"roomend:100001", "gameend:100001"}));
    EXPECT_NE(h.MainText().find("minFPS, maxFPS, avgFPS\n"), std::string::npos);
}

TEST_F(RunTest, KeyboardStagesFollowTheKeyState) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int held = Logger("held"), press = Logger("press"), release = Logger("release");
    int noPress = Logger("nopress"), anyKey = Logger("anykey");
    game.objects = {Object("oA", {{5, 65, held}, {9, 65, press}, {10, 65, release}, {9, 0, noPress},
                                  {5, 1, anyKey}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"nopress:100001"});
    h.KeyDown(65);
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"held:100001", "press:100001", "anykey:100001"}));
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"held:100001", "anykey:100001", "nopress:100001"}));
    h.KeyUp(65);
    h.Step();
    EXPECT_EQ(TakeLog(), (Events{"release:100001", "nopress:100001"}));
}

TEST_F(RunTest, DrawingOffSkipsDrawEventsAndPresenting) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int draw = Logger("draw");
    game.objects = {Object("oA", {{8, 0, draw}})};
    game.rooms = {RoomOf("r0", {Placed(0, 0, 0, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    size_t presents = h.DeviceCount("Present");
    h.Step();
    EXPECT_EQ(TakeLog(), Events{"draw:100001"});
    EXPECT_EQ(h.DeviceCount("Present"), presents + 1);
    Run_DrawEnabled = false;
    h.Step();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(h.DeviceCount("Present"), presents + 1);
    EXPECT_EQ(Run_FrameCounter, 2);
    Run_DrawEnabled = true;
}

} // namespace
