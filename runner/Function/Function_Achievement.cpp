#include "Function/Function_Achievement.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Function/Function_Service.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Roots.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_Thread.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kAchCacheLimit = 2048; // adds are refused once the count is above it
constexpr int32_t kAchWaitFrames = 600;

struct AchCacheEntry {
    int32_t type;
    std::string name;
    uint32_t value;
};

// The queue, oldest first, and the pump's state.
std::list<AchCacheEntry> g_achCache;
enum AchPumpState : int32_t { kAchIdle, kAchInFlight, kAchDelivered, kAchFailed, kAchWaiting };
int32_t g_achPumpState = kAchIdle;
std::list<AchCacheEntry>::iterator g_achInFlight;
bool g_achHasInFlight = false;
int32_t g_achWait = 0;
bool g_achAvailable = false;
std::unique_ptr<Mutex> g_achMutex;
std::unique_ptr<Mutex> g_achCallbackMutex;

// ---- The back end: empty in this system ----------------------------------------------------

bool AchBackEndPostScore(const char*, int32_t) {
    return false;
}
bool AchBackEndPostAchievement(int32_t, const char*, float) {
    return false;
}

void AchRemoveInFlight() {
    if (!g_achHasInFlight) return;
    g_achCache.erase(g_achInFlight);
    g_achHasInFlight = false;
    AchievementCache_Save();
}

void AchievementCache_Pump() {
    if (!g_achAvailable || g_achCache.empty()) return;
    g_achMutex->Lock();
    switch (g_achPumpState) {
    case kAchIdle: {
        g_achInFlight = g_achCache.begin();
        g_achHasInFlight = true;
        g_achPumpState = kAchInFlight;
        const AchCacheEntry& e = *g_achInFlight;
        if (e.type == ACHIEVEMENT_POST_SCORE) {
            AchBackEndPostScore(e.name.c_str(), static_cast<int32_t>(e.value));
        } else if (e.type == 2 || e.type == 3) {
            float amount;
            std::memcpy(&amount, &e.value, sizeof(amount));
            AchBackEndPostAchievement(e.type, e.name.c_str(), amount);
        } else {
            AchRemoveInFlight();
            g_achWait = kAchWaitFrames;
            g_achPumpState = kAchWaiting;
        }
        break;
    }
    case kAchInFlight: break;
    case kAchDelivered:
        AchRemoveInFlight();
        g_achPumpState = kAchIdle;
        break;
    case kAchFailed:
        if (g_achHasInFlight) g_achCache.splice(g_achCache.end(), g_achCache, g_achInFlight);
        AchievementCache_Save();
        g_achWait = kAchWaitFrames;
        g_achPumpState = kAchWaiting;
        g_achHasInFlight = false;
        break;
    case kAchWaiting:
        if (g_achWait <= 0) g_achPumpState = kAchIdle;
        else --g_achWait;
        break;
    default: break;
    }
    g_achMutex->Unlock();
}

// ---- Built-ins ---------------------------------------------------------------------------------

bool AchIsText(const RValue& v) {
    return v.Kind() == VALUE_STRING;
}

// The count check of the argument-checking built-ins; false after the error.
bool AchCountIs(int argc, int expected) {
    if (argc == expected) return true;
    RuntimeError_Report("Illegal argument count", false);
    return false;
}

void F_AchZero(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, 0);
}

// login, logout: no arguments allowed.
void F_AchNoArguments(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    SetReal(result, 0);
    AchCountIs(argc, 0);
}

void F_AchAvailable(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    SetReal(result, 0);
    if (!AchCountIs(argc, 0)) return;
    SetReal(result, g_achAvailable ? 1 : 0);
}

// achievement_post, achievement_increment, achievement_post_score: (text, real).
void F_AchPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0);
    if (!AchCountIs(argc, 2)) return;
    if (!AchIsText(args[0]) || args[1].Kind() != VALUE_REAL) {
        RuntimeError_Report("Illegal argument type", false);
        return;
    }
    // The back end would take the post here; it is never available in this system.
}

void F_AchEvent(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, 0);
    Console_Debug->Output("Calling F_Quillfen_AchievementEvent\n");
}

// cloud_file_save, cloud_string_save: two arguments, at least one of them a text.
bool AchCloudArgumentsOk(int argc, RValue* args) {
    if (!AchCountIs(argc, 2)) return false;
    if (!AchIsText(args[0]) && !AchIsText(args[1])) {
        RuntimeError_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

const char* AchText(const RValue& v) {
    const char* text = AchIsText(v) ? String_GetText(&v) : nullptr;
    return text != nullptr ? text : "";
}

// Finds the file (save area first, then the program's folder), reads it whole and hands it
// with the description to the back end: the request id, or 0 when it cannot be read.
double Cloud_SaveFile(const char* name) {
    char path[1024] = {};
    if (LoadSave_SaveFileExists(name)) LoadSave_GetSavePath(path, sizeof(path), name);
    else if (LoadSave_FileExists(name)) LoadSave_GetReadPath(path, sizeof(path), name);
    if (path[0] == '\0') {
        Console_Main->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return 0;
    }
    FILE* file = LoadSave_OpenRead(path);
    if (file == nullptr) {
        Console_Main->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return 0;
    }
    std::vector<char> bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    // The back end's cloud save would take the text and the description here.
    return Async_PeekRequestId();
}

void F_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0);
    if (!AchCloudArgumentsOk(argc, args)) return;
    SetReal(result, Cloud_SaveFile(AchText(args[0])));
}

void F_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0);
    if (!AchCloudArgumentsOk(argc, args)) return;
    SetReal(result, Async_PeekRequestId());
}

void F_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, Async_PeekRequestId());
}

// The registrations: name, routine, argument count, flag; in registration order.
struct AchRow {
    const char* name;
    TRoutine routine;
    int argCount;
    bool flag;
};
const AchRow kAchBuiltins[] = {
    {"achievement_login", F_AchNoArguments, 0, false},
    {"Quillfen_LoginAchievements", F_AchNoArguments, 0, false},
    {"achievement_logout", F_AchNoArguments, 0, false},
    {"Quillfen_LogoutAchievements", F_AchNoArguments, 0, false},
    {"achievement_available", F_AchAvailable, 0, false},
    {"Quillfen_AchievementsAvailable", F_AchAvailable, 0, false},
    {"achievement_post", F_AchPost, 2, false},
    {"Quillfen_PostAchievement", F_AchPost, 2, false},
    {"achievement_increment", F_AchPost, 2, false},
    {"achievement_post_score", F_AchPost, 2, false},
    {"Quillfen_PostScore", F_AchPost, 2, false},
    {"achievement_event", F_AchEvent, 1, false},
    {"achievement_reset", F_AchZero, 0, false},
    {"achievement_show_achievements", F_AchZero, 0, false},
    {"achievement_show_leaderboards", F_AchZero, 0, false},
    {"achievement_load_friends", F_AchZero, 0, false},
    {"achievement_load_progress", F_AchZero, 0, false},
    {"achievement_get_challenges", F_AchZero, 0, false},
    {"achievement_show", F_AchZero, 2, false},
    {"achievement_get_pic", F_AchZero, 1, false},
    {"achievement_get_info", F_AchZero, 1, false},
    {"achievement_load_leaderboard", F_AchZero, 4, false},
    {"achievement_send_challenge", F_AchZero, 5, false},
    {"achievement_show_challenge_notifications", F_AchZero, 3, false},
    {"cloud_file_save", F_CloudFileSave, 2, true},
    {"cloud_string_save", F_CloudStringSave, 2, true},
    {"cloud_synchronise", F_CloudSynchronise, 0, true},
};

} // namespace

// ---- The cache -----------------------------------------------------------------------------------

std::string AchievementCache_FileName() {
    return std::string(Platform_GetPlayerName()) + "achievementcache.dat";
}

void AchievementCache_Add(int32_t type, const char* name, uint32_t value) {
    if (static_cast<int32_t>(g_achCache.size()) > kAchCacheLimit) return;
    g_achCache.push_back(AchCacheEntry{type, name != nullptr ? name : "", value});
    AchievementCache_Save();
}

void AchievementCache_Save() {
    if (Platform_GetPlayerName() == nullptr || g_achCache.empty()) return;
    std::vector<uint8_t> block;
    auto put32 = [&block](uint32_t v) {
        for (int b = 0; b < 4; ++b)
            block.push_back(static_cast<uint8_t>(v >> (8 * b)));
    };
    for (const AchCacheEntry& e : g_achCache) {
        put32(static_cast<uint32_t>(e.type));
        block.insert(block.end(), e.name.begin(), e.name.end());
        block.push_back(0);
        put32(e.value);
    }
    LoadSave_WriteFile(AchievementCache_FileName().c_str(), block.data(),
                       static_cast<int32_t>(block.size()));
}

void AchievementCache_Load() {
    if (!g_achCache.empty() || Platform_GetPlayerName() == nullptr) return;
    // Without a game name there is no save area to read from.
    if (!Runner_HasGameIdentity()) return;
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(AchievementCache_FileName().c_str(), &size);
    if (bytes == nullptr) return;
    auto get32 = [bytes](int32_t at) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(bytes[at + b]) << (8 * b);
        return v;
    };
    int32_t at = 0;
    while (at < size) {
        if (size - at < 4) break;
        auto type = static_cast<int32_t>(get32(at));
        at += 4;
        const auto* name = reinterpret_cast<const char*>(bytes + at);
        const void* end = std::memchr(name, 0, static_cast<size_t>(size - at));
        if (end == nullptr) break;
        int32_t nameLength = static_cast<int32_t>(static_cast<const char*>(end) - name);
        if (size - at - nameLength - 1 < 4) break;
        std::string text(name, static_cast<size_t>(nameLength));
        at += nameLength + 1;
        uint32_t value = get32(at);
        at += 4;
        AchievementCache_Add(type, text.c_str(), value);
    }
    MemoryManager::Free(bytes);
}

void AchievementCache_Clear() {
    g_achCache.clear();
    g_achHasInFlight = false;
    g_achPumpState = kAchIdle;
    g_achWait = 0;
}

int32_t AchievementCache_Count() {
    return static_cast<int32_t>(g_achCache.size());
}

// ---- Service ---------------------------------------------------------------------------------------

void InitAchievementFunctions() {
    g_achMutex = std::make_unique<Mutex>("comsachievementcache");
    g_achCallbackMutex = std::make_unique<Mutex>("comsvtlcallbacks");
    AchievementCache_Clear();
    AchievementCache_Load();
    g_achAvailable = false;
    for (const AchRow& row : kAchBuiltins)
        Function_Add(row.name, row.routine, row.argCount, row.flag);
}

void Achievement_ServiceTick() {
    AchievementCache_Pump();
    Pause_Tick();
}

void Achievement_ServiceShutdown() {
    AchievementCache_Save();
}

int32_t Cloud_ResultMap(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    int32_t received = request->received.load();
    if (received < 0) received = 0;
    std::vector<char> reply(static_cast<size_t>(received) + 2, '\0');
    if (request->receiveBuffer != nullptr && received > 0)
        std::memcpy(reply.data(), request->receiveBuffer, static_cast<size_t>(received));
    int32_t status = request->status.load();
    const DS_MapItem head[] = {{"id", static_cast<double>(request->id), nullptr},
                               {"status", static_cast<double>(status), nullptr}};
    int32_t map = DS_MapCreateFilled(2, head);
    if (status < 0) {
        DS_MapAddString(map, "errorString", reply.data());
    } else if (status > 0) {
        DS_MapAddString(map, "resultString", reply.data());
    } else {
        const char* description = reply.data();
        DS_MapAddString(map, "description", description);
        DS_MapAddString(map, "resultString", description + std::strlen(description) + 1);
    }
    *mapIndex = map;
    return ASYNC_CLOUD;
}
