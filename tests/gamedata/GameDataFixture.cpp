/*
 * Drives the game loader for the tests and gives them something to load. LoadPasses copies a
 * container into `block` and runs the header pass and then the data pass over that copy, so tests
 * can read back from `block` what the loader patched. SmallGame and SmallGameInfo belong together:
 * the code names of one are those of the other's table. SetUp and TearDown both run ResetLoader,
 * because the loader's state lives in globals that outlast a test.
 */
#include "GameDataFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Javascript/JS_Standard.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Option/Option_Main.h"
#include "Room/Room_Table.h"
#include "Sound/Audio_Main.h"
#include "Runner/Runner_GameData.h"
#include "Code/VM_Exec.h"
#include "IO/IO_Roots.h"
#include "Run/Run_Main.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

// The formatted text is cut at 8191 characters per call, so a test cannot find anything a longer
// message holds beyond that. A null format adds nothing.
void CaptureConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    char buffer[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}

// The old pointers are saved before they are replaced, so nested captures unwind correctly as long
// as they end in reverse order.
ConsoleCapture::ConsoleCapture() : m_oldMain(Console_Main), m_oldDebug(Console_Debug) {
    Console_Main = &m_main;
    Console_Debug = &m_debug;
}

ConsoleCapture::~ConsoleCapture() {
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
}

// The numbers are positions in the lists built here: the last number of each event and of the
// script picks an entry of `game.code` (0, 1 and 2), and the child's parent 0 is `oParent`.
qfpack::Game SmallGame() {
    qfpack::Game game;
    game.header.name = "Small";
    game.header.displayName = "Small Game";
    game.header.fileName = "small";
    game.header.gameId = 77;
    game.header.windowWidth = 320;
    game.header.windowHeight = 240;
    game.header.lastInstanceId = 100005;
    game.header.lastTileId = 10000009;
    game.header.roomOrder = {0};
    game.options.constants = {{"VersionMajor", "1"}, {"VersionMinor", "7"}};
    game.code = {"vtl_Object_oParent_Create_0", "vtl_Object_oChild_Step_0", "vtl_Script_hello"};
    game.scripts.push_back(qfpack::Script{false, "hello", 2});

    qfpack::Object parent;
    parent.name = "oParent";
    parent.events.push_back(qfpack::Event{0, 0, 0});
    qfpack::Object child;
    child.name = "oChild";
    child.parent = 0;
    child.depth = -10;
    child.solid = true;
    child.events.push_back(qfpack::Event{3, 0, 1});
    game.objects = {parent, child};

    qfpack::Room room;
    room.name = "rmOne";
    room.instances.push_back(qfpack::RoomInstance{16, 32, 1, 100001});
    game.rooms = {room};
    return game;
}

std::string QfpackTool() {
    return "'" + (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qfpack").string() +
           "'";
}

// Starts at 8, past the container's own tag and length, then steps from header to header: a chunk
// at 8 with 100 bytes of data puts the next one at 116. The loop condition keeps both the tag and
// the length word inside the data.
long FindChunk(const std::vector<uint8_t>& bytes, const char* tag) {
    size_t position = 8;
    while (position + 8 <= bytes.size()) {
        if (std::memcmp(bytes.data() + position, tag, 4) == 0) return static_cast<long>(position);
        position += 8 + ReadU32(bytes, position + 4);
    }
    return -1;
}

// Little-endian: the bytes 2C 01 00 00 give 300. The bounds are not checked, so `at + 3` must lie
// inside the data.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void WriteU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

namespace {

void SmallCode(CInstance*, CInstance*) {}

const CompiledCodeEntry kSmallCode[] = {
    {"vtl_Object_oParent_Create_0", SmallCode},
    {"vtl_Object_oChild_Step_0", SmallCode},
    {"vtl_Script_hello", SmallCode},
};

// Runs before and after each test, so each step must also cope with state that is already empty.
void ResetLoader() {
    // A game a test started leaves its rooms and their instances behind: they go first.
    RoomArray_SetLength(&RoomArray, 0);
    Room_FreeAll();
    // And the sounds its rooms' code played (their voices and stream threads).
    Audio_Shutdown();
    GameData_Free();
    Object_FreeAll();
    Options_Reset();
    Function_FreeAll();
    Runner_ResetWorkingDirectory();
    Runner_ParseCommandLine("");
    Runner_Options.gameFile.clear();
    Runner_SetGameInfoFiller(nullptr);
    Runner_ReturnToGame = false;
    // A fatal report of an earlier load silences every later one.
    Error_Abort = false;
    Error_Occurred = false;
    // A load that ends the game leaves -100 here, which must not reach the next test.
    New_Room = -1;
    Run_Running = 0;
    delete Global_Object;
    Global_Object = nullptr;
    // The standard script objects a load made hung from the global object: collect them.
    Object_ModelOn = true;
    Object_CollectGarbage(nullptr);
    Object_ModelOn = false;
    JS_ForgetStandardObjects();
    VM_ScopeHead = nullptr;
    Variable_GlobalCount = 0;
    Variable_InstanceCount = 0;
}

} // namespace

// The count must match the length of kSmallCode; the remaining fields are zero.
CompiledGameInfo SmallGameInfo() {
    CompiledGameInfo info{};
    info.codeCount = 3;
    info.codeTable = kSmallCode;
    return info;
}

void GameDataTest::SetUp() { ResetLoader(); }

void GameDataTest::TearDown() {
    LoadGame_Info = nullptr; // a test's own descriptor is not the loader's to free
    ResetLoader();
}

// The data pass runs even when the header pass has failed. `info` is kept by pointer, so it must
// stay alive until Unload or TearDown clears it.
bool GameDataTest::LoadPasses(const std::vector<uint8_t>& bytes, CompiledGameInfo* info) {
    block = bytes;
    LoadGame_Info = info;
    bool header = LoadGameHeader(block.data(), static_cast<uint32_t>(block.size()));
    bool data = GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size()));
    return header && data;
}

void GameDataTest::Unload() {
    LoadGame_Info = nullptr;
    GameData_Free();
    Function_FreeAll();
}
