// The global group of the built-in variables: script arguments, special values, the room,
// score, lives and health, the game's identity, captions, time, events and errors.
#include "BuiltinVariableFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Debug/Debug_FrameStats.h"
#include "Graphics/Graphics_Surface.h"
#include "IO/IO_Roots.h"
#include "Object/Object_Event.h"
#include "Room/Room_Table.h"
#include "Run/Run_Timing.h"
#include "Runner/Runner_GameData.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Support/Support_File.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cmath>
#include <ctime>
#include <vector>

namespace {

// ---- Arguments --------------------------------------------------------------------------------

class ArgumentVariables : public BuiltinVariableTest {
  protected:
    // The base set-up runs first so that the variable table exists. The two arguments, a real and
    // an array, are then built before the argument globals are pointed at them.
    void SetUp() override {
        BuiltinVariableTest::SetUp();
        args[0] = RValue_Real(5);
        args[1] = RValue_Real(0);
        RValue element = RValue_Real(42);
        // Writing element 3 turns the real 0 into an array and fills the elements before it with
        // 0.
        Array_WriteElement(&args[1], &element, 3); // an array: [0, 0, 0, 42]
        // The argument globals outlive the test while args dies with the fixture, so the previous
        // count and pointer are kept for TearDown.
        savedCount = VM_ArgCount;
        savedValues = VM_ArgValues;
        VM_ArgCount = 2;
        VM_ArgValues = args;
    }
    void TearDown() override {
        // The globals are put back before the values are released, so that VM_ArgValues does not
        // point at released records.
        VM_ArgCount = savedCount;
        VM_ArgValues = savedValues;
        for (RValue& v : args)
            RValue_Release(v);
        BuiltinVariableTest::TearDown();
    }
    RValue args[2];
    int32_t savedCount = 0;
    RValue* savedValues = nullptr;
};

TEST_F(ArgumentVariables, NumberedArgumentsReadTheGivenOnesAndUndefinedBeyond) {
    EXPECT_EQ(Real(nullptr, "argument0"), 5.0);
    EXPECT_EQ(Real(nullptr, "argument_count"), 2.0);
    // With a numbered name the index selects an element inside that argument. With the plain name
    // "argument" below, the index selects the argument itself.
    EXPECT_EQ(Real(nullptr, "argument1", 3), 42.0) << "the element of an array argument";
    RValue whole = Get(nullptr, "argument1");
    ASSERT_EQ(whole.Kind(), VALUE_ARRAY);
    // Reading the whole array shares it instead of copying it: args[1] and the value read hold the
    // same record, so the count is 2 and the value read has to be released.
    EXPECT_EQ(whole.pRefArray, args[1].pRefArray);
    EXPECT_EQ(args[1].pRefArray->refCount, 2);
    RValue_Release(whole);
    // With two arguments given, argument2 is the first one past the count. Numbered names read as
    // undefined there, while the plain "argument" ends the program.
    for (const char* name : {"argument2", "argument15"})
        EXPECT_EQ(Get(nullptr, name).Kind(), VALUE_UNDEFINED) << name;
    EXPECT_EQ(Real(nullptr, "argument", 0), 5.0);
}

TEST_F(ArgumentVariables, GettersOfArgumentsReleaseTheOldValueFirst) {
    RValue out = RValue_Undefined();
    String_MakeValue(&out, "old");
    RefString* old = out.pRefString;
    old->refCount = 2; // a second holder keeps the record alive
    ASSERT_TRUE(Self_GetVariable(nullptr, Id("argument0"), NO_INDEX, &out));
    // A count of 1 shows that the getter dropped the reference held by out exactly once. The
    // remaining one belongs to the test and is released next.
    EXPECT_EQ(old->refCount, 1);
    RefString_Release(old);
    // These getters leave a real or undefined in out, neither of which holds a reference, so each
    // pass can put a new string there without releasing anything first.
    for (const char* name : {"argument_count", "debug_mode", "undefined", "argument9"}) {
        String_MakeValue(&out, "old");
        old = out.pRefString;
        old->refCount = 2;
        Self_GetVariable(nullptr, Id(name), NO_INDEX, &out);
        EXPECT_EQ(old->refCount, 1) << name;
        RefString_Release(old);
    }
}

TEST_F(ArgumentVariables, WritesReachOnlyGivenArguments) {
    EXPECT_TRUE(Set(nullptr, "argument1", 9, 0)); // element 0 of the array argument
    EXPECT_EQ(Real(nullptr, "argument1", 0), 9.0);
    // The write returns true although nothing is stored, so the result of a set does not tell
    // whether the argument was given.
    EXPECT_TRUE(Set(nullptr, "argument3", 9));
    EXPECT_EQ(Get(nullptr, "argument3").Kind(), VALUE_UNDEFINED) << "beyond the count: dropped";
    // Here the index picks argument 1 as a whole, so the real 7 takes the place of the array that
    // the first write only changed inside.
    EXPECT_TRUE(Set(nullptr, "argument", 7, 1));
    EXPECT_EQ(args[1].Kind(), VALUE_REAL) << "the whole argument is replaced";
    EXPECT_EQ(args[1].val, 7.0);
    struct Case {
        int32_t index;
        double value;
    } toZero[] = {{16, 1}, {-1, 2}, {NO_INDEX, 3}};
    // Indices outside 0 to 15, and no index at all, write argument 0. Each row has its own value,
    // so a write that went elsewhere would leave the value of the row before.
    for (const Case& c : toZero) {
        Set(nullptr, "argument", c.value, c.index);
        EXPECT_EQ(args[0].val, c.value) << c.index;
    }
    // Index 5 is below 16, so it is not redirected to argument 0, but it is past the count of 2
    // and the write is dropped. Argument 0 keeps the 3 of the last row above.
    Set(nullptr, "argument", 8, 5); // in range but not given: nothing
    EXPECT_EQ(args[0].val, 3.0);
    EXPECT_EQ(args[1].val, 7.0);
}

TEST_F(ArgumentVariables, ReadingAnArgumentThatIsNotGivenIsFatal) {
    TempDir dir;
    std::string log = dir.File("errors.txt");
    // Index 2 equals the count, so it is the first one not given. Unlike writes, reads with -1 or
    // without an index do not fall back to argument 0.
    for (int32_t index : {2, -1, NO_INDEX}) {
        // The fatal read ends the process, so each index runs in a child and the test looks at its
        // exit code, its output and the log file.
        ChildResult child = RunInChild([&] {
            Runner_ParseCommandLine("runner -headless -output " + log);
            Get(nullptr, "argument", index);
            std::printf("went on\n");
        });
        EXPECT_EQ(child.exitCode, 1) << index;
        // Empty output proves that the read did not return, since the line after it would have
        // printed "went on".
        EXPECT_EQ(child.output, "") << index;
        EXPECT_NE(ReadFileText(log).find(
                      "illegal access of argument, argument is not provided to script"),
                  std::string::npos)
            << index;
    }
    EXPECT_EQ(Real(nullptr, "argument", 0), 5.0) << "a given argument reads";
}

// ---- Special values -------------------------------------------------------------------------

TEST_F(BuiltinVariableTest, SpecialValues) {
    // Both pointer values have the pointer kind and differ only in their 64 bits: -1 sets them all
    // and 0 clears them all.
    RValue invalid = Get(nullptr, "pointer_invalid");
    EXPECT_EQ(invalid.Kind(), VALUE_PTR);
    EXPECT_EQ(invalid.v64, -1);
    RValue null = Get(nullptr, "pointer_null");
    EXPECT_EQ(null.Kind(), VALUE_PTR);
    EXPECT_EQ(null.v64, 0);
    EXPECT_EQ(Get(nullptr, "undefined").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Get(nullptr, "null").Kind(), VALUE_NULL);
    EXPECT_EQ(Real(nullptr, "secure_mode"), 0.0);
    EXPECT_EQ(Real(nullptr, "event_action"), 0.0);
    uint8_t saved = Game_Header.flagByte;
    // The two bytes are complements. 0xFE has each bit but the lowest and reads as 1, while 0x01
    // has only the lowest and reads as 0, so bit 0 alone does not turn debug_mode on.
    Game_Header.flagByte = 0xFE;
    EXPECT_EQ(Real(nullptr, "debug_mode"), 1.0);
    Game_Header.flagByte = 0x01;
    EXPECT_EQ(Real(nullptr, "debug_mode"), 0.0);
    Game_Header.flagByte = saved;
    argument_relative = true;
    EXPECT_EQ(Real(nullptr, "argument_relative"), 1.0);
    argument_relative = false;
    EXPECT_EQ(Real(nullptr, "argument_relative"), 0.0);
}

// ---- The room index and order -------------------------------------------------------------

class RoomVariables : public BuiltinVariableTest {
  protected:
    // Both table entries point at the fixture's one room, which makes 0 and 1 existing room
    // numbers and leaves 7 without a room.
    void SetUp() override {
        BuiltinVariableTest::SetUp();
        saved = Room_Table;
        rooms[0] = rooms[1] = &room;
        Room_Table.count = 2;
        Room_Table.items = rooms;
    }
    void TearDown() override {
        // The whole list struct is put back because its items pointer refers to rooms, which is
        // destroyed with the fixture.
        Room_Table = saved;
        RoomOrder_SetLength(0);
        Run_RoomIndex = -1;
        BuiltinVariableTest::TearDown();
    }
    RoomList saved;
    CRoom* rooms[2] = {};
};

TEST_F(RoomVariables, RoomGoesThroughTheRoomChangeRequest) {
    Run_RoomIndex = 1;
    EXPECT_EQ(Real(nullptr, "room"), 1.0);
    // A value other than 0 is stored first, so that the reset made by the room change can be seen.
    Transition_Kind = 3;
    // 0.4 rounds to room 0. The write goes to New_Room as a request, while reading "room" takes
    // Run_RoomIndex.
    EXPECT_TRUE(Set(nullptr, "room", 0.4));
    EXPECT_EQ(New_Room, 0);
    EXPECT_EQ(Transition_Kind, 0);
    EXPECT_EQ(TakeError(), "");
    // A number without a room still makes the set return true. The failure shows in New_Room,
    // which becomes -400, and in the error report.
    EXPECT_TRUE(Set(nullptr, "room", 7));
    EXPECT_EQ(New_Room, -400);
    EXPECT_NE(TakeError().find("Unexisting room number: 7"), std::string::npos);
    EXPECT_TRUE(Error_Abort) << "a fatal report";
}

TEST_F(RoomVariables, FirstAndLastOfTheRoomOrder) {
    // An empty room order has no first entry and reads as -1.
    EXPECT_EQ(Real(nullptr, "room_first"), -1.0);
    RoomOrder_SetLength(3);
    // The order starts with room 1 although room 0 is in it too, so room_first has to come from
    // the position in the order and not from the smallest number.
    Room_Order[0] = 1;
    Room_Order[1] = 0;
    Room_Order[2] = 4;
    EXPECT_EQ(Real(nullptr, "room_first"), 1.0);
    EXPECT_EQ(Real(nullptr, "room_last"), 4.0);
}

TEST_F(BuiltinVariableTest, TransitionsAreReportedAndReadZero) {
    ConsoleCapture capture;
    tagIConsole* old = Console_Main;
    // The capture is a local object, so the old console is put back right after the two writes and
    // before it goes out of scope.
    Console_Main = &capture;
    EXPECT_TRUE(Set(nullptr, "transition_kind", 5));
    EXPECT_TRUE(Set(nullptr, "transition_steps", 80));
    Console_Main = old;
    // The exact comparison also shows that only one message was printed for the two writes: the
    // kind is reported and the steps are not.
    EXPECT_EQ(capture.text, "BUG: Room transitions don't function well - setting to 0 - look at "
                            "Variable_BuiltIn SV_TransitionKind() .\n");
    // Neither written value was kept: 5 and 80 both read back as 0.
    EXPECT_EQ(Real(nullptr, "transition_kind"), 0.0);
    EXPECT_EQ(Real(nullptr, "transition_steps"), 0.0);
}

// ---- Score, lives and health ------------------------------------------------------------------

class ScoreVariables : public BuiltinVariableTest {
  protected:
    // Two instances of one object handle both events, so a correct run of an event leaves two log
    // entries, one for each instance.
    void SetUp() override {
        BuiltinVariableTest::SetUp();
        int32_t o = AddObject();
        AddEvent(o, EVENT_OTHER, 6, kCodeA); // no more lives
        AddEvent(o, EVENT_OTHER, 9, kCodeB); // no more health
        Object_LinkParents();
        first = Make(o);
        second = Make(o);
    }
    void TearDown() override {
        // Score, lives and health are globals that outlive the fixture. The health test relies on
        // starting from the 100 set here.
        Run_Score = 0;
        Run_Lives = -1;
        Run_Health = 100;
        BuiltinVariableTest::TearDown();
    }
    // Returns the events logged since the last call and empties the log, so that each check sees
    // only what its own write caused.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        // A log line starts with a one-letter code and a colon. The search starts at position 2 to
        // skip that colon, so a line like "A:12:more" is cut to "A:12", and a line without a
        // second colon is kept whole.
        for (const std::string& line : Fixture_Log)
            events.push_back(line.substr(0, line.find(':', 2)));
        Fixture_Log.clear();
        return events;
    }
    CInstance* first = nullptr;
    CInstance* second = nullptr;
};

TEST_F(ScoreVariables, ScoreIsARoundedWholeNumber) {
    struct Case {
        double value, stored;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-7.5, -8}, {16777217, 16777217}, {-0.2, 0}};
    for (const Case& c : cases) {
        Set(nullptr, "score", c.value);
        EXPECT_EQ(Run_Score, c.stored) << c.value;
        EXPECT_EQ(Real(nullptr, "score"), c.stored) << c.value;
    }
}

TEST_F(ScoreVariables, RunningOutOfLivesRunsTheEventOnceForEveryInstance) {
    // Instances are expected in the order they were made. The events run inside the set itself, so
    // the log is complete when it returns.
    const std::vector<std::string> both = {"A:" + std::to_string(first->id),
                                           "A:" + std::to_string(second->id)};
    Set(nullptr, "lives", 3);
    EXPECT_TRUE(Events().empty());
    // The event runs when the count goes from above 0 to 0 or less. Going from 3 to 0 crosses that
    // limit, and the later step from 0 to -1 does not.
    Set(nullptr, "lives", 0);
    EXPECT_EQ(Events(), both);
    EXPECT_EQ(Real(nullptr, "lives"), 0.0);
    Set(nullptr, "lives", -1); // from 0: not again
    EXPECT_TRUE(Events().empty());
    // Lives are raised above 0 again so that the next write can cross the limit a second time.
    Set(nullptr, "lives", 1);
    Set(nullptr, "lives", 0.4); // rounds to 0
    EXPECT_EQ(Events(), both);
}

TEST_F(ScoreVariables, RunningOutOfHealthRunsItsEvent) {
    EXPECT_EQ(Real(nullptr, "health"), 100.0);
    // Health is not rounded. If it were, as lives are, 0.25 would become 0 and the event would
    // already run here.
    Set(nullptr, "health", 0.25); // stored unchanged
    EXPECT_EQ(Run_Health, 0.25);
    EXPECT_TRUE(Events().empty());
    Set(nullptr, "health", -3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"B:" + std::to_string(first->id),
                                                  "B:" + std::to_string(second->id)}));
    // Health was already below 0, so moving from -3 to 0 is not running out again.
    Set(nullptr, "health", 0);
    EXPECT_TRUE(Events().empty());
}

// ---- The game's identity and folders -------------------------------------------------------

TEST_F(BuiltinVariableTest, GameIdentityAndFolders) {
    // The header is copied whole and put back below, because the names set here point at local
    // arrays that end with the test.
    GameHeader saved = Game_Header;
    char display[] = "Display";
    char project[] = "Project";
    Game_Header.gameId = 1234;
    Game_Header.displayName = display;
    Game_Header.gameName = project;
    EXPECT_EQ(Real(nullptr, "game_id"), 1234.0);
    EXPECT_EQ(Text(nullptr, "game_display_name"), "Display");
    EXPECT_EQ(Text(nullptr, "game_project_name"), "Project");
    // A null name still gives a value of the string kind, which Text checks, and its text is
    // empty.
    Game_Header.displayName = nullptr;
    Game_Header.gameName = nullptr;
    EXPECT_EQ(Text(nullptr, "game_display_name"), "") << "no name in the game data";
    EXPECT_EQ(Text(nullptr, "game_project_name"), "");
    Game_Header = saved;
    EXPECT_EQ(Text(nullptr, "game_guid"), "");
    EXPECT_EQ(Text(nullptr, "game_save_id"), Runner_GetSavePrefix());
    EXPECT_EQ(Text(nullptr, "temp_directory"), TempDirectory_Get());

    // The folder reads back exactly as set, with its slash at the end. Setting null clears it,
    // which also leaves no folder behind for later tests.
    Runner_SetWorkingDirectory("/games/one/");
    EXPECT_EQ(Text(nullptr, "working_directory"), "/games/one/");
    Runner_SetWorkingDirectory(nullptr);
    EXPECT_EQ(Text(nullptr, "working_directory"), "");

    std::string program = Text(nullptr, "program_directory");
    std::string executable = Runner_GetExecutablePath();
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.back(), '/');
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // executable's path begins with the folder and a slash. The folder itself has none at its end.
    EXPECT_EQ(executable.rfind(program + "/", 0), 0u) << program << " of " << executable;
}

// ---- The room's instances and fields -------------------------------------------------------

TEST_F(BuiltinVariableTest, InstanceCountAndIdsFollowTheActiveList) {
    int32_t o = AddObject();
    CInstance* deep = Make(o);
    deep->depth = 10;
    CInstance* front = Make(o);
    front->depth = -10;
    // Assigning depth directly does not move an instance in the active list, so both are taken out
    // and inserted again by depth. The one at -10 then comes before the one at 10, although it was
    // made later.
    InstanceList_Remove(&room.active, deep);
    InstanceList_AddSorted(&room.active, deep);
    InstanceList_Remove(&room.active, front);
    InstanceList_AddSorted(&room.active, front);
    EXPECT_EQ(Real(nullptr, "instance_count"), 2.0);
    EXPECT_EQ(Real(nullptr, "instance_id", 0), front->id);
    EXPECT_EQ(Real(nullptr, "instance_id", 1), deep->id);
    // An index outside the list reads as -4. It does not fall back to element 0 as the background
    // and view slots do.
    for (int32_t index : {2, -1, NO_INDEX})
        EXPECT_EQ(Real(nullptr, "instance_id", index), -4.0) << index;
    // Without a running room the count reads as 0 and the ids as -4, where the room's own fields
    // fail to read at all.
    Run_Room = nullptr;
    EXPECT_EQ(Real(nullptr, "instance_count"), 0.0);
    EXPECT_EQ(Real(nullptr, "instance_id", 0), -4.0);
    Run_Room = &room;
}

TEST_F(BuiltinVariableTest, RoomSizeCaptionSpeedAndPersistence) {
    // Sizes are rounded with halves to even, so 320.5 becomes 320 and 241.5 becomes 242.
    Set(nullptr, "room_width", 320.5);
    Set(nullptr, "room_height", 241.5);
    EXPECT_EQ(room.width, 320);
    EXPECT_EQ(room.height, 242);
    EXPECT_EQ(Text(nullptr, "room_caption"), "") << "no caption";
    EXPECT_TRUE(SetText(nullptr, "room_caption", "Forest"));
    ASSERT_NE(room.caption, nullptr);
    EXPECT_STREQ(room.caption, "Forest");
    EXPECT_EQ(Text(nullptr, "room_caption"), "Forest");
    // A value that is not a string removes the caption, leaving the pointer null instead of the
    // text "3".
    Set(nullptr, "room_caption", 3);
    EXPECT_EQ(room.caption, nullptr);

    room.speed = 30;
    EXPECT_TRUE(Set(nullptr, "room_speed", 59.5));
    EXPECT_EQ(Real(nullptr, "room_speed"), 60.0);
    // 0.4 rounds to 0, which is refused: the set returns false, the speed stays at 60 and an error
    // that is not fatal is reported.
    EXPECT_FALSE(Set(nullptr, "room_speed", 0.4));
    EXPECT_EQ(room.speed, 60);
    EXPECT_NE(TakeError().find("Trying to set the room speed to a value <= 0."), std::string::npos);
    EXPECT_FALSE(Error_Abort) << "the game goes on";

    Set(nullptr, "room_persistent", 0.5);
    EXPECT_FALSE(room.persistent);
    Set(nullptr, "room_persistent", 0.6);
    EXPECT_TRUE(room.persistent);
    EXPECT_EQ(Real(nullptr, "room_persistent"), 1.0);
}

TEST_F(BuiltinVariableTest, RoomVariablesWithoutARunningRoomDoNothing) {
    Run_Room = nullptr;
    // The names cover plain room fields, background slots and view slots, since each of these
    // groups has to cope with a missing room.
    for (const char* name : {"room_width", "room_caption", "room_speed", "background_x",
                             "view_xview", "background_color", "view_enabled"}) {
        bool read = true;
        RValue out = Get(nullptr, name, NO_INDEX, &read);
        EXPECT_FALSE(read) << name;
        EXPECT_EQ(out.Kind(), VALUE_UNDEFINED) << name;
        EXPECT_FALSE(Set(nullptr, name, 1)) << name;
    }
    Run_Room = &room;
}

TEST_F(BuiltinVariableTest, BackgroundsIndexEightSlots) {
    CRoom* fields = &room;
    for (int32_t index : {NO_INDEX, 8, -1}) {
        // The flag is cleared in each pass, so that a write from the pass before cannot satisfy
        // the check.
        fields->backgrounds[0].visible = false;
        EXPECT_TRUE(Set(nullptr, "background_visible", 1, index)) << index;
        EXPECT_TRUE(fields->backgrounds[0].visible) << index;
        EXPECT_EQ(Real(nullptr, "background_visible", index), 1.0) << index;
    }
    Set(nullptr, "background_x", 12.5, 3);
    EXPECT_EQ(fields->backgrounds[3].x, 12.5f);
    EXPECT_EQ(fields->backgrounds[0].x, 0.0f);

    // Member pointers pair each name with the field it must reach, so a name registered for the
    // wrong field fails here.
    struct FloatField {
        const char* name;
        float RoomBackground::*field;
    } floats[] = {{"background_x", &RoomBackground::x},
                  {"background_y", &RoomBackground::y},
                  {"background_xscale", &RoomBackground::xscale},
                  {"background_yscale", &RoomBackground::yscale},
                  {"background_hspeed", &RoomBackground::hspeed},
                  {"background_vspeed", &RoomBackground::vspeed},
                  {"background_alpha", &RoomBackground::alpha}};
    for (const FloatField& f : floats) {
        Set(nullptr, f.name, 0.1, 7);
        EXPECT_EQ(fields->backgrounds[7].*f.field, 0.1f) << f.name;
        // 0.1 has no exact 32-bit float form. It reads back as the stored float widened to a
        // double, which is not equal to the double 0.1.
        EXPECT_EQ(Real(nullptr, f.name, 7), static_cast<double>(0.1f)) << f.name;
    }
    struct FlagField {
        const char* name;
        bool RoomBackground::*field;
    } flags[] = {{"background_visible", &RoomBackground::visible},
                 {"background_foreground", &RoomBackground::foreground},
                 {"background_htiled", &RoomBackground::htiled},
                 {"background_vtiled", &RoomBackground::vtiled}};
    for (const FlagField& f : flags) {
        Set(nullptr, f.name, 0.5, 5); // B: 0.5 rounds to 0
        EXPECT_FALSE(fields->backgrounds[5].*f.field) << f.name;
        // 1.5 rounds to 2, which is above 0.5 and so turns the flag on.
        Set(nullptr, f.name, 1.5, 5);
        EXPECT_TRUE(fields->backgrounds[5].*f.field) << f.name;
    }
    Set(nullptr, "background_index", 2.5, 2);
    EXPECT_EQ(fields->backgrounds[2].index, 2);
    // -1 is stored with all 32 bits set, like the room's background colour, but that colour reads
    // back as 4294967295.
    Set(nullptr, "background_blend", -1, 2);
    EXPECT_EQ(fields->backgrounds[2].blend, 0xFFFFFFFFu);
    EXPECT_EQ(Real(nullptr, "background_blend", 2), -1.0) << "read as a signed number";
}

TEST_F(BuiltinVariableTest, BackgroundSizesComeFromTheResource) {
    CRoom* fields = &room;
    // The table is emptied first so that the new entries get the numbers 0 and 1 that the slots
    // below refer to.
    Background_FreeAll();
    Background_AddEmpty(); // 0: an image of 0 x 0 stands for none
    int32_t made = Background_AddEmpty();
    ASSERT_EQ(made, 1);
    Background_Data(made)->CreateFromColour(64, 32, 0xFFFFFF, false);
    fields->backgrounds[1].index = 1;
    EXPECT_EQ(Real(nullptr, "background_width", 1), 64.0);
    EXPECT_EQ(Real(nullptr, "background_height", 1), 32.0);
    // Slot 0 is given no background and slot 5 the entry without an image, and both measure 0.
    for (int32_t index : {0, 5, 9}) {
        fields->backgrounds[index % 8].index = index == 5 ? 0 : -1; // an empty slot, none
        EXPECT_EQ(Real(nullptr, "background_width", index), 0.0) << index;
    }
    Background_FreeAll();
    EXPECT_EQ(Real(nullptr, "background_width", 1), 0.0);
}

TEST_F(BuiltinVariableTest, BackgroundColourAndItsDisplay) {
    CRoom* fields = &room;
    // Both spellings reach the same field, so a value written through one is read through the
    // other.
    Set(nullptr, "background_colour", 0xC0C0C0);
    EXPECT_EQ(fields->backgroundColour, 0xC0C0C0u);
    EXPECT_EQ(Real(nullptr, "background_color"), 12632256.0);
    Set(nullptr, "background_color", -1);
    EXPECT_EQ(Real(nullptr, "background_colour"), 4294967295.0) << "read as unsigned";
    Set(nullptr, "background_showcolour", 0.6);
    EXPECT_TRUE(fields->drawBackgroundColour);
    Set(nullptr, "background_showcolor", 0.5);
    EXPECT_FALSE(fields->drawBackgroundColour);
    EXPECT_EQ(Real(nullptr, "background_showcolour"), 0.0);
}

TEST_F(BuiltinVariableTest, ViewsIndexEightSlots) {
    CRoom* fields = &room;
    Set(nullptr, "view_enabled", 1);
    EXPECT_TRUE(fields->viewsEnabled);
    View_Current = 3;
    EXPECT_EQ(Real(nullptr, "view_current"), 3.0);
    View_Current = 0;
    struct FloatField {
        const char* name;
        float RoomView::*field;
    } floats[] = {{"view_xview", &RoomView::xview},
                  {"view_yview", &RoomView::yview},
                  {"view_wview", &RoomView::wview},
                  {"view_hview", &RoomView::hview},
                  {"view_angle", &RoomView::angle}};
    for (const FloatField& f : floats) {
        // 2.25 is exact in a 32-bit float, so unlike 0.1 it reads back equal without a cast.
        Set(nullptr, f.name, 2.25, 6);
        EXPECT_EQ(fields->views[6].*f.field, 2.25f) << f.name;
        EXPECT_EQ(Real(nullptr, f.name, 6), 2.25) << f.name;
    }
    struct IntField {
        const char* name;
        int32_t RoomView::*field;
    } ints[] = {{"view_xport", &RoomView::xport},     {"view_yport", &RoomView::yport},
                {"view_wport", &RoomView::wport},     {"view_hport", &RoomView::hport},
                {"view_hborder", &RoomView::hborder}, {"view_vborder", &RoomView::vborder},
                {"view_hspeed", &RoomView::hspeed},   {"view_vspeed", &RoomView::vspeed},
                {"view_object", &RoomView::object},   {"view_surface_id", &RoomView::surfaceId}};
    for (const IntField& f : ints) {
        Set(nullptr, f.name, 2.5, 6);
        EXPECT_EQ(fields->views[6].*f.field, 2) << f.name;
        // Index 8 is one past the last view. The value lands in view 0, which is also the view
        // read when no index is given.
        Set(nullptr, f.name, 9, 8); // out of range: view 0
        EXPECT_EQ(fields->views[0].*f.field, 9) << f.name;
        EXPECT_EQ(Real(nullptr, f.name), 9.0) << f.name;
    }
    // view_visible belongs to one view and is stored in its enabled field, while view_enabled
    // above is the switch of the whole room.
    Set(nullptr, "view_visible", 0.5, 1);
    EXPECT_FALSE(fields->views[1].enabled);
    Set(nullptr, "view_visible", 0.6, 1);
    EXPECT_TRUE(fields->views[1].enabled);
    EXPECT_EQ(Real(nullptr, "view_visible", 1), 1.0);
}

// ---- Captions, cursor, frame rates, time, events, errors ----------------------------------

TEST_F(BuiltinVariableTest, CaptionSettings) {
    // Cleared first, because writing show_score also has to set this flag as a side effect.
    Run_CaptionInUse = false;
    Set(nullptr, "show_score", -1); // B: off
    EXPECT_FALSE(Run_ShowScore);
    EXPECT_TRUE(Run_CaptionInUse);
    Set(nullptr, "show_score", 1);
    EXPECT_TRUE(Run_ShowScore);
    Set(nullptr, "show_lives", 0.6);
    Set(nullptr, "show_health", 0.5);
    EXPECT_TRUE(Run_ShowLives);
    EXPECT_FALSE(Run_ShowHealth);
    EXPECT_EQ(Real(nullptr, "show_lives"), 1.0);

    RValue text = RValue_Undefined();
    String_MakeValue(&text, "Lives: ");
    Self_SetVariable(nullptr, Id("caption_lives"), NO_INDEX, &text);
    // The string is shared by counting: text and the global prefix make 2, and reading the
    // variable makes 3. Releasing the read value and then writing a number take it back to 1.
    EXPECT_EQ(Run_CaptionLives, text.pRefString) << "the prefix shares the text";
    EXPECT_EQ(text.pRefString->refCount, 2);
    RValue read = Get(nullptr, "caption_lives");
    EXPECT_EQ(read.pRefString, text.pRefString);
    EXPECT_EQ(text.pRefString->refCount, 3);
    RValue_Release(read);
    Set(nullptr, "caption_lives", 1);
    EXPECT_EQ(Run_CaptionLives, nullptr);
    EXPECT_EQ(text.pRefString->refCount, 1);
    RValue_Release(text);
    EXPECT_EQ(Text(nullptr, "caption_lives"), "") << "a prefix without text";
    SetText(nullptr, "caption_health", "Health: ");
    EXPECT_EQ(Text(nullptr, "caption_health"), "Health: ");
    // TearDown does not touch this prefix, so the test releases the reference that the write left
    // in the global.
    Run_CaptionHealth = RefString_ReleasePtr(Run_CaptionHealth);
}

TEST_F(BuiltinVariableTest, CursorFramesAndApplicationSurface) {
    Set(nullptr, "cursor_sprite", 4.5);
    EXPECT_EQ(Cursor_Sprite, 4);
    Cursor_Sprite = -1;
    EXPECT_EQ(Real(nullptr, "cursor_sprite"), -1.0);
    Run_Fps = 58;
    // 250.5 is exact in a 32-bit float, so it can be compared as a double below.
    FrameStats.fpsReal = 250.5f;
    Surface_ApplicationId = 2;
    EXPECT_EQ(Real(nullptr, "fps"), 58.0);
    EXPECT_EQ(Real(nullptr, "fps_real"), 250.5);
    EXPECT_EQ(Real(nullptr, "application_surface"), 2.0);
    Run_Fps = 0;
    FrameStats.fpsReal = 0;
    Surface_ApplicationId = kNoApplicationSurface;
}

TEST_F(BuiltinVariableTest, TimeAndTheCalendar) {
    // The clock is read before and after the variable, so the value has to lie between the two
    // whatever time the calls take.
    int64_t before = Timing_Time() / 1000;
    double now = Real(nullptr, "current_time");
    int64_t after = Timing_Time() / 1000;
    EXPECT_GE(now, static_cast<double>(before));
    EXPECT_LE(now, static_cast<double>(after));
    EXPECT_EQ(now, std::floor(now)) << "whole milliseconds";

    // With local time off, the calendar variables can be compared with the UTC fields from
    // gmtime_r. The library counts years from 1900 and months from 0, hence the additions, while
    // weekdays match as they are.
    Date_LocalTime = false;
    std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    EXPECT_EQ(Real(nullptr, "current_year"), utc.tm_year + 1900);
    EXPECT_EQ(Real(nullptr, "current_month"), utc.tm_mon + 1);
    EXPECT_EQ(Real(nullptr, "current_day"), utc.tm_mday);
    EXPECT_EQ(Real(nullptr, "current_weekday"), utc.tm_wday);
    // The time of day may move on between the reads, so only ranges are checked. The seconds may
    // reach 60 for a leap second.
    double hour = Real(nullptr, "current_hour");
    double minute = Real(nullptr, "current_minute");
    double second = Real(nullptr, "current_second");
    EXPECT_GE(hour, 0.0);
    EXPECT_LE(hour, 23.0);
    EXPECT_LE(minute, 59.0);
    EXPECT_LE(second, 60.0);
    Date_LocalTime = true;
}

TEST_F(BuiltinVariableTest, TheEventBeingRun) {
    int32_t o = AddObject();
    AddEvent(o, EVENT_STEP, 2, kCodeHook);
    CInstance* self = Make(o);
    std::vector<double> seen;
    // The three variables describe the event that is running, so they are read from inside it
    // through the hook.
    Fixture_Hook = [&](CInstance* s, CInstance*) {
        seen = {Real(s, "event_type"), Real(s, "event_number"), Real(s, "event_object")};
    };
    PerformEvent(self, self, o, EVENT_STEP, 2);
    // The vector starts empty, so a match also proves that the hook ran.
    EXPECT_EQ(seen, (std::vector<double>{EVENT_STEP, 2, static_cast<double>(o)}));
}

TEST_F(BuiltinVariableTest, ErrorState) {
    Error_Occurred = false;
    // This differs from flags such as room_persistent, where 0.5 rounds to 0 and means off.
    Set(nullptr, "error_occurred", 0.5); // the real itself, at least 0.5
    EXPECT_TRUE(Error_Occurred);
    EXPECT_EQ(Real(nullptr, "error_occurred"), 1.0);
    Set(nullptr, "error_occurred", 0.49);
    EXPECT_FALSE(Error_Occurred);

    EXPECT_EQ(Text(nullptr, "error_last"), "") << "no error yet";
    SetText(nullptr, "error_last", "boom");
    ASSERT_NE(Error_Last, nullptr);
    EXPECT_STREQ(Error_Last->text, "boom");
    EXPECT_EQ(Text(nullptr, "error_last"), "boom");
    // A reported error replaces the text that was written through the variable.
    RuntimeError_Report("reported", false);
    EXPECT_NE(Text(nullptr, "error_last").find("reported"), std::string::npos);
    // As with the room caption, a number clears the text and leaves a null pointer.
    Set(nullptr, "error_last", 0);
    EXPECT_EQ(Error_Last, nullptr);
}

} // namespace
