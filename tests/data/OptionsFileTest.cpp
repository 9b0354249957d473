/*
 * Checks how keys of the [Windows] section and command line choices combine in global runner
 * state, and how a path picked in the open-file dialog comes back to the caller. The settings are
 * globals that outlive a test, so the fixture puts them back around each test and the table test
 * does so again before each row. Within a row the command line is parsed first and the section
 * read second, because the expected result depends on what the command line already chose.
 */
#include "Graphics_API/Graphics_Hooks.h"
#include "Linux/Linux_CommandLine.h"
#include "Option/Option_GameFile.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_IniFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class OptionsFile : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        Runner_Options = RunnerOptions{};
    }
    // These starting values are what "nothing changed" looks like in the expectations: method -1,
    // margin 10, shared buffer on. Runner_Options is not touched here; TearDown replaces it whole.
    static void Reset() {
        Option_CreateTexturesOnDemand = false;
        Option_VertexBufferMethod = -1;
        Option_AlternateSyncMethod = false;
        Option_SleepMargin = 10;
        Batch_SharedBuffer = true;
        Batch_ClientMemory = false;
        Graphics_GameSettings.alternateSyncOption = false;
    }
};

TEST_F(OptionsFile, TheWindowsSectionSetsTheRunnerOptions) {
    struct Case {
        const char* commandLine;
        const char* ini;
        bool onDemand;
        int method;
        bool shared, client;
        bool alternate;
        int margin;
    };
    // Method 2 turns client memory on, method 0 turns the shared buffer off, and a margin of -5
    // ends up as 0. With -sleepmargin 3 the expected margin is still 10: neither the file's 7 nor
    // the 3 reaches Option_SleepMargin.
    const Case cases[] = {
        // The form the runner writes: quoted values, CR LF.
        {"",
         "[Windows]\r\nCreateTexturesOnDemand=\"1\"\r\nVertexBufferMethod=\"2\"\r\n"
         "AlternateSyncMethod=\"1\"\r\nSleepMargin=\"-5\"\r\n",
         true, 2, false, true, true, 0},
        {"", "[Windows]\nVertexBufferMethod=0\nSleepMargin=4 ; ms\n", false, 0, true, false, false,
         4},
        // The command line's choices win; unknown methods change nothing.
        {"-multivb -sleepmargin 3", "[Windows]\nVertexBufferMethod=2\nSleepMargin=7\n", false, -1,
         true, false, false, 10},
        {"-novb", "[Windows]\nVertexBufferMethod=1\n", false, -1, true, false, false, 10},
        {"", "[Windows]\nVertexBufferMethod=5\nAlternateSyncMethod=0\n", false, -1, true, false,
         false, 10},
        // Another section's keys are not read.
        {"", "[windows]\nVertexBufferMethod=2\n", false, -1, true, false, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Reset();
        Runner_ParseCommandLine(c.commandLine);
        IniFile ini;
        ini.OpenFromString(c.ini);
        Options_ReadWindowsSection(&ini);
        EXPECT_EQ(Option_CreateTexturesOnDemand, c.onDemand);
        EXPECT_EQ(Option_VertexBufferMethod, c.method);
        EXPECT_EQ(Batch_SharedBuffer, c.shared);
        EXPECT_EQ(Batch_ClientMemory, c.client);
        EXPECT_EQ(Graphics_GameSettings.alternateSyncOption, c.alternate);
        EXPECT_EQ(Option_SleepMargin, c.margin);
    }
    Options_ReadWindowsSection(nullptr); // nothing for no file
}

TEST_F(OptionsFile, AlternateSyncIsNeverSwitchedOffByTheFile) {
    Runner_ParseCommandLine("-manualvsync");
    IniFile ini;
    ini.OpenFromString("[Windows]\nAlternateSyncMethod=0\n");
    Options_ReadWindowsSection(&ini);
    EXPECT_TRUE(Runner_Options.manualVSync);
    // The first read met the command line's flag, this one meets the global already true; a 0 in
    // the file clears neither.
    Option_AlternateSyncMethod = true;
    Options_ReadWindowsSection(&ini);
    EXPECT_TRUE(Option_AlternateSyncMethod);
}

const char* g_chosen = nullptr;

// Plays the dialog: a null g_chosen stands for cancelling. strncpy pads with zeros, which ends the
// text as long as g_chosen is shorter than size - 1 bytes.
bool ChooseFixed(const char* filterName, const char* pattern, char* path, size_t size) {
    EXPECT_STREQ(filterName, "All Files (*.*)");
    EXPECT_STREQ(pattern, "*.*");
    if (g_chosen == nullptr) return false;
    std::strncpy(path, g_chosen, size - 1);
    return true;
}

TEST_F(OptionsFile, AChosenGameFileIsCutToEightBitCharacters) {
    EXPECT_EQ(Runner_ChooseGameFile(), nullptr); // no dialog on this platform by default
    Dialog_OpenFileBackend = ChooseFixed;
    g_chosen = "/games/\xC3\xA9\xC5\x81.qfd"; // U+00E9 and U+0141
    char* path = Runner_ChooseGameFile();
    ASSERT_NE(path, nullptr);
    // U+00E9 fits in one byte and becomes E9; U+0141 keeps only its low byte, 41.
    EXPECT_STREQ(path, "/games/\xE9\x41.qfd");
    MemoryManager::Free(path);
    g_chosen = nullptr; // cancelled
    EXPECT_EQ(Runner_ChooseGameFile(), nullptr);
    Dialog_OpenFileBackend = nullptr;
}

} // namespace
