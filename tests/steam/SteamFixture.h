// Steam over the stand-in library: each test copies the library into a program folder of its
// own (so it starts with a fresh user), opens it for its control functions, sets what Steam
// should answer, then starts Steam through the registry's Steam group. Both consoles are
// collected in memory.
#pragma once

#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "host/steam/steam.h"
#include "host/system/library.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A built-in's result, released when it goes.
struct SteamResult {
    RValue value;
    explicit SteamResult(RValue v) : value(v) {}
    SteamResult(SteamResult&& o) noexcept : value(o.value) { RValue_SetReleased(o.value); }
    SteamResult(const SteamResult&) = delete;
    ~SteamResult() { RValue_Release(value); }
    uint32_t Kind() const { return value.Kind(); }
    double Real() const { return value.val; }
    int64_t Int64() const { return value.v64; }
    std::string Text() const;
};

RValue SteamArgText(const char* text);

class SteamTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Puts library `file` (beside the test program) into the program folder as the Steam
    // library (nothing when `file` is null), runs `prepare` with the control functions at hand,
    // then starts Steam with application id `appId` and registers the Steam built-ins.
    void Start(int32_t appId, const char* file = "steam_api.so",
               const std::function<void()>& prepare = {});
    // Steam started with id 480 and the user's stats delivered.
    void StartWithStats();

    SteamResult Call(const char* name, std::vector<RValue> args = {});
    // One frame's Steam step.
    void Frame();

    // The stand-in's control functions.
    void SetInt(const char* key, int64_t value);
    void SetText(const char* key, const char* value);
    void Declare(const char* kind, const char* name);
    void SetFriend(SteamId id, const char* name, bool known);
    template <typename Record> void Post(int32_t type, const Record& record) {
        PostBytes(type, &record, sizeof(record));
    }
    template <typename Record>
    void Complete(SteamCall call, int32_t type, const Record& record, bool ioFailure = false) {
        CompleteBytes(call, type, &record, sizeof(record), ioFailure);
    }
    SteamCall LastCall();
    // The calls the runner made since the last TakeLog, one line each.
    std::string TakeLog();
    int32_t Registered();
    int32_t Achieved(const char* name);
    void Warn(const char* text);

    // What the main console printed since the last TakeMain.
    std::string TakeMain();
    // Lines of `text` that contain `part`.
    static int Count(const std::string& text, const std::string& part);

    TempDir folder;

    // A control function of the stand-in by name.
    void* FakeSymbol(const char* name) { return Symbol(name); }

  private:
    void PostBytes(int32_t type, const void* data, int32_t size);
    void CompleteBytes(SteamCall call, int32_t type, const void* data, int32_t size, bool io);
    void* Symbol(const char* name);

    std::unique_ptr<TErrStreamConsole> m_main, m_debug;
    tagIConsole* m_savedMain = nullptr;
    tagIConsole* m_savedDebug = nullptr;
    uint32_t m_savedAppId = 0;
    SystemLibrary* m_control = nullptr;
    size_t m_mainSeen = 0;
    bool m_hadData = false;
    std::string m_savedData;
};

// The maps posted as asynchronous events of kind `kind` that are waiting in the pending
// list, oldest first, as key -> value text (numbers "%g", 64-bit integers "%lld").
std::vector<std::map<std::string, std::string>> PendingMaps(int32_t kind);
// A ds_map's items as key -> value text.
std::map<std::string, std::string> MapItems(int32_t map);
// The ids of the pending requests, list order.
std::vector<int32_t> PendingIds();
