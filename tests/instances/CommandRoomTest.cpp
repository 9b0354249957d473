// Room and game commands: room changes through New_Room, the fatal room errors, the room
// order queries, the end and restart of the game; the message box and error texts.
#include "CommandFixture.h"

#include "Run/Run_Command.h"
#include "Runner/Runner_GameData.h"
#include "host/display/message_box.h"

#include <string>
#include <vector>

namespace {

// Checks the commands that leave, restart or end a room or the game, mostly through built-ins
// called by name. Such a command does not change rooms itself: it stores a request in New_Room,
// where a number from 0 up is a room and special negative values mean end, restart or a fatal
// error. Goto sets the current room, clears earlier requests and hands back the new one. The later
// tests cover the registration of the game group, the message box through a recording back end,
// and the texts of error reports.
class RoomCommands : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // Rooms 0 to 3; the order plays 2, 0, 3 (room 1 is not in it).
        MakeRooms(4, {2, 0, 3});
    }

    // Runs a room built-in in room `current` and returns New_Room; a fatal report is taken
    // back so that the next one is logged too.
    int32_t Goto(int32_t current, const char* name, std::vector<Num> args = {}) {
        Run_RoomIndex = current;
        // Cleared before the call, so the value returned below can only come from this command.
        New_Room = -1;
        // Any value but 0 would do: the command has to reset the transition kind, and starting
        // from 0 would hide it if it did not.
        Transition_Kind = 3;
        Call(name, nullptr, nullptr, args);
        EXPECT_EQ(Transition_Kind, 0) << name;
        Error_Abort = false;
        return New_Room;
    }
};

TEST_F(RoomCommands, RoomChangesFollowTheRoomOrder) {
    // The order is 2, 0, 3, so the room after 0 is 3 and the one before it is 2. Stepping by room
    // index would give 1 and -1.
    EXPECT_EQ(Goto(0, "room_goto_next"), 3);
    EXPECT_EQ(Goto(2, "room_goto_next"), 0);
    EXPECT_EQ(Goto(0, "room_goto_previous"), 2);
    EXPECT_EQ(Goto(3, "room_goto_previous"), 0);
    EXPECT_EQ(Goto(3, "room_restart"), 3);
    EXPECT_EQ(Goto(3, "room_goto", {1}), 1); // any existing room, in the order or not
    EXPECT_FALSE(Logged("ERROR"));
    // The C++ function reads the same current room and leaves the same kind of request as the
    // built-in.
    Run_RoomIndex = 2;
    New_Room = -1;
    Room_GotoNext();
    EXPECT_EQ(New_Room, 0);
}

TEST_F(RoomCommands, LeavingTheRoomOrderIsFatal) {
    // Room 3 is last in the order although rooms are looked up by index elsewhere. The fatal
    // report replaces the request with -400.
    EXPECT_EQ(Goto(3, "room_goto_next"), -400);
    EXPECT_TRUE(Logged("Moving to next room after the last room."));
    EXPECT_EQ(Goto(2, "room_goto_previous"), -400);
    EXPECT_TRUE(Logged("Moving to previous room before the first room."));
    EXPECT_EQ(Goto(0, "room_goto", {9}), -400);
    EXPECT_TRUE(Logged("Unexisting room number: 9"));
    EXPECT_EQ(Goto(0, "room_goto", {-1}), -400);
    EXPECT_TRUE(Logged("Unexisting room number: -1"));
}

TEST_F(RoomCommands, RoomQueriesAnswerMinusOneAtTheEndsWithoutAnError) {
    struct Case {
        const char* name;
        int32_t room;
        double expected;
    };
    // Room 1 exists but is not in the order, and rooms 8 and -2 do not exist. Both cases give -1,
    // the same answer as the two ends of the order.
    const Case cases[] = {
        {"room_next", 2, 0},      {"room_next", 0, 3},      {"room_next", 3, -1},
        {"room_next", 1, -1},     {"room_next", 8, -1},     {"room_previous", 3, 0},
        {"room_previous", 2, -1}, {"room_previous", 8, -1}, {"room_previous", -2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real(c.name, nullptr, {c.room}), c.expected) << c.name << " " << c.room;
    EXPECT_FALSE(Logged("ERROR"));
    // A query must not leave a room request behind.
    EXPECT_EQ(New_Room, -1);
}

TEST_F(RoomCommands, GameEndRestartAndTransitions) {
    Call("game_end", nullptr, nullptr);
    EXPECT_EQ(New_Room, -100);
    Call("game_restart", nullptr, nullptr);
    EXPECT_EQ(New_Room, -200);
    // Reset first, because -100 was already seen above and a call that did nothing should not
    // pass.
    New_Room = -1;
    Game_End();
    EXPECT_EQ(New_Room, -100);
    EXPECT_EQ(Real("transition_define", nullptr, {1, 0}), -1);
    EXPECT_EQ(Real("transition_exists", nullptr, {1}), -1);
}

TEST_F(RoomCommands, TheGameGroupRegistersItsBuiltinsWithTheirCountsAndFlags) {
    struct Row {
        const char* name;
        int argCount;
        bool flag;
    };
    const Row rows[] = {
        {"place_free", 2, false},
        {"place_snapped", 2, false},
        {"collision_circle", 6, false},
        {"instance_deactivate_region", 6, false},
        {"instance_activate_region", 5, false},
        {"game_load_buffer", 1, false},
        {"transition_define", 2, true},
        {"sleep", 1, false},
        {"point_in_triangle", 8, true},
        {"rectangle_in_triangle", 10, true},
    };
    for (const Row& row : rows) {
        int index = -1;
        ASSERT_TRUE(Function_Find(row.name, &index)) << row.name;
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // Starts at -2, a count that no row expects, so a value that was not filled in shows up.
        int argCount = -2;
        bool flag = false;
        Function_GetInfo(index, &name, &routine, &argCount, &flag);
        EXPECT_EQ(argCount, row.argCount) << row.name;
        EXPECT_EQ(flag, row.flag) << row.name;
    }
    int placeFree = -1, collisionPoint = -1, rectangleInCircle = -1;
    Function_Find("place_free", &placeFree);
    Function_Find("collision_point", &collisionPoint);
    Function_Find("rectangle_in_circle", &rectangleInCircle);
    EXPECT_LT(placeFree, collisionPoint);
    // Built-ins get their indices in the order they are registered. Adding, removing or moving one
    // between these two changes the distance of 47 and fails here.
    EXPECT_EQ(rectangleInCircle - collisionPoint, 47);
}

// A message box back end that records what it is asked to show.
struct ShownBox {
    std::string caption, text;
    int buttons = 0;
    std::string label;
};
// RecordShow is a plain function and cannot carry state of its own, so what it was given is kept
// here. Tests clear it before a call they want to observe.
ShownBox g_shown;

// Answers with the first button's id, as if that button had been pressed, so the caller goes on
// without waiting for a user. It needs at least one button.
int RecordShow(const char* caption, const char* text, const MessageBoxButton* buttons, int count) {
    g_shown = ShownBox{caption, text, count, count > 0 ? buttons[0].label : ""};
    return buttons[0].id;
}
const MessageBoxBackend kRecordingBox = {"recording", [] { return true; }, RecordShow,
                                         [](const char*) { return false; }};

TEST_F(RoomCommands, TheMessageBoxShowsTheTextWithOneButtonUnlessHeadless) {
    MessageBox_SetBackend(&kRecordingBox);
    // The fixture turns headless on, which would keep the box from opening.
    Runner_Options.headless = false;
    g_shown = ShownBox{};
    Error_ShowMessage("Constant name x  is not valid.");
    EXPECT_EQ(g_shown.text, "Constant name x  is not valid.");
    // No display name is set yet, so the fixed default caption is used.
    EXPECT_EQ(g_shown.caption, "Made with Vantrel: Atelier");
    EXPECT_EQ(g_shown.buttons, 1);
    EXPECT_EQ(g_shown.label, "OK");
    char name[] = "Lantern Hill";
    Game_Header.displayName = name;
    Error_ShowMessage("again");
    // The name is a local array, so the header must let go of it before the test ends.
    Game_Header.displayName = nullptr;
    EXPECT_EQ(g_shown.caption, "Lantern Hill");
    // Headless: the console gets the text, no box opens.
    Runner_Options.headless = true;
    // Cleared again, so that an empty text afterwards proves that the back end was not called.
    g_shown = ShownBox{};
    Error_ShowMessage("INTERNAL ERROR: Adding too many variables");
    // Taken off before the checks, so that later tests do not reach the recorder.
    MessageBox_SetBackend(nullptr);
    EXPECT_EQ(g_shown.text, "");
    EXPECT_TRUE(Logged("INTERNAL ERROR: Adding too many variables\n"));
}

TEST_F(RoomCommands, ErrorTextsCarryTheirNumber) {
    EXPECT_STREQ(Error_TextWithNumber("Unexisting room number: ", -400),
                 "Unexisting room number: -400");
    // Keeps the pointer and not a copy of the text, which is why the next call changes what it
    // shows. A caller that needs the text for longer must copy it.
    const char* first = Error_TextWithNumber("a", 1);
    Error_TextWithNumber("b", 2);
    EXPECT_STREQ(first, "b2"); // one static buffer
}

TEST_F(RoomCommands, SavingTheScreenToAnEmptyNameIsReported) {
    // An empty name and a null one both take the reporting path, and neither is fatal.
    Command_ScreenSave("");
    Command_ScreenSave(nullptr);
    EXPECT_TRUE(Logged("Trying to save screen to empty image file name."));
    EXPECT_FALSE(Error_Abort);
}

} // namespace
