// The options chunk in both layouts, its constants, and the runner options file and side
// debug file found beside the game file.
#include "GameDataFixture.h"

#include "Code/Code_Constant.h"
#include "Code/Code_Function.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Object/Object_Class.h"
#include "Option/Option_Main.h"
#include "Runner/Runner_GameData.h"
#include "support/TempDir.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Checks how the options chunk, in its flag word layout and its word layout, fills Game_Options
// and the settings derived from it. One group of tests loads bytes through LoadPasses; the other
// puts a game file, options.ini or debug file on disk and runs RunnerLoadGame, which finds them by
// the path in Runner_Options.gameFile. All results land in globals, so tests with several loads
// free the functions or the game between them and clear the console where old output could match.
class OptionsTest : public GameDataTest {};

// Bits 4, 9, 10 to 14, 16 and 18: 0x1F is five ones, and the shift by 10 puts them on bits 10 to
// 14.
constexpr uint32_t kDefaultFlags = 1u << 4 | 1u << 9 | 0x1Fu << 10 | 1u << 16 | 1u << 18;

// Bits({0, 4}) gives 0x11. A bit listed twice does no harm because the values are ORed, but each
// must lie between 0 and 31 for the shift to be defined.
uint32_t Bits(std::initializer_list<int> bits) {
    uint32_t word = 0;
    for (int b : bits) word |= 1u << b;
    return word;
}

void WriteIniText(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends exactly as the case wrote them, and the temporary stream
    // closes at the end of the statement, so the file is complete before the load.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST_F(OptionsTest, ResetGivesTheDefaults) {
    // With every bit set beforehand, the reset must clear bits as well as set them.
    Game_Options.flags = 0xFFFFFFFFu;
    Options_Reset();
    EXPECT_EQ(Game_Options.flags, kDefaultFlags);
    EXPECT_EQ(Game_Options.windowColour, 0xFFFFFFu);
    EXPECT_EQ(Game_Options.storedValue, 100);
    EXPECT_TRUE(Game_Options.storedFlag);
    EXPECT_EQ(Game_Options.constantCount, 0);
    EXPECT_FALSE(Option_MarkUnsetVariables);
}

TEST_F(OptionsTest, FlagWordLayoutSetsTheFlagsAndTheWindowColour) {
    qfpack::Game game = SmallGame();
    // Bits 19, 26 and 31 are set here on purpose and are missing from the expected word below.
    game.options.flags = Bits({2, 4, 9, 11, 12, 13, 14, 18, 19, 21, 22, 23, 24, 25, 26, 31});
    game.options.windowColour = 0x00123456;
    game.options.colourDepth = 32;
    game.options.resolution = 3;
    game.options.frequency = 60;
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_EQ(Game_Options.flags, Bits({2, 4, 9, 11, 12, 13, 14, 18, 21, 22, 23, 24, 25}))
        << "bits 19 and 26-31 are not read";
    EXPECT_TRUE(Option_Get(kOptionNewAudio));
    // These two are variables of their own, set from the flag word during the load.
    EXPECT_TRUE(Option_MarkUnsetVariables);
    EXPECT_TRUE(Option_ErrorsFatal);
    EXPECT_EQ(Game_Options.colourDepth, 32);
    EXPECT_EQ(Game_Options.resolution, 3);
    EXPECT_EQ(Game_Options.frequency, 60);
    // The colour is asked of the window, which shows that the load passed it on and did not merely
    // store it.
    EXPECT_EQ(Window_GetColour(), 0x123456u);
}

TEST_F(OptionsTest, Bit23IsReadFromFormatVersion5) {
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        qfpack::Game game = SmallGame();
        game.header.version = static_cast<uint8_t>(version);
        // The bit is in the file for both versions, so only the version number can decide whether
        // it is seen.
        game.options.flags = Bits({23});
        ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
        EXPECT_EQ(Option_Get(kOptionBit23), version >= 5);
        Function_FreeAll();
    }
}

TEST_F(OptionsTest, UnknownFlagWordLayoutLeavesTheDefaultsAndTheLoadGoesOn) {
    qfpack::Game game = SmallGame();
    game.options.layoutNumber = 3;
    // None of these bits is among the defaults, so a word read by mistake would show in the
    // comparison.
    game.options.flags = Bits({0, 1, 2});
    game.options.windowColour = 0x445566;
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_EQ(Game_Options.flags, kDefaultFlags);
    EXPECT_EQ(Game_Options.windowColour, 0xFFFFFFu);
    EXPECT_EQ(Game_Options.constantCount, 0);
    EXPECT_EQ(Object_Count, 2) << "the chunks after OPTN are still read";
}

TEST_F(OptionsTest, WordLayoutReadsEachOptionFromItsWord) {
    // One bit per pass, so an option read from its neighbour's word would show up as the wrong
    // bit.
    for (int bit = 0; bit < 26; ++bit) {
        if (bit == 19) continue;
        SCOPED_TRACE(bit);
        qfpack::Game game = SmallGame();
        game.options.wordLayout = true;
        game.options.flags = 1u << bit;
        game.options.windowColour = 0x0000FF;
        ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
        uint32_t expected = bit >= 24 ? 0u : 1u << bit; // no words for bits 24 and 25
        // The whole word is compared: default bits must be gone too, so bit 3 gives exactly 8 and
        // bit 24 gives 0.
        EXPECT_EQ(Game_Options.flags, expected);
        EXPECT_EQ(Game_Options.windowColour, 0x0000FFu);
        Function_FreeAll();
    }
}

TEST_F(OptionsTest, WordLayoutClearsBits24And25OfAnEarlierGame) {
    qfpack::Game first = SmallGame();
    first.options.flags = Bits({24, 25});
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(first)));
    // Both bits must be on before the second load, or finding them off afterwards would prove
    // nothing.
    ASSERT_TRUE(Option_Get(24) && Option_Get(25));
    Function_FreeAll();
    qfpack::Game second = SmallGame();
    second.options.wordLayout = true;
    // Bits 0 to 25 are all requested, and 24 and 25 still end up off because this layout has no
    // words for them.
    second.options.flags = 0x03FFFFFFu;
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(second)));
    EXPECT_FALSE(Option_Get(24));
    EXPECT_FALSE(Option_Get(25));
}

TEST_F(OptionsTest, ConstantsAreCopiedAndSetTheGameVersion) {
    qfpack::Game game = SmallGame();
    // The two version names stand first and last with another constant between them, so they are
    // matched by name and not by position.
    game.options.constants = {{"VersionMajor", "1"}, {"Other", "\"text\""}, {"VersionMinor", "7"}};
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    ASSERT_EQ(Game_Options.constantCount, 3);
    EXPECT_STREQ(Game_Options.constantNames[1], "Other");
    EXPECT_STREQ(Game_Options.constantValues[1], "\"text\"");
    EXPECT_EQ(Game_Options.versionMajor, 1);
    EXPECT_EQ(Game_Options.versionMinor, 7);
    // The constants reach the script's constant table through the preparation.
    ASSERT_EQ(GameOptions_Constants.count, 3);
    // The table is emptied first, so whatever is found below was put there by this preparation.
    Constant_FreeAll();
    ASSERT_TRUE(Code_Constant_Prepare());
    const RValue* other = Constant_Find("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(String_GetText(other), "\"text\""); // the value text as it stands
    const RValue* major = Constant_Find("VersionMajor");
    ASSERT_NE(major, nullptr);
    // The unquoted text 1 becomes a number, while the quoted one above stays a string with its
    // quotes.
    EXPECT_EQ(major->val, 1);
    Constant_FreeAll();
}

TEST_F(OptionsTest, InAWindowForcesTheFullscreenOptionOff) {
    qfpack::Game game = SmallGame();
    game.options.flags = Bits({0, 4});
    Runner_ParseCommandLine("-inawindow");
    // The same game is loaded twice, so only the command line can account for the different
    // results.
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_FALSE(Option_Get(kOptionFullscreen));
    Function_FreeAll();
    // Parsing an empty command line takes back -inawindow; without this the second load would
    // force the option off again.
    Runner_ParseCommandLine("");
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_TRUE(Option_Get(kOptionFullscreen));
}

TEST_F(OptionsTest, OptionsIniBesideTheGameFileIsApplied) {
    // The first two fields are the input, and the others are what the globals must hold after the
    // load.
    struct Case {
        const char* commandLine;
        const char* ini;
        int vertexMethod;
        int sleepMargin;
        bool alternateSync;
        bool landscape;
        bool portrait;
        bool debug;
        bool trace;
    };
    // In the first case a sleep margin of -5 is raised to 0. In the second the command line
    // already settles both matters, so the file's 2 and 7 are passed over and the globals keep
    // their starting -1 and 10. In the third 7 is no valid vertex buffer method, so -1 stays,
    // while the [DEFAULT] section turns portrait off and debug and trace on.
    const Case cases[] = {
        {"", "[Windows]\r\nVertexBufferMethod=2\r\nSleepMargin=-5\r\nAlternateSyncMethod=1\r\n",
         2, 0, true, true, true, false, false},
        {"-multivb -sleepmargin 3", "[Windows]\nVertexBufferMethod=2\nSleepMargin=7\n", -1, 10,
         false, true, true, false, false},
        {"", "[Windows]\nVertexBufferMethod=7\n[DEFAULT]\nOrientPortrait=0\nDebug=1\nTrace=1\n",
         -1, 10, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TempDir dir;
        std::string game = dir.File("game.qfd");
        std::string error;
        ASSERT_TRUE(qfpack::File_WriteAll(game, qfpack::Game_Write(SmallGame()), error));
        WriteIniText(dir.File("options.ini"), c.ini);
        // The starting values -1 and 10 are also what the cases expect when the file's setting is
        // not taken.
        Option_VertexBufferMethod = -1;
        Option_SleepMargin = 10;
        Option_AlternateSyncMethod = false;
        Runner_ParseCommandLine(c.commandLine);
        Runner_Options.gameFile = game;
        RunnerLoadGame();
        EXPECT_NE(console.Main().find("Checking if INIFile " + dir.File("options.ini") + " Exists\n"),
                  std::string::npos);
        EXPECT_EQ(Option_VertexBufferMethod, c.vertexMethod);
        EXPECT_EQ(Option_SleepMargin, c.sleepMargin);
        EXPECT_EQ(Option_AlternateSyncMethod, c.alternateSync);
        EXPECT_EQ(Option_OrientLandscape, c.landscape);
        EXPECT_EQ(Option_OrientPortrait, c.portrait);
        EXPECT_EQ(Runner_Options.debug, c.debug);
        EXPECT_EQ(Runner_Options.trace, c.trace);
        GameData_Free();
        // Each case has its own folder, so the working directory is put back before that folder's
        // TempDir goes out of scope.
        Runner_ResetWorkingDirectory();
        // The search for the "Checking" line must not find the output of an earlier case.
        console.Clear();
    }
}

TEST_F(OptionsTest, MissingOptionsIniIsReported) {
    TempDir dir;
    std::string game = dir.File("game.qfd");
    std::string error;
    ASSERT_TRUE(qfpack::File_WriteAll(game, qfpack::Game_Write(SmallGame()), error));
    Runner_Options.gameFile = game;
    RunnerLoadGame();
    EXPECT_NE(console.Main().find("!!!!No INI File " + dir.File("options.ini") + "\n"),
              std::string::npos);
    // A missing options.ini is only reported; the game is loaded all the same.
    EXPECT_NE(LoadGame_Block, nullptr);
}

TEST_F(OptionsTest, AGameFileWithoutAFolderIsReadThroughItsFullPath) {
    // A game file named without any folder, in the working directory of the test: it is
    // resolved to a full path, so options.ini is looked for beside it.
    std::string name = "qf_optionstest_game_" + std::to_string(getpid());
    std::string error;
    ASSERT_TRUE(qfpack::File_WriteAll(name, qfpack::Game_Write(SmallGame()), error));
    Runner_Options.gameFile = name;
    RunnerLoadGame();
    // Removed before the checks, so a failing one leaves no file behind. The loaded block does not
    // depend on the file still being there.
    std::remove(name.c_str());
    EXPECT_NE(LoadGame_Block, nullptr);
    // The slash right after "INIFile" shows that the bare name was turned into an absolute path.
    EXPECT_NE(console.Main().find("Checking if INIFile /"), std::string::npos);
    EXPECT_EQ(DebugFile_Block, nullptr);
}

TEST_F(OptionsTest, SideDebugFileTablesAreRemembered) {
    TempDir dir;
    std::string game = dir.File("game.qfd");
    std::string error;
    ASSERT_TRUE(qfpack::File_WriteAll(game, qfpack::Game_Write(SmallGame()), error));
    // A debug container: DBGI with 2 entries, SCPT with 1, INST with 3, one other chunk.
    qfpack::Game debug;
    debug.chunkOrder = {"DBGI", "SCPT", "INST", "MISC"};
    // Each table begins with a little-endian 32-bit count followed by that many 32-bit entries:
    // DBGI is the count 2, then 8 and 9.
    debug.rawChunks = {{"DBGI", {2, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0}},
                       {"SCPT", {1, 0, 0, 0, 5, 0, 0, 0}},
                       {"INST", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
                       {"MISC", {7, 7, 7, 7}}};
    std::vector<uint8_t> bytes = qfpack::Game_Write(debug);
    // The debug file is found by the game's name with its extension replaced: game.qfd leads to
    // game.qfdebug.
    ASSERT_TRUE(qfpack::File_WriteAll(dir.File("game.qfdebug"), bytes, error));
    Runner_Options.gameFile = game;
    RunnerLoadGame();
    EXPECT_EQ(DebugFile_DBGI.count, 2u);
    EXPECT_EQ(DebugFile_SCPT.count, 1u);
    EXPECT_EQ(DebugFile_INST.count, 3u);
    // Entries are addressed by byte: the third one starts at 2 * 4 = 8, and its lowest byte is 3.
    EXPECT_EQ(DebugFile_INST.entries[2 * 4], 3);
    // A chunk of another name does not stop the walk; it is printed with its size of 4 bytes.
    EXPECT_NE(console.Main().find("Process Chunk: MISC   4\n"), std::string::npos);
}

TEST_F(OptionsTest, EmbeddedDataLooksBesideTheProgramWhateverTheCommandLineNames) {
    // Static, so that the lambda below can use it without a capture and the data pointer it hands
    // out stays valid after the test ends.
    static std::vector<uint8_t> s_image;
    s_image = qfpack::Game_Write(SmallGame());
    Runner_SetGameInfoFiller([](CompiledGameInfo* info) {
        *info = SmallGameInfo();
        info->data = s_image.data();
        info->size = static_cast<uint32_t>(s_image.size());
    });
    Runner_Options.gameFile = "/somewhere/else/named.qfd";
    RunnerLoadGame();
    std::string program = Runner_GetExecutablePath();
    // Everything before the last slash, which is the folder where options.ini is expected.
    std::string folder = program.substr(0, program.rfind('/'));
    EXPECT_NE(console.Main().find("Checking if INIFile " + folder + "/options.ini Exists\n"),
              std::string::npos)
        << console.Main();
    const std::string& out = console.Main();
    size_t first = out.find("/somewhere/else");
    // "RunnerLoadGame: " is 16 characters long, so the first mention of the path must be the one
    // in that line.
    EXPECT_EQ(first, out.find("RunnerLoadGame: /somewhere/else/named.qfd\n") + 16);
    EXPECT_EQ(out.find("/somewhere/else", first + 1), std::string::npos)
        << "the named file is only printed, never looked at";
    // The loaded size is that of the embedded image, so the data came from memory.
    EXPECT_EQ(LoadGame_Size, s_image.size());
}

// The Alt+Enter option reaches the window's settings, whose key handling toggles fullscreen.
TEST_F(OptionsTest, TheAltEnterOptionReachesTheWindow) {
    // On, off and on again, so the setting is seen to change in both directions between loads.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        qfpack::Game game = SmallGame();
        game.options.flags = on ? kDefaultFlags : kDefaultFlags & ~(1u << kOptionAltEnter);
        // Preset to the opposite value, so only the load can make the check below pass.
        Graphics_GameSettings.altEnterFullscreen = !on;
        ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
        EXPECT_EQ(Graphics_GameSettings.altEnterFullscreen, on);
        Unload();
    }
}
