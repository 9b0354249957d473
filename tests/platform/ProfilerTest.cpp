// The profiler on a hand-driven clock: the section tree (reused and separate nodes), the
// dump file's layout and row order, dumps by interval and at the end, the debugger block
// and the live samples.
#include "Buffer/Buffer.h"
#include "Code/Code_Function.h"
#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Profiler.h"
#include "IO/IO_LoadSave.h"
#include "Linux/Linux_CommandLine.h"
#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace profiler_test {

int64_t g_now = 0;
int64_t FakeClock() { return g_now; }

void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1000;
        Debug_SetClock(FakeClock);
        savedGame = Runner_Options.gameFile;
        Runner_Options.gameFile = "game.qfd";
        Function_FreeAll();
        Function_Add("probe_function", Nothing, 0, false);
        Function_Find("probe_function", &builtin);
    }
    void TearDown() override {
        Profiler::Free();
        Debug_SetClock(nullptr);
        Function_FreeAll();
        Runner_Options.gameFile = savedGame;
    }
    // Opens a section at the current time and closes it `micros` later.
    static void Section(uint32_t category, uint32_t id, int64_t micros) {
        Profiler::Begin(category, id);
        g_now += micros;
        Profiler::End();
    }
    std::string savedGame;
    int builtin = -1;
    TempDir dir;
};

TEST_F(ProfilerTest, SectionsReuseTheirNodeUnderOneParentAndSplitUnderTwo) {
    Profiler::Init(dir.File("p.txt").c_str(), 0);
    Profiler::FrameBegin();
    ASSERT_TRUE(Profiler_Active);
    Profiler::Begin(kProfileStage, kStageHandleStep);
    Section(kProfileBuiltin, 7, 10);
    Section(kProfileBuiltin, 7, 20); // same parent: the same node
    Profiler::End();
    Profiler::Begin(kProfileStage, kStageDrawRoom);
    Section(kProfileBuiltin, 7, 5); // another parent: a node of its own
    Profiler::End();
    Profiler::FrameEnd();

    ASSERT_EQ(Profiler::NodeCount(), 5);
    const ProfilerNode& root = Profiler::Node(0);
    EXPECT_EQ(root.key, 0u);
    const ProfilerNode& step = Profiler::Node(root.firstChild);
    EXPECT_EQ(step.key, (6u << 28) | kStageHandleStep);
    const ProfilerNode& call = Profiler::Node(step.firstChild);
    EXPECT_EQ(call.calls, 2u);
    EXPECT_EQ(call.total, 30u);
    EXPECT_EQ(call.nextSibling, -1);
    const ProfilerNode& draw = Profiler::Node(step.nextSibling);
    EXPECT_EQ(draw.key, (6u << 28) | kStageDrawRoom);
    EXPECT_EQ(Profiler::Node(draw.firstChild).total, 5u);
    EXPECT_EQ(step.total, 30u);
    EXPECT_EQ(Profiler::FrameCount(), 1);
    EXPECT_EQ(Profiler::TotalFrameTime(), 35u);
}

TEST_F(ProfilerTest, DumpWritesTheHeaderAndMergedRowsLargestFirst) {
    std::string file = dir.File("profile.txt");
    Profiler::Init(file.c_str(), 0);
    for (int frame = 0; frame < 2; ++frame) {
        Profiler::FrameBegin();
        Profiler::BeginStep();
        Section(kProfileStage, kStageHandleStep, 1000);
        Section(static_cast<uint32_t>(kProfileBuiltin), static_cast<uint32_t>(builtin), 250);
        Section(kProfileCode, 99999, 50); // no code block of that index
        Profiler::EndStep();
        Profiler::Begin(kProfileStage, kStageDrawRoom);
        Section(static_cast<uint32_t>(kProfileBuiltin), static_cast<uint32_t>(builtin), 250);
        g_now += 1500;
        Profiler::End();
        Profiler::FrameEnd();
    }
    std::string console;
    {
        CaptureOutput out;
        Profiler::Dump();
        console = out.Text();
    }
    EXPECT_NE(console.find("Dumping profile data to " + file + "\n"), std::string::npos);

    std::vector<std::string> lines = Lines(ReadFileText(file));
    const std::vector<std::string> expected = {
        "game.qfd (Linux)",
        "Frame Count:                   2",
        "Frame total ms:                6",
        "Average frame time(ms):        3.05",
        "Average step time(ms):         1.30",
        "",
        "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME",
        // [DoAStep] holds 1.3 ms a frame, [DrawRoom] 1.75, HandleStep 1.0, and the built-in
        // 0.25 under each parent, merged into one row of 0.5 ms a frame in 4 calls.
        "[DrawRoom]                                         1.750        1.750        1.000",
        "[DoAStep]                                          1.300        1.300        1.000",
        "[HandleStep]                                       1.000        1.000        1.000",
        "probe_function                                     0.500        0.250        2.000",
        "<?>                                                0.050        0.050        1.000",
    };
    EXPECT_EQ(lines, expected);

    // A dump does not reset the totals: the next covers the whole run.
    Profiler::Dump();
    EXPECT_EQ(Lines(ReadFileText(file)), expected);
}

TEST_F(ProfilerTest, DumpsByIntervalInSecondsAndAtTheEnd) {
    struct Case {
        int32_t interval;
        bool dumpedDuringRun;
    };
    const Case cases[] = {{0, false}, {-5, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        std::string file = dir.File("interval.txt");
        std::remove(file.c_str());
        Profiler::Init(file.c_str(), c.interval);
        CaptureOutput quiet;
        // Frames a quarter second apart for two seconds.
        for (int i = 0; i < 8; ++i) {
            Profiler::FrameBegin();
            g_now += 250000;
            Profiler::FrameEnd();
        }
        EXPECT_EQ(!ReadFileText(file).empty(), c.dumpedDuringRun);
        Profiler::DumpAtEnd();
        EXPECT_NE(ReadFileText(file).find("Frame Count:                   8"), std::string::npos);
        Profiler::Free();
    }
}

TEST_F(ProfilerTest, AFileNameWithoutAFolderGoesToTheSaveArea) {
    CaptureOutput quiet; // the save area reports what it refuses
    char saved[4096];
    LoadSave_GetSavePath(saved, sizeof(saved), "bare_profile.txt");
    Profiler::Init("bare_profile.txt", 0);
    EXPECT_STREQ(Profiler::DumpFile(), saved);
    std::string given = dir.File("p.txt");
    Profiler::Init(given.c_str(), 0);
    EXPECT_EQ(Profiler::DumpFile(), given);
}

TEST_F(ProfilerTest, AnUnwritableDumpFileIsSkippedAndProfilingGoesOn) {
    std::string file = dir.File("missing/folder/p.txt");
    Profiler::Init(file.c_str(), 0);
    Profiler::FrameBegin();
    Profiler::FrameEnd();
    std::string console;
    {
        CaptureOutput out;
        Profiler::Dump();
        console = out.Text();
    }
    EXPECT_NE(console.find("...FAILED to open file\n"), std::string::npos);
    Profiler::FrameBegin();
    EXPECT_TRUE(Profiler_Active);
    Profiler::FrameEnd();
    EXPECT_EQ(Profiler::FrameCount(), 2);
}

TEST_F(ProfilerTest, LiveModeWaitsForTheDebuggerAndPausingStopsTheFrame) {
    Profiler::Init(nullptr, 0);
    Profiler::FrameBegin();
    EXPECT_FALSE(Profiler_Active); // disabled until the debugger enables it
    Profiler::FrameEnd();
    Profiler::SetEnabled(true);
    Profiler::FrameBegin();
    EXPECT_TRUE(Profiler_Active);
    Profiler::SetPaused(true);
    EXPECT_FALSE(Profiler_Active);
    Profiler::FrameEnd();
    EXPECT_EQ(Profiler::FrameCount(), 0);
    Profiler::SetPaused(false);
    Profiler::FrameBegin();
    EXPECT_TRUE(Profiler_Active);
    Profiler::SetEnabled(false);
    EXPECT_FALSE(Profiler_Active);
}

template <typename T>
T At(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

TEST_F(ProfilerTest, DebuggerBlockAndLiveSamples) {
    Profiler::Init(nullptr, 0);
    Profiler::SetEnabled(true);
    IBuffer block(64, BUFFER_GROW, 1);
    IBuffer* buffer = &block;

    // No frame yet, and a request during a profiled frame: s32 0.
    Profiler::WriteBlock(buffer);
    Profiler::FrameBegin();
    Profiler::WriteBlock(buffer);
    EXPECT_EQ(buffer->position, 8);

    // A frame with only the root: no node records, but its three samples.
    g_now += 400;
    Profiler::FrameEnd();
    ASSERT_EQ(Profiler::SampleCount(), 3);
    EXPECT_EQ(Profiler::Samples()[0], 400u);
    EXPECT_EQ(Profiler::Samples()[1], 0u);
    EXPECT_EQ(Profiler::Samples()[2], 1u);

    // A frame with one section: three samples per node.
    Profiler::FrameBegin();
    Section(kProfileStage, kStageHandleAlarm, 120);
    Profiler::FrameEnd();
    ASSERT_EQ(Profiler::SampleCount(), 3 + 3 + 2 * 3);
    const uint32_t* s = Profiler::Samples() + 3;
    EXPECT_EQ(s[0], 120u);
    EXPECT_EQ(s[2], 2u);
    EXPECT_EQ(s[3], 0u);                        // root code
    EXPECT_EQ(s[5], (0xFFFFu << 16) | 1u);      // no sibling, first child 1
    EXPECT_EQ(s[6], 600008u);                   // stage 8 of category 6
    EXPECT_EQ(s[7], 120u);
    EXPECT_EQ(s[8], 0xFFFFFFFFu);
    EXPECT_EQ(Profiler::Node(1).frameTime, 0u); // reset once sampled

    int32_t start = buffer->position;
    Profiler::WriteBlock(buffer);
    const uint8_t* b = buffer->GetData() + start;
    EXPECT_EQ(At<int32_t>(b, 0), 2);
    EXPECT_FLOAT_EQ(At<float>(b, 4), 0.52f);
    EXPECT_EQ(At<int32_t>(b, 16), 2);
    EXPECT_EQ(At<uint32_t>(b, 20 + 20), 600008u); // second node's code
    EXPECT_EQ(At<uint32_t>(b, 20 + 24), 1u);       // its calls
    EXPECT_EQ(At<uint32_t>(b, 20 + 28), 120u);     // its time
    EXPECT_EQ(At<uint32_t>(b, 60), 1u);            // live: the samples follow
    EXPECT_EQ(buffer->position - start, 64 + 12 * 4);
    // The block reset the totals and the samples.
    EXPECT_EQ(Profiler::SampleCount(), 0);
    EXPECT_EQ(Profiler::FrameCount(), 0);
    EXPECT_EQ(Profiler::NodeCount(), 1);
}

TEST_F(ProfilerTest, StageNamesMapBothWays) {
    EXPECT_STREQ(Profiler_StageName(kStageRoomSpeedSync), "RoomSpeedSync");
    EXPECT_STREQ(Profiler_StageName(kStageEndFrame), "End_Frame");
    EXPECT_EQ(Profiler_StageName(kStageCount), nullptr);
    EXPECT_EQ(Profiler_StageId("GraphicsFlush"), static_cast<int32_t>(kStageGraphicsFlush));
    EXPECT_EQ(Profiler_StageId("NotAStage"), -1);
    // A named section outside the table opens nothing and still pairs with its end.
    Profiler::Init(dir.File("n.txt").c_str(), 0);
    Profiler::FrameBegin();
    Profiler_BeginNamed("SpriteDraw");
    Profiler_BeginNamed("NotAStage");
    Profiler_EndNamed();
    g_now += 9;
    Profiler_EndNamed();
    Profiler::FrameEnd();
    ASSERT_EQ(Profiler::NodeCount(), 2);
    EXPECT_EQ(Profiler::Node(1).total, 9u);
}

} // namespace profiler_test
