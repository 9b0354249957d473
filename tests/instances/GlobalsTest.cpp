// The runner globals' initial state and exit clean-up, and the room table routines.
#include "InstanceFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "support/ChildProcess.h"

#include <cstdlib>

namespace {

class RunGlobals : public InstanceTest {};

class RoomTable : public ::testing::Test {
  protected:
    void TearDown() override {
        RoomArray_SetLength(&Room_Table, 0);
        Room_ResetGlobals();
    }
};

} // namespace

TEST_F(RunGlobals, ContainersAreReadyBeforeAnyRunnerCodeRuns) {
    // Set up by the static initialiser; a second call changes nothing.
    PtrList* before = &Instance_ChangedObjectList;
    void** items = before->items;
    Run_InitGlobals();
    EXPECT_EQ(Instance_ChangedObjectList.items, items);
    EXPECT_GE(Instance_ChangedObjectList.capacity, 32);
    EXPECT_GE(Instance_DepthChangedList.capacity, 32);
    EXPECT_GE(Instance_ActivationChangedList.capacity, 32);
    EXPECT_GE(ObjectTable.capacity, 128);
    EXPECT_NE(ObjectTable.slots, nullptr);
    EXPECT_EQ(Room_Carry.count, 0);
    EXPECT_EQ(ErrorContext_Hooks.objectName, &Object_GetName);
}

TEST_F(RunGlobals, ExitCleanUpReleasesWhatIsLeft) {
    int32_t o = AddObject();
    ChildResult child = RunInChild([&] {
        // Instances left in the room and the hash, a carried copy, objects already freed:
        // the clean-ups at exit delete them in order without touching freed records.
        Make(o);
        CInstance* carried = new CInstance(0, 0, 5, o, false);
        PtrList_AddUnique(&Room_Carry, carried);
        room.active = InstanceList{};
        Run_Room = nullptr;
        Object_FreeAll();
        std::exit(0);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST_F(RoomTable, ResetLeavesNoRoomsAndDefaultGuiSettings) {
    RoomOrder_Insert(&Room_Table, 0, new CRoom);
    GUI_Width = 320;
    GUI_OffsetX = 4;
    GUI_Drawing = true;
    Room_ScaleY = 3;
    CRoom* kept = Room_Table.items[0];
    CRoom** storage = Room_Table.items;
    Room_ResetGlobals();
    EXPECT_EQ(Room_Number(), 0);
    EXPECT_EQ(Room_Data(0), nullptr);
    EXPECT_FALSE(Room_Exists(0));
    EXPECT_EQ(Room_OrderCount, 0);
    EXPECT_EQ(GUI_Width, -1);
    EXPECT_EQ(GUI_Height, -1);
    EXPECT_FALSE(GUI_Maximise);
    EXPECT_EQ(GUI_OffsetX, 2147483648.0f);
    EXPECT_EQ(GUI_OffsetY, 2147483648.0f);
    EXPECT_EQ(GUI_ScaleX, 1.0f);
    EXPECT_FALSE(GUI_Drawing);
    EXPECT_EQ(Room_ScaleY, 1.0f);
    EXPECT_TRUE(Room_Prepare());
    // The reset freed nothing: the table's owner still holds the rooms and the storage.
    delete kept;
    MemoryManager::Free(storage);
}

TEST_F(RoomTable, InsertAppendsAtTheCountAndShiftsAtZero) {
    CRoom* a = new CRoom;
    CRoom* b = new CRoom;
    CRoom* c = new CRoom;
    RoomOrder_Insert(&Room_Table, 0, a);
    RoomOrder_Insert(&Room_Table, 1, b);
    RoomOrder_Insert(&Room_Table, 0, c);
    ASSERT_EQ(Room_Number(), 3);
    EXPECT_EQ(Room_Data(0), c);
    EXPECT_EQ(Room_Data(1), a);
    EXPECT_EQ(Room_Data(2), b);
    EXPECT_EQ(Room_Data(3), nullptr);
}

TEST_F(RoomTable, IdsFromTheHeaderAndPointerLists) {
    Room_SetLastInstanceId(100500);
    Room_SetLastTileId(10000007);
    EXPECT_EQ(Room_InstanceIdCounter, 100500);
    EXPECT_EQ(Room_TileIdCounter, 10000007);
    int first = 1, second = 2;
    void* items[] = {&first, &second};
    PointerList list{2, items};
    EXPECT_EQ(PointerList_Count(&list), 2);
    EXPECT_EQ(PointerList_At(&list, 1), &second);
    EXPECT_EQ(PointerList_At(&list, 2), nullptr);
    EXPECT_EQ(PointerList_At(&list, -1), nullptr);
}
