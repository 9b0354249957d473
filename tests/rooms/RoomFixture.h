// Shared set-up of the room tests: fixture games built with the builder and loaded through
// both passes with a small native code table whose entries log what ran, error reports
// and console lines collected, calls of built-ins by name, and everything the rooms touch
// put back between tests.
#pragma once

#include "Code/Code_Console.h"
#include "Code/Code_Value.h"
#include "Qfpack.h"
#include "Room/Room_Class.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Collects everything printed on a console.
class KeepingConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    std::string text;
};

// A built-in's result; releases itself.
class Result {
  public:
    explicit Result(RValue v) : value(v) {}
    ~Result() { RValue_Release(value); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    double Real() const { return value.val; }
    std::string Text() const;
    RValue value;
};

// Code entries of the fixture's code table, in code-index order. Each logged entry adds
// "<what>:<self id>" to Room_Log; kCodeHook runs Room_Hook.
enum : int32_t {
    kCodeCreate = 0,    // "create"
    kCodeInstance = 1,  // "cc" (instance creation code)
    kCodeRoom = 2,      // "room" (room creation code; self id 0 for the temporary instance)
    kCodeGameStart = 3, // "gamestart"
    kCodeRoomStart = 4, // "roomstart"
    kCodeRoomEnd = 5,   // "roomend"
    kCodeGameEnd = 6,   // "gameend"
    kCodeHook = 7,
    kCodeCount = 8,
};
extern std::vector<std::string> Room_Log;
extern std::function<void(CInstance* self)> Room_Hook;

// The names the builder gives the code entries above.
std::vector<std::string> FixtureCodeNames();
// An object whose create, game start, room start, room end and game end events log.
qfpack::Object LoggingObject(const std::string& name);

class RoomTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the game (the fixture's code names are filled in) and runs the header and data
    // passes over it with the fixture's code table; two global and three instance variables.
    bool Load(qfpack::Game game);
    // Calls the registered built-in `name` as game code does: the result starts undefined.
    RValue CallValue(const char* name, const std::vector<RValue>& args);
    template <typename... T> Result Call(const char* name, T... args) {
        return Result(CallValue(name, {RValue_Real(static_cast<double>(args))...}));
    }
    // The error reports logged since the last call, one per entry, in order.
    std::vector<std::string> TakeReports();
    std::string TakeMainConsole();

    KeepingConsole mainConsole;
    KeepingConsole debugConsole;
    std::vector<uint8_t> block;

  private:
    tagIConsole* m_oldMain = nullptr;
    tagIConsole* m_oldDebug = nullptr;
};
