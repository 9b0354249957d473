// The frame wait: it lasts at least what was asked (capped at three seconds), takes the
// window messages once its margin is reached, and nothing for waits of zero or less.
#include "Run/Run_Timing.h"

#include <gtest/gtest.h>

namespace {

int g_pumps = 0;
void CountPump() { ++g_pumps; }

class TimingSleep : public ::testing::Test {
  protected:
    void SetUp() override {
        g_pumps = 0;
        Timing_SetPump(CountPump);
    }
    void TearDown() override { Timing_SetPump(nullptr); }
};

TEST_F(TimingSleep, WaitsAtLeastTheTimeAskedAndPumpsTheWindow) {
    struct Case {
        int64_t microseconds;
        int margin; // milliseconds
        bool waits;
    };
    const Case cases[] = {
        {0, 10, false}, {-5, 10, false}, {2000, 10, true}, {15000, 10, true}, {15000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        Timing_SleepMargin = c.margin;
        g_pumps = 0;
        int64_t before = Timing_Time();
        Timing_Sleep(c.microseconds);
        int64_t waited = Timing_Time() - before;
        if (c.waits) {
            EXPECT_GE(waited, c.microseconds);
            EXPECT_GE(g_pumps, 1) << "the window's messages are taken during the wait";
        } else {
            EXPECT_EQ(g_pumps, 0);
        }
    }
    Timing_SleepMargin = 10;
}

} // namespace
