// Shared set-up of the motion and motion-grid tests: the instance fixture's room (640 x
// 480) with the motion built-ins registered, calls with self, box-shaped sprites and
// blocks, error reports logged (never shown) and collected, and grids and settings put back
// between tests.
#pragma once

#include "support/BuiltinByName.h"

#include "InstanceFixture.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Function/Function_Motion.h"
#include "Linux/Linux_CommandLine.h"
#include "Motion/Motion_Grid.h"
#include "Motion/Motion_Main.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// Collects everything printed on a console.
class MotionConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        if (format == nullptr) return;
        char buffer[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        text += buffer;
    }
    std::string text;
};

// A built-in's result; releases itself.
class MotionResult {
  public:
    explicit MotionResult(RValue v) : value(v) {}
    ~MotionResult() { RValue_Release(value); }
    MotionResult(const MotionResult&) = delete;
    MotionResult& operator=(const MotionResult&) = delete;
    double Real() const { return value.val; }
    bool IsUndefined() const { return value.kind == VALUE_UNDEFINED; }
    RValue value;
};

class MotionTest : public InstanceTest {
  protected:
    void SetUp() override {
        InstanceTest::SetUp();
        m_oldMain = Console_Main;
        m_oldDebug = Console_Debug;
        Console_Main = &mainConsole;
        Console_Debug = &debugConsole;
        m_oldHeadless = Runner_Options.headless;
        Runner_Options.headless = true;
        Error_Abort = false;
        Function_FreeAll();
        InitMotionFunctions_Random();
        InitMotionFunctions();
        MotionPotentialSettings = PotentialSettings{};
        room.width = 640;
        room.height = 480;
    }
    void TearDown() override {
        MotionGrid_FreeAll();
        MotionPotentialSettings = PotentialSettings{};
        Function_FreeAll();
        Error_Abort = false;
        Runner_Options.headless = m_oldHeadless;
        Console_Main = m_oldMain;
        Console_Debug = m_oldDebug;
        InstanceTest::TearDown();
    }

    // Calls the registered built-in `name` on self (and other) with real arguments; the
    // result starts undefined, as game code prepares it.
    MotionResult Call(const char* name, CInstance* self, std::initializer_list<double> args,
                      CInstance* other = nullptr) {
        std::vector<RValue> values;
        for (double d : args)
            values.push_back(RValue_Real(d));
        return MotionResult(CallBuiltinByName(name, values, self, other));
    }

    // The error reports logged since the last call, in order.
    std::vector<std::string> TakeReports() {
        std::vector<std::string> reports;
        const std::string marker = "ERROR!!! :: ";
        const std::string& text = debugConsole.text;
        size_t at = text.find(marker);
        while (at != std::string::npos) {
            size_t next = text.find(marker, at + marker.size());
            size_t end = next == std::string::npos ? text.size() : next;
            std::string report = text.substr(at + marker.size(), end - at - marker.size());
            while (!report.empty() && (report.back() == '\n' || report.back() == '\r'))
                report.pop_back();
            reports.push_back(report);
            at = next;
        }
        debugConsole.text.clear();
        return reports;
    }

    // Whether exactly one report was logged since the last look, and its text holds
    // `message`.
    bool ReportedOnce(const std::string& message) {
        std::vector<std::string> reports = TakeReports();
        return reports.size() == 1 && reports[0].find(message) != std::string::npos;
    }

    // A one-frame sprite of w x h pixels whose mask covers it all, origin at its top left.
    int32_t BoxSprite(int32_t w, int32_t h, bool precise = false) {
        return AddSprite([&](CSprite& s) {
            s.bboxRight = w - 1;
            s.bboxBottom = h - 1;
            s.width = w;
            s.height = h;
            s.frameCount = 1;
            s.precise = precise;
        });
    }
    // An object whose instances are w x h boxes, solid or not.
    int32_t BoxObject(int32_t w, int32_t h, bool solid, int32_t parent = -1) {
        return AddObject(parent, BoxSprite(w, h), 0, kObjectVisible | (solid ? kObjectSolid : 0u));
    }
    // A w x h box instance with its top left corner at (x, y).
    CInstance* Block(float x, float y, int32_t w, int32_t h, bool solid = true) {
        return Make(BoxObject(w, h, solid), x, y);
    }

    MotionConsole mainConsole;
    MotionConsole debugConsole;

  private:
    tagIConsole* m_oldMain = nullptr;
    tagIConsole* m_oldDebug = nullptr;
    bool m_oldHeadless = false;
};
