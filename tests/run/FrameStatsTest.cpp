// Frame statistics: fps_real from each frame's Total bar and the previous presentation, the
// run's minimum, maximum and average once a hundred frames are past, the timing-bar limits,
// and fps_real measured by a running game.
#include "RunFixture.h"

#include "Debug/Debug_FrameStats.h"

namespace {

class FrameStatsTest : public RunTest {
  protected:
    void SetUp() override { FrameStats_Reset(); }
    void TearDown() override { FrameStats_Reset(); }
    // A frame whose Total bar took `scene` microseconds, ended by the frame-rate update.
    static void Frame(uint64_t scene, uint64_t present) {
        FrameStats.started = true;
        FrameStats.count = 1;
        FrameStats.depth = 0;
        FrameStats.bars[0].start = 1000;
        FrameStats.bars[0].end = 1000 + scene;
        FrameStats_EndFrame(present);
    }
};

TEST_F(FrameStatsTest, FpsRealCountsTheSceneAndThePreviousPresentation) {
    Frame(12000, 4667);
    EXPECT_FLOAT_EQ(FrameStats.fpsReal, 1000000.0f / 16667.0f);
    EXPECT_EQ(static_cast<int32_t>(FrameStats.fpsReal), 59);
    EXPECT_EQ(FrameStats.framesSeen, 1);
}

TEST_F(FrameStatsTest, TheFirstHundredAndOneFramesAreNotCounted) {
    for (int i = 0; i < 101; ++i) Frame(10000, 0); // 100 fps
    EXPECT_EQ(FrameStats.minimum, 2147483647);
    EXPECT_EQ(FrameStats.maximum, -2147483647 - 1);
    EXPECT_EQ(FrameStats.average, 30);
    Frame(20000, 0); // the 102nd frame: 50 fps
    EXPECT_EQ(FrameStats.minimum, 50);
    EXPECT_EQ(FrameStats.maximum, 50);
    EXPECT_EQ(FrameStats.average, (50 + 30) / 2);
    Frame(10000, 0);
    EXPECT_EQ(FrameStats.minimum, 50);
    EXPECT_EQ(FrameStats.maximum, 100);
    EXPECT_EQ(FrameStats.average, (100 + 40) / 2);
}

TEST_F(FrameStatsTest, ShutdownPrintWithNoCountedFrame) {
    ASSERT_TRUE(h.Boot(RunnerHarness::MinimalGame()));
    FrameStats_Reset();
    size_t before = h.MainText().size();
    FrameStats_Print();
    std::string dashes(63, '-');
    EXPECT_EQ(h.MainText().substr(before),
              dashes + "\nminFPS, maxFPS, avgFPS\n2147483647, -2147483648, 30\n" + dashes + "\n");
}

TEST_F(FrameStatsTest, BarsNestAndStopAtTheLimit) {
    TimingBar_StartFrame();
    EXPECT_EQ(FrameStats.count, 1); // Total
    TimingBar_Begin(0xFF00FF00u, "Outer");
    TimingBar_Begin(0xFFFF0000u, "Inner");
    TimingBar_End();
    EXPECT_NE(FrameStats.bars[2].end, 0u);
    EXPECT_EQ(FrameStats.bars[1].end, 0u);
    TimingBar_End();
    TimingBar_End();
    TimingBar_End(); // no open bar: nothing
    EXPECT_EQ(FrameStats.depth, 0);
    for (int i = 0; i < 2000; ++i) TimingBar_Begin(0, "Many");
    EXPECT_EQ(FrameStats.count, kTimingBarMax);
}

int64_t g_statsClock = 0;
int64_t StatsClock() { return g_statsClock; }

// Whole frames on a hand-driven clock: the bars start, a nested bar, the frame-rate update
// closes "Total"; the statistics and the closing line printed at shutdown follow.
TEST_F(FrameStatsTest, FramesOnAnInjectedClockGiveFpsMinMaxAndTheClosingLine) {
    ASSERT_TRUE(h.Boot(RunnerHarness::MinimalGame()));
    FrameStats_Reset();
    Debug_SetClock(StatsClock);
    g_statsClock = 5000000;
    auto frame = [](int64_t scene, uint64_t present) {
        TimingBar_StartFrame();
        TimingBar_Begin(0xFF0000FFu, "Update");
        g_statsClock += scene / 2;
        TimingBar_End();
        g_statsClock += scene - scene / 2;
        FrameStats_EndFrame(present);
        g_statsClock += 1000;
    };
    frame(12000, 4667);
    EXPECT_EQ(FrameStats.bars[0].end - FrameStats.bars[0].start, 12000u);
    EXPECT_EQ(FrameStats.bars[1].end - FrameStats.bars[1].start, 6000u);
    EXPECT_FLOAT_EQ(FrameStats.fpsReal, 1000000.0f / 16667.0f);
    for (int i = 1; i < 101; ++i) frame(12000, 4667); // frames 2 to 101: not counted
    EXPECT_EQ(FrameStats.maximum, -2147483647 - 1);
    frame(40000, 0); // 25 fps
    frame(8000, 0);  // 125 fps
    frame(20000, 0); // 50 fps
    Debug_SetClock(nullptr);
    EXPECT_EQ(FrameStats.minimum, 25);
    EXPECT_EQ(FrameStats.maximum, 125);
    EXPECT_EQ(FrameStats.average, (50 + (125 + (25 + 30) / 2) / 2) / 2);
    size_t before = h.MainText().size();
    FrameStats_Print();
    std::string dashes(63, '-');
    EXPECT_EQ(h.MainText().substr(before),
              dashes + "\nminFPS, maxFPS, avgFPS\n25, 125, " +
                  std::to_string(FrameStats.average) + "\n" + dashes + "\n");
}

TEST_F(FrameStatsTest, ARunningGameMeasuresFpsReal) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    ASSERT_TRUE(h.Boot(game));
    for (int i = 0; i < 3; ++i) h.Step();
    EXPECT_GT(FrameStats.fpsReal, 0.0f);
    EXPECT_GE(FrameStats.framesSeen, 3);
}

} // namespace
