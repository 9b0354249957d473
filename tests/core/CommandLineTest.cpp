#include "Linux/Linux_CommandLine.h"

#include "Debug/Debug_Overlay.h"
#include "Linux/Linux_Main.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { Runner_Options = RunnerOptions(); }
    void TearDown() override {
        Runner_Options = RunnerOptions();
        DebugOverlay_Flags = 0;
    }
};

TEST_F(CommandLine, TokensAndQuotes) {
    Runner_ParseCommandLine("/opt/game/runner  -game \"my game.qfd\" \t-noaudio");
    const auto& params = CommandLine_Parameters();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0], "/opt/game/runner");
    EXPECT_EQ(params[2], "my game.qfd");
    EXPECT_EQ(Runner_Options.gameFile, "my game.qfd");
    EXPECT_TRUE(Runner_Options.noAudio);
}

TEST_F(CommandLine, OptionTable) {
    Runner_ParseCommandLine(
        "runner -trace -ext -noerrors -oldexec -inawindow -exit back.qfd -dir d -record r.bin "
        "-steam -software -intel -audiodebug -networkdebug -vanillaGFX -playback p.bin "
        "-headless -profiledump prof.txt 3 -sleepmargin 7 -multivb -novb -compresstextures "
        "-manualvsync -unknown");
    const RunnerOptions& o = Runner_Options;
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.externalCallsOff);
    EXPECT_TRUE(o.noErrors);
    EXPECT_FALSE(o.codeExecEnabled);
    EXPECT_TRUE(o.inAWindow);
    EXPECT_EQ(o.exitTarget, "back.qfd");
    EXPECT_EQ(o.directory, "d");
    EXPECT_EQ(o.recordFile, "r.bin");
    EXPECT_TRUE(o.externalsDisabled);
    EXPECT_TRUE(o.softwareVertexProcessing);
    EXPECT_TRUE(o.intelWorkarounds);
    EXPECT_EQ(DebugOverlay_Flags, 0x10u);
    EXPECT_TRUE(o.networkDebug);
    EXPECT_TRUE(o.vanillaGraphics);
    EXPECT_EQ(o.playbackFile, "p.bin");
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.hasProfileDump);
    EXPECT_EQ(o.profileDumpFile, "prof.txt");
    EXPECT_EQ(o.profileMode, 3);
    EXPECT_TRUE(o.hasSleepMargin);
    EXPECT_EQ(o.sleepMargin, 7);
    EXPECT_TRUE(o.multiVertexBuffers);
    EXPECT_TRUE(o.noVertexBuffers);
    EXPECT_TRUE(o.compressTextures);
    EXPECT_TRUE(o.manualVSync);
    EXPECT_EQ(CommandLine_Parameters().back(), "-unknown");
}

TEST_F(CommandLine, DebugOnlyBeforeAGameFileIsNamed) {
    Runner_ParseCommandLine("runner -debug");
    EXPECT_TRUE(Runner_Options.debug);
    EXPECT_EQ(DebugOverlay_Flags, 2u);

    Runner_Options = RunnerOptions();
    Runner_Options.gameFile = "/opt/game/game.qfd"; // probed beside the program
    Runner_ParseCommandLine("runner -debug");
    EXPECT_FALSE(Runner_Options.debug);
    EXPECT_EQ(Runner_Options.gameFile, "/opt/game/game.qfd");

    Runner_ParseCommandLine("runner -game other.qfd");
    EXPECT_EQ(Runner_Options.gameFile, "other.qfd"); // the command line wins
}

TEST_F(CommandLine, PlayerLocator) {
    Runner_ParseCommandLine("runner vtplayer://abc/");
    EXPECT_EQ(Runner_Options.playerLaunchArgs, "abc");
    Runner_ParseCommandLine("runner vtplayer:xyz");
    EXPECT_EQ(Runner_Options.playerLaunchArgs, "xyz");
}

TEST_F(CommandLine, ParseResetsEarlierSettings) {
    Runner_ParseCommandLine("runner -noaudio -output a.txt");
    Runner_ParseCommandLine("runner");
    EXPECT_FALSE(Runner_Options.noAudio);
    EXPECT_FALSE(Runner_Options.hasOutputFile);
    EXPECT_EQ(CommandLine_Parameters().size(), 1u);
}

TEST_F(CommandLine, FromArgvQuotesBlanks) {
    const char* argv[] = {"runner", "-game", "a b.qfd"};
    EXPECT_EQ(CommandLine_FromArgv(3, argv), "runner -game \"a b.qfd\"");
}

TEST(Banner, PrintsTheVersion) {
    ChildResult child = RunInChild([] { Runner_PrintBanner(); });
    EXPECT_EQ(child.output, "\n***************************************\n"
                            "*     Quillfen Games Runner v1.0(999)[r32908]    *\n"
                            "***************************************\t \n");
}

} // namespace
