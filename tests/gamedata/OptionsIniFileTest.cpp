// options.ini beside the game file, read by the loader through the INI reader.
#include "GameDataFixture.h"

#include "Graphics_API/Graphics_Hooks.h"
#include "Linux/Linux_CommandLine.h"
#include "Option/Option_Main.h"
#include "Runner/Runner_GameData.h"
#include "support/TempDir.h"

#include <fstream>
#include <string>

namespace {

// Writes a game and an options.ini into one temporary folder, runs RunnerLoadGame on the game and
// checks that the INI text was printed, applied to the options and kept readable in
// LoadGame_OptionsIni. The options are global variables, so the test sets them to other values
// first and puts several back at the end.
class OptionsIniFile : public GameDataTest {};

TEST_F(OptionsIniFile, TheFileBesideTheGameIsPrintedAndApplied) {
    TempDir dir;
    std::string game = dir.File("game.qfd");
    std::string error;
    ASSERT_TRUE(qfpack::File_WriteAll(game, qfpack::Game_Write(SmallGame()), error));
    const std::string ini = "; runner options\r\n[Windows]\r\nVertexBufferMethod=\"2\"\r\n"
                            "AlternateSyncMethod=\"1\"\r\nSleepMargin=\"3\"\r\n";
    std::ofstream(dir.File("options.ini"), std::ios::binary) << ini;
    Option_VertexBufferMethod = -1;
    Option_SleepMargin = 10;
    Option_AlternateSyncMethod = false;
    Graphics_GameSettings.alternateSyncOption = false;
    Runner_ParseCommandLine("");
    // Set after the command line is parsed, so this path is the one the load uses.
    Runner_Options.gameFile = game;
    RunnerLoadGame();
    EXPECT_NE(console.Main().find(dir.File("options.ini") + " file contents: " + ini + "\n"),
              std::string::npos)
        << console.Main();
    EXPECT_EQ(console.Main().find("not allowing"), std::string::npos) << console.Main();
    EXPECT_EQ(Option_VertexBufferMethod, 2);
    // Method 2 selects client memory and turns the shared buffer off.
    EXPECT_TRUE(Batch_ClientMemory);
    EXPECT_FALSE(Batch_SharedBuffer);
    EXPECT_TRUE(Graphics_GameSettings.alternateSyncOption);
    EXPECT_EQ(Option_SleepMargin, 3);
    ASSERT_NE(LoadGame_OptionsIni, nullptr);
    // The file has the value in quotes, and the reader returns it without them.
    EXPECT_STREQ(LoadGame_OptionsIni->ReadString("Windows", "SleepMargin", nullptr), "3");
    GameData_Free();
    Runner_ResetWorkingDirectory();
    // These globals outlive the test, so later tests would otherwise draw with the method chosen
    // here.
    Batch_SharedBuffer = true;
    Batch_ClientMemory = false;
    Graphics_GameSettings.alternateSyncOption = false;
}

} // namespace
