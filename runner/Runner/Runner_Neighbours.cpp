// The least forms of the neighbouring services declared in Runner_Neighbours.h. Each is
// replaced by its owning module's routine when the modules are joined.
#include "Runner/Runner_Neighbours.h"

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

void Game_End() { New_Room = -100; }

// ---- Files, paths and the save area -----------------------------------------------------------

namespace {

std::string g_workingDirectory;
bool g_workingDirectorySet = false;

void ResolvePath(char* destination, size_t size, const char* name) {
    if (size == 0) return;
    destination[0] = '\0';
    if (name == nullptr) return;
    std::string path = name;
    if (!path.empty() && path[0] != '/' && !g_workingDirectory.empty())
        path = g_workingDirectory + path;
    if (path.size() + 1 > size) return;
    std::memcpy(destination, path.c_str(), path.size() + 1);
}

uint8_t* ReadWhole(const char* name, int32_t* outSize) {
    char path[4096];
    ResolvePath(path, sizeof(path), name);
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    auto* block = static_cast<uint8_t*>(
        MemoryManager::Alloc(size > 0 ? static_cast<size_t>(size) : 1, __FILE__, __LINE__, false));
    size_t read = size > 0 ? std::fread(block, 1, static_cast<size_t>(size), file) : 0;
    std::fclose(file);
    if (outSize != nullptr) *outSize = static_cast<int32_t>(read);
    return block;
}

} // namespace

void LoadSave_GetReadPath(char* destination, size_t size, const char* name) {
    ResolvePath(destination, size, name);
}
void LoadSave_GetSavePath(char* destination, size_t size, const char* name) {
    ResolvePath(destination, size, name);
}
uint8_t* LoadSave_ReadFile(const char* name, int32_t* outSize) { return ReadWhole(name, outSize); }
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize) {
    return ReadWhole(name, outSize);
}
bool LoadSave_FileExists(const char* name) {
    char path[4096];
    ResolvePath(path, sizeof(path), name);
    return File_Exists(path);
}
bool File_Exists(const char* path) {
    struct stat info;
    return path != nullptr && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}
void Runner_SetGameIdentity(const char* gameName, bool roaming) {
    (void)gameName;
    (void)roaming;
}
void Runner_SetWorkingDirectory(const char* directory) {
    g_workingDirectory = directory != nullptr ? directory : "";
}

// ---- Program entry ------------------------------------------------------------------------------

const char* Runner_GetExecutablePath() {
    static std::string path;
    if (path.empty()) {
        char buffer[4096];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        path.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    }
    return path.c_str();
}

void Runner_InitWorkingDirectory() {
    if (g_workingDirectorySet) return;
    g_workingDirectorySet = true;
    const std::string& path = Runner_Options.gameFile;
    size_t separator = path.rfind('/');
    if (separator == std::string::npos) separator = path.rfind('\\');
    if (separator == std::string::npos || separator == 0) {
        Runner_SetWorkingDirectory("");
        return;
    }
    std::string directory = path.substr(0, separator + 1);
    const std::string line(73, '#');
    Console_Main->Output("%s\n", line.c_str());
    Console_Main->Output("####!!!!$$$$$$ pwd - %s\n", directory.c_str());
    Console_Main->Output("%s\n", line.c_str());
    Runner_SetWorkingDirectory(directory.c_str());
}

void Runner_ResetWorkingDirectory() {
    g_workingDirectorySet = false;
    g_workingDirectory.clear();
}

char* Runner_AskForGameFile() { return nullptr; }

// ---- INI files ----------------------------------------------------------------------------------

struct IniFile::Key {
    std::string name;
    std::string value;
};
struct IniFile::Section {
    std::string name;
    std::vector<Key> keys;
    Section* next;
};

namespace {

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace

IniFile::IniFile(const char* path) {
    int32_t size = 0;
    FILE* file = std::fopen(path, "rb");
    std::string text;
    if (file != nullptr) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    (void)size;
    Section* current = nullptr;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find_first_of("\r\n", position);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(position, end - position));
        position = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            current = new Section{Trim(line.substr(1, close == std::string::npos ? std::string::npos
                                                                                 : close - 1)),
                                  {}, m_sections};
            m_sections = current;
            continue;
        }
        size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) continue;
        std::string value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        current->keys.push_back(Key{Trim(line.substr(0, equals)), value});
    }
}

IniFile::~IniFile() {
    while (m_sections != nullptr) {
        Section* next = m_sections->next;
        delete m_sections;
        m_sections = next;
    }
}

const char* IniFile::GetValue(const char* section, const char* key) const {
    for (Section* s = m_sections; s != nullptr; s = s->next) {
        if (s->name != section) continue;
        for (auto k = s->keys.rbegin(); k != s->keys.rend(); ++k)
            if (k->name == key) return k->value.c_str();
        return nullptr;
    }
    return nullptr;
}

int IniFile::ReadInt(const char* section, const char* key, int defaultValue) const {
    const char* value = GetValue(section, key);
    return value != nullptr ? std::atoi(value) : defaultValue;
}

int32_t VirtualButton_Count = 0;
VirtualButton* VirtualButton_Table = nullptr;
char* VirtualButton_Texture = nullptr;

void IO_ReadVirtualButtons(IniFile* ini) {
    MemoryManager::Free(VirtualButton_Table);
    MemoryManager::Free(VirtualButton_Texture);
    VirtualButton_Table = nullptr;
    VirtualButton_Texture = nullptr;
    VirtualButton_Count = 0;
    if (ini == nullptr) return;
    int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    VirtualButton_Texture = String_Duplicate(ini->GetValue("IO_VIRTUAL_BUTTONS", "TEXTURE"));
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
        const char* key = ini->GetValue(s, "KEY");
        b.key = key != nullptr && std::strlen(key) == 1 ? static_cast<unsigned char>(key[0]) : 0;
        b.button = 0;
    }
}

// ---- Resources -------------------------------------------------------------------------------------

int32_t* Room_Order = nullptr;
int32_t Room_OrderCount = 0;
int32_t Room_InstanceIdCounter = 0;
int32_t Room_TileIdCounter = 0;

void RoomOrder_SetLength(int32_t count) {
    MemoryManager::Free(Room_Order);
    Room_Order = nullptr;
    Room_OrderCount = count > 0 ? count : 0;
    if (Room_OrderCount > 0)
        Room_Order = static_cast<int32_t*>(MemoryManager::Alloc(
            sizeof(int32_t) * static_cast<size_t>(Room_OrderCount), __FILE__, __LINE__, true));
}

void Room_SetLastInstanceId(int32_t id) { Room_InstanceIdCounter = id; }
void Room_SetLastTileId(int32_t id) { Room_TileIdCounter = id; }

int32_t Texture_CreateFromImage(const uint8_t* data, uint32_t size, int32_t ignored, bool flag) {
    (void)data;
    (void)size;
    (void)ignored;
    (void)flag;
    return -1;
}

int32_t Run_Running = 0;
void Run_Start() { Run_Running = 1; }
