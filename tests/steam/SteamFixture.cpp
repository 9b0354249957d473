/*
 * Runs the life cycle of a Steam test: it swaps the runner's global state for the test's own,
 * loads a controllable Steam library, starts the Steam built-ins over it and undoes the swap
 * afterwards. The control wrappers look up SteamFake_ functions through m_control, so they need a
 * Start that was given a library file. Answers queued with PostBytes or CompleteBytes reach the
 * runner when Frame runs Steam_Update. Tests then observe results through the call log, the main
 * console's text and the pending request list.
 */
#include "SteamFixture.h"

#include "Code/Code_Error.h"
#include "Function/Function_Steam.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Runner/Runner_GameData.h"
#include "Steam/Steam_Main.h"
#include "Support/Support_DSMap.h"
#include "host/system/system.h"
#include "support/BuiltinByName.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// A value without text yields a marker, so a failed comparison shows the wrong type instead of
// building a string from null.
std::string SteamResult::Text() const {
    const char* text = String_GetText(&value);
    return text != nullptr ? text : "<not a text>";
}

// Call passes its arguments on to be released, so build a new value for each call rather than
// reusing one.
RValue SteamArgText(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

void SteamTest::SetUp() {
    Runner_ParseCommandLine("runner -headless");
    m_main = std::make_unique<TErrStreamConsole>();
    m_debug = std::make_unique<TErrStreamConsole>();
    // TearDown puts these pointers back. The replacement consoles belong to the fixture object,
    // and the globals would dangle once it is destroyed.
    m_savedMain = Console_Main;
    m_savedDebug = Console_Debug;
    Console_Main = m_main.get();
    Console_Debug = m_debug.get();
    Error_Abort = false;
    m_savedAppId = Game_Header.steamAppId;
    Steam_ResetState();
    Async_ClearPendingList();
    Function_FreeAll();
    Runner_SetProgramDirectory(folder.Path().c_str());
    m_mainSeen = 0;
    // A save area of the test's own, below its folder.
    const char* data = std::getenv("XDG_DATA_HOME");
    // Kept apart from the value, since a variable set to an empty string must come back as empty
    // and not as unset. The text is copied because setenv may invalidate the pointer from getenv.
    m_hadData = data != nullptr;
    if (m_hadData) m_savedData = data;
    setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
    // Comes after the change to XDG_DATA_HOME, so that the save prefix requested next is worked
    // out with the test's data folder in place.
    Runner_SetGameIdentity("SteamSave", false);
    Runner_GetSavePrefix();
    TakeMain(); // the save area's announcement
}

void SteamTest::TearDown() {
    Steam_ResetState();
    // Requests Steam never answered go with the rest (the list would only forget them).
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next)
        r->state.store(REQUEST_FINISHED);
    Async_ClearPendingList();
    Function_FreeAll();
    System_LibraryClose(m_control);
    m_control = nullptr;
    Runner_SetProgramDirectory(nullptr);
    if (m_hadData) setenv("XDG_DATA_HOME", m_savedData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    Runner_SetGameIdentity(nullptr, false);
    Game_Header.steamAppId = m_savedAppId;
    Console_Main = m_savedMain;
    Console_Debug = m_savedDebug;
}

// A failed ASSERT leaves only this function, so the caller carries on with Steam not started.
// StartWithStats therefore checks Steam_IsInitialised itself.
void SteamTest::Start(int32_t appId, const char* file, const std::function<void()>& prepare) {
    if (file != nullptr) {
        fs::path beside = fs::path(System_ExecutablePath()).parent_path() / file;
        ASSERT_TRUE(fs::exists(beside)) << beside;
        // Into the program folder, never over a library loaded before: a loaded library may
        // stay mapped after it is closed, and the loader knows it by its path.
        fs::path placed = fs::path(Runner_GetProgramDirectory()) / kSteamLibraryName;
        EXPECT_FALSE(fs::exists(placed)) << "one library per program folder";
        fs::copy_file(beside, placed, fs::copy_options::overwrite_existing);
        int error = 0;
        m_control = System_LibraryOpen(placed.string(), &error, nullptr);
        ASSERT_NE(m_control, nullptr) << error;
    }
    // The library must already be open for the control functions, and its answers must be in place
    // before InitSteamFunctions starts Steam. The application id is likewise set before that call.
    if (prepare) prepare();
    Game_Header.steamAppId = static_cast<uint32_t>(appId);
    InitSteamFunctions();
}

void SteamTest::StartWithStats() {
    Start(480, "steam_api.so", [this] {
        Declare("achievement", "ACH_WIN");
        Declare("achievement", "ACH_LOSE");
        Declare("stat", "kills");
        Declare("stat", "speed");
    });
    ASSERT_TRUE(Steam_IsInitialised());
    // The record only waits in the library until Frame delivers it. Taking the log and console
    // text afterwards leaves a test with nothing but its own output.
    Post(STEAM_CB_USER_STATS_RECEIVED, SteamUserStatsReceived{480, 1, 0});
    Frame();
    TakeLog();
    TakeMain();
}

SteamResult SteamTest::Call(const char* name, std::vector<RValue> args) {
    return SteamResult(CallBuiltinByName(name, args)); // releases the arguments
}

void SteamTest::Frame() {
    Steam_Update();
}

// The lookup is untyped. Each wrapper casts the result to a signature that must match the
// library's function exactly, as neither compiler nor loader checks it.
void* SteamTest::Symbol(const char* name) {
    void* symbol = System_LibrarySymbol(m_control, name);
    EXPECT_NE(symbol, nullptr) << name;
    return symbol;
}

void SteamTest::SetInt(const char* key, int64_t value) {
    reinterpret_cast<void (*)(const char*, int64_t)>(Symbol("SteamFake_SetInt"))(key, value);
}
void SteamTest::SetText(const char* key, const char* value) {
    reinterpret_cast<void (*)(const char*, const char*)>(Symbol("SteamFake_SetText"))(key, value);
}
void SteamTest::Declare(const char* kind, const char* name) {
    reinterpret_cast<void (*)(const char*, const char*)>(Symbol("SteamFake_Declare"))(kind, name);
}
void SteamTest::SetFriend(SteamId id, const char* name, bool known) {
    reinterpret_cast<void (*)(SteamId, const char*, int)>(Symbol("SteamFake_SetFriend"))(
        id, name, known ? 1 : 0);
}
// The bytes go over uninterpreted, so the record's type has to be the one that belongs to the
// callback number. The Post template supplies the size from that type.
void SteamTest::PostBytes(int32_t type, const void* data, int32_t size) {
    reinterpret_cast<void (*)(int32_t, const void*, int32_t)>(Symbol("SteamFake_Post"))(type, data,
                                                                                      size);
}
void SteamTest::CompleteBytes(SteamCall call, int32_t type, const void* data, int32_t size,
                              bool io) {
    reinterpret_cast<void (*)(SteamCall, int32_t, const void*, int32_t, int)>(
        Symbol("SteamFake_Complete"))(call, type, data, size, io ? 1 : 0);
}
SteamCall SteamTest::LastCall() {
    return reinterpret_cast<SteamCall (*)()>(Symbol("SteamFake_LastCall"))();
}
std::string SteamTest::TakeLog() {
    // Copied into a string before the clear, because the returned pointer refers to text that the
    // library holds.
    std::string log = reinterpret_cast<const char* (*)()>(Symbol("SteamFake_Log"))();
    reinterpret_cast<void (*)()>(Symbol("SteamFake_ClearLog"))();
    return log;
}
int32_t SteamTest::Registered() {
    return reinterpret_cast<int32_t (*)()>(Symbol("SteamFake_Registered"))();
}
int32_t SteamTest::Achieved(const char* name) {
    return reinterpret_cast<int32_t (*)(const char*)>(Symbol("SteamFake_Achieved"))(name);
}
void SteamTest::Warn(const char* text) {
    reinterpret_cast<void (*)(int32_t, const char*)>(Symbol("SteamFake_Warn"))(0, text);
}

std::string SteamTest::TakeMain() {
    std::string all = m_main->Text();
    // With 30 characters collected and 12 already seen, this returns the last 18. The min keeps
    // substr from throwing if the text is ever shorter than the mark.
    std::string fresh = all.substr(std::min(m_mainSeen, all.size()));
    m_mainSeen = all.size();
    return fresh;
}

int SteamTest::Count(const std::string& text, const std::string& part) {
    int n = 0;
    // Moves on by one character per hit, so two hits on one line count twice and overlapping hits
    // count too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

namespace {

std::string ValueText(const RValue& v) {
    char text[64];
    switch (v.Kind()) {
    case VALUE_REAL:
        // "%g" keeps six significant digits: 20 becomes "20", but 1234567 becomes "1.23457e+06".
        // Expected texts for large reals have to allow for that.
        std::snprintf(text, sizeof(text), "%g", v.val);
        return text;
    case VALUE_INT64:
        std::snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(v.v64));
        return text;
    case VALUE_STRING: {
        const char* s = String_GetText(&v);
        return s != nullptr ? s : "";
    }
    default:
        std::snprintf(text, sizeof(text), "<kind %u>", v.Kind());
        return text;
    }
}

} // namespace

std::vector<std::map<std::string, std::string>> PendingMaps(int32_t kind) {
    std::vector<std::map<std::string, std::string>> maps;
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next) {
        // This test must come before the cast, since the process function is what tells that the
        // payload is an AsyncEventPayload. Requests with another process function, such as
        // leaderboard downloads, are passed over.
        if (r->process != Async_PayloadProcess) continue;
        const auto* payload = static_cast<const AsyncEventPayload*>(r->payload);
        if (payload->kind != kind) continue;
        maps.push_back(MapItems(payload->map));
    }
    return maps;
}

std::map<std::string, std::string> MapItems(int32_t handle) {
    CDS_Map* map = DS_GetMap(handle);
    std::map<std::string, std::string> items;
    // A handle without a map gives an empty result. Keys are compared as text, so a real 1 and a
    // string "1" would collide and the first one met is kept.
    for (CDS_MapNode* n = map != nullptr ? map->First() : nullptr; n != nullptr; n = map->Next(n))
        items.emplace(ValueText(n->entry.key), ValueText(n->entry.value));
    return items;
}

std::vector<int32_t> PendingIds() {
    std::vector<int32_t> ids;
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next)
        ids.push_back(r->id);
    return ids;
}
