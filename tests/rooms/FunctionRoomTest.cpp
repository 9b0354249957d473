// The object_* and room_* built-ins.
#include "RoomFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Function/Function_Room.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Main.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Room/Room_Table.h"

namespace {

// Calls the object and room built-ins by name on a small loaded game and checks the value
// returned, the reports logged and the resource or instance changed. SetUp builds a parent chain
// of three objects, 2 under 1 under 0, a separate object 3, and one room that places an instance
// of object 2; the tests use these bare indices. Tests that never call Room_Start work on
// definitions alone. TakeReports empties the log, so each check of it covers just the calls since
// the one before.
class FunctionRoomTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        qfpack::Game game;
        // The last used id lies above the placed instance 100001, so the first id that
        // room_instance_add hands out is 100011.
        game.header.lastInstanceId = 100010;
        qfpack::Object base = LoggingObject("oBase");
        qfpack::Object middle = LoggingObject("oMiddle");
        middle.parent = 0;
        // The leaf gets its own depth, solid and persistent values so that the getter test can
        // tell a value read from the object from the neutral result for a missing one.
        qfpack::Object leaf = LoggingObject("oLeaf");
        leaf.parent = 1;
        leaf.depth = 12;
        leaf.solid = true;
        leaf.persistent = true;
        // An event of type 3 beside the logging events of types 0 and 7. The event-clear test
        // looks it up with GetOwnEvent(3, 0), so it has to sit on the leaf itself.
        leaf.events.push_back({3, 0, kCodeHook});
        qfpack::Object loner = LoggingObject("oLoner");
        // The position in this list is the object index. The parent values 0 and 1 above and the
        // object 2 of the room's instance depend on it, so a new object belongs at the end, and
        // even then the index 4 expected from object_add moves.
        game.objects = {base, middle, leaf, loner};
        qfpack::Room room;
        room.name = "rmOne";
        room.instances = {{0, 0, 2, 100001}};
        game.rooms = {room};
        ASSERT_TRUE(Load(game)) << mainConsole.text;
        // The table is emptied first so that it holds nothing but the two groups registered next.
        // The order test compares both the total and each position, with the object functions
        // before the room functions.
        Function_FreeAll();
        InitObjectFunctions();
        InitRoomFunctions();
        Background_FreeAll();
        // Background 0 has to exist for the tile tests, which also use index 3 as a missing one.
        Background_Data(Background_AddEmpty())->CreateFromColour(16, 16, 0xFFFFFF, false);
    }
};

// The expected names are compared by position, so a built-in that is added, dropped or moved fails
// here even if every name is still registered.
TEST_F(FunctionRoomTest, RegisteredInTheirOrder) {
    const char* const expected[] = {
        "object_name", "object_exists", "object_get_name", "object_get_sprite",
        "object_get_solid", "object_get_visible", "object_get_depth", "object_get_persistent",
        "object_get_mask", "object_get_parent", "object_get_physics", "object_is_ancestor",
        "object_set_sprite", "object_set_solid", "object_set_visible", "object_set_depth",
        "object_set_persistent", "object_set_mask", "object_set_parent", "object_add",
        "object_delete", "object_event_clear", "object_event_add",
        "room_name", "room_exists", "room_get_name", "room_set_width", "room_set_height",
        "room_set_caption", "room_set_persistent", "room_set_code", "room_set_background_color",
        "room_set_background_colour", "room_set_background", "room_set_view",
        "room_set_view_enabled", "room_add", "room_duplicate", "room_assign",
        "room_instance_add", "room_instance_clear", "room_tile_add", "room_tile_add_ext",
        "room_tile_clear"};
    // The count is asserted before the loop because the loop runs to Function_Count() and would
    // read past the end of expected if more functions were registered.
    ASSERT_EQ(Function_Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < Function_Count(); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int count = 0;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &count, &flag);
        EXPECT_STREQ(name, expected[i]) << i;
    }
}

TEST_F(FunctionRoomTest, AParentCycleIsRefused) {
    // Object 2 already descends from 0 through 1, so this parent would close the loop 0, 2, 1, 0
    // and a walk up the chain would never reach -1.
    Call("object_set_parent", 0, 2);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Creating a cycle in the parent relation."), std::string::npos);
    EXPECT_EQ(Object_Find(0)->parentIndex, -1) << "both parents stay";
    EXPECT_EQ(Object_Find(2)->parentIndex, 1);

    Call("object_set_parent", 1, 1);
    EXPECT_TRUE(TakeReports().empty()) << "its own parent: nothing, silently";
    EXPECT_EQ(Object_Find(1)->parentIndex, 0);

    // Index 10 lies past the four loaded objects. Unlike the self-parent case this is reported.
    Call("object_set_parent", 1, 10);
    reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Setting a non-existing parent."), std::string::npos);

    // A negative parent is no error: -5 reads back as -1, the value of an object without a parent.
    // The empty report list checked below covers this call and the one on the missing object 77.
    Call("object_set_parent", 1, -5);
    EXPECT_EQ(Call("object_get_parent", 1).Real(), -1);
    Call("object_set_parent", 77, 0);
    EXPECT_TRUE(TakeReports().empty());
}

// The walk starts at the parent and not at the object, so 2 finds 1 and then 0 but not itself. It
// compares before it stops, which is why the root 0 matches -1, while the missing object 9 gives 0
// for the same argument.
TEST_F(FunctionRoomTest, AncestorsAlongTheParentChain) {
    EXPECT_EQ(Call("object_is_ancestor", 2, 0).Real(), 1);
    EXPECT_EQ(Call("object_is_ancestor", 2, 1).Real(), 1);
    EXPECT_EQ(Call("object_is_ancestor", 2, 2).Real(), 0) << "not its own ancestor";
    EXPECT_EQ(Call("object_is_ancestor", 0, 2).Real(), 0);
    EXPECT_EQ(Call("object_is_ancestor", 9, -1).Real(), 0) << "no object";
    EXPECT_EQ(Call("object_is_ancestor", 0, -1).Real(), 1) << "the walk meets the -1 of a root";
}

// A new parent takes the family's instances along: with() over the old ancestor no longer
// finds them, the new one does.
TEST_F(FunctionRoomTest, ANewParentMovesTheFamilysInstances) {
    // Entering the room makes the one placed instance, of object 2. It counts in the family list
    // of 2 and of each ancestor, so object 0 shows 1 without having an instance of its own.
    Room_Start(0, true);
    ASSERT_EQ(Object_Find(0)->familyInstances.count, 1);
    // Only object 1 is given a new parent, yet the instance belongs to its child 2. The chain is
    // now 2, 1, 3: object 0 drops out, 3 comes in, and 1 keeps its count because it still lies on
    // the path.
    Call("object_set_parent", 1, 3);
    EXPECT_EQ(Object_Find(1)->parentIndex, 3);
    EXPECT_EQ(Object_Find(0)->familyInstances.count, 0);
    EXPECT_EQ(Object_Find(3)->familyInstances.count, 1);
    EXPECT_EQ(Object_Find(1)->familyInstances.count, 1);
    Room_End(true);
    EXPECT_EQ(Object_Find(3)->familyInstances.count, 0) << "and leave it again when deleted";
}

// A parent change moves the family's instances between family lists alone: each stays in its
// own object's list on the node it had (the event stage that runs the code changing the parent
// walks that list). An instance whose change of object is pending moves as one listed under
// the object it changes from, and ends up listed once under the new one.
TEST_F(FunctionRoomTest, ANewParentLeavesEachInstanceInItsOwnList) {
    Room_Start(0, true);
    CObject* leaf = Object_Find(2);
    // The node pointer is kept from before the change. Finding the same address at the head of the
    // list afterwards shows that the node was neither removed nor made anew, which a count of 1
    // alone would not show.
    ObjectInstanceNode* own = leaf->instances.first;
    ASSERT_NE(own, nullptr);
    CInstance* instance = own->instance;
    Call("object_set_parent", 1, 3);
    EXPECT_EQ(leaf->instances.first, own);
    EXPECT_EQ(own->instance, instance);
    EXPECT_EQ(leaf->instances.count, 1);
    EXPECT_EQ(Object_Find(0)->familyInstances.count, 0);
    EXPECT_EQ(Object_Find(3)->familyInstances.count, 1);

    instance->SetObjectIndex(3); // instance_change to oLoner, applied at the stage's end
    // With the change to object 3 still pending, moving object 1 back under 0 has to carry the
    // instance along the chain 2, 1, 0. Going by the pending object instead would leave it in the
    // family list of 3.
    Call("object_set_parent", 1, 0);
    EXPECT_EQ(Object_Find(0)->familyInstances.count, 1) << "still listed under oLeaf's chain";
    EXPECT_EQ(Object_Find(3)->familyInstances.count, 0);
    EXPECT_EQ(Object_Find(3)->instances.count, 0);
    // Applying the change takes the instance out of the lists of 2, 1 and 0 and puts it once into
    // those of 3. A stale entry from the parent changes would show as a count other than 0 or 1.
    instance->ApplyObjectChange();
    for (int32_t index : {0, 1, 2})
        EXPECT_EQ(Object_Find(index)->familyInstances.count, 0) << index;
    EXPECT_EQ(leaf->instances.count, 0);
    EXPECT_EQ(Object_Find(3)->instances.count, 1);
    EXPECT_EQ(Object_Find(3)->familyInstances.count, 1);
    Room_End(true);
}

// Each getter is asked about the existing object 2 and the missing object 40. The numeric getters
// fall back to -1 and the yes/no ones to 0, so a -1 from object_get_depth can also be a real
// depth.
TEST_F(FunctionRoomTest, GettersGiveNeutralResultsForNoObject) {
    struct Case {
        const char* name;
        double leaf, missing;
    } const cases[] = {
        {"object_exists", 1, 0},         {"object_get_sprite", -1, -1},
        {"object_get_solid", 1, 0},      {"object_get_visible", 1, 0},
        {"object_get_depth", 12, -1},    {"object_get_persistent", 1, 0},
        {"object_get_mask", -1, -1},     {"object_get_parent", 1, -1},
        {"object_get_physics", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.name, 2).Real(), c.leaf) << c.name;
        EXPECT_EQ(Call(c.name, 40).Real(), c.missing) << c.name;
    }
    EXPECT_EQ(Call("object_name", 2).Text(), "oLeaf");
    EXPECT_EQ(Call("object_get_name", 40).Text(), "<undefined>");
}

TEST_F(FunctionRoomTest, SettersChangeTheObjectOnly) {
    Call("object_set_solid", 2, 0);
    Call("object_set_visible", 2, 0.4);
    Call("object_set_persistent", 3, 1);
    // The depth is cut towards zero, so -7.9 becomes -7; rounding down would give -8.
    Call("object_set_depth", 2, -7.9);
    Call("object_set_sprite", 2, 55);
    Call("object_set_mask", 2, 56);
    const CObject* leaf = Object_Find(2);
    EXPECT_EQ(leaf->flags & kObjectSolid, 0u);
    EXPECT_EQ(leaf->flags & kObjectVisible, 0u) << "0.4 is false";
    EXPECT_NE(leaf->flags & kObjectPersistent, 0u);
    EXPECT_NE(Object_Find(3)->flags & kObjectPersistent, 0u);
    EXPECT_EQ(leaf->depth, -7);
    EXPECT_EQ(leaf->spriteIndex, 55) << "not tested against the sprites";
    EXPECT_EQ(leaf->maskIndex, 56);
    Call("object_set_depth", 40, 3); // no object: nothing
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(FunctionRoomTest, AddingAndDeletingObjects) {
    int32_t added = static_cast<int32_t>(Call("object_add").Real());
    // Objects 0 to 3 are loaded, so the new one gets index 4, and its default name carries that
    // index.
    EXPECT_EQ(added, 4);
    EXPECT_EQ(Call("object_get_name", added).Text(), "__newobject4");
    EXPECT_EQ(Call("object_delete", added).Real(), 1);
    EXPECT_FALSE(Object_Exists(added));
    EXPECT_EQ(Call("object_delete", added).Real(), 0);
    // Two deletes ran since the start of the test but one report is expected: the first succeeded
    // silently, the second found nothing to delete.
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Trying to delete non-existing object."), std::string::npos);
    // The notice for this call goes to the main console and not into the error reports, so it is
    // read with TakeMainConsole.
    Call("object_event_add", 0, 0, 0, 0);
    EXPECT_NE(TakeMainConsole().find("object_event_add :: deprecated function\n"), std::string::npos);
}

TEST_F(FunctionRoomTest, EventClearKeepsTheEventAndRefusesBadArguments) {
    Call("object_event_clear", 2, 3, 0);
    EXPECT_NE(Object_Find(2)->GetOwnEvent(3, 0), nullptr) << "clearing removes nothing";
    EXPECT_TRUE(TakeReports().empty());

    // Two bad event types and one bad number, each refused on an object that does exist.
    for (auto [type, number] : {std::pair{12, 0}, std::pair{-1, 0}, std::pair{3, -1}}) {
        // Both globals are put back before each pass, because the previous fatal report left
        // New_Room at -400 and the check below would otherwise pass without a new report.
        Error_Abort = false;
        New_Room = -1;
        Call("object_event_clear", 2, type, number);
        std::vector<std::string> reports = TakeReports();
        ASSERT_EQ(reports.size(), 1u) << type << "/" << number;
        EXPECT_NE(reports[0].find("FATAL "), std::string::npos);
        EXPECT_NE(reports[0].find("Invalid event argument"), std::string::npos);
        EXPECT_EQ(New_Room, -400) << "a fatal report ends the game";
    }
    Error_Abort = false;
    New_Room = -1;
    // Type 12 was fatal above. With the missing object 40 it goes unnoticed, so the object is
    // looked up before the event arguments are checked.
    Call("object_event_clear", 40, 12, 0);
    EXPECT_TRUE(TakeReports().empty()) << "no object: nothing";
}

TEST_F(FunctionRoomTest, RoomSettersChangeTheResource) {
    CRoom* room = Room_Data(0);
    // Values other than the defaults are planted first, so the checks below can tell fields the
    // built-ins overwrite, such as the scale going from 2 back to 1, from fields they leave alone,
    // such as the blend colour and the view's angle.
    room->backgrounds[0].xscale = 2;
    room->backgrounds[0].blend = 0x123456;
    room->views[1].angle = 30;
    Call("room_set_background", 0, 8, 1, 1, 0, 5, 6, 1, 1, 1, 1, 0.5);
    EXPECT_FLOAT_EQ(room->backgrounds[0].xscale, 2) << "number 8: nothing";
    Call("room_set_background", 0, 0, 1, 0, 0, 5, 6, 0, 1, 1.5, -1, 0.5);
    const RoomBackground& b = room->backgrounds[0];
    EXPECT_TRUE(b.visible);
    EXPECT_FALSE(b.foreground);
    EXPECT_FLOAT_EQ(b.x, 5);
    EXPECT_FALSE(b.htiled);
    EXPECT_FLOAT_EQ(b.hspeed, 1.5f);
    EXPECT_FLOAT_EQ(b.alpha, 0.5f);
    EXPECT_FLOAT_EQ(b.xscale, 1);
    EXPECT_FLOAT_EQ(b.yscale, 1);
    EXPECT_EQ(b.blend, 0x123456u) << "the blend colour is kept";

    // The numbers differ so that a swapped argument shows: the view's height is 40 and the port's
    // height 4, and the last argument, 2, is the object to follow.
    Call("room_set_view", 0, 1, 1, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8, 2);
    const RoomView& v = room->views[1];
    EXPECT_TRUE(v.enabled);
    EXPECT_FLOAT_EQ(v.hview, 40);
    EXPECT_EQ(v.hport, 4);
    EXPECT_EQ(v.object, 2);
    EXPECT_FLOAT_EQ(v.angle, 30) << "the angle is kept";

    Call("room_set_width", 0, 900);
    Call("room_set_height", 0, 700);
    Call("room_set_persistent", 0, 1);
    Call("room_set_view_enabled", 0, 1);
    // The colour and the switch for drawing it are separate: the last argument 0 turns drawing
    // off, yet the colour is still stored.
    Call("room_set_background_colour", 0, 0xABCDEF, 0);
    EXPECT_EQ(room->width, 900);
    EXPECT_EQ(room->height, 700);
    EXPECT_TRUE(room->persistent);
    EXPECT_TRUE(room->viewsEnabled);
    EXPECT_EQ(room->backgroundColour, 0xABCDEFu);
    EXPECT_FALSE(room->drawBackgroundColour);

    RValue text;
    String_MakeValue(&text, "New caption");
    // Call turns its arguments into doubles, so a string has to go through CallValue. Wrapping the
    // returned value in a Result releases it at once.
    Result(CallValue("room_set_caption", {RValue_Real(0), text}));
    EXPECT_STREQ(room->caption, "New caption");
    CCode* code = room->creationCode;
    String_MakeValue(&text, "x = 1");
    Result(CallValue("room_set_code", {RValue_Real(0), text}));
    EXPECT_STREQ(room->creationCodeText, "x = 1");
    EXPECT_EQ(room->creationCode, code) << "the text does not become code";
    EXPECT_EQ(Call("room_get_name", 0).Text(), "rmOne");
    EXPECT_EQ(Call("room_exists", 5).Real(), 0);
}

TEST_F(FunctionRoomTest, TileDefinitionsAndTheirColour) {
    // The last argument is the alpha, kept in the top byte of the colour: 0.5 * 255 = 127.5 is cut
    // to 127, or 0x7F, above a white 0xFFFFFF. Tile ids count up from 10000001 across both add
    // functions.
    EXPECT_EQ(Call("room_tile_add_ext", 0, 0, 0, 0, 8, 8, 1, 2, 3, 1, 1, 0.5).Real(), 10000001);
    EXPECT_EQ(Call("room_tile_add_ext", 0, 0, 0, 0, 8, 8, 1, 2, 3, 2, 3, 2.0).Real(), 10000002);
    // The short form takes no scale or alpha and stores opaque white. Its distinct numbers show
    // the order: left 4 follows the background, x is 8 and the depth 10 comes last.
    EXPECT_EQ(Call("room_tile_add", 0, 0, 4, 5, 6, 7, 8, 9, 10).Real(), 10000003);
    CRoom* room = Room_Data(0);
    ASSERT_EQ(room->tileDefs.count, 3u);
    EXPECT_EQ(room->tileDefs.items[0]->colour, 0x7FFFFFFFu);
    EXPECT_EQ(room->tileDefs.items[1]->colour, 0xFFFFFFFFu) << "alpha is clamped to 1";
    EXPECT_FLOAT_EQ(room->tileDefs.items[1]->yscale, 3);
    const RoomTileDef& plain = *room->tileDefs.items[2];
    EXPECT_EQ(plain.left, 4);
    EXPECT_EQ(plain.x, 8);
    EXPECT_EQ(plain.depth, 10);
    EXPECT_EQ(plain.colour, 0xFFFFFFFFu);
    EXPECT_TRUE(TakeReports().empty());

    // Both the room 9 and the background 3 are missing, and the one report names the background.
    // With background 0 in the next call the missing room gives -1 without a report.
    EXPECT_EQ(Call("room_tile_add", 9, 3, 0, 0, 8, 8, 0, 0, 0).Real(), -1);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u) << "the background is checked first, even without a room";
    EXPECT_NE(reports[0].find("Background does not exist."), std::string::npos);
    EXPECT_EQ(Call("room_tile_add", 9, 0, 0, 0, 8, 8, 0, 0, 0).Real(), -1);
    EXPECT_TRUE(TakeReports().empty());

    Call("room_tile_clear", 0);
    EXPECT_EQ(room->tileDefs.count, 0u);
}

TEST_F(FunctionRoomTest, InstanceDefinitionsAndRunTimeRooms) {
    // The position is cut to whole pixels, so 32.7 is stored as 32, as the started room shows
    // below.
    EXPECT_EQ(Call("room_instance_add", 0, 32.7, 48.2, 3).Real(), 100011);
    EXPECT_EQ(Call("room_instance_add", 6, 0, 0, 3).Real(), -1);
    Call("room_instance_clear", 0);
    EXPECT_EQ(Room_Data(0)->instanceDefs.count, 2u) << "room_instance_clear changes nothing";
    Room_Start(0, true);
    ASSERT_NE(Instance_Find(100011), nullptr) << "entering the room still makes them";
    EXPECT_FLOAT_EQ(Instance_Find(100011)->x, 32);
    EXPECT_NE(Instance_Find(100001), nullptr);

    EXPECT_EQ(Call("room_add").Real(), 1);
    EXPECT_EQ(Call("room_name", 1).Text(), "__newroom1");
    EXPECT_EQ(Call("room_duplicate", 0).Real(), 2);
    EXPECT_EQ(Call("room_duplicate", 9).Real(), -1);
    Call("room_assign", 1, 9);
    // The single report is for the whole test: the failed room_instance_add and room_duplicate
    // calls gave -1 silently, and only room_assign from the missing room 9 complains.
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Error assigning a room."), std::string::npos);
}

} // namespace
