#include "Runner/Runner_LoadGame.h"

#include "Background/Background_Main.h"
#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Constant.h"
#include "Code/Code_Variable.h"
#include "Extension/Extension_Package.h"
#include "Graphics/Graphics_Shader.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Roots.h"
#include "IO/IO_VirtualButtons.h"
#include "Javascript/JS_Date.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Class.h"
#include "Option/Option_GameFile.h"
#include "Option/Option_Main.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_File.h"
#include "Timeline/Timeline_Main.h"
#include "host/system/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CompiledGameInfo* LoadGame_Info = nullptr;
uint8_t* LoadGame_Block = nullptr;
uint32_t LoadGame_Size = 0;
IniFile* LoadGame_OptionsIni = nullptr;
char* LoadGame_FirstGamePath = nullptr;
uint8_t* DebugFile_Block = nullptr;
uint32_t DebugFile_Size = 0;
DebugFileTable DebugFile_DBGI;
DebugFileTable DebugFile_SCPT;
DebugFileTable DebugFile_INST;

namespace {

CompiledGameInfoFiller g_fill = nullptr;

// Room for any resolved path (the save-area and program-folder rules refuse, rather than
// cut, a path that does not fit).
constexpr size_t kPathBufferSize = 4096;
constexpr size_t kMessageSize = 1024;

// No game: the process ends with `reason` on standard error, or the game ends when it must
// return to another one.
void EndWithoutGame(const std::string& reason) {
    if (!Runner_ReturnToGame) {
        Runner_ReportFailure("%s", reason.c_str());
        Runner_ExitProcess(1);
    }
    Game_End();
}

// Why a game file that could not be read was not read.
std::string UnreadableFileReason(const std::string& path) {
    switch (System_FileKind(path)) {
    case SystemFileKind::None: return "there is no such file";
    case SystemFileKind::Directory: return "it is a folder, not a game-data file";
    default: break;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string("it cannot be read (") + std::strerror(errno) + ")";
    std::fclose(file);
    return "it cannot be read";
}

// options.ini beside the game file: the path cut at its last slash (or backslash) with
// "/options.ini" in place of that separator; empty when the path has neither.
std::string OptionsIniPath(const std::string& gamePath) {
    size_t separator = gamePath.rfind('/');
    if (separator == std::string::npos) separator = gamePath.rfind('\\');
    if (separator == std::string::npos) return std::string();
    return gamePath.substr(0, separator) + "/options.ini";
}

// The side debug file: everything from the last full stop replaced by ".qfdebug";
// empty when the path has no full stop.
std::string DebugFilePath(const std::string& gamePath) {
    size_t stop = gamePath.rfind('.');
    if (stop == std::string::npos) return std::string();
    return gamePath.substr(0, stop) + ".qfdebug";
}

// The game file the user named (on the command line or in the open dialog) and its side
// files may be read wherever they are; nothing else is opened from outside the roots.
void AllowGameFiles(const std::string& gamePath) {
    PathAllowList_Add(&ReadAllowList, gamePath.c_str(), false);
    std::string debugPath = DebugFilePath(gamePath);
    if (!debugPath.empty()) PathAllowList_Add(&ReadAllowList, debugPath.c_str(), false);
}

void ReadOptionsIni(const std::string& gamePath) {
    std::string path = OptionsIniPath(gamePath);
    if (path.empty()) return;
    Console_Main->Output("Checking if INIFile %s Exists\n", path.c_str());
    if (!File_Exists(path.c_str())) {
        Console_Main->Output("!!!!No INI File %s\n", path.c_str());
        return;
    }
    delete LoadGame_OptionsIni;
    LoadGame_OptionsIni = new IniFile(path.c_str(), true);
    IO_ReadVirtualButtons(LoadGame_OptionsIni);
    Options_ReadIni(LoadGame_OptionsIni);
}

void ReadDebugFile(const std::string& gamePath) {
    std::string path = DebugFilePath(gamePath);
    if (path.empty() || !LoadSave_FileExists(path.c_str())) return;
    int32_t size = 0;
    uint8_t* block = LoadSave_ReadFile(path.c_str(), &size);
    if (block != nullptr) DebugFile_Load(block, static_cast<uint32_t>(size));
}

// The table of a debug chunk: its count and the words after it, when they fit the chunk.
DebugFileTable DebugTable(const uint8_t* data, uint32_t length) {
    DebugFileTable table;
    if (length < 4) return table;
    uint32_t count = GameData_U32(data);
    if (count > (length - 4) / 4) return table;
    table.count = count;
    table.entries = data + 4;
    return table;
}

void ForgetDebugFile() {
    MemoryManager::Free(DebugFile_Block);
    DebugFile_Block = nullptr;
    DebugFile_Size = 0;
    DebugFile_DBGI = DebugFile_SCPT = DebugFile_INST = DebugFileTable{};
}

// The preparation chain, in order: console line, step, message when it fails. A step
// without a routine belongs to a module that has nothing to prepare (rooms need nothing)
// and succeeds.
struct PrepareStep {
    const char* line;
    bool (*run)();
    const char* failure;
};

const PrepareStep kPrepareSteps[] = {
    {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants."},
    {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
    {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
    {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
    {"Room_Prepare() \n", nullptr, nullptr},
    {"Sound_Prepare() \n", Sound_PrepareGame, "Failed to prepare the sounds."},
};

} // namespace

void Runner_SetGameInfoFiller(CompiledGameInfoFiller fill) { g_fill = fill; }

bool RunnerLoadGame() {
    Console_Main->Output("RunnerLoadGame: %s\n", Runner_Options.gameFile.c_str());
    MemoryManager::Free(LoadGame_Info);
    LoadGame_Info = static_cast<CompiledGameInfo*>(
        MemoryManager::Alloc(sizeof(CompiledGameInfo), __FILE__, __LINE__, true));
    if (g_fill != nullptr) g_fill(LoadGame_Info);

    std::string path;
    bool onReadPath = false;
    if (LoadGame_Info->data != nullptr) {
        path = Runner_GetExecutablePath();
    } else if (!Runner_Options.gameFile.empty()) {
        std::string name = Runner_Options.gameFile;
        Runner_InitWorkingDirectory();
        AllowGameFiles(name);
        char resolved[kPathBufferSize];
        onReadPath = LoadSave_FileExists(name.c_str());
        LoadSave_GetReadPath(resolved, sizeof(resolved), name.c_str());
        if (!onReadPath && resolved[0] == '\0')
            LoadSave_GetSavePath(resolved, sizeof(resolved), name.c_str());
        path = resolved;
        Console_Main->Output("RunnerLoadGame() - %s\n", path.c_str());
    } else {
        char* chosen = Runner_ChooseGameFile();
        if (chosen == nullptr) {
            EndWithoutGame("no game to play: there is no \"" + Runner_DefaultGameFile() +
                           "\"; name a game-data file with -game FILE");
        } else {
            path = chosen;
            MemoryManager::Free(chosen);
            AllowGameFiles(path);
            onReadPath = LoadSave_FileExists(path.c_str());
            Console_Main->Output("RunnerLoadGame() - %s\n", path.c_str());
        }
    }
    Runner_Options.gameFile = path;
    Runner_InitWorkingDirectory();

    ReadOptionsIni(path);
    ReadDebugFile(path);

    Console_Main->Output("Reading File %s\n", path.c_str());
    MemoryManager::Free(LoadGame_Block);
    LoadGame_Block = nullptr;
    LoadGame_Size = 0;
    if (LoadGame_Info->data != nullptr) {
        // The passes patch the block; the program image keeps the original for a restart.
        LoadGame_Size = LoadGame_Info->size;
        LoadGame_Block = static_cast<uint8_t*>(
            MemoryManager::Alloc(LoadGame_Size > 0 ? LoadGame_Size : 1, __FILE__, __LINE__, false));
        std::memcpy(LoadGame_Block, LoadGame_Info->data, LoadGame_Size);
    } else if (!path.empty()) {
        int32_t size = 0;
        LoadGame_Block = onReadPath ? LoadSave_ReadFile(path.c_str(), &size)
                                    : LoadSave_ReadSaveFile(path.c_str(), &size);
        if (LoadGame_Block != nullptr) {
            LoadGame_Size = static_cast<uint32_t>(size);
            Console_Main->Output("Loaded File %s(%d)\n", path.c_str(), size);
        } else {
            Console_Main->Output("FAILED to load File %s\n", path.c_str());
        }
    }

    if (LoadGame_Block == nullptr) {
        char message[kMessageSize];
        std::snprintf(message, sizeof(message), "Unable to find game!!: %s",
                      Runner_Options.gameFile.c_str());
        Error_ShowMessage(message);
        if (!path.empty()) EndWithoutGame(path + ": " + UnreadableFileReason(path));
        return false;
    }
    // A file that is no game-data container is refused here, before a window opens, with
    // what is wrong with it (the passes would only find that the game cannot be loaded).
    if (LoadGame_Info->data == nullptr) {
        std::string problem = GameData_ContainerProblem(LoadGame_Block, LoadGame_Size);
        if (!problem.empty()) {
            char message[kMessageSize];
            std::snprintf(message, sizeof(message), "Unable to load game!!: %s: %s", path.c_str(),
                          problem.c_str());
            Error_ShowMessage(message);
            MemoryManager::Free(LoadGame_Block);
            LoadGame_Block = nullptr;
            LoadGame_Size = 0;
            EndWithoutGame(path + ": " + problem);
            return false;
        }
    }
    if (LoadGame_Size >= 4 && (std::memcmp(LoadGame_Block, "FORM", 4) == 0 ||
                               std::memcmp(LoadGame_Block, "MROF", 4) == 0)) {
        Console_Main->Output("IFF wad found\n");
        Game_OnDataLoaded(LoadGame_Block);
    }
    if (LoadGame_FirstGamePath == nullptr)
        LoadGame_FirstGamePath = String_Duplicate(Runner_Options.gameFile.c_str());
    return false;
}

bool DebugFile_Load(uint8_t* block, uint32_t size) {
    ForgetDebugFile();
    DebugFile_Block = block;
    DebugFile_Size = size;
    if (size < 8 || GameData_U32(block + 4) != size - 8) return true;
    uint32_t position = 8;
    while (size - position >= 8) {
        uint32_t tag = GameData_U32(block + position);
        uint32_t length = GameData_U32(block + position + 4);
        if (length > size - position - 8) break;
        char text[5];
        std::memcpy(text, block + position, 4);
        text[4] = '\0';
        Console_Main->Output("Process Chunk: %s   %d\n", text, static_cast<int32_t>(length));
        const uint8_t* data = block + position + 8;
        if (length != 0) {
            if (tag == GameData_Tag("DBGI")) DebugFile_DBGI = DebugTable(data, length);
            else if (tag == GameData_Tag("SCPT")) DebugFile_SCPT = DebugTable(data, length);
            else if (tag == GameData_Tag("INST")) DebugFile_INST = DebugTable(data, length);
        }
        position += 8 + length;
    }
    return true;
}

bool LoadGameData() {
    Console_Main->Output("LoadGameData()\n");
    return GameData_ProcessChunks(LoadGame_Block, LoadGame_Size) && GameData_VerifyCode();
}

bool Game_PrepareResources() {
    for (const PrepareStep& step : kPrepareSteps) {
        Console_Main->Output("%s", step.line);
        if (step.run == nullptr || step.run()) continue;
        Error_ShowMessage(step.failure);
        return false;
    }
    Console_Main->Output("InitGraphics() \n");
    Console_Main->Output("Finished PrepareGame() \n");
    return true;
}

bool PrepareGame() {
    std::srand(2101988);
    JS_RandomSeed(2101988);
    if (!LoadGameData()) {
        Console_Main->Output("Failed to load the game\n");
        return false;
    }
    GlobalVarFlags_Init();
    Console_Main->Output("PrepareGame()\n");
    if (!Game_PrepareResources()) return false;
    Console_Main->Output("Run_Start\n");
    Run_Start();
    return true;
}

void GameData_Free() {
    Sprite_FreeAll();     // game-data sprites and backgrounds point into the block
    Background_FreeAll();
    Path_FreeAll();
    TimeLine_FreeAll(); // before the block: timeline names point into it
    Shader_FreeAll();   // shader names and sources point into it too
    Audio_ClearResources(); // the sound records point at their entries in the block
    Sound_ClearAll();       // and so do those of the legacy sound system
    AudioGroupTable::Destroy(); // the audio groups the block declared
    GameData_ResetHeader();
    GameData_Base = nullptr;
    GameData_Size = 0;
    MemoryManager::Free(LoadGame_Block);
    LoadGame_Block = nullptr;
    LoadGame_Size = 0;
    MemoryManager::Free(LoadGame_Info);
    LoadGame_Info = nullptr;
    ForgetDebugFile();
}
