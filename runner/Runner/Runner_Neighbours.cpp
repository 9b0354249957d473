// The least forms of the neighbouring services declared in Runner_Neighbours.h. Each is
// replaced by its owning module's routine when the modules are joined.
#include "Runner/Runner_Neighbours.h"

#include "host/system/system.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- Runtime core and errors ---------------------------------------------------------------

bool Externals_Disabled = false;

// ---- Program entry ------------------------------------------------------------------------------

const char* Runner_GetExecutablePath() {
    // Asked of the system on the first call only. The static string lasts until the program ends,
    // so callers may keep the pointer.
    static const std::string path = System_ExecutablePath();
    return path.c_str();
}

namespace {
// Set by the first Runner_InitWorkingDirectory of a run; until Runner_ResetWorkingDirectory clears
// it, further calls return at once.
bool g_workingDirectorySet = false;
}

void Runner_InitWorkingDirectory() {
    if (g_workingDirectorySet) return;
    g_workingDirectorySet = true;
    const std::string& path = Runner_Options.gameFile;
    // A backslash counts only when the path holds no forward slash at all. A bare file name has
    // neither, so the directory becomes empty and nothing is printed.
    size_t separator = path.rfind('/');
    if (separator == std::string::npos) separator = path.rfind('\\');
    if (separator == std::string::npos || separator == 0) {
        Runner_SetWorkingDirectory("");
        return;
    }
    // The separator stays on the end: in "/games/a/data.win" the last one is at 8, so the first 9
    // characters, "/games/a/", are kept.
    std::string directory = path.substr(0, separator + 1);
    const std::string line(73, '#');
    Console_Main->Output("%s\n", line.c_str());
    Console_Main->Output("####!!!!$$$$$$ pwd - %s\n", directory.c_str());
    Console_Main->Output("%s\n", line.c_str());
    Runner_SetWorkingDirectory(directory.c_str());
}

void Runner_ResetWorkingDirectory() {
    g_workingDirectorySet = false;
    Runner_SetWorkingDirectory(nullptr);
    Runner_SetProgramDirectory(nullptr); // the next run may name another game file
}

// ---- Virtual buttons ------------------------------------------------------------------------------

int32_t VirtualButton_Count = 0;
VirtualButton* VirtualButton_Table = nullptr;
char* VirtualButton_Texture = nullptr;

// Each call replaces the result of the one before. The old table and texture name are released
// first, so a null `ini` leaves no buttons.
void IO_ReadVirtualButtons(IniFile* ini) {
    MemoryManager::Free(VirtualButton_Table);
    MemoryManager::Free(VirtualButton_Texture);
    VirtualButton_Table = nullptr;
    VirtualButton_Texture = nullptr;
    VirtualButton_Count = 0;
    if (ini == nullptr) return;
    int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    // Read before the count is tested, so the texture name is kept even when there are no buttons.
    // This copy is owned here and freed by the next call.
    VirtualButton_Texture = String_Duplicate(ini->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr));
    if (count <= 0) return;
    VirtualButton_Table = static_cast<VirtualButton*>(MemoryManager::Alloc(
        sizeof(VirtualButton) * static_cast<size_t>(count), __FILE__, __LINE__, true));
    VirtualButton_Count = count;
    for (int n = 0; n < count; ++n) {
        std::string section = "IO_BUTTON_" + std::to_string(n);
        const char* s = section.c_str();
        VirtualButton& b = VirtualButton_Table[n];
        b.x = ini->ReadInt(s, "X", 0);
        b.y = ini->ReadInt(s, "Y", 0);
        b.w = ini->ReadInt(s, "W", 0);
        b.h = ini->ReadInt(s, "H", 0);
        b.u = ini->ReadInt(s, "U", 0);
        b.v = ini->ReadInt(s, "V", 0);
        const char* key = ini->ReadString(s, "KEY", nullptr);
        // A value of exactly one byte gives its code, so "A" becomes 65; a missing value or
        // another length gives 0. The cast keeps bytes from 128 up from turning negative.
        b.key = key != nullptr && std::strlen(key) == 1 ? static_cast<unsigned char>(key[0]) : 0;
        b.button = 0;
    }
}

