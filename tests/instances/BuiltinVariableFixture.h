// The built-in variable table registered over the instance fixture's running room, with
// helpers that read and write variables by name the way game code does (by id, through
// Self_GetVariable and Self_SetVariable).
#pragma once

#include "InstanceFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Function/Function_Misc.h"
#include "Linux/Linux_CommandLine.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Variable/Variable_BuiltIn.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Collects what is printed on a console.
class ConsoleCapture final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        text += line;
    }
    std::string text;
};

class BuiltinVariableTest : public InstanceTest {
  protected:
    void SetUp() override {
        InstanceTest::SetUp();
        savedOptions = Runner_Options;
        Runner_Options.headless = true; // reports show no dialog
        Error_Abort = false;
        Error_Occurred = false;
        BuiltinVariables_FreeAll();
        BuiltinVariables_Init();
    }
    void TearDown() override {
        BuiltinVariables_FreeAll();
        Error_Abort = false;
        Error_Occurred = false;
        Error_Last = RefString_ReleasePtr(Error_Last);
        Runner_Options = savedOptions;
        Run_ShowScore = true;
        Run_ShowLives = Run_ShowHealth = Run_CaptionInUse = false;
        Cursor_Sprite = -1;
        Transition_Kind = 0;
        InstanceTest::TearDown();
    }
    RunnerOptions savedOptions;

    static int32_t Id(const char* name) {
        int32_t id = BuiltinVariable_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // Reads a variable into a fresh value (undefined before the read).
    RValue Get(CInstance* self, const char* name, int32_t index = NO_INDEX, bool* read = nullptr) {
        RValue out = RValue_Undefined();
        bool ok = Self_GetVariable(self, Id(name), index, &out);
        if (read != nullptr) *read = ok;
        return out;
    }
    double Real(CInstance* self, const char* name, int32_t index = NO_INDEX) {
        RValue out = Get(self, name, index);
        EXPECT_EQ(out.Kind(), VALUE_REAL) << name;
        return out.val;
    }
    std::string Text(CInstance* self, const char* name) {
        RValue out = Get(self, name);
        EXPECT_EQ(out.Kind(), VALUE_STRING) << name;
        const char* text = String_GetText(&out);
        std::string result = text != nullptr ? text : "";
        RValue_Release(out);
        return result;
    }
    bool Set(CInstance* self, const char* name, double value, int32_t index = NO_INDEX) {
        RValue v = RValue_Real(value);
        return Self_SetVariable(self, Id(name), index, &v);
    }
    bool SetText(CInstance* self, const char* name, const char* text) {
        RValue v = RValue_Undefined();
        String_MakeValue(&v, text);
        bool ok = Self_SetVariable(self, Id(name), NO_INDEX, &v);
        RValue_Release(v);
        return ok;
    }
    // The text of the newest error report, "" when none was made since the last call.
    static std::string TakeError() {
        std::string text;
        if (Error_Occurred && Error_Last != nullptr && Error_Last->text != nullptr)
            text = Error_Last->text;
        Error_Occurred = false;
        return text;
    }
};
