// Shared set-up of the game-data tests: a console that keeps what it is given, fixture
// games built with qfpack, and the loader's state put back between tests.
#pragma once

#include "Code/Code_Console.h"
#include "Qfpack.h"
#include "Runner/Runner_LoadGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Collects everything printed on a console.
class CaptureConsole final : public tagIConsole {
public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    std::string text;
};

// Points Console_Main and Console_Debug at capture consoles for its lifetime.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::string& Main() const { return m_main.text; }
    const std::string& Debug() const { return m_debug.text; }
    void Clear() {
        m_main.text.clear();
        m_debug.text.clear();
    }
    // Puts the real consoles back early (a child process that must print before it ends).
    void Release() {
        Console_Main = m_oldMain;
        Console_Debug = m_oldDebug;
    }

private:
    tagIConsole* m_oldMain;
    tagIConsole* m_oldDebug;
    CaptureConsole m_main;
    CaptureConsole m_debug;
};

// A small game: two objects (oParent, oChild with a parent), one room, two code entries,
// one script, constants in the options.
qfpack::Game SmallGame();

// The builder's command-line tool, beside the test program, quoted for a shell command (the
// tests run from the build folder under CTest and from bin/ when run by hand).
std::string QfpackTool();

// Finds the offset of chunk `tag`'s header in a container; -1 when absent.
long FindChunk(const std::vector<uint8_t>& bytes, const char* tag);
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at);
void WriteU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// Every test starts from a fresh loader: no game, no registry, default options.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the header pass and the data pass over a copy of `bytes` with `info` (may be
    // null) as the game's descriptor; the copy stays loaded for the test to inspect.
    bool LoadPasses(const std::vector<uint8_t>& bytes, CompiledGameInfo* info = nullptr);
    // Forgets what LoadPasses loaded (the test's descriptor is not freed) and the registry.
    void Unload();

    ConsoleCapture console;
    std::vector<uint8_t> block;
    CompiledGameInfo* savedInfo = nullptr;
};

// A descriptor whose code table names the entries of SmallGame (no data: read a file).
CompiledGameInfo SmallGameInfo();
