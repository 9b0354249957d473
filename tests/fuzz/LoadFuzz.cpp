// Fuzz target of the game-data loader: the header pass, the data pass and the byte-code
// verifier over one container, then the scripts, time lines and objects are prepared as the
// runner's start prepares them (extensions, which load libraries, and sounds, which start the
// audio system, are left out), and every code entry runs once, on an instance of its own, for
// a bounded number of branches, with the built-ins that reach outside the process made inert.
// Built with -DQF_FUZZ=ON and clang (libFuzzer); never part of the test suite. Seeds:
// qf_load_seeds (builder-made games); every input that ever failed is kept in
// tests/fuzz/corpus/load and replayed by the suite.
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Standard.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "Script/Script_Main.h"
#include "Timeline/Timeline_Main.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Built-ins that start programs, reach the network, change or write files, end the process
// or wait for a person: fuzzed code must not reach them.
const char* const kOutside[] = {
    "execute_program", "execute_shell", "http_get", "http_get_file", "http_post_string",
    "http_request", "url_open", "url_open_ext", "url_open_full", "file_delete", "file_rename",
    "file_copy", "directory_create", "directory_destroy", "file_text_open_write",
    "file_text_open_append", "file_bin_open", "file_bin_rewrite", "file_open_write",
    "file_open_append", "ini_open", "ini_close", "buffer_save", "buffer_save_ext",
    "buffer_save_async", "zip_unzip", "game_end", "game_restart", "game_save", "game_load",
    "game_change", "show_message", "show_question", "show_error", "get_string", "get_integer",
    "get_open_filename", "get_save_filename", "screen_save", "screen_save_part", "sprite_save",
    "surface_save", "surface_save_part", "highscore_show", "highscore_show_ext", "sleep"};

void Inert(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(0.0);
}

// Every 4,096 branches the interpreter pumps the messages: the 16th pump of a run stops it, so
// that no run takes more than 65,536 branches.
constexpr int kPumpsPerRun = 16;
int g_pumps = 0;
void CountPump() {
    if (++g_pumps >= kPumpsPerRun && VM_CurrentFrame != nullptr &&
        ErrorContext_Hooks.stopFrame != nullptr)
        ErrorContext_Hooks.stopFrame(VM_CurrentFrame);
}

// The loaded game's code entries are not blocks yet (objects, rooms and scripts make theirs
// when the game starts): each gets a block of its own here, and runs with a fresh instance of
// no object as self and other, as an event would.
void RunEveryCodeEntry() {
    for (const char* name : kOutside)
        Function_Replace(name, Inert);
    const auto savedPump = ErrorContext_Hooks.pumpMessages;
    ErrorContext_Hooks.pumpMessages = CountPump;
    for (int32_t index = 0; index < GameData_CodeCount; ++index) {
        g_pumps = 0;
        CCode block(index, false);
        CInstance self(0.0f, 0.0f, 100000 + index, -1, false);
        RValue result = RValue_Undefined();
        Code_Execute(&self, &self, &block, &result, 1);
        RValue_Release(result);
    }
    ErrorContext_Hooks.pumpMessages = savedPump;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Runner_ParseCommandLine("runner -headless"); // console text is not printed
    // A name the game cannot link ends the game instead of the process.
    Runner_ReturnToGame = true;
    Error_ShowDialogs = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly `size` bytes, so that any read past the end is seen.
    std::vector<uint8_t> block(data, data + size);
    CompiledGameInfo info{};
    LoadGame_Info = &info;
    const auto length = static_cast<uint32_t>(block.size());
    LoadGameHeader(block.data(), length);
    VM_Init();
    if (GameData_ProcessChunks(block.data(), length) && GameData_VerifyCode() && Script_Prepare() &&
        TimeLine_Prepare() && Object_Prepare())
        RunEveryCodeEntry();
    LoadGame_Info = nullptr;
    // The rooms go first: rooms the code made or assigned hold instances, which the collection
    // below would otherwise free while the rooms still list them.
    Room_FreeAll();
    GameData_Free();
    Object_FreeAll();
    Function_FreeAll();
    delete Global_Object;
    Global_Object = nullptr;
    // The standard objects the load made are unreachable now: collect them, as the tests do.
    Object_ModelOn = true;
    Object_CollectGarbage(nullptr);
    Object_ModelOn = false;
    JS_ForgetStandardObjects();
    VM_ScopeHead = nullptr;
    Variable_GlobalCount = 0;
    Variable_InstanceCount = 0;
    VM_Shutdown();
    return 0;
}
