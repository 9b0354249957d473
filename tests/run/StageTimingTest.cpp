// The step's own measuring: its four timing bars on a hand-driven clock (also when a room
// change ends the step early), and the profiler sections of its stages in the order the
// step runs them, read from the section tree and from a "-profiledump" file.
#include "RunFixture.h"

#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Profiler.h"
#include "Code/Code_ErrorContext.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

int64_t g_clock = 0;
int64_t StageClock() { return g_clock; }

constexpr int32_t kEventStep = 3, kEventDraw = 8;

class StageTimingTest : public RunTest {
  protected:
    void SetUp() override {
        g_clock = 1000000;
        Debug_SetClock(StageClock);
    }
    void TearDown() override {
        h.Shutdown();
        Debug_SetClock(nullptr);
    }
    // One object in one room whose step event takes 5 ms (and asks for a room change when
    // `changeRoom`) and whose draw event takes 3 ms of the hand-driven clock.
    static qfpack::Game TimedGame(RunnerHarness& harness, bool changeRoom = false) {
        qfpack::Game game = RunnerHarness::MinimalGame();
        int step = harness.AddCode("timed_step", [changeRoom](CInstance*, CInstance*) {
            g_clock += 5000;
            if (changeRoom) New_Room = 0;
        });
        int draw = harness.AddCode("timed_draw", [](CInstance*, CInstance*) { g_clock += 3000; });
        game.objects = {Object("oTimed", {{kEventStep, 0, step}, {kEventDraw, 0, draw}})};
        game.rooms = {RoomOf("r0", {Placed(0, 10, 10, 100001)})};
        return game;
    }
};

struct BarSeen {
    std::string label;
    uint32_t colour;
    uint64_t start, end;
};

TEST_F(StageTimingTest, TheStepMarksItsInputUpdateDrawAndScrollBars) {
    struct Case {
        bool changeRoom;
        std::vector<BarSeen> bars; // times from the frame's start
    };
    const Case cases[] = {
        {false,
         {{"Total", 0xFF000080u, 0, 8000},
          {"IO&Quillfen", 0xFF00FF00u, 0, 0},
          {"Update", 0xFF0000FFu, 0, 5000},
          {"Draw", 0xFF00FFFFu, 5000, 8000},
          {"Scroll", 0xFF008080u, 8000, 8000}}},
        // The room change ends the step after the step events: the Update bar is closed
        // there and nothing is drawn.
        {true,
         {{"Total", 0xFF000080u, 0, 5000},
          {"IO&Quillfen", 0xFF00FF00u, 0, 0},
          {"Update", 0xFF0000FFu, 0, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changeRoom ? "room change" : "whole step");
        RunnerHarness run;
        ASSERT_TRUE(run.Boot(TimedGame(run, c.changeRoom)));
        run.Step(1);
        std::vector<BarSeen> seen;
        for (int32_t i = 0; i < FrameStats.count; ++i) {
            const TimingBar& bar = FrameStats.bars[i];
            seen.push_back({bar.label, bar.colour, bar.start - FrameStats.frameStart,
                            bar.end - FrameStats.frameStart});
        }
        ASSERT_EQ(seen.size(), c.bars.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(c.bars[i].label);
            EXPECT_EQ(seen[i].label, c.bars[i].label);
            EXPECT_EQ(seen[i].colour, c.bars[i].colour);
            EXPECT_EQ(seen[i].start, c.bars[i].start);
            EXPECT_EQ(seen[i].end, c.bars[i].end);
        }
        EXPECT_EQ(FrameStats.depth, 0) << "every bar closed";
        run.Shutdown();
    }
}

// The names of the sections directly under the game step, in the order they were first
// opened.
std::vector<std::string> StepChildren() {
    std::vector<std::string> names;
    const uint32_t stepKey = (static_cast<uint32_t>(kProfileStage) << 28) | kStageDoAStep;
    int32_t step = -1;
    for (int32_t n = Profiler::Node(0).firstChild; n >= 0; n = Profiler::Node(n).nextSibling)
        if (Profiler::Node(n).key == stepKey) step = n;
    if (step < 0) return names;
    for (int32_t n = Profiler::Node(step).firstChild; n >= 0; n = Profiler::Node(n).nextSibling) {
        const uint32_t key = Profiler::Node(n).key;
        const char* name = (key >> 28) == kProfileStage ? Profiler_StageName(key & 0x0FFFFFFF) : nullptr;
        names.push_back(name != nullptr ? name : "?");
    }
    return names;
}

TEST_F(StageTimingTest, ProfileDumpHoldsTheStepStagesInTheOrderTheyRun) {
    TempDir dir;
    const std::string file = dir.File("stages.txt");
    h.SetArguments({"-profiledump", file, "0"});
    ASSERT_TRUE(h.Boot(TimedGame(h)));
    h.Step(2);
    const std::vector<std::string> expected = {
        "HandleStep", "UpdateActiveLists", "HandleAlarm", "HandleMouse", "HandleInstanceMovement",
        "HandleOther", "HandleCollision", "ParticleSystem_UpdateAll", "DrawRoom",
    };
    EXPECT_EQ(StepChildren(), expected);
    h.Shutdown();

    // Every stage of the step and the sound tick has its row; rows go by total time: the
    // step (8 ms a frame), HandleStep (the step events' 5 ms), then DrawRoom (3 ms).
    const std::string text = ReadFileText(file);
    auto row = [&](const char* name) { return text.find(std::string("\n[") + name + "] "); };
    for (const std::string& name : expected) EXPECT_NE(row(name.c_str()), std::string::npos) << name;
    EXPECT_NE(row("SoundTick"), std::string::npos) << text;
    EXPECT_LT(row("DoAStep"), row("HandleStep")) << text;
    EXPECT_LT(row("HandleStep"), row("DrawRoom")) << text;
    EXPECT_NE(text.find("\n[HandleStep]                                       5.000        "),
              std::string::npos)
        << text;
}

} // namespace
