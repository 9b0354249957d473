/*
 * Builds a small running room for each test and takes it down again, so that global runner state
 * does not leak from one test to the next. Events added by a test carry an index into the code
 * table here; when such an event runs, its entry writes a line to the shared log, and the hook
 * entries then hand control to the test's own function. Set-up empties the tables before filling
 * them, and take-down frees the room before the objects.
 */
#include "MiscFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Event.h"
#include "Object/Object_Lists.h"
#include "Room/Room_Table.h"

#include <cstdio>

std::vector<std::string> Misc_Log;
std::function<void(const char*, CInstance*, CInstance*)> Misc_Hook;

namespace {

// Reads the event globals at the moment of the call, so the line shows which event was running,
// for example "A:3/0/0". Text beyond 127 characters is cut.
void Log(const char* entry) {
    char line[128];
    std::snprintf(line, sizeof(line), "%s:%d/%d/%d", entry, event_object, event_type,
                  event_number);
    Misc_Log.push_back(line);
}

void CodeA(CInstance*, CInstance*) { Log("A"); }
void CodeB(CInstance*, CInstance*) { Log("B"); }
void CodeC(CInstance*, CInstance*) { Log("C"); }
void HookA(CInstance* self, CInstance* other) {
    Log("HA");
    // Calling an empty std::function throws, so a test that sets no hook just gets the log line.
    if (Misc_Hook) Misc_Hook("HA", self, other);
}
void HookB(CInstance* self, CInstance* other) {
    Log("HB");
    if (Misc_Hook) Misc_Hook("HB", self, other);
}

// The order must match the kMisc constants in the header, since events find their code by
// position.
const CompiledCodeEntry kTable[] = {
    {"misc_A", CodeA}, {"misc_B", CodeB}, {"misc_C", CodeC}, {"misc_HA", HookA}, {"misc_HB", HookB},
};

const char kEmptyName[] = "";

} // namespace

void MiscTest::SetUp() {
    Runner_ParseCommandLine("runner -headless");
    m_main = std::make_unique<TErrStreamConsole>();
    m_debug = std::make_unique<TErrStreamConsole>();
    m_savedMain = Console_Main;
    m_savedDebug = Console_Debug;
    Console_Main = m_main.get();
    Console_Debug = m_debug.get();
    Error_Abort = false;
    Misc_Log.clear();
    Misc_Hook = nullptr;
    Function_FreeAll();
    Object_InitAll();
    QFObjectBase_SetInstanceSlotCount(4);
    Room_InstanceIdCounter = 100000;
    New_Room = -1;
    Run_Room = &room;
    CodeSources sources;
    sources.compiledTable = kTable;
    sources.compiledCount = static_cast<int32_t>(std::size(kTable));
    Code_SetSources(sources);
}

void MiscTest::TearDown() {
    room.Free();
    Run_Room = nullptr;
    New_Room = -1;
    Object_FreeAll();
    ObjectLists_Free();
    Instance_ChangedObjectList.count = 0;
    Instance_DepthChangedList.count = 0;
    Instance_ActivationChangedList.count = 0;
    Code_SetSources(CodeSources{});
    QFObjectBase_SetInstanceSlotCount(0);
    Function_FreeAll();
    Misc_Hook = nullptr;
    Error_Abort = false;
    // The globals must stop pointing at the fixture's consoles before the fixture is destroyed and
    // frees them.
    Console_Main = m_savedMain;
    Console_Debug = m_savedDebug;
}

int32_t MiscTest::AddObject(int32_t parent) {
    int32_t index = Object_Add();
    Object_Find(index)->parentIndex = parent;
    // Links again after each addition, so the new parent index counts at once.
    Object_LinkParents();
    return index;
}

void MiscTest::AddEvent(int32_t objectIndex, int32_t type, int32_t subtype, int32_t code) {
    auto* event = new CEvent();
    event->name = kEmptyName;
    event->code = new CCode(code, false);
    Object_Find(objectIndex)->SetOwnEvent(type, subtype, event);
}
