/*
 * Lets each test load and run a small game in the same process and puts the runner's global state
 * back afterwards. SetUp redirects the consoles and resets the run state, Load writes the game to
 * bytes and sends them through both loading passes, and TearDown empties what was filled. The
 * game's events run the native functions in kCodeTable, which write to Room_Log or call Room_Hook.
 * These and g_info are shared globals, so two fixtures cannot be in use at once, and Load has to
 * come after SetUp.
 */
#include "RoomFixture.h"

#include "support/BuiltinByName.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Code/Code_Variable.h"
#include "IO/IO_VirtualKey.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_Lists.h"
#include "Object/Object_ScriptBase.h"
#include "Option/Option_Main.h"
#include "Room/Room_Layer.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Room/Room_Table.h"
#include "Run/Run_Globals.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "host/display/message_box.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"

#include <cstdarg>
#include <cstdio>

std::vector<std::string> Room_Log;
std::function<void(CInstance* self)> Room_Hook;

namespace {

// A null self is logged as -1, which keeps it apart from the id 0 of a temporary instance.
void Log(const char* what, CInstance* self) {
    Room_Log.push_back(std::string(what) + ":" + std::to_string(self != nullptr ? self->id : -1));
}

// The table holds plain function pointers, which cannot carry a label, so each label gets its own
// instantiation. N is both the index into kWhat and the code index of the entry.
template <int N> void Logged(CInstance* self, CInstance*) {
    static const char* const kWhat[] = {"create",    "cc",      "room",   "gamestart",
                                        "roomstart", "roomend", "gameend"};
    Log(kWhat[N], self);
}

void Hook(CInstance* self, CInstance*) {
    if (Room_Hook) Room_Hook(self);
}

// The order has to match the kCode constants, since events refer to code by index.
// FixtureCodeNames reads the names from here, so the game written by Load lists them in the same
// order.
const CompiledCodeEntry kCodeTable[kCodeCount] = {
    {"fixture_create", Logged<0>},    {"fixture_cc", Logged<1>},
    {"fixture_room", Logged<2>},      {"fixture_gamestart", Logged<3>},
    {"fixture_roomstart", Logged<4>}, {"fixture_roomend", Logged<5>},
    {"fixture_gameend", Logged<6>},   {"fixture_hook", Hook},
};

CompiledGameInfo g_info{};

void ResetRunState() {
    Run_RoomIndex = -1;
    Run_FrameCounter = 0;
    Run_DrawEnabled = true;
    Run_Score = 0;
    Run_Lives = -1;
    Run_Health = 100;
    Run_ShowScore = true;
    Run_ShowLives = false;
    Run_ShowHealth = false;
    // The result is stored back each time so that the global does not keep pointing at a string
    // whose reference was given up.
    Run_CaptionScore = RefString_ReleasePtr(Run_CaptionScore);
    Run_CaptionLives = RefString_ReleasePtr(Run_CaptionLives);
    Run_CaptionHealth = RefString_ReleasePtr(Run_CaptionHealth);
    Run_CaptionInUse = false;
    Transition_Kind = 0;
    Cursor_Sprite = -1;
    New_Room = -1;
}

} // namespace

void KeepingConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    char buffer[8192];
    va_list args;
    va_start(args, format);
    // Longer output is cut at 8191 characters, the last byte being the terminator, so a test
    // cannot find text beyond that in one message.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}

std::string Result::Text() const {
    const char* text = String_GetText(&value);
    // A std::string must not be built from a null pointer, so a value without text reads as empty.
    return text != nullptr ? text : "";
}

std::vector<std::string> FixtureCodeNames() {
    std::vector<std::string> names;
    for (const CompiledCodeEntry& entry : kCodeTable)
        names.push_back(entry.name);
    return names;
}

qfpack::Object LoggingObject(const std::string& name) {
    qfpack::Object object;
    object.name = name;
    // Each entry is event type, event number and code index: type 0 is the create event, type 7
    // with numbers 2 to 5 the game and room start and end.
    object.events = {{0, 0, kCodeCreate},    {7, 2, kCodeGameStart}, {7, 4, kCodeRoomStart},
                     {7, 5, kCodeRoomEnd},   {7, 3, kCodeGameEnd}};
    return object;
}

void RoomTest::SetUp() {
    m_oldMain = Console_Main;
    m_oldDebug = Console_Debug;
    Console_Main = &mainConsole;
    Console_Debug = &debugConsole;
    MessageBox_SetBackend(&NullMessageBoxBackend);
    Runner_Options.headless = false;
    Runner_Options.noErrors = true; // reports are logged, no dialog opens
    Error_Abort = false;
    Room_Log.clear();
    Room_Hook = nullptr;
    ResetRunState();
    Object_InitAll();
}

void RoomTest::TearDown() {
    RoomArray_SetLength(&RoomArray, 0);
    Run_Room = nullptr;
    RoomCarry_Clear();
    Layer_ClearAll();
    Room_FreeAll();
    Room_ResetGlobals();
    InstanceHash_Clear(1);
    VirtualKey_FreeTable();
    Background_FreeAll();
    LoadGame_Info = nullptr; // the fixture's descriptor is not the loader's to free
    GameData_Free();
    Object_FreeAll();
    ObjectLists_Free();
    Options_Reset();
    Function_FreeAll();
    Code_SetSources(CodeSources{});
    delete Global_Object;
    Global_Object = nullptr;
    VM_ScopeHead = nullptr;
    Variable_GlobalCount = 0;
    Variable_InstanceCount = 0;
    QFObjectBase_SetInstanceSlotCount(0);
    ResetRunState();
    Room_Hook = nullptr;
    Error_Abort = false;
    Runner_Options.headless = false;
    Runner_Options.noErrors = false;
    // The consoles are members of the fixture, so the old pointers have to be back before it is
    // destroyed. Restoring them last keeps output printed during the clean-up in the test's own
    // consoles.
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
}

// The game is taken by value, so filling in the code names leaves the caller's copy as it was.
bool RoomTest::Load(qfpack::Game game) {
    game.code = FixtureCodeNames();
    // The bytes are kept in a member and not a local, so they stay valid after Load returns, for
    // as long as the fixture lives.
    block = qfpack::Game_Write(game);
    g_info = CompiledGameInfo{};
    g_info.globalCount = 2;
    g_info.instanceCount = 3;
    g_info.codeCount = kCodeCount;
    g_info.codeTable = kCodeTable;
    LoadGame_Info = &g_info;
    bool header = LoadGameHeader(block.data(), static_cast<uint32_t>(block.size()));
    // The data pass runs even when the header pass failed; the result is true only if both
    // succeeded.
    bool data = GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size()));
    return header && data;
}

RValue RoomTest::CallValue(const char* name, const std::vector<RValue>& args) {
    return CallBuiltinByName(name, args);
}

std::vector<std::string> RoomTest::TakeReports() {
    // Reading empties the debug console, so a second call without new errors gives an empty list.
    // The main console is left alone.
    std::vector<std::string> reports = ErrorReports(debugConsole.text);
    debugConsole.text.clear();
    return reports;
}

std::string RoomTest::TakeMainConsole() {
    std::string text = mainConsole.text;
    mainConsole.text.clear();
    return text;
}
