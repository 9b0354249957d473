/*
 * Checks the clipboard built-ins, the way from a program priority level to a niceness, and the
 * splash calls. The clipboard tests run once per back end; the fixture installs that back end
 * before a test and takes it out afterwards. The priority tests check the two mapping steps first,
 * level to class and thread priority and then both to a niceness, and finally run the built-in in
 * a child process and read the niceness back from the kernel.
 */
#include "IO/IO_Platform.h"
#include "host/display/clipboard.h"
#include "host/system/system.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// ---- clipboard ----

// Each test runs on every clipboard back end that can serve here (SDL needs a video
// driver: the test suite runs with the offscreen one).
class Clipboard : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        const ClipboardBackend* backend =
            GetParam() == "sdl" ? &SdlClipboardBackend : &NullClipboardBackend;
        // Skipping ends the setup before a back end is installed; the test body does not run, but
        // TearDown still does.
        if (!backend->available()) GTEST_SKIP() << backend->name << " clipboard unavailable";
        Clipboard_SetBackend(backend);
    }
    void TearDown() override { Clipboard_SetBackend(nullptr); }

    static double HasText() {
        RValue r = RValue_Undefined();
        F_ClipboardHasText(r, nullptr, nullptr, 0, nullptr);
        return r.val;
    }
    static std::string GetText() {
        RValue r = RValue_Undefined();
        F_ClipboardGetText(r, nullptr, nullptr, 0, nullptr);
        const char* text = String_GetText(&r);
        // A null text means that the result was no string. Building a std::string from it would be
        // undefined behaviour, so a placeholder makes the comparison fail readably.
        std::string s = text != nullptr ? text : "<not a string>";
        RValue_Release(r);
        return s;
    }
    // The result of clipboard_set_text (undefined is -1 here).
    static double SetText(RValue argument) {
        RValue r = RValue_Undefined();
        F_ClipboardSetText(r, nullptr, nullptr, 1, &argument);
        return r.Kind() == VALUE_UNDEFINED ? -1 : r.val;
    }
    static double SetText(const char* text) {
        RValue v;
        String_MakeValue(&v, text);
        double result = SetText(v);
        RValue_Release(v);
        return result;
    }
};

TEST_P(Clipboard, UnicodeTextSurvivesARoundTrip) {
    // Holds UTF-8 sequences of two, three and four bytes plus a tab and a newline, so a back end
    // that cut or converted bytes would show.
    const char* text = "Grüße, 世界 — ♥ 🎮\ttab\nline";
    SetText(text);
    EXPECT_EQ(HasText(), 1);
    EXPECT_EQ(GetText(), text);
}

TEST_P(Clipboard, EmptyTextEmptiesTheClipboard) {
    SetText("something");
    SetText("");
    EXPECT_EQ(HasText(), 0);
    EXPECT_EQ(GetText(), "");
}

TEST_P(Clipboard, ArgumentsOtherThanTextGiveZeroAndLeaveTheClipboard) {
    SetText("kept");
    EXPECT_EQ(SetText(RValue_Real(12)), 0);
    EXPECT_EQ(SetText(RValue_Undefined()), 0);
    RValue r = RValue_Undefined();
    // The argument pointer is null here, so the built-in has to look at the count before it reads
    // an argument.
    F_ClipboardSetText(r, nullptr, nullptr, 0, nullptr); // no argument at all
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(GetText(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Backends, Clipboard, ::testing::Values("sdl", "null"),
                         [](const auto& info) { return info.param; });

// ---- program priority ----

TEST(ProgramPriority, LevelsChooseTheClassAndTheThreadPriority) {
    using C = SystemPriorityClass;
    using T = SystemThreadPriority;
    struct Case {
        int32_t level;
        C processClass;
        T thread;
    };
    // Levels -3 to 3 have settings of their own. Beyond them, at -4, 5 or the largest int32_t, the
    // answer falls back to Normal and Normal and is not clamped to the nearest level.
    const Case cases[] = {
        {-3, C::Idle, T::Idle},
        {-2, C::Normal, T::Lowest},
        {-1, C::Normal, T::BelowNormal},
        {0, C::Normal, T::Normal},
        {1, C::Normal, T::AboveNormal},
        {2, C::High, T::Highest},
        {3, C::Realtime, T::TimeCritical},
        {5, C::Normal, T::Normal},
        {-4, C::Normal, T::Normal},
        {2147483647, C::Normal, T::Normal},
    };
    for (const Case& c : cases) {
        ProgramPriority p = Program_PriorityOfLevel(c.level);
        EXPECT_EQ(p.processClass, c.processClass) << c.level;
        EXPECT_EQ(p.thread, c.thread) << c.level;
    }
}

TEST(ProgramPriority, NicenessOrdersLikeThePriorities) {
    using C = SystemPriorityClass;
    using T = SystemThreadPriority;
    EXPECT_EQ(System_PriorityNiceness(C::Normal, T::Normal), 0);
    EXPECT_EQ(System_PriorityNiceness(C::Idle, T::Idle), 19);
    EXPECT_EQ(System_PriorityNiceness(C::Realtime, T::TimeCritical), -20);
    EXPECT_EQ(System_PriorityNiceness(C::Normal, T::Idle), 19);
    // Levels -3 .. 3 give ever higher priority (lower niceness).
    int previous = 20;
    // Starting at 20, one above the largest niceness, lets level -3 pass with 19; after that, two
    // neighbouring levels with equal niceness fail.
    for (int32_t level = -3; level <= 3; ++level) {
        ProgramPriority p = Program_PriorityOfLevel(level);
        int niceness = System_PriorityNiceness(p.processClass, p.thread);
        EXPECT_LT(niceness, previous) << level;
        EXPECT_GE(niceness, -20);
        previous = niceness;
    }
}

// Lowering is always allowed, so the built-in is checked on levels that lower the
// priority step by step, in a child whose scheduling nobody else shares.
TEST(ProgramPriority, BuiltinRoundsTheLevelAndSetsTheThreadsNiceness) {
    ChildResult child = RunInChild([] {
        errno = 0;
        // From a higher niceness, going to 2 would raise the priority, which an ordinary process
        // may not do, so the child then counts as passed.
        if (getpriority(PRIO_PROCESS, 0) > 2) std::exit(0); // already lower than tested
        std::atomic<bool> stop{false};
        std::atomic<pid_t> workerId{0};
        std::thread worker([&] {
            workerId = gettid();
            while (!stop)
                usleep(1000);
        });
        while (workerId == 0)
            usleep(1000);
        struct Step {
            double level;
            int mainNiceness, workerNiceness;
        };
        // -0.6 must round to -1, since cutting it to 0 would mean normal priority; -3.4 must
        // become -3, since -4 would fall back to Normal. The worker shows what the class alone
        // does: 0 for Normal, 15 for Idle.
        const Step steps[] = {{-0.6, 2, 0}, {-2.0, 4, 0}, {-3.4, 19, 15}};
        int failures = 0;
        for (const Step& s : steps) {
            RValue level = RValue_Real(s.level);
            RValue r = RValue_Undefined();
            F_SetProgramPriority(r, nullptr, nullptr, 1, &level);
            // On Linux a niceness belongs to a thread, so getpriority with a thread id reads the
            // calling thread and the worker separately.
            if (getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) != s.mainNiceness ||
                getpriority(PRIO_PROCESS, static_cast<id_t>(workerId.load())) != s.workerNiceness)
                ++failures;
        }
        // The worker loops until this is set, so joining first would wait forever.
        stop = true;
        worker.join();
        std::exit(failures);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// ---- splash ----

TEST(Splash, BackEndsReportSuccessAtOnce) {
    EXPECT_TRUE(Splash_ShowVideo("intro.avi", true));
    EXPECT_TRUE(Splash_ShowImage("missing.png", 1000));
    EXPECT_TRUE(Splash_ShowText(nullptr, 0));
}

} // namespace
