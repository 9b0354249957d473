// A stand-in Steam library for the tests: every flat function the runner binds, over a
// small in-memory user (stats, achievements, cloud files, friends), with answers the test
// scripts through the SteamFake_* control functions. Each call the runner makes is logged
// as one line "Name arg arg..." that the test reads back.
//
// Built twice: as steam_api.so, and with STEAMFAKE_LACK_RUN_CALLBACKS as a library that
// lacks SteamAPI_RunCallbacks.
#include "host/steam/steam.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Plays the part of the Steam client library with state kept in memory, so that a test decides the
// answers. Control functions fill the tables behind Fake(), Boards(), Items() and their
// neighbours; the SteamAPI_ functions read or change those tables and share one log. Asynchronous
// functions return a handle from NewCall() and queue nothing: the test queues the answer under
// that handle with SteamFake_Complete, and SteamAPI_RunCallbacks passes it to the registered
// object. The tables live as long as the process, so settings carry over between tests that share
// one.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct FakeStat {
    int32_t i = 0;
    float f = 0;
};

// One queued delivery. It owns a copy of the payload, so the test's buffer may go away before
// SteamAPI_RunCallbacks. ioFailure matters just for call results, as the callback path passes
// false.
struct FakePending {
    int32_t type;
    std::vector<uint8_t> bytes;
    bool ioFailure;
    SteamCall call; // 0 for a callback
};

// ints and texts are the knobs a test turns by key. Their initial values describe a logged-on user
// with cloud and overlay enabled, so a test sets just what it wants different.
struct FakeState {
    std::map<std::string, int64_t> ints = {
        {"init", 1},          {"app_id", 480},       {"logged_on", 1},     {"store_result", 1},
        {"overlay", 1},       {"interfaces", 20},    {"cloud_app", 1},     {"cloud_account", 1},
        {"quota_total", 1000}, {"quota_free", 600},  {"steam_id", 76561197960265733LL},
        {"set_result", 1},
    };
    std::map<std::string, std::string> texts = {
        {"persona", "Fake Player"}, {"language", "english"}, {"languages", "english,german"}};
    std::map<std::string, bool> achievements; // declared names and whether unlocked
    std::map<std::string, FakeStat> stats;    // declared names
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<SteamId, std::pair<std::string, bool>> friends; // name, known
    std::vector<std::pair<SteamCallbackObject*, int32_t>> callbacks;
    std::vector<std::pair<SteamCallbackObject*, SteamCall>> results;
    std::vector<FakePending> queue;
    std::string log;
    // Starting at 100 keeps call handles clear of 0, the value that marks a callback in the queue.
    SteamCall nextCall = 100;
    uint32_t nextScreenshot = 1;
    SteamWarningHook hook = nullptr;
    // One byte per interface, used for its address alone: callers need distinct pointers that are
    // not null, and the flat functions ignore the pointer they are given.
    char interfaces[STEAM_IF_COUNT] = {};
    char client = 0;
};

FakeState& Fake() {
    static FakeState state;
    return state;
}

// A key nobody has set reads as 0, and the lookup does not create it. "update_status" relies on
// this: it has no initial value, so it is 0 until a test sets it.
int64_t Int(const char* key) {
    auto it = Fake().ints.find(key);
    return it != Fake().ints.end() ? it->second : 0;
}

// Declared apart from its body because GCC does not accept a trailing attribute on a function
// definition.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // Cuts the text at 1023 characters. The newline is added afterwards, so a cut line still ends
    // properly.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    Fake().log += line;
    Fake().log += '\n';
}

// Hands out handles in rising order. Callers take the handle before they log, because their line
// ends with it; the test can read it there or from SteamFake_LastCall.
SteamCall NewCall() {
    return Fake().nextCall++;
}

// Logged before the limit is checked, so refused requests show up too. With "interfaces" set to 5,
// indexes 0 to 4 succeed and 5 upwards give null, like a library that lacks the later interfaces.
void* GetInterface(int32_t index, const char* version) {
    Log("GetInterface %s", version);
    if (index >= Int("interfaces")) return nullptr;
    return &Fake().interfaces[index];
}

} // namespace

// ---- Control ------------------------------------------------------------------------------

FAKE_EXPORT void SteamFake_SetInt(const char* key, int64_t value) {
    Fake().ints[key] = value;
}
FAKE_EXPORT void SteamFake_SetText(const char* key, const char* value) {
    Fake().texts[key] = value;
}
// kind "achievement" or "stat": a name Steam knows.
FAKE_EXPORT void SteamFake_Declare(const char* kind, const char* name) {
    // Any kind other than "achievement" counts as a stat. Declaring a name again resets it: the
    // achievement becomes locked, the stat zero.
    if (std::strcmp(kind, "achievement") == 0) Fake().achievements[name] = false;
    else Fake().stats[name] = FakeStat{};
}
// known says whether the user's details are already at hand, which decides the answer of
// SteamAPI_ISteamFriends_RequestUserInformation. The name can be read either way.
FAKE_EXPORT void SteamFake_SetFriend(SteamId id, const char* name, int known) {
    Fake().friends[id] = {name, known != 0};
}
// A callback of `type` delivered at the next RunCallbacks.
FAKE_EXPORT void SteamFake_Post(int32_t type, const void* data, int32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    // A call of 0 selects the callback path of SteamAPI_RunCallbacks. If no object is registered
    // for the type by then, the entry is dropped.
    Fake().queue.push_back({type, std::vector<uint8_t>(p, p + size), false, 0});
}
// The answer of `call`, delivered at the next RunCallbacks.
FAKE_EXPORT void SteamFake_Complete(SteamCall call, int32_t type, const void* data, int32_t size,
                                    int ioFailure) {
    const auto* p = static_cast<const uint8_t*>(data);
    Fake().queue.push_back({type, std::vector<uint8_t>(p, p + size), ioFailure != 0, call});
}
// The newest call handle given out (0 before any).
FAKE_EXPORT SteamCall SteamFake_LastCall() {
    // Before any call nextCall is 100, and 99 is below the first handle, so the answer is 0. After
    // one call nextCall is 101 and the answer is 100.
    return Fake().nextCall - 1 >= 100 ? Fake().nextCall - 1 : 0;
}
// The pointer goes into the live log, so it holds until the next logged call or
// SteamFake_ClearLog. Copy the text before making further calls.
FAKE_EXPORT const char* SteamFake_Log() {
    return Fake().log.c_str();
}
FAKE_EXPORT void SteamFake_ClearLog() {
    Fake().log.clear();
}
// Callback objects and call results registered now.
FAKE_EXPORT int32_t SteamFake_Registered() {
    return static_cast<int32_t>(Fake().callbacks.size() + Fake().results.size());
}
// Whether an achievement is unlocked (-1 for a name Steam does not know).
FAKE_EXPORT int32_t SteamFake_Achieved(const char* name) {
    auto it = Fake().achievements.find(name);
    return it == Fake().achievements.end() ? -1 : it->second ? 1 : 0;
}
FAKE_EXPORT void SteamFake_Warn(int32_t severity, const char* text) {
    if (Fake().hook != nullptr) Fake().hook(severity, text);
}

// ---- Start-up and delivery ----------------------------------------------------------------

FAKE_EXPORT bool SteamAPI_Init() {
    Log("Init");
    return true;
}
// The "init" knob acts here; SteamAPI_Init succeeds whatever it says.
FAKE_EXPORT bool SteamAPI_InitSafe() {
    Log("InitSafe");
    return Int("init") != 0;
}
FAKE_EXPORT void* SteamClient() {
    return &Fake().client;
}
#ifndef STEAMFAKE_LACK_RUN_CALLBACKS
// Delivers in the order of queueing. A callback goes to each object registered for its type, a
// call result to one object, once.
FAKE_EXPORT void SteamAPI_RunCallbacks() {
    std::vector<FakePending> queue;
    // Taking the queue out first means that anything a handler posts lands in the emptied queue
    // and waits for the next call, so this loop ends and its iteration stays valid.
    queue.swap(Fake().queue);
    for (FakePending& p : queue) {
        if (p.call == 0) {
            // Targets are collected before any of them runs, because a handler may register or
            // unregister callbacks and so reshape the list being searched.
            std::vector<SteamCallbackObject*> targets;
            for (auto& [object, type] : Fake().callbacks)
                if (type == p.type) targets.push_back(object);
            for (SteamCallbackObject* object : targets)
                object->run(object, p.bytes.data(), false, 0);
            continue;
        }
        auto& results = Fake().results;
        for (size_t i = 0; i < results.size(); ++i) {
            // Handle and type must both match. If nothing does, the answer is lost, as it has
            // already left the queue, so the result must be registered before this call.
            if (results[i].second != p.call || results[i].first->type != p.type) continue;
            SteamCallbackObject* object = results[i].first;
            // Removed before it runs, because the handler may register a follow-up call and move
            // the vector's storage. The loop breaks right after, so the index is not used on a
            // changed list.
            results.erase(results.begin() + static_cast<std::ptrdiff_t>(i));
            object->run(object, p.bytes.data(), p.ioFailure, p.call);
            break;
        }
    }
}
#endif
FAKE_EXPORT void SteamAPI_Shutdown() {
    Log("Shutdown");
}
FAKE_EXPORT SteamUser SteamAPI_GetHSteamUser() {
    return 1;
}
FAKE_EXPORT SteamPipe SteamAPI_GetHSteamPipe() {
    return 2;
}
// An object may be registered for several types, one entry each. Duplicates are kept: registering
// the same pair twice makes one posted callback run the object twice.
FAKE_EXPORT void SteamAPI_RegisterCallback(SteamCallbackObject* object, int32_t type) {
    Fake().callbacks.emplace_back(object, type);
}
FAKE_EXPORT void SteamAPI_UnregisterCallback(SteamCallbackObject* object) {
    auto& list = Fake().callbacks;
    // Erasing moves the next entry into slot i, so i-- cancels the loop's ++i and that entry is
    // checked too. At i = 0 the unsigned index wraps round and the increment brings it back to 0.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].first == object) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i--));
}
FAKE_EXPORT void SteamAPI_RegisterCallResult(SteamCallbackObject* object, SteamCall call) {
    Fake().results.emplace_back(object, call);
}
// Removes the pair, not the object: the same object waiting on another handle stays registered.
// After delivery the pair is already gone.
FAKE_EXPORT void SteamAPI_UnregisterCallResult(SteamCallbackObject* object, SteamCall call) {
    auto& list = Fake().results;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].first == object && list[i].second == call)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i--));
}

// ---- Client -------------------------------------------------------------------------------

FAKE_EXPORT void SteamAPI_ISteamClient_SetWarningMessageHook(void*, SteamWarningHook hook) {
    Fake().hook = hook;
}
// Each use makes one exported getter whose name ends in the pasted word. They go through
// GetInterface, so they share its log line and its limit; user and pipe are ignored.
#define FAKE_GETTER(index, name)                                                               \
    FAKE_EXPORT void* SteamAPI_ISteamClient_GetISteam##name(void*, SteamUser, SteamPipe,        \
                                                            const char* version) {              \
        return GetInterface(index, version);                                                    \
    }
FAKE_GETTER(STEAM_IF_USER, User)
FAKE_GETTER(STEAM_IF_FRIENDS, Friends)
FAKE_GETTER(STEAM_IF_UTILS, Utils)
FAKE_GETTER(STEAM_IF_MATCHMAKING, Matchmaking)
FAKE_GETTER(STEAM_IF_USER_STATS, UserStats)
FAKE_GETTER(STEAM_IF_APPS, Apps)
FAKE_GETTER(STEAM_IF_MATCHMAKING_SERVERS, MatchmakingServers)
FAKE_GETTER(STEAM_IF_NETWORKING, Networking)
FAKE_GETTER(STEAM_IF_REMOTE_STORAGE, RemoteStorage)
FAKE_GETTER(STEAM_IF_SCREENSHOTS, Screenshots)
FAKE_GETTER(STEAM_IF_HTTP, HTTP)
FAKE_GETTER(STEAM_IF_UNIFIED_MESSAGES, UnifiedMessages)
FAKE_GETTER(STEAM_IF_CONTROLLER, Controller)
FAKE_GETTER(STEAM_IF_UGC, UGC)
FAKE_GETTER(STEAM_IF_APP_LIST, AppList)
FAKE_GETTER(STEAM_IF_MUSIC, Music)
FAKE_GETTER(STEAM_IF_MUSIC_REMOTE, MusicRemote)
FAKE_GETTER(STEAM_IF_HTML_SURFACE, HTMLSurface)
FAKE_GETTER(STEAM_IF_INVENTORY, Inventory)
FAKE_GETTER(STEAM_IF_VIDEO, Video)
#undef FAKE_GETTER

// ---- User, friends, utils, apps -----------------------------------------------------------

FAKE_EXPORT bool SteamAPI_ISteamUser_BLoggedOn(void*) {
    return Int("logged_on") != 0;
}
FAKE_EXPORT SteamId SteamAPI_ISteamUser_GetSteamID(void*) {
    return static_cast<SteamId>(Int("steam_id"));
}
FAKE_EXPORT const char* SteamAPI_ISteamFriends_GetPersonaName(void*) {
    return Fake().texts["persona"].c_str();
}
// An id never set gives an empty string instead of null, so the result can be used as text without
// a check.
FAKE_EXPORT const char* SteamAPI_ISteamFriends_GetFriendPersonaName(void*, SteamId id) {
    auto it = Fake().friends.find(id);
    return it != Fake().friends.end() ? it->second.first.c_str() : "";
}
// True means the details still have to be fetched, false that they are at hand. An id never set,
// or set with known = 0, gives true. No callback follows by itself, so the test posts one.
FAKE_EXPORT bool SteamAPI_ISteamFriends_RequestUserInformation(void*, SteamId id, bool namesOnly) {
    Log("RequestUserInformation %llu %d", static_cast<unsigned long long>(id), namesOnly ? 1 : 0);
    auto it = Fake().friends.find(id);
    return it == Fake().friends.end() || !it->second.second;
}
FAKE_EXPORT void SteamAPI_ISteamFriends_ActivateGameOverlay(void*, const char* dialog) {
    Log("ActivateGameOverlay %s", dialog);
}
FAKE_EXPORT void SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage(void*, const char* url) {
    Log("ActivateGameOverlayToWebPage %s", url);
}
FAKE_EXPORT void SteamAPI_ISteamFriends_ActivateGameOverlayToUser(void*, const char* dialog,
                                                                  SteamId id) {
    Log("ActivateGameOverlayToUser %s %llu", dialog, static_cast<unsigned long long>(id));
}
FAKE_EXPORT void SteamAPI_ISteamFriends_ActivateGameOverlayToStore(void*, uint32_t app,
                                                                   int32_t flag) {
    Log("ActivateGameOverlayToStore %u %d", app, flag);
}
FAKE_EXPORT uint32_t SteamAPI_ISteamUtils_GetAppID(void*) {
    return static_cast<uint32_t>(Int("app_id"));
}
FAKE_EXPORT bool SteamAPI_ISteamUtils_IsOverlayEnabled(void*) {
    return Int("overlay") != 0;
}
FAKE_EXPORT const char* SteamAPI_ISteamApps_GetCurrentGameLanguage(void*) {
    return Fake().texts["language"].c_str();
}
FAKE_EXPORT const char* SteamAPI_ISteamApps_GetAvailableGameLanguages(void*) {
    return Fake().texts["languages"].c_str();
}

// ---- User stats ---------------------------------------------------------------------------

FAKE_EXPORT bool SteamAPI_ISteamUserStats_RequestCurrentStats(void*) {
    // Queues no answer; a test that needs the stats to arrive posts that callback itself.
    Log("RequestCurrentStats");
    return true;
}
// The setters have already changed the tables, so a "store_result" of 0 makes this report failure
// without undoing anything.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_StoreStats(void*) {
    Log("StoreStats");
    return Int("store_result") != 0;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_SetAchievement(void*, const char* name) {
    Log("SetAchievement %s", name);
    auto it = Fake().achievements.find(name);
    if (it == Fake().achievements.end()) return false;
    it->second = true;
    return true;
}
// For an undeclared name *achieved is left as it was, so callers must look at the return value
// first.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetAchievement(void*, const char* name, bool* achieved) {
    Log("GetAchievement %s", name);
    auto it = Fake().achievements.find(name);
    if (it == Fake().achievements.end()) return false;
    *achieved = it->second;
    return true;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_ClearAchievement(void*, const char* name) {
    Log("ClearAchievement %s", name);
    auto it = Fake().achievements.find(name);
    if (it == Fake().achievements.end()) return false;
    it->second = false;
    return true;
}
// Keeps the float form in step with the integer. Floats hold all whole numbers up to 16777216, so
// 16777217 reads back as 16777216 through the float getter while the integer stays exact.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_SetStatInt32(void*, const char* name, int32_t value) {
    Log("SetStatInt32 %s %d", name, value);
    auto it = Fake().stats.find(name);
    if (it == Fake().stats.end()) return false;
    it->second.i = value;
    it->second.f = static_cast<float>(value);
    return true;
}
// The integer form drops the fraction towards zero: 2.75 reads as 2 and -1.5 as -1. The value must
// fit an int32_t, or the conversion is undefined.
FAKE_EXPORT bool SteamAPI_ISteamUserStats_SetStatFloat(void*, const char* name, float value) {
    Log("SetStatFloat %s %g", name, static_cast<double>(value));
    auto it = Fake().stats.find(name);
    if (it == Fake().stats.end()) return false;
    it->second.f = value;
    it->second.i = static_cast<int32_t>(value);
    return true;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_UpdateAvgRateStat(void*, const char* name, float count,
                                                             double duration) {
    Log("UpdateAvgRateStat %s %g %g", name, static_cast<double>(count), duration);
    auto it = Fake().stats.find(name);
    if (it == Fake().stats.end() || duration <= 0) return false;
    // The rate replaces the old value, with no average over earlier calls: a count of 30 over a
    // duration of 2 stores 15.
    it->second.f = static_cast<float>(count / duration);
    return true;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetStatInt32(void*, const char* name, int32_t* value) {
    auto it = Fake().stats.find(name);
    if (it == Fake().stats.end()) return false;
    *value = it->second.i;
    return true;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetStatFloat(void*, const char* name, float* value) {
    auto it = Fake().stats.find(name);
    if (it == Fake().stats.end()) return false;
    *value = it->second.f;
    return true;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_ResetAllStats(void*, bool achievementsToo) {
    Log("ResetAllStats %d", achievementsToo ? 1 : 0);
    // Values go back to zero but the names stay declared, so later calls on them still succeed.
    for (auto& [name, stat] : Fake().stats)
        stat = FakeStat{};
    if (achievementsToo)
        for (auto& [name, achieved] : Fake().achievements)
            achieved = false;
    return true;
}

// ---- Remote storage -----------------------------------------------------------------------

FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_IsCloudEnabledForApp(void*) {
    return Int("cloud_app") != 0;
}
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_IsCloudEnabledForAccount(void*) {
    return Int("cloud_account") != 0;
}
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_FilePersisted(void*, const char* name) {
    return Fake().files.count(name) != 0;
}
// Both numbers come straight from the knobs. Writing or deleting files does not change them, so a
// test that wants a full quota sets "quota_free".
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_GetQuota(void*, int32_t* total, int32_t* available) {
    *total = static_cast<int32_t>(Int("quota_total"));
    *available = static_cast<int32_t>(Int("quota_free"));
    return true;
}
// Leaves the file in the table, where it still counts as existing and persisted.
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_FileForget(void*, const char* name) {
    Log("FileForget %s", name);
    return true;
}
// Replaces the whole file with a copy of the bytes. A size of 0 stores an empty file that exists.
// A negative size or a "set_result" of 0 fails and leaves earlier contents alone.
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_FileWrite(void*, const char* name, const void* bytes,
                                                        int32_t size) {
    Log("FileWrite %s %d", name, size);
    if (size < 0 || Int("set_result") == 0) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    Fake().files[name] = std::vector<uint8_t>(p, p + size);
    return true;
}
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_SetSyncPlatforms(void*, const char* name,
                                                               uint32_t platforms) {
    Log("SetSyncPlatforms %s %08X", name, platforms);
    return true;
}
// Copies from the start of the file: a 10-byte file gives 4 bytes for size 4 and 10 for size 64. A
// missing file and an empty one both return 0, so existence needs its own check.
FAKE_EXPORT int32_t SteamAPI_ISteamRemoteStorage_FileRead(void*, const char* name, void* bytes,
                                                          int32_t size) {
    auto it = Fake().files.find(name);
    if (it == Fake().files.end() || size < 0) return 0;
    int32_t n = std::min(size, static_cast<int32_t>(it->second.size()));
    std::memcpy(bytes, it->second.data(), static_cast<size_t>(n));
    return n;
}
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_FileDelete(void*, const char* name) {
    return Fake().files.erase(name) != 0;
}
FAKE_EXPORT bool SteamAPI_ISteamRemoteStorage_FileExists(void*, const char* name) {
    return Fake().files.count(name) != 0;
}
FAKE_EXPORT int32_t SteamAPI_ISteamRemoteStorage_GetFileSize(void*, const char* name) {
    auto it = Fake().files.find(name);
    return it != Fake().files.end() ? static_cast<int32_t>(it->second.size()) : 0;
}
// Does not look for the file; whether sharing worked is told by the answer the test completes
// under this handle.
FAKE_EXPORT SteamCall SteamAPI_ISteamRemoteStorage_FileShare(void*, const char* name) {
    SteamCall call = NewCall();
    Log("FileShare %s %llu", name, static_cast<unsigned long long>(call));
    return call;
}
FAKE_EXPORT SteamCall SteamAPI_ISteamRemoteStorage_PublishWorkshopFile(
    void*, const char* file, const char* preview, uint32_t app, const char* title,
    const char* description, int32_t visibility, const char* const*, int32_t tagCount,
    int32_t fileType) {
    SteamCall call = NewCall();
    // Bars separate the fields because titles and descriptions may contain spaces; the handle
    // follows the last space. Tags appear as a count, not by name.
    Log("PublishWorkshopFile %s|%s|%u|%s|%s|%d|%d|%d %llu", file, preview, app, title, description,
        visibility, tagCount, fileType, static_cast<unsigned long long>(call));
    return call;
}

// ---- Screenshots --------------------------------------------------------------------------

FAKE_EXPORT void SteamAPI_ISteamScreenshots_HookScreenshots(void*, bool hook) {
    Log("HookScreenshots %d", hook ? 1 : 0);
}
// Screenshot handles start at 1, so a returned handle differs from 0. A null thumbnail is logged
// as "-", since passing null to %s is undefined.
FAKE_EXPORT uint32_t SteamAPI_ISteamScreenshots_AddScreenshotToLibrary(void*, const char* path,
                                                                       const char* thumbnail,
                                                                       int32_t width,
                                                                       int32_t height) {
    Log("AddScreenshotToLibrary %s %s %d %d", path, thumbnail != nullptr ? thumbnail : "-", width,
        height);
    return Fake().nextScreenshot++;
}

// ---- Leaderboards -------------------------------------------------------------------------
// Boards are named by handle: SteamFake_SetBoard gives a name its handle; the entries of a
// download are set with SteamFake_SetEntries and handed out under entries handle 900.

namespace {
struct FakeEntry {
    SteamLeaderboardEntry entry;
    std::vector<int32_t> details;
};
std::map<SteamHandle, std::string>& Boards() {
    static std::map<SteamHandle, std::string> boards;
    return boards;
}
// One list in the order of adding, shared by all boards and downloads, because the entry getter
// ignores the entries handle it is given.
std::vector<FakeEntry>& Entries() {
    static std::vector<FakeEntry> entries;
    return entries;
}
} // namespace

FAKE_EXPORT void SteamFake_SetBoard(SteamHandle handle, const char* name) {
    Boards()[handle] = name;
}
// Appends a downloadable entry: user, rank, score and `count` detail values.
FAKE_EXPORT void SteamFake_AddEntry(SteamId user, int32_t rank, int32_t score,
                                    const int32_t* details, int32_t count) {
    FakeEntry e{};
    // count goes into the entry too, so a reader learns how many details exist even when it has
    // room for fewer.
    e.entry = SteamLeaderboardEntry{user, rank, score, count, 0};
    e.details.assign(details, details + count);
    Entries().push_back(e);
}

FAKE_EXPORT SteamCall SteamAPI_ISteamUserStats_FindLeaderboard(void*, const char* name) {
    SteamCall call = NewCall();
    Log("FindLeaderboard %s %llu", name, static_cast<unsigned long long>(call));
    return call;
}
FAKE_EXPORT SteamCall SteamAPI_ISteamUserStats_FindOrCreateLeaderboard(void*, const char* name,
                                                                       int32_t sort,
                                                                       int32_t display) {
    SteamCall call = NewCall();
    Log("FindOrCreateLeaderboard %s %d %d %llu", name, sort, display,
        static_cast<unsigned long long>(call));
    return call;
}
FAKE_EXPORT const char* SteamAPI_ISteamUserStats_GetLeaderboardName(void*, SteamHandle handle) {
    auto it = Boards().find(handle);
    return it != Boards().end() ? it->second.c_str() : "";
}
FAKE_EXPORT SteamCall SteamAPI_ISteamUserStats_UploadLeaderboardScore(void*, SteamHandle handle,
                                                                      int32_t method, int32_t score,
                                                                      const int32_t* details,
                                                                      int32_t count) {
    SteamCall call = NewCall();
    std::string values;
    // Each value brings its own leading space, so an empty list leaves no gap. Handle 5, method 1,
    // score 250 and details 7 and 9 log "UploadLeaderboardScore 5 1 250 2 7 9 100" when the call
    // handle is 100.
    for (int32_t i = 0; i < count; ++i)
        values += " " + std::to_string(details[i]);
    Log("UploadLeaderboardScore %llu %d %d %d%s %llu", static_cast<unsigned long long>(handle),
        method, score, count, values.c_str(), static_cast<unsigned long long>(call));
    return call;
}
// The range is logged but filters nothing; entries are read from the whole list the test set up.
FAKE_EXPORT SteamCall SteamAPI_ISteamUserStats_DownloadLeaderboardEntries(void*, SteamHandle handle,
                                                                          int32_t request,
                                                                          int32_t start,
                                                                          int32_t end) {
    SteamCall call = NewCall();
    Log("DownloadLeaderboardEntries %llu %d %d %d %llu", static_cast<unsigned long long>(handle),
        request, start, end, static_cast<unsigned long long>(call));
    return call;
}
FAKE_EXPORT bool SteamAPI_ISteamUserStats_GetDownloadedLeaderboardEntry(
    void*, SteamHandle, int32_t index, SteamLeaderboardEntry* entry, int32_t* details,
    int32_t maxDetails) {
    if (index < 0 || index >= static_cast<int32_t>(Entries().size())) return false;
    const FakeEntry& e = Entries()[static_cast<size_t>(index)];
    *entry = e.entry;
    // Stops at the smaller of the two counts: three stored details with room for two give two
    // values, while the entry still carries the count of three. A maxDetails of 0 leaves details
    // untouched.
    for (int32_t i = 0; i < maxDetails && i < static_cast<int32_t>(e.details.size()); ++i)
        details[i] = e.details[static_cast<size_t>(i)];
    return true;
}

// ---- Workshop -------------------------------------------------------------------------------
// Items are set with SteamFake_SetItem (state bits, install folder, size; subscribed when
// `subscribed`); query results with SteamFake_AddDetails (index order). Setters answer the
// "set_result" knob.

namespace {
struct FakeItem {
    uint32_t state = 0;
    std::string folder;
    uint64_t size = 0;
    bool subscribed = false;
};
// Keyed by id, so walks over the map meet items in ascending id, whatever order the test set them
// in.
std::map<uint64_t, FakeItem>& Items() {
    static std::map<uint64_t, FakeItem> items;
    return items;
}
std::vector<SteamUGCDetails>& Details() {
    static std::vector<SteamUGCDetails> details;
    return details;
}
// Item updates and queries draw from this one counter, so a handle never stands for both.
SteamHandle g_nextHandle = 7000;
// Common end of the Workshop setters. It stores nothing and does not check the handle, so a test
// sees what was set through the log, including attempts that the knob refuses.
bool Set(const char* what, SteamHandle handle, const std::string& value) {
    Log("%s %llu %s", what, static_cast<unsigned long long>(handle), value.c_str());
    return Int("set_result") != 0;
}
} // namespace

FAKE_EXPORT void SteamFake_SetItem(uint64_t id, uint32_t state, const char* folder, uint64_t size,
                                   int subscribed) {
    Items()[id] = FakeItem{state, folder, size, subscribed != 0};
}
FAKE_EXPORT void SteamFake_AddDetails(const SteamUGCDetails* details) {
    Details().push_back(*details);
}

FAKE_EXPORT SteamCall SteamAPI_ISteamRemoteStorage_UGCDownloadToLocation(void*, SteamHandle ugc,
                                                                         const char* location,
                                                                         uint32_t priority) {
    SteamCall call = NewCall();
    Log("UGCDownloadToLocation %llu %s %u %llu", static_cast<unsigned long long>(ugc), location,
        priority, static_cast<unsigned long long>(call));
    return call;
}
FAKE_EXPORT uint32_t SteamAPI_ISteamUGC_GetNumSubscribedItems(void*) {
    uint32_t n = 0;
    for (auto& [id, item] : Items())
        n += item.subscribed ? 1 : 0;
    return n;
}
FAKE_EXPORT uint32_t SteamAPI_ISteamUGC_GetSubscribedItems(void*, uint64_t* ids, uint32_t room) {
    uint32_t n = 0;
    // room caps the copy: with three subscribed items and room for two, the two lowest ids are
    // written and 2 is returned.
    for (auto& [id, item] : Items())
        if (item.subscribed && n < room) ids[n++] = id;
    return n;
}
FAKE_EXPORT uint32_t SteamAPI_ISteamUGC_GetItemState(void*, uint64_t id) {
    auto it = Items().find(id);
    return it != Items().end() ? it->second.state : 0;
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_GetItemInstallInfo(void*, uint64_t id, uint64_t* size,
                                                       char* folder, uint32_t room,
                                                       uint32_t* stamp) {
    auto it = Items().find(id);
    // The bit of value 4 must be set in the state: 5 passes, 3 does not. On failure the outputs
    // are not written.
    if (it == Items().end() || (it->second.state & 4) == 0) return false;
    *size = it->second.size;
    // Cuts a long folder to room - 1 characters and still ends it with a null.
    std::snprintf(folder, room, "%s", it->second.folder.c_str());
    *stamp = 1234;
    return true;
}
// Reports a download half done, rounded down: a size of 101 gives 50 of 101. The item's state
// plays no part.
FAKE_EXPORT bool SteamAPI_ISteamUGC_GetItemDownloadInfo(void*, uint64_t id, uint64_t* downloaded,
                                                        uint64_t* total) {
    auto it = Items().find(id);
    if (it == Items().end()) return false;
    *downloaded = it->second.size / 2;
    *total = it->second.size;
    return true;
}
// Adds nothing to Items(); the new id is whatever the test puts in the answer.
FAKE_EXPORT SteamCall SteamAPI_ISteamUGC_CreateItem(void*, uint32_t app, int32_t type) {
    SteamCall call = NewCall();
    Log("CreateItem %u %d %llu", app, type, static_cast<unsigned long long>(call));
    return call;
}
// Returns an update handle at once, not a call handle to wait on. This log line does not show it,
// but the lines of the setters that follow do.
FAKE_EXPORT SteamHandle SteamAPI_ISteamUGC_StartItemUpdate(void*, uint32_t app, uint64_t id) {
    Log("StartItemUpdate %u %llu", app, static_cast<unsigned long long>(id));
    return g_nextHandle++;
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetItemTitle(void*, SteamHandle h, const char* text) {
    return Set("SetItemTitle", h, text);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetItemDescription(void*, SteamHandle h, const char* text) {
    return Set("SetItemDescription", h, text);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetItemVisibility(void*, SteamHandle h, int32_t v) {
    return Set("SetItemVisibility", h, std::to_string(v));
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetItemTags(void*, SteamHandle h, const char* const* tags,
                                                int32_t count) {
    std::string all;
    // A comma goes before each tag but the first: "a" and "b" become "a,b", and no tags give an
    // empty value.
    for (int32_t i = 0; i < count; ++i)
        all += std::string(i > 0 ? "," : "") + tags[i];
    return Set("SetItemTags", h, all);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetItemContent(void*, SteamHandle h, const char* folder) {
    return Set("SetItemContent", h, folder);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetItemPreview(void*, SteamHandle h, const char* file) {
    return Set("SetItemPreview", h, file);
}
// The note sits between the update handle and the call handle, so a note with spaces runs up to
// the last space of the line.
FAKE_EXPORT SteamCall SteamAPI_ISteamUGC_SubmitItemUpdate(void*, SteamHandle h, const char* note) {
    SteamCall call = NewCall();
    Log("SubmitItemUpdate %llu %s %llu", static_cast<unsigned long long>(h), note,
        static_cast<unsigned long long>(call));
    return call;
}
// Progress stands still at 300 of 1000 for any handle; a test can script just the status, through
// "update_status".
FAKE_EXPORT int32_t SteamAPI_ISteamUGC_GetItemUpdateProgress(void*, SteamHandle h,
                                                             uint64_t* processed, uint64_t* total) {
    Log("GetItemUpdateProgress %llu", static_cast<unsigned long long>(h));
    *processed = 300;
    *total = 1000;
    return static_cast<int32_t>(Int("update_status"));
}
// Leaves the item's subscribed flag alone; a test changes that with SteamFake_SetItem.
FAKE_EXPORT SteamCall SteamAPI_ISteamUGC_SubscribeItem(void*, uint64_t id) {
    SteamCall call = NewCall();
    Log("SubscribeItem %llu %llu", static_cast<unsigned long long>(id),
        static_cast<unsigned long long>(call));
    return call;
}
FAKE_EXPORT SteamCall SteamAPI_ISteamUGC_UnsubscribeItem(void*, uint64_t id) {
    SteamCall call = NewCall();
    Log("UnsubscribeItem %llu %llu", static_cast<unsigned long long>(id),
        static_cast<unsigned long long>(call));
    return call;
}
// The query handle is returned directly and logged last. The arguments are logged but do not
// narrow the results.
FAKE_EXPORT SteamHandle SteamAPI_ISteamUGC_CreateQueryUserUGCRequest(void*, uint32_t account,
                                                                     int32_t list, int32_t match,
                                                                     int32_t sort, uint32_t creator,
                                                                     uint32_t consumer,
                                                                     uint32_t page) {
    SteamHandle h = g_nextHandle++;
    Log("CreateQueryUserUGCRequest %u %d %d %d %u %u %u %llu", account, list, match, sort, creator,
        consumer, page, static_cast<unsigned long long>(h));
    return h;
}
FAKE_EXPORT SteamHandle SteamAPI_ISteamUGC_CreateQueryAllUGCRequest(void*, int32_t type,
                                                                    int32_t match, uint32_t creator,
                                                                    uint32_t consumer,
                                                                    uint32_t page) {
    SteamHandle h = g_nextHandle++;
    Log("CreateQueryAllUGCRequest %d %d %u %u %u %llu", type, match, creator, consumer, page,
        static_cast<unsigned long long>(h));
    return h;
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetCloudFileNameFilter(void*, SteamHandle q, const char* t) {
    return Set("SetCloudFileNameFilter", q, t);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetMatchAnyTag(void*, SteamHandle q, bool any) {
    return Set("SetMatchAnyTag", q, any ? "1" : "0");
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetSearchText(void*, SteamHandle q, const char* t) {
    return Set("SetSearchText", q, t);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetRankedByTrendDays(void*, SteamHandle q, uint32_t days) {
    return Set("SetRankedByTrendDays", q, std::to_string(days));
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_AddRequiredTag(void*, SteamHandle q, const char* t) {
    return Set("AddRequiredTag", q, t);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_AddExcludedTag(void*, SteamHandle q, const char* t) {
    return Set("AddExcludedTag", q, t);
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetReturnLongDescription(void*, SteamHandle q, bool on) {
    return Set("SetReturnLongDescription", q, on ? "1" : "0");
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetReturnTotalOnly(void*, SteamHandle q, bool on) {
    return Set("SetReturnTotalOnly", q, on ? "1" : "0");
}
FAKE_EXPORT bool SteamAPI_ISteamUGC_SetAllowCachedResponse(void*, SteamHandle q, uint32_t age) {
    return Set("SetAllowCachedResponse", q, std::to_string(age));
}
FAKE_EXPORT SteamCall SteamAPI_ISteamUGC_SendQueryUGCRequest(void*, SteamHandle q) {
    SteamCall call = NewCall();
    Log("SendQueryUGCRequest %llu %llu", static_cast<unsigned long long>(q),
        static_cast<unsigned long long>(call));
    return call;
}
// The query handle is ignored, so all queries see the same list, and index follows the order of
// SteamFake_AddDetails. Past the end, details is left as it was.
FAKE_EXPORT bool SteamAPI_ISteamUGC_GetQueryUGCResult(void*, SteamHandle, uint32_t index,
                                                      SteamUGCDetails* details) {
    if (index >= Details().size()) return false;
    *details = Details()[index];
    return true;
}
// Frees nothing: the list of details stays in place for the next query.
FAKE_EXPORT bool SteamAPI_ISteamUGC_ReleaseQueryUGCRequest(void*, SteamHandle q) {
    Log("ReleaseQueryUGCRequest %llu", static_cast<unsigned long long>(q));
    return true;
}
FAKE_EXPORT SteamCall SteamAPI_ISteamUGC_RequestUGCDetails(void*, uint64_t id, uint32_t age) {
    SteamCall call = NewCall();
    Log("RequestUGCDetails %llu %u %llu", static_cast<unsigned long long>(id), age,
        static_cast<unsigned long long>(call));
    return call;
}
