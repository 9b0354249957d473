// script_execute given a function object: the function is called as itself with the
// arguments after it, from byte code (the interpreter's own call of script_execute) as from
// native code (the built-in through the function registry). A function object converted to a
// number is 0, which names the game's first script: that script must never run here.
#include "ModelFixture.h"

#include "Code/Code_Function.h"
#include "Javascript/JS_Object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The function object of script `index` (its position among the game's scripts).
std::string ScriptRef(int index) {
    return "push.i " + std::to_string(100000 + index) +
           "\nconv.i.v\ncall.i @@script_ref@@ argc=1\n";
}

class ScriptExecuteOfFunctions : public ModelGameTest {
  protected:
    void SetUp() override {
        ModelGameTest::SetUp();
        // Script 0 shows "zero"; script 1 shows its argument count and first argument and
        // returns 11. The other entries call script_execute as byte code does: the arguments
        // pushed from the last to the first, the function object (or index) on top.
        const std::string arguments = "push.d 2\nconv.d.v\npush.s \"a\"\nconv.s.v\n";
        LoadModel(
            {{"zero", "push.s \"zero\"\nconv.s.v\ncall.i show argc=1\npopz.v\n"
                      "push.d 0\nconv.d.v\nret.v\n"},
             {"body", "call.i show_arguments argc=0\npopz.v\npush.d 11\nconv.d.v\nret.v\n"},
             {"by_function", arguments + ScriptRef(1) + "call.i script_execute argc=3\nret.v\n"},
             {"by_index", arguments + "push.d 1\nconv.d.v\ncall.i script_execute argc=3\nret.v\n"},
             {"function_alone", ScriptRef(1) + "call.i script_execute argc=1\nret.v\n"}},
            {{"scr_zero", "zero"}, {"scr_body", "body"}});
    }
};

TEST_F(ScriptExecuteOfFunctions, FromByteCode) {
    struct Case {
        const char* entry;
        const char* shown;
    };
    const Case cases[] = {
        {"by_function", "args 2 a\n"},
        {"by_index", "args 2 a\n"}, // a script's number, as before
        {"function_alone", "args 0\n"},
    };
    for (const Case& c : cases) {
        // Twice: the first run decodes the call's step, the second runs through it.
        for (int run = 0; run < 2; ++run) {
            shown.clear();
            RValue result = Run(c.entry);
            EXPECT_EQ(shown, c.shown) << c.entry << " run " << run;
            EXPECT_EQ(result.Kind(), VALUE_REAL) << c.entry;
            EXPECT_EQ(result.val, 11) << c.entry;
            RValue_Release(result);
        }
    }
}

TEST_F(ScriptExecuteOfFunctions, FromNativeCode) {
    const int builtin = Function_FindBuiltin("script_execute");
    ASSERT_GE(builtin, 0);
    QFObjectBase* function = ScriptFunction("scr_body", 0);
    RValue args[3] = {Obj(function), Str("a"), RValue_Real(2)};
    RValue result = RValue_Undefined();
    Builtin_CallWithValues(nullptr, nullptr, &result, 3, builtin, args);
    EXPECT_EQ(shown, "args 2 a\n");
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 11);
    RValue_Release(result);
    for (RValue& a : args)
        RValue_Release(a);
}

} // namespace
