// The variable built-ins by name in a game of byte code, whose global and instance variables
// are the slots of its own name tables: a name means the variable the code names so, a name
// the code has no variable of is a property of that name, and a variable never set is not
// found, whatever else is set.
#include "VMTestSupport.h"

#include "Code/Code_Variable.h"
#include "Function/Function_Misc.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Str(const std::string& text) {
    return "push.s \"" + text + "\"\nconv.s.v\n";
}
std::string Num(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "push.d %.17g\nconv.d.v\n", value);
    return text;
}
// A call of `name` with the arguments' assembly, first argument first.
std::string Call(const std::string& name, const std::vector<std::string>& arguments) {
    std::string code;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        code += *it;
    return code + "call.i " + name + " argc=" + std::to_string(arguments.size()) + "\n";
}
const std::string kDrop = "popz.v\n";
const std::string kReturn = "ret.v\n";

class VariablesByName : public VMGameTest {
  protected:
    void SetUp() override {
        VMGameTest::SetUp();
        InitMiscFunctions();
    }
};

// One step of the table: its code (run with the test's instance as self), what it returns
// (a real; kUndefined for undefined), and what it shows.
constexpr double kUndefined = -999;
struct Step {
    const char* what;
    std::string code;
    double expected;
};

TEST_F(VariablesByName, NamesMeanTheCodesVariablesAndAVariableNeverSetIsNotFound) {
    // The code's variables: g_set (global slot 0) and i_set (instance slot 0) set by "setup";
    // g_never, g_other and i_never only named, by code that never runs.
    const std::string setup = Num(7) + "pop.v.v $g_set$ scope=global\n" + Num(3) +
                              "pop.v.v $i_set$ scope=self\n";
    const std::string named = "push.v $g_never$ scope=global\n" + kDrop +
                              "push.v $g_other$ scope=global\n" + kDrop + "push.v $i_never$\n" +
                              kDrop;
    const std::vector<Step> before = {
        {"a global, nothing set yet", Call("variable_global_exists", {Str("g_never")}), 0},
        {"another one", Call("variable_global_exists", {Str("g_set")}), 0},
    };
    const std::vector<Step> steps = {
        {"a global never set, another set", Call("variable_global_exists", {Str("g_never")}), 0},
        {"the global set", Call("variable_global_exists", {Str("g_set")}), 1},
        {"its value", Call("variable_global_get", {Str("g_set")}), 7},
        {"a global never set reads undefined", Call("variable_global_get", {Str("g_never")}),
         kUndefined},
        {"a name no code has", Call("variable_global_exists", {Str("g_nowhere")}), 0},
        {"its value", Call("variable_global_get", {Str("g_nowhere")}), kUndefined},
        {"a set reaches the code's global",
         Call("variable_global_set", {Str("g_never"), Num(5)}) + kDrop +
             "push.v $g_never$ scope=global\n",
         5},
        {"which is found now", Call("variable_global_exists", {Str("g_never")}), 1},
        {"and no other global with it", Call("variable_global_exists", {Str("g_other")}), 0},
        {"the first global kept", "push.v $g_set$ scope=global\n", 7},
        {"a name no code has, set",
         Call("variable_global_set", {Str("g_nowhere"), Num(9)}) + kDrop +
             Call("variable_global_exists", {Str("g_nowhere")}),
         1},
        {"its value", Call("variable_global_get", {Str("g_nowhere")}), 9},
        {"no slot written for it", Call("variable_global_exists", {Str("g_other")}), 0},
        {"an element", Call("variable_global_array_set", {Str("g_other"), Num(2), Num(8)}) +
                           kDrop + Call("variable_global_array_get", {Str("g_other"), Num(2)}),
         8},
        {"of the code's global",
         Call("variable_global_get", {Str("g_other")}) + "pop.v.v $copy$ scope=local\n" +
             Call("array_length_1d", {"push.l.v $copy$\n"}),
         3},
        {"an internal name is no global",
         Call("variable_global_set", {Str("[[Class]]"), Num(1)}) + kDrop +
             Call("variable_global_exists", {Str("[[Class]]")}),
         0},
        {"a built-in variable is no global", Call("variable_global_exists", {Str("test_var")}),
         0},

        {"an instance variable never set, another set",
         Call("variable_local_exists", {Str("i_never")}), 0},
        {"the one set", Call("variable_local_exists", {Str("i_set")}), 1},
        {"its value", Call("variable_local_get", {Str("i_set")}), 3},
        {"a set reaches the code's variable",
         Call("variable_local_set", {Str("i_never"), Num(4)}) + kDrop + "push.v $i_never$\n", 4},
        {"which is found now", Call("variable_local_exists", {Str("i_never")}), 1},
        {"a name no code has", Call("variable_local_exists", {Str("i_nowhere")}), 0},
        {"set", Call("variable_local_set", {Str("i_nowhere"), Num(6)}) + kDrop +
                    Call("variable_local_get", {Str("i_nowhere")}),
         6},
        {"found", Call("variable_local_exists", {Str("i_nowhere")}), 1},
        {"the first variable kept", "push.v $i_set$\n", 3},
        {"a built-in variable of self", Call("variable_local_exists", {Str("test_var")}), 1},
    };
    std::vector<AsmEntry> entries = {{"setup", setup}, {"named", named}};
    for (size_t i = 0; i < before.size(); ++i)
        entries.push_back({"before" + std::to_string(i), before[i].code + kReturn});
    for (size_t i = 0; i < steps.size(); ++i)
        entries.push_back({"step" + std::to_string(i), steps[i].code + kReturn});
    Load(entries, {},
         R"("variables": [{"name": "test_var", "kind": -6, "slot": -6}])");
    ASSERT_EQ(Code_Variable_FindGlobal("g_set"), 0);
    ASSERT_EQ(Code_Variable_FindInstance("i_set"), 0);
    CInstance* self = NewSelf();
    const auto check = [&](const std::string& entry, const Step& step) {
        RValue got = Run(entry, self, self);
        if (step.expected == kUndefined) {
            EXPECT_EQ(got.Kind(), VALUE_UNDEFINED) << step.what;
        } else {
            EXPECT_EQ(got.Kind(), VALUE_REAL) << step.what;
            EXPECT_EQ(got.val, step.expected) << step.what;
        }
        RValue_Release(got);
    };
    for (size_t i = 0; i < before.size(); ++i)
        check("before" + std::to_string(i), before[i]);
    Run("setup", self, self);
    for (size_t i = 0; i < steps.size(); ++i)
        check("step" + std::to_string(i), steps[i]);
    EXPECT_EQ(console.TakeErrors(), "");
}

} // namespace
