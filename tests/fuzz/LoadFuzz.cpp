// Fuzz target of the game-data loader: the header pass, the data pass and the byte-code
// verifier over one container. Built with -DQF_FUZZ=ON and clang (libFuzzer); never part of
// the test suite. Seeds: qf_load_seeds (builder-made games); every input that ever failed is
// kept in tests/fuzz/corpus/load and replayed by the suite.
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Neighbours.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Javascript/JS_Standard.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
    if (GameData_ProcessChunks(block.data(), length)) GameData_VerifyCode();
    LoadGame_Info = nullptr;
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
    return 0;
}
