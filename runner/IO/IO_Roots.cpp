/*
 * Works out the folders that file names are joined to and keeps each one as text ending in a
 * slash. The save, cache and program getters do their work on first use, raise a ready flag and
 * from then on return the stored string's c_str(). Setting the game identity lowers the save and
 * cache flags, so both folders are derived again from the new name. The working directory is
 * chosen once per run by Runner_InitWorkingDirectory, and Runner_ResetWorkingDirectory makes that
 * choice possible again.
 */
#include "IO/IO_Roots.h"

#include "Code/Code_Console.h"
#include "Linux/Linux_CommandLine.h"
#include "host/system/system.h"

#include <string>

namespace {

std::string g_gameName;
bool g_roaming = false;
bool g_savePrefixReady = false;
bool g_savePrefixPrinted = false;
std::string g_savePrefix;
bool g_cacheFolderReady = false;
std::string g_cacheFolder;

bool g_programDirectorySet = false;
std::string g_programDirectory;

bool g_workingDirectorySet = false;
std::string g_workingDirectory;

std::string WithTrailingSlash(std::string folder) {
    for (char& c : folder)
        if (c == '\\') c = '/';
    // Empty text also becomes "/", which is why the save and cache code tests for an empty folder
    // before calling this.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The game's name as one path component: separators and control characters become "_",
// and a name of only dots (".", "..") is not allowed to name a parent folder.
std::string SafeComponent(const std::string& name) {
    std::string safe = name;
    bool onlyDots = true;
    for (char& c : safe) {
        // The cast keeps UTF-8 bytes above 127 from counting as negative, and so as control
        // characters, where char is signed. "a/b" gives "a_b".
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
        if (c != '.') onlyDots = false;
    }
    // ".." gives "__", while "..a" stays as it is because it cannot name a parent folder.
    if (onlyDots)
        for (char& c : safe)
            c = '_';
    return safe;
}

// The folder part of a path with its trailing "/" ("./" for a bare name).
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

} // namespace

void Runner_SetGameIdentity(const char* gameName, bool roaming) {
    g_gameName = gameName != nullptr ? gameName : "";
    g_roaming = roaming;
    g_savePrefixReady = false;
    g_savePrefixPrinted = false;
    g_cacheFolderReady = false;
}

bool Runner_HasGameIdentity() {
    return !g_gameName.empty();
}

const char* Runner_PeekSavePrefix() {
    if (!g_savePrefixReady) {
        // Raised before the work, so an empty result is kept too and the system is not asked again
        // until the identity changes.
        g_savePrefixReady = true;
        g_savePrefix.clear();
        if (!g_gameName.empty()) {
            std::string folder = System_DataFolder(g_roaming);
            if (!folder.empty())
                g_savePrefix = WithTrailingSlash(folder) + SafeComponent(g_gameName) + "/";
        }
    }
    return g_savePrefix.c_str();
}

const char* Runner_GetSavePrefix() {
    const char* prefix = Runner_PeekSavePrefix();
    // Has its own flag because Runner_PeekSavePrefix may already have worked out the prefix
    // without printing it.
    if (!g_savePrefixPrinted) {
        g_savePrefixPrinted = true;
        Console_Main->Output("SavePrePend = %s\n", prefix);
    }
    return prefix;
}

const char* Runner_GetCacheFolder() {
    if (!g_cacheFolderReady) {
        g_cacheFolderReady = true;
        g_cacheFolder.clear();
        if (!g_gameName.empty()) {
            std::string folder = System_CacheFolder();
            if (!folder.empty())
                g_cacheFolder = WithTrailingSlash(folder) + SafeComponent(g_gameName) + "/";
        }
    }
    return g_cacheFolder.c_str();
}

const char* Runner_GetProgramDirectory() {
    if (!g_programDirectorySet) {
        g_programDirectorySet = true;
        const std::string& gameFile = Runner_Options.gameFile;
        std::string folder;
        if (!gameFile.empty()) {
            folder = FolderOf(gameFile);
            // FolderOf never returns empty text, so folder[0] is a real character. With the
            // current directory "/home/u", "games/a" gives "/home/u/games/".
            if (folder[0] != '/') folder = System_CurrentDirectory() + "/" + folder;
        } else {
            folder = FolderOf(System_ExecutablePath());
        }
        g_programDirectory = WithTrailingSlash(folder);
    }
    return g_programDirectory.c_str();
}

void Runner_SetProgramDirectory(const char* directory) {
    // Null only lowers the flag, so the next Runner_GetProgramDirectory derives the folder afresh
    // instead of returning null.
    g_programDirectorySet = directory != nullptr;
    g_programDirectory = directory != nullptr ? WithTrailingSlash(directory) : "";
}

const char* Runner_GetWorkingDirectory() {
    return g_workingDirectorySet ? g_workingDirectory.c_str() : nullptr;
}

void Runner_SetWorkingDirectory(const char* directory) {
    g_workingDirectorySet = directory != nullptr;
    g_workingDirectory = directory != nullptr ? WithTrailingSlash(directory) : "";
}

const char* Runner_GetExecutablePath() {
    // Asked for once per process and untouched by the reset for a new run.
    static const std::string path = System_ExecutablePath();
    return path.c_str();
}

namespace {
// Set by the first Runner_InitWorkingDirectory of a run.
bool g_workingDirectoryChosen = false;
} // namespace

void Runner_InitWorkingDirectory() {
    if (g_workingDirectoryChosen) return;
    g_workingDirectoryChosen = true;
    const std::string& path = Runner_Options.gameFile;
    size_t separator = path.rfind('/');
    // Backslashes count only when the path has no slash. "data\game" gives "data\", printed that
    // way and stored by the setter as "data/".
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
    g_workingDirectoryChosen = false;
    Runner_SetWorkingDirectory(nullptr);
    Runner_SetProgramDirectory(nullptr); // the next run may name another game file
}
