// The run loop does the common cases of the hottest instructions itself (pushes of numbers,
// slots and arguments, pops into locals, add, sub, comparisons, branches, popz) and hands
// every other case to the handlers: both must give the same values, kinds, references and
// pumps.
#include "VMTestSupport.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Code/Code_Operators.h"
#include "Code/Code_Variable.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct LoopCase {
    const char* name;
    const char* code; // leaves its result on top and returns it
    uint32_t kind;
    double real;        // for a number or a bool
    const char* text;   // for a string
};

int g_loopPumps = 0;

// argument0 and argument1 declared as built-in variables for the assembler.
const char kLoopArgumentBuiltins[] =
    R"("variables": [{"name": "argument0", "kind": -6, "slot": -6},
    {"name": "argument1", "kind": -6, "slot": -6}])";

// Getters for a built-in table the tests change under the loop: the running script's
// argument 0 or 1 (undefined when not given), and the real 42.
bool ReadArgument(int n, RValue* out) {
    RValue_Release(*out);
    if (n < VM_ArgCount)
        RValue_CopyConstruct(out, &VM_ArgValues[n]);
    else
        *out = RValue_Undefined();
    return true;
}
bool ReadArgument0(CInstance*, int32_t, RValue* out) {
    return ReadArgument(0, out);
}
bool ReadArgument1(CInstance*, int32_t, RValue* out) {
    return ReadArgument(1, out);
}
bool Read42(CInstance*, int32_t, RValue* out) {
    RValue_Release(*out);
    *out = RValue_Real(42);
    return true;
}

// Built-ins for a function table the tests change under the loop: each records the names
// the call's entry and the stack trace's head give while it runs.
std::string g_seenBy;
void RecordCaller() {
    g_seenBy = std::string(Builtin_Current != nullptr ? Builtin_Current->name : "?") + "|" +
               (StackTrace_Head != nullptr && StackTrace_Head->name != nullptr
                    ? StackTrace_Head->name
                    : "?");
}
void Product(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RecordCaller();
    result = RValue_Real(argc == 2 ? args[0].val * args[1].val : -1);
}
void Text(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RecordCaller();
    String_MakeValue(&result, "text");
}

// The function table's entries, to make it anew.
struct Registered {
    std::string name;
    TRoutine routine;
    int argCount;
    bool flag;
};
std::vector<Registered> TakeFunctions() {
    std::vector<Registered> table;
    for (int i = 0; i < Function_Count(); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        table.push_back({name, routine, argCount, flag});
    }
    return table;
}
void PutFunctions(const std::vector<Registered>& table) {
    Function_FreeAll();
    for (const Registered& r : table)
        Function_Add(r.name.c_str(), r.routine, r.argCount, r.flag);
}

// Each case's code twice, as "joinedN" (the '|' marks left out) and "apartN" (a push.i 0 and a
// popz.i at each mark, which keeps the instructions on either side from being joined into one
// step of the loop): the same work made both ways.
template <typename Cases> std::vector<AsmEntry> JoinedAndApart(const Cases& cases) {
    std::vector<AsmEntry> entries;
    for (const auto& c : cases) {
        const std::string n = std::to_string(entries.size() / 2);
        std::string joined, apart;
        for (const char ch : c.code) {
            if (ch == '|')
                apart += "\npush.i 0\npopz.i";
            else
                joined += ch, apart += ch;
        }
        entries.push_back({"joined" + n, joined});
        entries.push_back({"apart" + n, apart});
    }
    return entries;
}

} // namespace

TEST_F(VMGameTest, LoopAndHandlersGiveTheSameValuesAndKinds) {
    const LoopCase cases[] = {
        {"real plus int", "push.d 1.5\nconv.d.v\npush.i 2\nadd.i.v\n", VALUE_REAL, 3.5, nullptr},
        {"real minus real", "push.d 1.5\nconv.d.v\npush.d 4\nconv.d.v\nsub.v.v\n", VALUE_REAL,
         -2.5, nullptr},
        // A bool on the left makes the sum a bool, which only the handler knows.
        {"bool plus int", "push.b true\nconv.b.v\npush.i 1\nadd.i.v\n", VALUE_BOOL, 2, nullptr},
        {"int32 plus int", "push.i 7\nconv.i.i\nconv.i.v\npush.i 1\nadd.i.v\n", VALUE_REAL, 8,
         nullptr},
        {"string plus string", "push.s \"ab\"\nconv.s.v\npush.s \"cd\"\nconv.s.v\nadd.v.v\n",
         VALUE_STRING, 0, "abcd"},
        {"within epsilon is equal", "push.d 2.00000000001\nconv.d.v\npush.i 2\nset.i.v cmp=eq\nconv.b.v\n",
         VALUE_BOOL, 1, nullptr},
        {"within epsilon is not less", "push.d 1.99999999999\nconv.d.v\npush.i 2\nset.i.v cmp=lt\nconv.b.v\n",
         VALUE_BOOL, 0, nullptr},
        {"less than", "push.d 1.5\nconv.d.v\npush.d 2\nconv.d.v\nset.v.v cmp=lt\nconv.b.v\n",
         VALUE_BOOL, 1, nullptr},
        {"greater or equal", "push.d 2\nconv.d.v\npush.i 2\nset.i.v cmp=ge\nconv.b.v\n", VALUE_BOOL,
         1, nullptr},
        {"not equal", "push.d 3\nconv.d.v\npush.i 2\nset.i.v cmp=ne\nconv.b.v\n", VALUE_BOOL, 1,
         nullptr},
        // conv.v.i of a real or a bool truncates as the handler does (here then back to a
        // value); an int32 value takes the handler's way.
        {"real to int", "push.d 2.75\nconv.d.v\nconv.v.i\nconv.i.v\n", VALUE_REAL, 2, nullptr},
        {"negative real to int", "push.d -2.75\nconv.d.v\nconv.v.i\nconv.i.v\n", VALUE_REAL, -2,
         nullptr},
        {"real past 32 bits to int", "push.d 5000000000.5\nconv.d.v\nconv.v.i\nconv.i.v\n",
         VALUE_REAL, static_cast<double>(VM_TruncToInt32(5000000000.5)), nullptr},
        {"bool to int", "push.b true\nconv.b.v\nconv.v.i\nconv.i.v\n", VALUE_REAL, 1, nullptr},
        {"int32 to int", "push.i 7\nconv.i.i\nconv.i.v\nconv.v.i\nconv.i.v\n", VALUE_REAL, 7,
         nullptr},
        {"strings compare by text", "push.s \"a\"\nconv.s.v\npush.s \"b\"\nconv.s.v\nset.v.v cmp=lt\nconv.b.v\n",
         VALUE_BOOL, 1, nullptr},
    };
    std::vector<AsmEntry> entries;
    for (const LoopCase& c : cases)
        entries.push_back({"case" + std::to_string(entries.size()), std::string(c.code) + "ret.v\n"});
    Load(entries);
    int n = 0;
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        RValue result = Run("case" + std::to_string(n++));
        EXPECT_EQ(result.Kind(), c.kind);
        if (c.text != nullptr)
            EXPECT_EQ(TextOf(result), c.text);
        else if (c.kind == VALUE_INT32)
            EXPECT_EQ(result.v32, c.real);
        else
            EXPECT_EQ(result.val, c.real);
        RValue_Release(result);
        EXPECT_EQ(console.TakeErrors(), "");
    }
}

// Strings move between the stack and locals: each holder keeps its own reference, so an
// overwritten local leaves the copies pushed from it (and the other local) intact.
TEST_F(VMGameTest, StringsInLocalsKeepTheirReferencesAcrossPushesAndPops) {
    Load({{"main", R"(
            push.s "abc"
            conv.s.v
            pop.v.v $t$ scope=local
            push.l.v $t$
            pop.v.v $u$ scope=local
            push.l.v $t$
            push.s "x"
            conv.s.v
            pop.v.v $t$ scope=local
            push.s "y"
            conv.s.v
            pop.v.v $t$ scope=local
            push.l.v $u$
            add.v.v
            push.l.v $t$
            add.v.v
            ret.v
        )"}});
    RValue result = Run("main");
    EXPECT_EQ(TextOf(result), "abcabcy");
    ASSERT_EQ(result.Kind(), VALUE_STRING);
    EXPECT_EQ(result.pRefString->refCount, 1);
    RValue_Release(result);
    EXPECT_EQ(console.TakeErrors(), "");
}

// Every 4,096th branch pumps the window messages, whichever of loop or handler takes it:
// 5,000 rounds take 5,001 conditional and 5,000 plain branches.
TEST_F(VMGameTest, BranchesPumpTheMessagesEvery4096th) {
    Load({{"main", R"(
            push.d 0
            conv.d.v
            pop.v.v $i$ scope=local
        @loop:
            push.l.v $i$
            push.i 5000
            set.i.v cmp=lt
            bf @done
            push.l.v $i$
            push.i 1
            add.i.v
            pop.v.v $i$ scope=local
            b @loop
        @done:
            push.l.v $i$
            ret.v
        )"}});
    void (*const saved)() = ErrorContext_Hooks.pumpMessages;
    ErrorContext_Hooks.pumpMessages = [] { ++g_loopPumps; };
    g_loopPumps = 0;
    VM_BranchCount = 0;
    RValue result = Run("main");
    ErrorContext_Hooks.pumpMessages = saved;
    EXPECT_EQ(result.val, 5000.0);
    EXPECT_EQ(VM_BranchCount, 10001u);
    EXPECT_EQ(g_loopPumps, 2);
}

// A local read before it is set is reported by name, though the loop reads set locals
// without looking names up.
TEST_F(VMGameTest, UnsetLocalIsReportedByNameAfterQuickReads) {
    Load({{"main", R"(
            push.d 1
            conv.d.v
            pop.v.v $a$ scope=local
            push.l.v $a$
            popz.v
            push.l.v $b$
            ret.v
        )"}});
    RValue result = Run("main");
    RValue_Release(result);
    EXPECT_NE(console.TakeErrors().find("local variable b("), std::string::npos);
}

// A script's arguments read through argument0 and argument1: the loop copies reals, bools,
// int64s and strings itself and leaves every other kind (an array here), and every argument
// not given, to the getter; both must give the same kind and payload, and a string one
// more reference.
TEST_F(VMGameTest, ArgumentsReadByTheLoopMatchTheirGetter) {
    struct ArgumentCase {
        const char* name;
        const char* push; // pushes the argument as a variable
        uint32_t kind;
        double real;      // for a real or a bool
        const char* text; // for a string
    };
    const ArgumentCase cases[] = {
        {"real", "push.d 2.5\nconv.d.v\n", VALUE_REAL, 2.5, nullptr},
        {"bool", "push.b true\nconv.b.v\n", VALUE_BOOL, 1, nullptr},
        {"string", "push.s \"abc\"\nconv.s.v\n", VALUE_STRING, 0, "abc"},
        {"array (the getter's)",
         "push.d 9\nconv.d.v\npush.i 0\npop.v.v $arr$ scope=local index\npush.l.v $arr$\n",
         VALUE_ARRAY, 0, nullptr},
    };
    std::vector<AsmEntry> entries;
    for (const ArgumentCase& c : cases) {
        const std::string n = std::to_string(entries.size() / 2);
        // Calls `first` with the value; `second` with it and reads its absent argument1.
        entries.push_back({"case" + n, std::string(c.push) + "call.i first argc=1\nret.v\n"});
        entries.push_back({"missing" + n, std::string(c.push) + "call.i second argc=1\nret.v\n"});
    }
    entries.push_back({"first", "push.b.v $argument0$\nret.v\n", 1});
    entries.push_back({"second", "push.b.v $argument1$\nret.v\n", 1});
    Load(entries, {{"first", "first"}, {"second", "second"}}, kLoopArgumentBuiltins);
    int n = 0;
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        RValue result = Run("case" + std::to_string(n));
        EXPECT_EQ(result.kind, c.kind);
        if (c.kind == VALUE_STRING) {
            EXPECT_EQ(TextOf(result), c.text);
            ASSERT_NE(result.pRefString, nullptr);
            EXPECT_EQ(result.pRefString->refCount, 1); // the argument's reference went back
        } else if (c.kind != VALUE_ARRAY) {
            EXPECT_EQ(result.val, c.real);
        }
        RValue_Release(result);
        RValue missing = Run("missing" + std::to_string(n));
        EXPECT_EQ(missing.Kind(), VALUE_UNDEFINED);
        RValue_Release(missing);
        ++n;
        EXPECT_EQ(console.TakeErrors(), "");
    }
}

// The loop runs some common sequences that begin with a push of a real at once: a
// comparison with a constant and its branch, and X +- K or X +- Y stored into a local.
// Each case runs as written and again with an empty push-and-pop after its first push
// (which keeps the sequence apart, so that each instruction runs on its own): both must give
// the value the handlers give, with its kind, references and no reports. Cases whose values
// the handlers must take (a bool, an int, an array in the target) are among them.
TEST_F(VMGameTest, FusedSequencesMatchTheInstructionsOneByOne) {
    struct FusedCase {
        const char* name;
        uint32_t kind;
        double real;      // for a number or a bool
        const char* text; // for a string
    };
    // Sets local x (and y) to reals before the sequence.
    auto reals = [](const char* x, const char* y) {
        return std::string("push.d ") + x + "\nconv.d.v\npop.v.v $x$ scope=local\npush.d " + y +
               "\nconv.d.v\npop.v.v $y$ scope=local\n";
    };
    // The comparison of `push` with `constant`; the result is 1 when `branch` is not taken.
    auto compare = [](const std::string& setup, const char* push, const char* constant,
                      const char* cmp, const char* branch) {
        return setup + push + "|\npush.i " + constant + "\nset.i.v cmp=" + cmp + "\n" + branch +
               " @no\npush.d 1\nconv.d.v\nret.v\n@no:\npush.d 0\nconv.d.v\nret.v\n";
    };
    // r = push OP operand, returned as r.
    auto store = [](const std::string& setup, const char* push, const char* operand,
                    const char* op, const char* target = "r") {
        return setup + push + "|\n" + operand + "\n" + op + "\npop.v.v $" + target +
               "$ scope=local\npush.l.v $" + target + "$\nret.v\n";
    };
    const std::string x15 = reals("1.5", "0.25");
    // Each case's code: '|' marks the end of the first push of the sequence.
    const std::vector<std::pair<FusedCase, std::string>> cases = {
        {{"1.5 < 2, bf", VALUE_REAL, 1, nullptr},
         compare(x15, "push.l.v $x$", "2", "lt", "bf")},
        {{"1.5 < 2, bt", VALUE_REAL, 0, nullptr},
         compare(x15, "push.l.v $x$", "2", "lt", "bt")},
        {{"1.5 <= 1", VALUE_REAL, 0, nullptr},
         compare(x15, "push.l.v $x$", "1", "le", "bf")},
        {{"equal within epsilon", VALUE_REAL, 1, nullptr},
         compare(reals("2.00000000001", "0"), "push.l.v $x$", "2", "eq", "bf")},
        {{"not less within epsilon", VALUE_REAL, 0, nullptr},
         compare(reals("1.99999999999", "0"), "push.l.v $x$", "2", "lt", "bf")},
        {{"3 != 3", VALUE_REAL, 0, nullptr},
         compare(reals("3", "0"), "push.l.v $x$", "3", "ne", "bf")},
        {{"3 >= 3", VALUE_REAL, 1, nullptr},
         compare(reals("3", "0"), "push.l.v $x$", "3", "ge", "bf")},
        {{"-5 > -3", VALUE_REAL, 0, nullptr},
         compare(reals("-5", "0"), "push.l.v $x$", "-3", "gt", "bf")},
        {{"32-bit constant", VALUE_REAL, 1, nullptr},
         compare(reals("150000", "0"), "push.l.v $x$", "100000", "gt", "bf")},
        {{"bool local", VALUE_REAL, 1, nullptr},
         compare("push.b true\nconv.b.v\npop.v.v $x$ scope=local\n", "push.l.v $x$", "2", "lt",
                 "bf")},
        {{"global", VALUE_REAL, 1, nullptr},
         compare("push.d 7\nconv.d.v\npop.v.v $g$ scope=global\n", "push.g.v $g$", "7", "eq",
                 "bf")},
        {{"int local (the handlers')", VALUE_REAL, 1, nullptr},
         compare("push.i 7\nconv.i.i\nconv.i.v\npop.v.v $x$ scope=local\n", "push.l.v $x$", "8",
                 "lt", "bf")},
        {{"x + 2", VALUE_REAL, 3.5, nullptr},
         store(x15, "push.l.v $x$", "push.i 2", "add.i.v")},
        {{"x - 100000", VALUE_REAL, -99998.5, nullptr},
         store(x15, "push.l.v $x$", "push.i 100000", "sub.i.v")},
        {{"x + y", VALUE_REAL, 1.75, nullptr},
         store(x15, "push.l.v $x$", "push.l.v $y$", "add.v.v")},
        {{"x - y", VALUE_REAL, 1.25, nullptr},
         store(x15, "push.l.v $x$", "push.l.v $y$", "sub.v.v")},
        {{"x = x + 1", VALUE_REAL, 2.5, nullptr},
         store(x15, "push.l.v $x$", "push.i 1", "add.i.v", "x")},
        {{"x - 1 left on the stack", VALUE_REAL, 0.5, nullptr},
         x15 + "push.l.v $x$|\npush.i 1\nsub.i.v\nret.v\n"},
        {{"x + y left on the stack", VALUE_REAL, 1.75, nullptr},
         x15 + "push.l.v $x$|\npush.l.v $y$\nadd.v.v\nret.v\n"},
        {{"x + 1 popped into a global", VALUE_REAL, 2.5, nullptr},
         x15 + "push.l.v $x$|\npush.i 1\nadd.i.v\npop.v.v $g$ scope=global\n"
               "push.g.v $g$\nret.v\n"},
        {{"global + local", VALUE_REAL, 7.25, nullptr},
         store(x15 + "push.d 7\nconv.d.v\npop.v.v $g$ scope=global\n", "push.g.v $g$",
               "push.l.v $y$", "add.v.v")},
        // The string the target held goes back; the copy in u keeps its own reference.
        {{"target held a string", VALUE_STRING, 0, "abc"},
         x15 + "push.s \"abc\"\nconv.s.v\npop.v.v $r$ scope=local\npush.l.v $r$\n"
               "pop.v.v $u$ scope=local\npush.l.v $x$|\npush.i 1\nadd.i.v\n"
               "pop.v.v $r$ scope=local\npush.l.v $u$\nret.v\n"},
        {{"bool + int (the handlers': a bool)", VALUE_BOOL, 2, nullptr},
         store("push.b true\nconv.b.v\npop.v.v $x$ scope=local\n", "push.l.v $x$", "push.i 1",
               "add.i.v")},
        {{"real + bool (the handlers')", VALUE_REAL, 2.5, nullptr},
         store(x15 + "push.b true\nconv.b.v\npop.v.v $y$ scope=local\n", "push.l.v $x$",
               "push.l.v $y$", "add.v.v")},
        {{"int + int (the handlers')", VALUE_REAL, 8, nullptr},
         store("push.i 7\nconv.i.i\nconv.i.v\npop.v.v $x$ scope=local\n", "push.l.v $x$",
               "push.i 1", "add.i.v")},
        {{"target held an array (the handlers')", VALUE_REAL, 2.5, nullptr},
         store(x15 + "push.d 9\nconv.d.v\npush.i 0\npop.v.v $r$ scope=local index\n",
               "push.l.v $x$", "push.i 1", "add.i.v")},
        {{"a string local is copied", VALUE_STRING, 0, "ab"},
         "push.s \"ab\"\nconv.s.v\npop.v.v $x$ scope=local\npush.l.v $x$|\npush.d 0\n"
         "conv.d.v\npop.v.v $y$ scope=local\nret.v\n"},
    };
    std::vector<AsmEntry> entries;
    for (const auto& [c, code] : cases) {
        const std::string n = std::to_string(entries.size() / 2);
        std::string fused = code, apart = code;
        fused.erase(fused.find('|'), 1);
        apart.replace(apart.find('|'), 1, "\npush.i 0\npopz.i");
        entries.push_back({"fused" + n, fused});
        entries.push_back({"apart" + n, apart});
    }
    Load(entries);
    int n = 0;
    for (const auto& [c, code] : cases) {
        SCOPED_TRACE(c.name);
        for (const char* form : {"fused", "apart"}) {
            SCOPED_TRACE(form);
            RValue result = Run(form + std::to_string(n));
            EXPECT_EQ(result.Kind(), c.kind);
            if (c.text != nullptr) {
                EXPECT_EQ(TextOf(result), c.text);
                ASSERT_EQ(result.Kind(), VALUE_STRING);
                EXPECT_EQ(result.pRefString->refCount, 1);
            } else {
                EXPECT_EQ(result.val, c.real);
            }
            RValue_Release(result);
            EXPECT_EQ(console.TakeErrors(), "");
        }
        ++n;
    }
}

// The same sequences on a script's argument, as a recursive script reads it.
TEST_F(VMGameTest, FusedSequencesOnArgumentsMatchTheInstructionsOneByOne) {
    const char* const bodies[] = {
        // argument0 < 2 ? argument0 : argument0 - 1 (stored through a local)
        "push.b.v $argument0$|\npush.i 2\nset.i.v cmp=lt\nbf @more\npush.b.v $argument0$\n"
        "ret.v\n@more:\npush.b.v $argument0$|\npush.i 1\nsub.i.v\npop.v.v $r$ scope=local\n"
        "push.l.v $r$\nret.v\n",
        // argument0 < 2 ? argument0 : argument0 - 1 (left on the stack)
        "push.b.v $argument0$|\npush.i 2\nset.i.v cmp=lt\nbf @more\npush.b.v $argument0$\n"
        "ret.v\n@more:\npush.b.v $argument0$|\npush.i 1\nsub.i.v\nret.v\n",
    };
    const struct {
        const char* argument;
        double result;
    } cases[] = {{"1.5", 1.5}, {"2", 1}, {"10.25", 9.25}, {"-1", -1}};
    std::vector<AsmEntry> entries;
    std::vector<AsmScript> scripts;
    std::vector<std::string> forms;
    for (size_t b = 0; b < std::size(bodies); ++b) {
        std::string fused = bodies[b], apart = bodies[b];
        for (size_t at; (at = fused.find('|')) != std::string::npos;)
            fused.erase(at, 1);
        for (size_t at; (at = apart.find('|')) != std::string::npos;)
            apart.replace(at, 1, "\npush.i 0\npopz.i");
        for (const std::string& form : {"fused" + std::to_string(b), "apart" + std::to_string(b)}) {
            entries.push_back({form, form[0] == 'f' ? fused : apart, 1});
            scripts.push_back({form, form});
            forms.push_back(form);
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        for (const std::string& form : forms)
            entries.push_back({"call_" + form + "_" + std::to_string(i),
                               std::string("push.d ") + cases[i].argument +
                                   "\nconv.d.v\ncall.i " + form + " argc=1\nret.v\n"});
    Load(entries, scripts, kLoopArgumentBuiltins);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].argument);
        for (const std::string& form : forms) {
            SCOPED_TRACE(form);
            RValue result = Run("call_" + form + "_" + std::to_string(i));
            EXPECT_EQ(result.Kind(), VALUE_REAL);
            EXPECT_EQ(result.val, cases[i].result);
            RValue_Release(result);
            EXPECT_EQ(console.TakeErrors(), "");
        }
    }
}

// Script calls and returns are made by the loop itself, and by their handlers where the value
// stack must grow first: a deep recursion goes through both. Every level's arguments and
// locals (a string each) are released on the way back, the value comes back with one
// reference, and the caller's own locals are its own again.
TEST_F(VMGameTest, DeepRecursionReleasesEveryLevelWhicheverWayItsCallsAreMade) {
    // down(n, s): t = "level"; n <= 0 ? s : down(n - 1, s)
    const char* down =
        "push.s \"level\"\nconv.s.v\npop.v.v $t$ scope=local\n"
        "push.b.v $argument0$\npush.i 0\nset.i.v cmp=le\nbf @deeper\npush.b.v $argument1$\n"
        "ret.v\n@deeper:\npush.b.v $argument1$\npush.b.v $argument0$\npush.i 1\nsub.i.v\n"
        "call.i down argc=2\nret.v\n";
    const int depths[] = {0, 1, 2, 150, 1500};
    std::vector<AsmEntry> entries = {{"down", down, 2}};
    for (int depth : depths)
        entries.push_back({"from" + std::to_string(depth),
                           "push.d 7\nconv.d.v\npop.v.v $mine$ scope=local\n"
                           "push.s \"abc\"\nconv.s.v\npush.d " + std::to_string(depth) +
                               "\nconv.d.v\ncall.i down argc=2\npop.v.v $r$ scope=local\n"
                               "push.l.v $mine$\npop.v.v $g$ scope=global\n"
                               "push.l.v $r$\nret.v\n"});
    Load(entries, {{"down", "down"}}, kLoopArgumentBuiltins);
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        RValue result = Run("from" + std::to_string(depth));
        ASSERT_EQ(result.Kind(), VALUE_STRING);
        EXPECT_EQ(TextOf(result), "abc");
        EXPECT_EQ(result.pRefString->refCount, 1);
        RValue_Release(result);
        RValue mine = Global("g");
        EXPECT_EQ(mine.Kind(), VALUE_REAL);
        EXPECT_EQ(mine.val, 7);
        RValue_Release(mine);
        EXPECT_EQ(console.TakeErrors(), "");
    }
}

// The loop's own calls take their locals from the ones kept after earlier calls: each level of
// a recursion has its own (a real set before the inner call is still there after it), and a
// local that a call has not set is unset even when the kept object last held it set.
TEST_F(VMGameTest, RecursiveCallsKeepTheirOwnLocalsAndStartWithNoneSet) {
    // sumdown(n): a = n; n <= 0 ? 0 : a + sumdown(n - 1)
    const char* sumdown =
        "push.b.v $argument0$\npop.v.v $a$ scope=local\n"
        "push.b.v $argument0$\npush.i 0\nset.i.v cmp=le\nbf @deeper\npush.i 0\nconv.i.v\n"
        "ret.v\n@deeper:\npush.b.v $argument0$\npush.i 1\nsub.i.v\ncall.i sumdown argc=1\n"
        "push.l.v $a$\nadd.v.v\nret.v\n";
    // setx(): x = 5; probe(): the value of x, never set in probe
    Load({{"sumdown", sumdown, 1},
          {"setx", "push.d 5\nconv.d.v\npop.v.v $x$ scope=local\npush.l.v $x$\nret.v\n"},
          {"probe", "push.l.v $x$\nret.v\n"},
          {"sum10", "push.d 10\nconv.d.v\ncall.i sumdown argc=1\nret.v\n"},
          {"setThenProbe", "call.i setx argc=0\npopz.v\ncall.i probe argc=0\nret.v\n"}},
         {{"sumdown", "sumdown"}, {"setx", "setx"}, {"probe", "probe"}}, kLoopArgumentBuiltins);
    RValue sum = Run("sum10");
    EXPECT_EQ(sum.Kind(), VALUE_REAL);
    EXPECT_EQ(sum.val, 55);
    RValue_Release(sum);
    EXPECT_EQ(console.TakeErrors(), "");
    RValue probed = Run("setThenProbe");
    RValue_Release(probed);
    EXPECT_NE(console.TakeErrors().find("local variable x("), std::string::npos);
}

// A push followed by ret.v (alone, or after an add or sub) returns at once from a script
// call, and runs as the two instructions in a run's own code (no call to return from): the
// same value and kind both ways, and a string keeps one reference.
TEST_F(VMGameTest, PushThenReturnGivesTheValueInACallAndAtARunsEnd) {
    Load({{"plus", "push.b.v $argument0$\npush.i 1\nadd.i.v\nret.v\n", 1},
          {"same", "push.b.v $argument0$\nret.v\n", 1},
          {"topPlus", "push.d 3\nconv.d.v\npop.v.v $x$ scope=local\n"
                      "push.l.v $x$\npush.i 1\nadd.i.v\nret.v\n"},
          {"topSame", "push.d 3\nconv.d.v\npop.v.v $x$ scope=local\npush.l.v $x$\nret.v\n"},
          {"topText", "push.s \"abc\"\nconv.s.v\npop.v.v $x$ scope=local\npush.l.v $x$\nret.v\n"},
          {"callPlus", "push.d 2.5\nconv.d.v\ncall.i plus argc=1\nret.v\n"},
          {"callSame", "push.d 2.5\nconv.d.v\ncall.i same argc=1\nret.v\n"},
          {"callSameText", "push.s \"abc\"\nconv.s.v\ncall.i same argc=1\nret.v\n"}},
         {{"plus", "plus"}, {"same", "same"}}, kLoopArgumentBuiltins);
    const struct {
        const char* entry;
        double real;
    } numbers[] = {{"topPlus", 4}, {"topSame", 3}, {"callPlus", 3.5}, {"callSame", 2.5}};
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.entry);
        RValue result = Run(c.entry);
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        EXPECT_EQ(result.val, c.real);
        RValue_Release(result);
        EXPECT_EQ(console.TakeErrors(), "");
    }
    for (const char* entry : {"topText", "callSameText"}) {
        SCOPED_TRACE(entry);
        RValue result = Run(entry);
        ASSERT_EQ(result.Kind(), VALUE_STRING);
        EXPECT_EQ(TextOf(result), "abc");
        EXPECT_EQ(result.pRefString->refCount, 1);
        RValue_Release(result);
        EXPECT_EQ(console.TakeErrors(), "");
    }
}

// A real stored into an element of a global array is stored by the loop when the array is
// the global's own or its alone and the element needs no release; every other case (the
// first store that makes the array, an element holding a string, an array another global
// shares, a negative index) is the handler's. A real element inside the array is read back
// by the loop; a read outside it is the handler's report. Each case leaves g[at] (unless
// its report stopped it) and the errors it reported.
TEST_F(VMGameTest, StoresIntoGlobalArrayElementsMatchTheHandler) {
    struct Case {
        const char* name;
        const char* code;
        int at;
        double result;
        bool reports;
    };
    auto store = [](const char* value, int index) {
        return std::string("push.d ") + value + "\nconv.d.v\npush.i " + std::to_string(index) +
               "\npop.v.v $g$ scope=global index\n";
    };
    // g starts as a real in each case (the globals outlive a run), so g[0] makes a new array.
    const std::string make = "push.d 0\nconv.d.v\npop.v.v $g$ scope=global\n" + store("1", 0);
    const std::string appended = make + store("2.5", 1) + store("3.5", 2);
    const std::string overwritten = appended + store("4", 1);
    // g[3] fits the room the row's block has after g[2]'s growth: the row is lengthened in place.
    const std::string inRoom = appended + store("9", 3);
    const std::string gap = make + store("5", 5);
    const std::string secondRow = make + store("6", 32005);
    const std::string stringElement =
        make + "push.s \"s\"\nconv.s.v\npush.i 1\npop.v.v $g$ scope=global index\n" + store("5", 1);
    // h = g shares the record; a store into h copies it, g keeps its element.
    const std::string shared = make + "push.g.v $g$\npop.v.v $h$ scope=global\n" +
                               "push.d 8\nconv.d.v\npush.i 0\npop.v.v $h$ scope=global index\n";
    const std::string negative = make + store("7", -1);
    const Case cases[] = {
        {"appended", appended.c_str(), 2, 3.5, false},
        {"overwritten", overwritten.c_str(), 1, 4, false},
        {"appended within the row's room", inRoom.c_str(), 3, 9, false},
        {"the row's length after it (a read past it)", inRoom.c_str(), 4, 0, true},
        {"the elements before it kept", inRoom.c_str(), 2, 3.5, false},
        {"a gap (the elements before it are zero)", gap.c_str(), 3, 0, false},
        {"the element after a gap", gap.c_str(), 5, 5, false},
        {"a second row", secondRow.c_str(), 32005, 6, false},
        {"an element that held a string", stringElement.c_str(), 1, 5, false},
        {"a shared array", shared.c_str(), 0, 1, false},
        {"a negative index", negative.c_str(), 0, 0, true},
        // The read back: the loop copies a real element; past the end is the handler's report.
        {"a read past the end", appended.c_str(), 3, 0, true},
    };
    std::vector<AsmEntry> entries;
    for (const Case& c : cases)
        entries.push_back({"case" + std::to_string(entries.size()),
                           std::string(c.code) + "push.i " + std::to_string(c.at) +
                               "\npush.v $g$ scope=global index\nret.v\n"});
    Load(entries);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RValue result = Run("case" + std::to_string(n++));
        if (!c.reports) { // a report stops the run
            EXPECT_EQ(result.Kind(), VALUE_REAL);
            EXPECT_EQ(result.val, c.result);
        }
        RValue_Release(result);
        const std::string errors = console.TakeErrors();
        EXPECT_EQ(errors.empty(), !c.reports) << errors;
    }
}

// The loop's steps resolve a push of argument0 .. argument15 once, when they are decoded:
// a change to the built-in table (a new getter, or the names at the indexes the code uses
// swapped) must be seen by code that already ran, as the getter sees it, and the table put
// back gives the first results again. argument0 is 2.5 and argument1 7 in every call.
TEST_F(VMGameTest, ArgumentStepsFollowChangesToTheBuiltinTable) {
    Load({{"same", "push.b.v $argument0$\nret.v\n", 2},
          {"plus", "push.b.v $argument0$\npush.i 1\nadd.i.v\nret.v\n", 2},
          {"callSame", "push.d 7\nconv.d.v\npush.d 2.5\nconv.d.v\ncall.i same argc=2\nret.v\n"},
          {"callPlus", "push.d 7\nconv.d.v\npush.d 2.5\nconv.d.v\ncall.i plus argc=2\nret.v\n"}},
         {{"same", "same"}, {"plus", "plus"}}, kLoopArgumentBuiltins);
    using Table = std::vector<std::pair<const char*, TGetVarRoutine>>;
    auto setTable = [](const Table& table) {
        BuiltinVariables_FreeAll();
        for (const auto& [name, getter] : table)
            BuiltinVariable_Add(name, getter, nullptr);
    };
    const Table original = {{"argument0", ReadArgument0}, {"argument1", ReadArgument1}};
    const struct {
        const char* name;
        Table table;
        double same; // what `same` returns under the changed table (`plus` one more)
    } cases[] = {
        {"argument0 with another getter", {{"argument0", Read42}, {"argument1", ReadArgument1}}, 42},
        {"argument0 and argument1 swapped",
         {{"argument1", ReadArgument1}, {"argument0", ReadArgument0}}, 7},
    };
    auto expect = [this](double same) {
        for (const auto& [entry, result] : {std::pair{"callSame", same}, {"callPlus", same + 1}}) {
            SCOPED_TRACE(entry);
            RValue value = Run(entry);
            EXPECT_EQ(value.Kind(), VALUE_REAL);
            EXPECT_EQ(value.val, result);
            RValue_Release(value);
            EXPECT_EQ(console.TakeErrors(), "");
        }
    };
    setTable(original);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect(2.5); // the steps are decoded under the original table
        setTable(c.table);
        expect(c.same);
        setTable(original);
        expect(2.5);
    }
}

// A call step keeps the called script's code block: once the scripts are gone, the call that
// ran before is the handler's again, which reports the missing script (no freed block runs).
TEST_F(VMGameTest, CallStepsFollowChangesToTheScripts) {
    Load({{"callee", "push.d 5\nconv.d.v\nret.v\n"},
          {"caller", "call.i callee argc=0\nret.v\n"}},
         {{"callee", "callee"}});
    RValue before = Run("caller");
    EXPECT_EQ(before.Kind(), VALUE_REAL);
    EXPECT_EQ(before.val, 5);
    RValue_Release(before);
    EXPECT_EQ(console.TakeErrors(), "");
    Script_FreeAll();
    RValue after = Run("caller");
    RValue_Release(after);
    EXPECT_NE(console.TakeErrors().find("call to non-existent script"), std::string::npos);
}

// add.v.v or sub.v.v right before ret.v runs as one step: in a script call it returns the sum
// at once, at a run's own level the ret.v runs by itself, and the values the loop does not
// add (strings, a bool on the left) are the handler's. Each case runs in a call (the
// operands are the script's arguments), at the top level, and apart (the sum stored into a
// local and returned from there, which no step joins): the same value, kind and references.
TEST_F(VMGameTest, SumThenReturnMatchesTheInstructionsOneByOne) {
    struct SumCase {
        const char* name;
        const char* left; // pushes the left operand as a variable
        const char* right;
        const char* op;
        uint32_t kind;
        double real;      // for a real
        const char* text; // for a string
    };
    const SumCase cases[] = {
        {"real + real", "push.d 1.5\nconv.d.v\n", "push.d 2\nconv.d.v\n", "add", VALUE_REAL, 3.5,
         nullptr},
        {"real - real", "push.d 1.5\nconv.d.v\n", "push.d 2\nconv.d.v\n", "sub", VALUE_REAL,
         -0.5, nullptr},
        {"string + string", "push.s \"ab\"\nconv.s.v\n", "push.s \"cd\"\nconv.s.v\n", "add",
         VALUE_STRING, 0, "abcd"},
        {"bool + real (the handler's)", "push.b true\nconv.b.v\n", "push.d 2\nconv.d.v\n", "add",
         0, 0, nullptr}, // kind 0: as the apart form gives it
    };
    // The script's operands pushed apart (a push.i and popz.i after each keep the pushes
    // from joining a step), then the sum and the return.
    const std::string split = "push.b.v $argument0$\npush.i 0\npopz.i\n"
                              "push.b.v $argument1$\npush.i 0\npopz.i\n";
    std::vector<AsmEntry> entries = {{"add", split + "add.v.v\nret.v\n", 2},
                                     {"sub", split + "sub.v.v\nret.v\n", 2}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SumCase& c = cases[i];
        const std::string n = std::to_string(i), op = std::string(c.op) + ".v.v\n";
        entries.push_back({"call" + n, std::string(c.right) + c.left + "call.i " + c.op +
                                           " argc=2\nret.v\n"});
        entries.push_back({"top" + n, std::string(c.left) + c.right + op + "ret.v\n"});
        entries.push_back({"apart" + n, std::string(c.left) + c.right + op +
                                            "pop.v.v $r$ scope=local\npush.l.v $r$\nret.v\n"});
    }
    Load(entries, {{"add", "add"}, {"sub", "sub"}}, kLoopArgumentBuiltins);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SumCase& c = cases[i];
        SCOPED_TRACE(c.name);
        RValue apart = Run("apart" + std::to_string(i));
        EXPECT_EQ(console.TakeErrors(), "");
        if (c.kind != 0) {
            EXPECT_EQ(apart.Kind(), c.kind);
            if (c.text != nullptr)
                EXPECT_EQ(TextOf(apart), c.text);
            else
                EXPECT_EQ(apart.val, c.real);
        }
        for (const char* form : {"call", "top"}) {
            SCOPED_TRACE(form);
            RValue result = Run(form + std::to_string(i));
            EXPECT_EQ(result.Kind(), apart.Kind());
            if (apart.Kind() == VALUE_STRING) {
                EXPECT_EQ(TextOf(result), TextOf(apart));
                EXPECT_EQ(result.pRefString->refCount, 1);
            } else {
                EXPECT_EQ(result.val, apart.val);
            }
            RValue_Release(result);
            EXPECT_EQ(console.TakeErrors(), "");
        }
        RValue_Release(apart);
    }
}

// A push alone, or X - K, that a script's call follows makes the call in the same step when
// the loop may make it; with call tracing on the call is the handler's (which traces it):
// the same values, kinds and references both ways.
TEST_F(VMGameTest, CallsJoinedToThePushBeforeThemMatchTheHandlersCalls) {
    const char* const setX = "pop.v.v $x$ scope=local\npush.l.v $x$\n";
    Load({{"twice", "push.b.v $argument0$\npush.b.v $argument0$\nadd.v.v\nret.v\n", 1},
          {"pushThenCall", std::string("push.d 2.5\nconv.d.v\n") + setX + "call.i twice argc=1\nret.v\n"},
          {"minusThenCall", std::string("push.d 2.5\nconv.d.v\n") + setX +
                                "push.i 1\nsub.i.v\ncall.i twice argc=1\nret.v\n"},
          {"textThenCall", std::string("push.s \"ab\"\nconv.s.v\n") + setX +
                               "call.i twice argc=1\nret.v\n"}},
         {{"twice", "twice"}}, kLoopArgumentBuiltins);
    const struct {
        const char* entry;
        uint32_t kind;
        double real;
        const char* text;
    } cases[] = {{"pushThenCall", VALUE_REAL, 5, nullptr},
                 {"minusThenCall", VALUE_REAL, 3, nullptr},
                 {"textThenCall", VALUE_STRING, 0, "abab"}};
    for (const bool trace : {false, true}) {
        SCOPED_TRACE(trace ? "traced (the handler's calls)" : "the loop's calls");
        VM_TraceCalls = trace;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entry);
            console.Clear();
            RValue result = Run(c.entry);
            ASSERT_EQ(result.Kind(), c.kind);
            if (c.text != nullptr) {
                EXPECT_EQ(TextOf(result), c.text);
                EXPECT_EQ(result.pRefString->refCount, 1);
            } else {
                EXPECT_EQ(result.val, c.real);
            }
            RValue_Release(result);
            EXPECT_EQ(console.TakeErrors(), "");
            EXPECT_EQ(console.Main().find("script call = twice") != std::string::npos, trace);
        }
    }
    VM_TraceCalls = false;
}

// Runs of plain pushes that the loop makes as one step: pushes and a built-in's call.i, push X,
// push Y, conv.v.i and a global array element's pop, and push Y, conv.v.i and an element's
// push with the add or sub and the pop into a local after it. Each case runs as written and
// again apart (an empty push-and-pop at every '|' keeps each instruction on its own): the
// same kind, value, references and reports both ways. Cases where an instruction must be the
// handler's (a value the loop does not push, convert or add, arguments off a value boundary,
// an index outside the array) are among them.
TEST_F(VMGameTest, PushRunsMatchTheInstructionsOneByOne) {
    constexpr uint32_t kReported = ~0u, kAsApart = ~1u;
    struct RunCase {
        const char* name;
        std::string code; // returns its result; '|' marks where the apart form splits it
        uint32_t kind;     // kReported: a report stops the run; kAsApart: what the apart form gives
        double real;       // for a number
        const char* text;  // for a string: the result's beginning
    };
    // a = 1.5, b = 2, c = 4, s = "ab", v an array, g a real (any array it held is gone).
    const std::string locals =
        "push.d 1.5\nconv.d.v\npop.v.v $a$ scope=local\npush.d 2\nconv.d.v\n"
        "pop.v.v $b$ scope=local\npush.d 4\nconv.d.v\npop.v.v $c$ scope=local\n"
        "push.s \"ab\"\nconv.s.v\npop.v.v $s$ scope=local\npush.d 9\nconv.d.v\npush.i 0\n"
        "pop.v.v $v$ scope=local index\npush.d 0\nconv.d.v\npop.v.v $g$ scope=global\n";
    // g[index] = value (both locals), made as one step.
    auto put = [](const char* value, const char* index) {
        return std::string("push.l.v $") + value + "$|\npush.l.v $" + index + "$|\nconv.v.i|\n" +
               "pop.v.v $g$ scope=global index|\n";
    };
    // g[1 .. 3] = 2, 4, 1.5 (the first store makes the array: the handler's).
    const std::string array = locals + put("a", "b") + put("a", "a") + put("b", "a") +
                              put("c", "b") + "push.d 3\nconv.d.v\npop.v.v $i$ scope=local\n" +
                              put("a", "i");
    // b + g[index] (then `tail`).
    auto read = [](const char* index, const char* tail) {
        return std::string("push.l.v $b$\npush.l.v $") + index + "$|\nconv.v.i|\n" +
               "push.v $g$ scope=global index|\n" + tail;
    };
    const char* const kSumStored = "add.v.v|\npop.v.v $r$ scope=local\npush.l.v $r$\nret.v\n";
    const std::vector<RunCase> cases = {
        {"three locals into a built-in", locals + "push.l.v $a$|\npush.l.v $b$|\npush.l.v $c$|\n"
                                                  "call.i test_sum argc=3\nret.v\n",
         VALUE_REAL, 7.5, nullptr},
        {"four pushes (the last three joined)",
         locals + "push.l.v $a$|\npush.l.v $b$|\npush.l.v $c$|\npush.l.v $a$|\n"
                  "call.i test_sum argc=4\nret.v\n",
         VALUE_REAL, 9, nullptr},
        {"a global and a local", locals + "push.g.v $g$|\npush.l.v $c$|\ncall.i test_sum argc=2\n"
                                          "ret.v\n",
         VALUE_REAL, 4, nullptr},
        {"a string argument", locals + "push.l.v $s$|\ncall.i test_twice argc=1\nret.v\n",
         VALUE_STRING, 0, "abab"},
        // The pushed copy is released after the call: s has its one reference again.
        {"a string argument released", locals + "push.l.v $s$|\ncall.i test_twice argc=1\n"
                                                "popz.v\npush.l.v $s$\nret.v\n",
         VALUE_STRING, 0, "ab"},
        {"the result dropped", locals + "push.l.v $a$|\ncall.i test_sum argc=1\npopz.v\n"
                                        "push.l.v $c$\nret.v\n",
         VALUE_REAL, 4, nullptr},
        {"the call's trace entry", locals + "push.l.v $s$|\ncall.i test_trace argc=1\nret.v\n",
         VALUE_STRING, 0, "test_trace|test_trace"},
        {"an array argument (the handler's push)",
         locals + "push.l.v $s$|\npush.l.v $v$|\ncall.i test_trace argc=2\nret.v\n", VALUE_STRING,
         0, "test_trace|test_trace"},
        {"off a value boundary (the handler's call)",
         locals + "push.i 7\npush.l.v $a$|\npush.l.v $b$|\ncall.i test_sum argc=2\n"
                  "pop.v.v $r$ scope=local\npopz.i\npush.l.v $r$\nret.v\n",
         VALUE_REAL, 3.5, nullptr},
        {"stored, read, added and stored", array + read("i", kSumStored), VALUE_REAL, 3.5,
         nullptr},
        {"a real index truncated", array + read("a", kSumStored), VALUE_REAL, 4, nullptr},
        {"read and subtracted", array + read("b", "sub.v.v|\nret.v\n"), VALUE_REAL, -2, nullptr},
        {"read alone", array + read("b", "ret.v\n"), VALUE_REAL, 4, nullptr},
        {"a string element (the handler's sum)",
         array + put("s", "a") + "push.s \"x\"\nconv.s.v\npush.l.v $a$|\nconv.v.i|\n"
                                 "push.v $g$ scope=global index|\nadd.v.v|\n"
                                 "pop.v.v $r$ scope=local\npush.l.v $r$\nret.v\n",
         VALUE_STRING, 0, "xab"},
        {"a read past the end (reported)", array + read("c", kSumStored), kReported, 0,
         nullptr},
        {"a string index (the handler's conversion)", array + read("s", kSumStored),
         kAsApart, 0, nullptr},
        {"a negative index (reported)",
         array + "push.d -1\nconv.d.v\npop.v.v $i$ scope=local\n" + put("a", "i") +
             "push.l.v $a$\nret.v\n",
         kReported, 0, nullptr},
    };
    Load(JoinedAndApart(cases));
    int n = 0;
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        RValue results[2];
        std::string errors[2];
        for (int form = 0; form < 2; ++form) {
            results[form] = Run((form == 0 ? "joined" : "apart") + std::to_string(n));
            errors[form] = console.TakeErrors();
        }
        // The reports name the entry.
        if (const size_t at = errors[1].find("at apart"); at != std::string::npos)
            errors[1].replace(at, 8, "at joined");
        ++n;
        EXPECT_EQ(errors[0], errors[1]);
        EXPECT_EQ(errors[0].empty(), c.kind != kReported) << errors[0];
        EXPECT_EQ(results[0].Kind(), results[1].Kind());
        if (results[0].Kind() == VALUE_REAL) {
            EXPECT_EQ(results[0].val, results[1].val);
        }
        if (c.kind == VALUE_STRING) {
            ASSERT_EQ(results[0].Kind(), VALUE_STRING);
            EXPECT_EQ(TextOf(results[0]), TextOf(results[1]));
            EXPECT_EQ(TextOf(results[0]).rfind(c.text, 0), 0u) << TextOf(results[0]);
            EXPECT_EQ(results[0].pRefString->refCount, 1);
            EXPECT_EQ(results[1].pRefString->refCount, 1);
        } else if (c.kind != kReported && c.kind != kAsApart) {
            EXPECT_EQ(results[0].Kind(), c.kind);
            EXPECT_EQ(results[0].val, c.real);
            EXPECT_EQ(results[1].val, c.real);
        }
        for (RValue& result : results)
            RValue_Release(result);
    }
}

// A built-in's call joined to the pushes before it keeps the entry it finds when it is
// decoded: a routine replaced, the table made anew with another entry at the index the code
// calls, or the table grown into another block must be seen by code that already ran (the
// routine, the entry it is told of, the stack trace's name, a dropped result of another kind),
// and the table put back gives the first results again. Each change is seen by a call whose
// result is returned and by one whose result is dropped (a = 3, b = 4; test_sum multiplies).
TEST_F(VMGameTest, BuiltinCallStepsFollowChangesToTheFunctionTable) {
    const std::string call = "push.d 3\nconv.d.v\npop.v.v $a$ scope=local\n"
                             "push.d 4\nconv.d.v\npop.v.v $b$ scope=local\n"
                             "push.l.v $a$\npush.l.v $b$\ncall.i test_sum argc=2\n";
    Load({{"kept", call + "ret.v\n"}, {"dropped", call + "popz.v\npush.l.v $b$\nret.v\n"}});
    const std::vector<Registered> original = TakeFunctions();
    int index = -1;
    ASSERT_TRUE(Function_Find("test_sum", &index));
    std::vector<Registered> base = original;
    base[static_cast<size_t>(index)].routine = Product;
    std::vector<Registered> renamed = base;
    renamed[static_cast<size_t>(index)].name = "test_product";
    const struct {
        const char* name;
        std::function<void()> change;
        uint32_t kind; // of the kept result
        const char* seen;
    } cases[] = {
        {"test_sum replaced by a text", [] { Function_Replace("test_sum", Text); }, VALUE_STRING,
         "test_sum|test_sum"},
        {"the table made anew with another name at test_sum's index",
         [&] { PutFunctions(renamed); }, VALUE_REAL, "test_product|test_product"},
        {"the table grown into another block",
         [] {
             for (int k = 0; k < 1200; ++k)
                 Function_Add(("test_more" + std::to_string(k)).c_str(), Text, 0, false);
         },
         VALUE_REAL, "test_sum|test_sum"},
    };
    auto expect = [this](uint32_t kind, const char* seen) {
        for (const char* entry : {"kept", "dropped"}) {
            SCOPED_TRACE(entry);
            g_seenBy.clear();
            RValue value = Run(entry);
            const bool kept = std::string(entry) == "kept";
            ASSERT_EQ(value.Kind(), kept ? kind : VALUE_REAL);
            if (value.Kind() == VALUE_STRING) {
                EXPECT_EQ(TextOf(value), "text");
                EXPECT_EQ(value.pRefString->refCount, 1);
            } else {
                EXPECT_EQ(value.val, kept ? 12 : 4);
            }
            RValue_Release(value);
            EXPECT_EQ(g_seenBy, seen);
            EXPECT_EQ(console.TakeErrors(), "");
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutFunctions(base);
        expect(VALUE_REAL, "test_sum|test_sum"); // the steps are decoded under this table
        c.change();
        expect(c.kind, c.seen);
        PutFunctions(base);
        expect(VALUE_REAL, "test_sum|test_sum");
    }
    PutFunctions(original);
}

// A built-in called by a step that changes the function table under the running code (the
// table made anew with another routine and name at test_sum's index): the code's next pass
// over a test_sum step decoded before the change calls the new entry (the frame's steps are
// read again after a call that moved VM_CodeRevision), the first pass the old one.
std::vector<Registered> g_swapTo;
void SwapTable(RValue& result, CInstance*, CInstance*, int, RValue*) {
    PutFunctions(g_swapTo);
    result = RValue_Real(0);
}
TEST_F(VMGameTest, BuiltinCallStepsSeeATableChangedByACallInTheSameRun) {
    // r1 = test_sum(a, b) on the first pass, r on the second; test_twice changes the table
    // between them.
    Load({{"swap",
           "push.d 3\nconv.d.v\npop.v.v $a$ scope=local\n"
           "push.d 4\nconv.d.v\npop.v.v $b$ scope=local\n"
           "push.d 0\nconv.d.v\npop.v.v $i$ scope=local\n"
           "@top:\npush.l.v $a$\npush.l.v $b$\ncall.i test_sum argc=2\npop.v.v $r$ scope=local\n"
           "push.l.v $i$\npush.i 1\nadd.i.v\npop.v.v $i$ scope=local\n"
           "push.l.v $i$\npush.i 2\nset.i.v cmp=ge\nbt @done\n"
           "push.l.v $r$\npop.v.v $r1$ scope=local\n"
           "push.l.v $a$\ncall.i test_twice argc=1\npopz.v\nb @top\n"
           "@done:\npush.l.v $r1$\npush.l.v $r$\nsub.v.v\nret.v\n"}});
    const std::vector<Registered> original = TakeFunctions();
    int sum = -1, twice = -1;
    ASSERT_TRUE(Function_Find("test_sum", &sum));
    ASSERT_TRUE(Function_Find("test_twice", &twice));
    g_swapTo = original;
    g_swapTo[static_cast<size_t>(sum)] = {"test_product", Product, -1, false};
    g_swapTo[static_cast<size_t>(twice)].routine = Text;
    std::vector<Registered> swapping = original;
    swapping[static_cast<size_t>(twice)].routine = SwapTable;
    PutFunctions(swapping);
    g_seenBy.clear();
    RValue value = Run("swap");
    EXPECT_EQ(console.TakeErrors(), "");
    ASSERT_EQ(value.Kind(), VALUE_REAL);
    EXPECT_EQ(value.val, 7 - 12); // 3 + 4 first, 3 * 4 after the change
    EXPECT_EQ(g_seenBy, "test_product|test_product");
    RValue_Release(value);
    PutFunctions(original);
}

// Steps of pushes check the stack's room once, at their end: a recursion deep enough for the
// stack to grow many times (its scripts' stack need taken as none), each level leaving a built-in's
// result of three pushed arguments (or an element's sum) on the stack across its inner call, gives
// the same value joined as apart (an empty push-and-pop after each push keeps it on its own), at
// depths that put the growth at different places in the step.
TEST_F(VMGameTest, PushRunsGrowTheStackAsThePushesOneByOne) {
    // deep(n) = n <= 0 ? 0 : 0 + 0 + test_sum(n, n, n) + g[z] + n + deep(n - 1), with z = 0
    // and g[0] = 1 (the zeros put the pushes after them below the margin)
    const std::string deep =
        "push.b.v $argument0$\npush.i 0\nset.i.v cmp=le\nbf @deeper\npush.i 0\nconv.i.v\n"
        "ret.v\n@deeper:\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.b.v $argument0$|\npush.b.v "
        "$argument0$|\npush.b.v $argument0$|\n"
        "call.i test_sum argc=3\npush.g.v $z$|\nconv.v.i|\npush.v $g$ scope=global index|\n"
        "add.v.v|\npush.b.v $argument0$\nadd.v.v\n"
        "push.b.v $argument0$\npush.i 1\nsub.i.v\ncall.i FORM "
        "argc=1\nadd.v.v\nadd.v.v\nadd.v.v\nret.v\n";
    std::vector<AsmEntry> entries;
    std::vector<AsmScript> scripts;
    for (const char* form : {"joined", "apart"}) {
        std::string code;
        for (const char ch : deep) {
            if (ch == '|') {
                if (std::string(form) == "apart") code += "\npush.i 0\npopz.i";
            } else {
                code += ch;
            }
        }
        code.replace(code.find("FORM"), 4, form);
        entries.push_back({form, code, 1});
        scripts.push_back({form, form});
    }
    const int depths[] = {700, 1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307};
    for (int depth : depths)
        for (const char* form : {"joined", "apart"})
            entries.push_back({std::string("from_") + form + std::to_string(depth),
                               "push.d 1\nconv.d.v\npush.i 0\npop.v.v $g$ scope=global index\n"
                               "push.d 0\nconv.d.v\npop.v.v $z$ scope=global\n"
                               "push.d " +
                                   std::to_string(depth) + "\nconv.d.v\ncall.i " + form +
                                   " argc=1\nret.v\n"});
    Load(entries, scripts, kLoopArgumentBuiltins);
    // With no stack need told, a call reserves only the margin beyond its record: the pushes
    // after it reach the margin, and the stack grows in the steps themselves.
    for (const char* form : {"joined", "apart"}) {
        const CScript* script = Script_Data(Script_Find(form));
        ASSERT_TRUE(script != nullptr && script->code != nullptr && script->code->byteCode);
        script->code->byteCode->stackNeed = 0;
    }
    for (int depth : depths) {
        SCOPED_TRACE(depth);
        for (const char* form : {"joined", "apart"}) {
            SCOPED_TRACE(form);
            RValue result = Run(std::string("from_") + form + std::to_string(depth));
            EXPECT_EQ(console.TakeErrors(), "");
            ASSERT_EQ(result.Kind(), VALUE_REAL);
            EXPECT_EQ(result.val, 2.0 * depth * (depth + 1) + depth);
            RValue_Release(result);
        }
    }
}

// The loop's own calls give a callee whose code never reaches its locals no locals object:
// every way a code block may reach them (a local, "built-in or local", the scope chain's
// locals, a scope taken from the stack, a local in a branch the run does not take) still
// gets one, and with-blocks, nested calls, errors and arguments past the count behave as
// before. Each callee is called from a caller that keeps a local of its own across the call
// (left in global g), twice (the second call takes the locals the first gave back).
TEST_F(VMGameTest, CalleesWithAndWithoutLocalsGiveTheSameResults) {
    struct Case {
        const char* name;
        const char* body; // the callee's code; argument0 is `argument`
        double argument;
        uint32_t kind; // of the result
        double real;   // for a real
        const char* error; // a part of the report, which names the callee, or "" for none
    };
    const Case cases[] = {
        {"no locals", "push.b.v $argument0$\npush.i 1\nadd.i.v\nret.v\n", 2.5, VALUE_REAL, 3.5, ""},
        {"local in a branch not taken",
         "push.b.v $argument0$\npush.i 100\nset.i.v cmp=gt\nbf @skip\npush.l.v $x$\nret.v\n"
         "@skip:\npush.b.v $argument0$\nret.v\n",
         2.5, VALUE_REAL, 2.5, ""},
        {"local in the branch taken",
         "push.b.v $argument0$\npush.i 100\nset.i.v cmp=gt\nbf @skip\npush.l.v $x$\nret.v\n"
         "@skip:\npush.b.v $argument0$\nret.v\n",
         200, VALUE_UNSET, 0, "local variable x("},
        {"built-in or local",
         "push.d 4\nconv.d.v\npop.v.v $x$ scope=-8\npush.v $x$ scope=-8\nret.v\n", 2.5, VALUE_REAL,
         4, ""},
        {"built-in or local, read back from self",
         "push.d 4\nconv.d.v\npop.v.v $x$ scope=-8\npush.v $x$ scope=self\nret.v\n", 2.5,
         VALUE_UNSET, 0, "x("},
        {"scope chain", "push.d 4\nconv.d.v\npop.v.v $x$ scope=-12\npush.b.v $argument0$\nret.v\n",
         2.5, VALUE_UNSET, 0, "Variable set failed x"},
        {"scope from the stack",
         "push.d 4\nconv.d.v\npush.i -7\npop.v.v $x$ scope=stack\npush.i -7\npush.v $x$ "
         "scope=stack\nret.v\n",
         2.5, VALUE_REAL, 4, ""},
        {"with-block",
         "push.i -1\npushenv @end\n@body:\npush.b.v $argument0$\n"
         "pop.v.v $w$ scope=global\n@end:\npopenv @body\npush.v $w$ scope=global\nret.v\n",
         2.5, VALUE_REAL, 2.5, ""},
        {"nested call of a callee with locals",
         "push.b.v $argument0$\ncall.i withLocal argc=1\nret.v\n", 2.5, VALUE_REAL, 12.5, ""},
        {"error", "push.v $missing$ scope=global\nret.v\n", 2.5, VALUE_UNSET, 0, "missing"},
        {"argument past the count", "push.b.v $argument1$\nret.v\n", 2.5, VALUE_UNDEFINED, 0, ""},
    };
    std::vector<AsmEntry> entries = {
        {"withLocal",
         "push.b.v $argument0$\npop.v.v $y$ scope=local\npush.l.v $y$\npush.i 10\nadd.i.v\nret.v\n",
         1}};
    std::vector<AsmScript> scripts = {{"withLocal", "withLocal"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string callee = "callee" + std::to_string(i);
        entries.push_back({callee, cases[i].body, 1});
        scripts.push_back({callee, callee});
        char argument[32];
        std::snprintf(argument, sizeof(argument), "%g", cases[i].argument);
        entries.push_back({"caller" + std::to_string(i),
                           "push.d 7\nconv.d.v\npop.v.v $mine$ scope=local\npush.d " +
                               std::string(argument) + "\nconv.d.v\ncall.i " + callee +
                               " argc=1\npop.v.v $r$ scope=local\npush.l.v $mine$\n"
                               "pop.v.v $g$ scope=global\npush.l.v $r$\nret.v\n"});
    }
    Load(entries, scripts, kLoopArgumentBuiltins);
    CInstance* self = NewSelf();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            RValue result = Run("caller" + std::to_string(i), self, self);
            const std::string errors = console.TakeErrors();
            EXPECT_EQ(result.Kind(), c.kind);
            if (c.kind == VALUE_REAL) {
                EXPECT_EQ(result.val, c.real);
            }
            RValue_Release(result);
            if (*c.error == '\0') {
                EXPECT_EQ(errors, "");
                RValue mine = Global("g");
                EXPECT_EQ(mine.Kind(), VALUE_REAL);
                EXPECT_EQ(mine.val, 7);
                RValue_Release(mine);
            } else {
                EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
                EXPECT_NE(errors.find("\nat callee" + std::to_string(i) + "\n"), std::string::npos)
                    << errors;
            }
            EXPECT_EQ(VM_TotalDepth, 0);
            EXPECT_TRUE(VM_KeptStacksAreZero());
        }
    }
}

namespace {

// A value as the element-store table below compares it: kind and payload, a string's text,
// an array's references, whether `slot` owns it, and its rows element by element.
std::string DescribeStored(const RValue& v, const RValue* slot) {
    char number[64];
    switch (v.Kind()) {
    case VALUE_ARRAY: {
        const RefArray* array = v.pRefArray;
        if (array == nullptr) return "array(null)";
        std::string out = "array(refs " + std::to_string(array->refCount) +
                          (array->owner == slot ? ", owned)" : ")");
        for (int32_t r = 0; r < array->rowCount; ++r) {
            out += " |";
            for (int32_t c = 0; c < array->rows[r].length; ++c)
                out += " " + DescribeStored(array->rows[r].items[c], nullptr);
        }
        return out;
    }
    case VALUE_STRING:
        return "s:" + TextOf(v) + "/" + std::to_string(v.pRefString->refCount);
    default:
        std::snprintf(number, sizeof(number), "%u:%g", v.Kind(), v.val);
        return number;
    }
}

} // namespace

// g[Y] = X with X and Y pushed from variables, which the loop stores at once with nothing
// pushed when it can: each case runs as written and again apart (an empty push-and-pop at
// every '|' keeps each instruction on its own, which the loop and the handlers make one by
// one), and both must leave the same g and h (every element, the references, the owner),
// result and reports. Among them every value kind, indices of every kind and range, the
// elements that need a release, growth from a real, a gap, a second row, a shared array and
// a store by the array's sharer; then reads of elements by index, inside and outside.
TEST_F(VMGameTest, ElementStoresMadeAtOnceMatchTheInstructionsOneByOne) {
    struct StoreCase {
        const char* name;
        std::string code;
        const char* g; // what g must end as (the joined form); null: compared with apart only
    };
    // a = 1.5, three = 3, one = 1, ten = 10, k = 32001.5 (row 1, column 1), m = -1, big = 3e9, t =
    // true, s = "ab", v an array, x (a global) = 7; g = [0, 2, 3] and h = 0.
    const std::string locals =
        "push.d 1.5\nconv.d.v\npop.v.v $a$ scope=local\npush.d 3\nconv.d.v\n"
        "pop.v.v $three$ scope=local\npush.d 1\nconv.d.v\n"
        "pop.v.v $one$ scope=local\npush.d 10\nconv.d.v\npop.v.v $ten$ scope=local\n"
        "push.d 32001.5\nconv.d.v\npop.v.v $k$ scope=local\npush.d -1\nconv.d.v\n"
        "pop.v.v $m$ scope=local\npush.d 3000000000\nconv.d.v\npop.v.v $big$ scope=local\n"
        "push.b true\nconv.b.v\npop.v.v $t$ scope=local\n"
        "push.s \"ab\"\nconv.s.v\npop.v.v $s$ scope=local\n"
        "push.d 9\nconv.d.v\npush.i 0\npop.v.v $v$ scope=local index\n"
        "push.d 7\nconv.d.v\npop.v.v $x$ scope=global\npush.d 0\nconv.d.v\n"
        "pop.v.v $h$ scope=global\npush.d 0\nconv.d.v\npop.v.v $g$ scope=global\n";
    const std::string array = locals +
                              "push.d 0\nconv.d.v\npush.i 0\npop.v.v $g$ scope=global index\n"
                              "push.d 2\nconv.d.v\npush.i 1\npop.v.v $g$ scope=global index\n"
                              "push.d 3\nconv.d.v\npush.i 2\npop.v.v $g$ scope=global index\n";
    // target[index] = value, with value and index pushed from variables (x a global, the rest
    // locals).
    auto put = [](const char* value, const char* index, const char* target = "g") {
        const std::string push = value[0] == 'x' ? "push.g.v $" : "push.l.v $";
        return push + value + "$|\npush.l.v $" + index + "$|\nconv.v.i|\npop.v.v $" + target +
               "$ scope=global index|\n";
    };
    // Returns g[index].
    auto get = [](const char* index) {
        return std::string("push.l.v $") + index +
               "$|\nconv.v.i|\npush.v $g$ scope=global index|\n" + "ret.v\n";
    };
    const std::string shareG = "push.g.v $g$\npop.v.v $h$ scope=global\n";
    const std::string end = "push.l.v $a$\nret.v\n";
    const std::vector<StoreCase> cases = {
        {"a real over a real", array + put("a", "one") + end,
         "array(refs 1, owned) | 0:0 0:1.5 0:3"},
        {"a real appended",
         array + "push.d 3\nconv.d.v\npop.v.v $i$ scope=local\n" + put("a", "i") + end,
         "array(refs 1, owned) | 0:0 0:2 0:3 0:1.5"},
        {"a bool", array + put("t", "one") + end, "array(refs 1, owned) | 0:0 13:1 0:3"},
        {"a global's real", array + put("x", "one") + end, "array(refs 1, owned) | 0:0 0:7 0:3"},
        {"a string (the handler's)", array + put("s", "one") + end, nullptr},
        {"an array (the handler's)", array + put("v", "one") + end, nullptr},
        {"a real over a string (the handler's release)",
         array + put("s", "one") + put("a", "one") + end, "array(refs 1, owned) | 0:0 0:1.5 0:3"},
        {"a bool index", array + put("a", "t") + end, "array(refs 1, owned) | 0:0 0:1.5 0:3"},
        {"a real index truncated", array + put("one", "a") + end,
         "array(refs 1, owned) | 0:0 0:1 0:3"},
        {"a string index (the handler's)", array + put("a", "s") + end, nullptr},
        {"an index past 2^31", array + put("a", "big") + end, nullptr},
        {"a negative index (reported)", array + put("a", "m") + end, nullptr},
        {"a gap", array + put("a", "ten") + end, nullptr},
        {"a second row", array + put("a", "k") + end,
         "array(refs 1, owned) | 0:0 0:2 0:3 | 0:0 0:1.5"},
        {"growth from a real (the handler's)", locals + put("a", "one") + put("a", "ten") + end,
         nullptr},
        {"a shared array stored by its owner", array + shareG + put("a", "one") + end, nullptr},
        // The element read back by index (push Y, conv.v.i, push.v G: the loop's other step).
        {"read a real", array + get("one"), nullptr},
        {"read a second row", array + put("a", "k") + get("k"), nullptr},
        {"read a negative index (reported)", array + get("m"), nullptr},
        {"read at the row's length (reported)", array + get("three"), nullptr},
        {"read past the row (reported)", array + get("ten"), nullptr},
        {"read past the rows (reported)", array + get("k"), nullptr},
        {"read an index past 2^31", array + get("big"), nullptr},
        {"a shared array stored by its sharer (copied)",
         array + shareG + put("a", "one", "h") + put("t", "a", "h") + end,
         "array(refs 1, owned) | 0:0 0:2 0:3"},
    };
    Load(JoinedAndApart(cases));
    int n = 0;
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen[2], errors[2];
        for (int form = 0; form < 2; ++form) {
            RValue result = Run((form == 0 ? "joined" : "apart") + std::to_string(n));
            errors[form] = console.TakeErrors();
            const RValue g = Global("g"), h = Global("h");
            seen[form] = DescribeStored(result, nullptr) + " g " +
                         DescribeStored(g, &Global_Object->slots[Code_Variable_FindGlobal("g")]) +
                         " h " +
                         DescribeStored(h, &Global_Object->slots[Code_Variable_FindGlobal("h")]);
            RValue_Release(result);
        }
        // The reports name the entry.
        if (const size_t at = errors[1].find("at apart"); at != std::string::npos)
            errors[1].replace(at, 8, "at joined");
        ++n;
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(errors[0], errors[1]);
        EXPECT_EQ(errors[0].empty(), std::string(c.name).find("(reported)") == std::string::npos)
            << errors[0];
        if (c.g != nullptr) {
            EXPECT_NE(seen[0].find(std::string(" g ") + c.g + " h "), std::string::npos) << seen[0];
        }
    }
}

namespace {

// Built-ins that change what the caller's slots hold or where they lie: the global object's
// slots grown (into another block, at least once over a case's runs) with g = 70 stored
// in them, and a nested run of code
// that stores g = 70.
bool g_globalsMoved = false;
int g_grownNames = 0;
void GrowGlobals(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const RValue* before = Global_Object->slots;
    for (int k = 0; k < 3000; ++k)
        Code_Variable_Add(("test_grown" + std::to_string(g_grownNames++)).c_str());
    VariableLink* const none[] = {nullptr};
    Code_Variable_BindLinks(none);
    g_globalsMoved = g_globalsMoved || Global_Object->slots != before;
    RValue& g = Global_Object->slots[Code_Variable_FindGlobal("g")];
    RValue_Release(g);
    g = RValue_Real(70);
    result = RValue_Real(1);
}
CCode* g_nestedCode = nullptr;
void RunNested(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue nested = RValue_OfKind(VALUE_UNSET);
    Code_Execute(nullptr, nullptr, g_nestedCode, &nested, 0);
    RValue_Release(nested);
    result = RValue_Real(1);
}

} // namespace

// A built-in's call joined to the pushes before it, followed by reads of a local and a
// global, with the result dropped or stored in a local: a built-in that changes no slot
// array leaves both as they were, one that moves the global object's slots or runs nested
// code that stores the global makes the reads after it see the new value, on the first pass
// (the steps decoded) and the second (the steps kept).
TEST_F(VMGameTest, BuiltinCallStepsReadTheSlotsAgainWhenACallMovesThem) {
    const struct {
        const char* name;
        const char* call; // a built-in of the test table and its argument count
        TRoutine routine; // put under that name (null: the table's own)
        double result;    // of the built-in, on a = 3
        double global;    // g after the call (5 before it)
    } cases[] = {
        {"a plain sum", "test_sum argc=2", nullptr, 6, 5},
        {"the globals grown into another block", "test_twice argc=1", GrowGlobals, 1, 70},
        {"a nested run storing the global", "test_trace argc=2", RunNested, 1, 70},
    };
    std::vector<AsmEntry> entries = {
        {"nested", "push.d 70\nconv.d.v\npop.v.v $g$ scope=global\npush.i 0\nconv.i.v\nret.v\n"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string pushes =
            std::string(cases[i].call).find("argc=1") != std::string::npos
                ? "push.l.v $a$\n"
                : "push.l.v $a$\npush.l.v $a$\n";
        const std::string head = "push.d 3\nconv.d.v\npop.v.v $a$ scope=local\n"
                                 "push.d 5\nconv.d.v\npop.v.v $g$ scope=global\n"
                                 "push.d 0\nconv.d.v\npop.v.v $r$ scope=local\n" +
                                 pushes + "call.i " + cases[i].call + "\n";
        const std::string reads = "push.l.v $a$\npush.g.v $g$\nadd.v.v\n"
                                  "push.l.v $r$\nadd.v.v\nret.v\n";
        entries.push_back({"dropped" + std::to_string(i), head + "popz.v\n" + reads});
        entries.push_back(
            {"stored" + std::to_string(i), head + "pop.v.v $r$ scope=local\n" + reads});
    }
    Load(entries);
    g_nestedCode = Code("nested");
    const std::vector<Registered> original = TakeFunctions();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.call).substr(0, std::string(c.call).find(' '));
        g_globalsMoved = false;
        if (c.routine != nullptr) Function_Replace(name.c_str(), c.routine);
        for (const char* form : {"dropped", "stored"}) {
            SCOPED_TRACE(form);
            for (int pass = 0; pass < 2; ++pass) {
                RValue value = Run(form + std::to_string(i));
                EXPECT_EQ(console.TakeErrors(), "");
                ASSERT_EQ(value.Kind(), VALUE_REAL);
                const double stored = std::string(form) == "stored" ? c.result : 0;
                EXPECT_EQ(value.val, 3 + c.global + stored);
                RValue_Release(value);
                RValue g = Global("g");
                EXPECT_EQ(g.val, c.global);
                RValue_Release(g);
            }
        }
        // (The block moved at least once: a view kept over the call would read the old one.)
        EXPECT_EQ(g_globalsMoved, c.routine == GrowGlobals);
        PutFunctions(original);
    }
}

// A script the loop calls moves the global object's slots (a built-in adds globals) and
// returns, by a plain return or by a sum's: the caller's reads of a global after the return
// see the moved block, on the first pass (the steps decoded) and the second (kept).
TEST_F(VMGameTest, GlobalsMovedInACalleeAreReadFromTheirNewPlaceAfterItsReturn) {
    const std::string grow = "push.i 0\nconv.i.v\ncall.i test_twice argc=1\npopz.v\n";
    Load({{"plain", grow + "push.d 2\nconv.d.v\nret.v\n"},
          {"sum", grow + "push.g.v $g$\npush.i 1\nadd.i.v\nret.v\n"},
          {"main",
           "push.d 5\nconv.d.v\npop.v.v $g$ scope=global\ncall.i plain argc=0\n"
           "push.g.v $g$\nadd.v.v\ncall.i sum argc=0\nadd.v.v\npush.g.v $g$\npush.i 1\n"
           "add.i.v\nadd.v.v\nret.v\n"}},
         {{"plain", "plain"}, {"sum", "sum"}});
    const std::vector<Registered> original = TakeFunctions();
    Function_Replace("test_twice", GrowGlobals);
    g_globalsMoved = false;
    for (int pass = 0; pass < 2; ++pass) {
        RValue value = Run("main");
        EXPECT_EQ(console.TakeErrors(), "");
        ASSERT_EQ(value.Kind(), VALUE_REAL);
        EXPECT_EQ(value.val, 2 + 70 + 71 + 71); // each read after a return sees g = 70
        RValue_Release(value);
    }
    EXPECT_TRUE(g_globalsMoved);
    PutFunctions(original);
}

// Code the loader did not verify may branch out of itself: the run ends there, as at the
// code's end, whether the branch is a step's, follows one or runs by itself; code without a
// return ends after its last instruction, the value it left on top its result. The same
// with and without the steps.
TEST_F(VMGameTest, ARunEndsWhereItsCodeIsLeft) {
    struct EndCase {
        const char* name;
        std::string code;
        const char* printed;
        double result; // -1: none
    };
    const std::string show = "conv.l.v\ncall.i show_debug_message argc=1\npopz.v\n";
    const std::string three = "push.d 3\nconv.d.v\npop.v.v $n$ scope=local\n";
    const EndCase cases[] = {
        {"a branch past the end", "push.l 1\n" + show + "b 4000000\npush.l 2\n" + show, "1\n", -1},
        {"a branch before the start", "push.l 1\n" + show + "b -4000000\npush.l 2\n" + show,
         "1\n", -1},
        {"a compare's branch past the end",
         three + "push.l.v $n$|\npush.i 5\nset.i.v cmp=lt\nbt 4000000\npush.l 2\n" + show, "", -1},
        {"a compare's branch to the end",
         three + "push.l.v $n$|\npush.i 5\nset.i.v cmp=lt\nbt @end\npush.l 2\n" + show +
             "@end:\n",
         "", -1},
        {"a sum's loop branch past the end",
         three + "push.l.v $n$|\npush.i 1\nadd.i.v\npop.v.v $n$ scope=local\nb 4000000\n"
                 "push.l 2\n" + show,
         "", -1},
        {"no return at the end", "push.l 1\n" + show + three + "push.l.v $n$|\npush.i 1\nadd.i.v\n",
         "1\n", 4},
    };
    verifyCode = false; // (the branches leave the code: the loader refuses them)
    Load(JoinedAndApart(cases));
    int n = 0;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* form : {"joined", "apart"}) {
            RValue result = Run(form + std::to_string(n));
            EXPECT_EQ(console.Debug(), c.printed) << form;
            EXPECT_EQ(console.TakeErrors(), "") << form;
            if (c.result < 0) {
                EXPECT_EQ(result.kind, VALUE_UNSET) << form;
            } else {
                EXPECT_EQ(result.kind, VALUE_REAL) << form;
                EXPECT_EQ(result.val, c.result) << form;
            }
            RValue_Release(result);
            console.Clear();
        }
        ++n;
    }
}
