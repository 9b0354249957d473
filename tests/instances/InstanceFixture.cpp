/*
 * Builds and clears the state around each test and supplies the compiled functions that test
 * events run. AddEvent stores an index into kTable, and SetUp registers that table, so a running
 * event reaches an entry that logs, calls Fixture_Hook or does nothing. The object, sprite and
 * path lists are global, so TearDown empties them for the next test.
 */
#include "InstanceFixture.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Target.h"
#include "Object/Object_Event.h"
#include "Object/Object_Lists.h"
#include "Path/Path_Main.h"
#include "Room/Room_Table.h"


#include <cstdio>

std::vector<std::string> Fixture_Log;
std::function<void(CInstance* self, CInstance* other)> Fixture_Hook;

namespace {

// The event numbers are read from globals at the time of the call. With self id 100000 and event
// globals 3, 0, 0, CodeA logs "A:100000:3/0/0"; a null self logs id -1.
void Log(const char* entry, CInstance* self) {
    char line[128];
    std::snprintf(line, sizeof(line), "%s:%d:%d/%d/%d", entry, self != nullptr ? self->id : -1,
                  event_object, event_type, event_number);
    Fixture_Log.push_back(line);
}

void CodeA(CInstance* self, CInstance*) {
    Log("A", self);
}
void CodeB(CInstance* self, CInstance*) {
    Log("B", self);
}
void CodeC(CInstance* self, CInstance*) {
    Log("C", self);
}
void CodeEmpty(CInstance*, CInstance*) {}
void CodeHook(CInstance* self, CInstance* other) {
    // Calling an empty std::function throws, so without a hook this entry does nothing.
    if (Fixture_Hook) Fixture_Hook(self, other);
}

// Positions must match the kCode constants in the header: kCodeHook is 4, the fifth entry.
const CompiledCodeEntry kTable[] = {
    {"fixture_A", CodeA},         {"fixture_B", CodeB},       {"fixture_C", CodeC},
    {"fixture_Empty", CodeEmpty}, {"fixture_Hook", CodeHook},
};

const char kEmptyName[] = "";

} // namespace

void InstanceTest::SetUp() {
    Fixture_Log.clear();
    Fixture_Hook = nullptr;
    Object_InitAll();
    QFObjectBase_SetInstanceSlotCount(4);
    // Restarting the counter keeps ids independent of the tests run before.
    Room_InstanceIdCounter = 100000;
    New_Room = -1;
    Run_Room = &room;
    CodeSources sources;
    sources.compiledTable = kTable;
    sources.compiledCount = static_cast<int32_t>(std::size(kTable));
    Code_SetSources(sources);
}

void InstanceTest::TearDown() {
    // The room goes first, so the count below sees only instances that outlived it. EXPECT_EQ does
    // not return on failure, so the remaining clean-up still runs.
    room.Free();
    // What a test leaves in the id hash would be found by the next test's ids.
    EXPECT_EQ(InstanceHash_Count(), 0) << "instances left in the id hash";
    InstanceHash_Clear(0);
    Run_Room = nullptr;
    New_Room = -1;
    Object_FreeAll();
    ObjectLists_Free();
    Sprite_FreeAll();
    Path_FreeAll();
    // Only the counts are reset; the lists keep their storage.
    Instance_ChangedObjectList.count = 0;
    Instance_DepthChangedList.count = 0;
    Instance_ActivationChangedList.count = 0;
    Code_SetSources(CodeSources{});
    QFObjectBase_SetInstanceSlotCount(0);
    Fixture_Hook = nullptr;
}

int32_t InstanceTest::AddObject(int32_t parent, int32_t sprite, int32_t depth, uint32_t flags) {
    int32_t index = Object_Add();
    CObject* object = Object_Find(index);
    object->parentIndex = parent;
    object->spriteIndex = sprite;
    object->depth = depth;
    object->flags = flags;
    // Must follow the parentIndex assignment, which the links depend on.
    Object_LinkParents();
    return index;
}

void InstanceTest::AddEvent(int32_t objectIndex, int32_t type, int32_t subtype, int32_t code) {
    auto* event = new CEvent();
    if (code >= 0) {
        event->name = kEmptyName;
        event->code = new CCode(code, false);
    }
    Object_Find(objectIndex)->SetOwnEvent(type, subtype, event);
}

int32_t InstanceTest::AddSprite(const std::function<void(CSprite&)>& shape) {
    int32_t index = Sprite_AddEmpty();
    shape(*Sprite_Data(index));
    return index;
}

int32_t InstanceTest::AddPath(const std::vector<std::pair<float, float>>& points, bool closed) {
    int32_t index = Path_Add();
    CPath* path = Path_Data(index);
    path->SetKind(0);
    for (const auto& [x, y] : points)
        path->AddPoint(x, y, 100);
    path->SetClosed(closed);
    return index;
}
