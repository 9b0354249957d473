// Shared set-up of the resource tests: a console that keeps what it is given, the path and
// timeline built-ins registered, calls by name, and the lists emptied between tests.
#pragma once

#include "Code/Code_Console.h"
#include "Code/Code_Value.h"

#include <gtest/gtest.h>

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
    bool IsUndefined() const;
    RValue value;
};

// Every test starts with empty path and timeline lists, the two families registered, error
// reports logged (never shown) and both consoles captured.
class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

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

  private:
    tagIConsole* m_oldMain = nullptr;
    tagIConsole* m_oldDebug = nullptr;
    bool m_oldHeadless = false;
};
