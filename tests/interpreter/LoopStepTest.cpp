// The run loop's steps for a comparison and its branch and for L = L +- K or L = L +- Y
// stored back into the local L, against the same instructions made one by one: every
// kind of value in the slots, every comparison and branch, the epsilon's sign, and the
// branches that pump the messages.
#include "VMTestSupport.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Operators.h"
#include "Debug/Debug_Remote.h"
#include "Function/Function_Math.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// argument0 declared as a built-in variable for the assembler.
const char kStepArgumentBuiltins[] =
    R"("variables": [{"name": "argument0", "kind": -6, "slot": -6}])";

// What a run gave, compared whole: the kind, the number's bits (a NaN's and -0's too), a
// string's text and references, and the errors reported.
struct StepOutcome {
    uint32_t kind = 0;
    uint64_t bits = 0;
    std::string text;
    int32_t references = 0;
    std::string errors;
};

// A value of each kind into local `name` (and `global` into a global of that name when
// given), as a prefix of a case's code.
struct SlotSetup {
    const char* what;
    const char* code; // leaves the value on the stack ("" : the slot stays unset)
};
const SlotSetup kSlotSetups[] = {
    {"real 1.5", "push.d 1.5\nconv.d.v\n"},
    {"real 2", "push.d 2\nconv.d.v\n"},
    {"real just above 2", "push.d 2.00000000001\nconv.d.v\n"},
    {"real just below 2", "push.d 1.99999999999\nconv.d.v\n"},
    {"real 2.4", "push.d 2.4\nconv.d.v\n"},
    {"-0", "push.d -0\nconv.d.v\n"},
    {"NaN", "push.d nan\nconv.d.v\n"},
    {"infinity", "push.d inf\nconv.d.v\n"},
    {"-infinity", "push.d -inf\nconv.d.v\n"},
    {"bool", "push.b true\nconv.b.v\n"},
    {"int32", "push.i 7\nconv.i.i\nconv.i.v\n"},
    // Ints as a built-in gives them, and as int arithmetic wraps them.
    {"int 5", "push.d 0\nconv.d.v\ncall.i test_value argc=1\n"},
    {"int near the top",
     "push.d 0\nconv.d.v\ncall.i test_value argc=1\npush.i 429496729\nmul.i.v\n"},
    {"int near the bottom",
     "push.d 0\nconv.d.v\ncall.i test_value argc=1\npush.i -429496729\nmul.i.v\n"},
    {"int64", "push.l 5\nconv.l.v\n"},
    {"string", "push.s \"ab\"\nconv.s.v\n"},
    {"array", nullptr}, // an array made by a store into an element
    {"unset", ""},
};
const SlotSetup& SetupNamed(const std::string& what) {
    for (const SlotSetup& setup : kSlotSetups)
        if (what == setup.what) return setup;
    return kSlotSetups[0];
}
std::string SetSlot(const SlotSetup& setup, const char* name, const char* scope = "local") {
    if (setup.code == nullptr)
        return std::string("push.d 9\nconv.d.v\npush.i 0\npop.v.v $") + name + "$ scope=" + scope +
               " index\n";
    if (*setup.code == '\0') return "";
    return std::string(setup.code) + "pop.v.v $" + name + "$ scope=" + scope + "\n";
}

class LoopStepTest : public VMGameTest {
  protected:
    // Loads every case as a script of one argument in two forms, "fused" (the code with
    // its '|' marks taken out) and "apart" (each mark a push.i 0; popz.i, which keeps the
    // loop from joining the instructions around it), and an entry calling each with
    // argument0 = 0.25.
    // `extra`: scripts of one argument the cases call.
    void LoadForms(const std::vector<std::string>& codes, const std::vector<AsmEntry>& extra = {}) {
        std::vector<AsmEntry> entries = extra;
        std::vector<AsmScript> scripts;
        for (const AsmEntry& entry : extra)
            scripts.push_back({entry.name, entry.name});
        for (size_t i = 0; i < codes.size(); ++i) {
            std::string fused = codes[i], apart = codes[i];
            for (size_t at; (at = fused.find('|')) != std::string::npos;)
                fused.erase(at, 1);
            for (size_t at; (at = apart.find('|')) != std::string::npos;)
                apart.replace(at, 1, "\npush.i 0\npopz.i");
            for (const char* form : {"fused", "apart"}) {
                const std::string name = form + std::to_string(i);
                entries.push_back({name, form[0] == 'f' ? fused : apart, 1});
                scripts.push_back({name, name});
                entries.push_back(
                    {"call_" + name, "push.d 0.25\nconv.d.v\ncall.i " + name + " argc=1\nret.v\n"});
            }
        }
        Load(entries, scripts, kStepArgumentBuiltins);
    }
    StepOutcome RunForm(const char* form, size_t i, CInstance* self = nullptr) {
        StepOutcome outcome;
        RValue result = Run(std::string("call_") + form + std::to_string(i), self);
        outcome.kind = result.kind;
        if (result.Kind() == VALUE_STRING) {
            outcome.text = TextOf(result);
            outcome.references = result.pRefString != nullptr ? result.pRefString->refCount : 0;
        } else if (result.Kind() == VALUE_INT32) {
            // (Only the int's 32 bits: the rest of its payload is whatever the slot held.)
            outcome.bits = static_cast<uint32_t>(result.v32);
        } else if (result.Kind() != VALUE_ARRAY) {
            std::memcpy(&outcome.bits, &result.val, sizeof(outcome.bits));
        }
        RValue_Release(result);
        // The reports name the script that ran, which is the form's own.
        outcome.errors = console.TakeErrors();
        const std::string name = form + std::to_string(i);
        for (size_t at; (at = outcome.errors.find(name)) != std::string::npos;)
            outcome.errors.replace(at, name.size(), "<case>");
        return outcome;
    }
    // A case: what it is, for the trace, and its code.
    struct StepCase {
        std::string what;
        std::string code;
    };
    void LoadCases(const std::vector<StepCase>& cases) {
        std::vector<std::string> codes;
        for (const StepCase& c : cases)
            codes.push_back(c.code);
        LoadForms(codes);
    }
    // Runs `check` with the epsilon as it is, zero and negative (where a difference can lie
    // both below -e and above e), and sets it back.
    template <typename Check>
    void WithEachEpsilon(Check check) {
        const double saved = Math_Epsilon;
        for (const double epsilon : {saved, 0.0, -0.5}) {
            SCOPED_TRACE(epsilon);
            Math_Epsilon = epsilon;
            check();
        }
        Math_Epsilon = saved;
    }
    // Case `i`'s fused form gives what the handlers give one by one (the loop with the
    // debugger's checks); returns the loop's outcome.
    StepOutcome ExpectSameAsHandlers(size_t i, CInstance* self = nullptr) {
        const StepOutcome fused = RunForm("fused", i, self);
        Debug_SetConnected(true);
        console.TakeErrors();
        const StepOutcome oneByOne = RunForm("fused", i, self);
        Debug_SetConnected(false);
        console.TakeErrors();
        EXPECT_EQ(fused.kind, oneByOne.kind);
        EXPECT_EQ(fused.bits, oneByOne.bits);
        EXPECT_EQ(fused.text, oneByOne.text);
        EXPECT_EQ(fused.references, oneByOne.references);
        EXPECT_EQ(fused.errors, oneByOne.errors);
        return fused;
    }
    // Both forms of case `i` give the same outcome; returns the fused one.
    StepOutcome ExpectSameForms(size_t i, CInstance* self = nullptr) {
        const StepOutcome fused = RunForm("fused", i, self);
        const StepOutcome apart = RunForm("apart", i, self);
        EXPECT_EQ(fused.kind, apart.kind);
        EXPECT_EQ(fused.bits, apart.bits);
        EXPECT_EQ(fused.text, apart.text);
        EXPECT_EQ(fused.references, apart.references);
        EXPECT_EQ(fused.errors, apart.errors);
        return fused;
    }
};

} // namespace

// push X; push.i 2; set.i.v cmp; bt|bf over every kind of X from a local or a global, every
// comparison and both branches, with the epsilon positive, zero and negative (where a
// difference can lie both below -e and above e).
TEST_F(LoopStepTest, ComparisonStepsMatchTheInstructionsOneByOne) {
    const char* const comparisons[] = {"lt", "le", "eq", "ne", "ge", "gt"};
    // X read by push.l.v, by push.v of a local or by push.g.v; K pushed by push.i or push.d.
    const char* const pushes[] = {"push.l.v $x$", "push.v $x$ scope=local", "push.g.v $gx$"};
    const char* const constants[] = {"push.i 2\nset.i.v", "push.d 2\nset.d.v",
                                     "push.d 2.5\nset.d.v"};
    std::vector<StepCase> cases;
    for (const SlotSetup& setup : kSlotSetups)
        for (const char* push : pushes)
            for (const char* constant : constants)
                for (const char* cmp : comparisons)
                    for (const char* branch : {"bt", "bf"}) {
                        const bool local = push[6] != 'g';
                        cases.push_back(
                            {std::string(setup.what) + ": " + push + "; " + constant + " " + cmp +
                                 " " + branch,
                             SetSlot(setup, local ? "x" : "gx", local ? "local" : "global") + push +
                                 "|\n" + constant + " cmp=" + cmp + "\n" + branch +
                                 " @taken\npush.d 1\nconv.d.v\nret.v\n@taken:\npush.d "
                                 "0\nconv.d.v\nret.v\n"});
                    }
    LoadCases(cases);
    WithEachEpsilon([&] {
        int taken = 0;
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            const StepOutcome outcome = ExpectSameForms(i);
            taken += outcome.bits == 0 && outcome.errors.empty();
        }
        EXPECT_GT(taken, 0); // (both ways of the branch were run)
    });
}

// L = L +- K and L = L +- Y, then b, over every kind of value in L and in Y, Y from a local,
// a global, the argument or L itself.
TEST_F(LoopStepTest, SumsStoredBackMatchTheInstructionsOneByOne) {
    const char* const operations[] = {
        "push.i 3\nadd.i.v",
        "push.i 3\nsub.i.v",
        "push.i 0\nsub.i.v",
        "push.i 0\nadd.i.v",
        "push.i -100000\nadd.i.v",
        "push.i 2147483647\nadd.i.v",
        "push.i -2147483648\nsub.i.v",
        "push.d 3\nadd.d.v",
        "push.d 3\nsub.d.v",
        "push.d -0\nadd.d.v",
        "push.d 0.5\nadd.d.v",
        "push.d -2147483648\nsub.d.v",
        "push.l.v $y$\nadd.v.v",
        "push.l.v $y$\nsub.v.v",
        "push.v $y$ scope=local\nadd.v.v",
        "push.g.v $g$\nadd.v.v",
        "push.b.v $argument0$\nsub.v.v",
        "push.l.v $x$\nadd.v.v",
    };
    struct Case {
        std::string what;
        std::string code;
    };
    std::vector<Case> cases;
    const std::string tail = "\npop.v.v $x$ scope=local\nb @end\n@end:\npush.l.v $x$\nret.v\n";
    const SlotSetup realY = {"real 0.25", "push.d 0.25\nconv.d.v\n"};
    // L read by push.l.v and by push.v of a local.
    for (const char* push : {"push.l.v $x$|\n", "push.v $x$ scope=local|\n"})
        for (const SlotSetup& setup : kSlotSetups)
            for (const char* operation : operations)
                cases.push_back({std::string(setup.what) + ": " + push + operation,
                                 SetSlot(setup, "x") + SetSlot(realY, "y") +
                                     SetSlot(realY, "g", "global") + push + operation + tail});
    // Y of every kind (L a real, then an int), from a local and from a global.
    for (const SlotSetup& x : {kSlotSetups[0], SetupNamed("int 5")})
        for (const SlotSetup& setup : kSlotSetups)
            for (const char* operation : {"push.l.v $y$\nadd.v.v", "push.g.v $g$\nsub.v.v",
                                          "push.v $y$ scope=local\nsub.v.v"})
                cases.push_back(
                    {std::string("L ") + x.what + ", Y " + setup.what + ": " + operation,
                     SetSlot(x, "x") + SetSlot(setup, "y") + SetSlot(setup, "g", "global") +
                         "push.l.v $x$|\n" + operation + tail});
    std::vector<std::string> codes;
    for (const Case& c : cases)
        codes.push_back(c.code);
    LoadForms(codes);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const StepOutcome outcome = ExpectSameForms(i);
        if (i == 0) { // 1.5 + 3 (a check that the two forms are not both wrong)
            double real;
            std::memcpy(&real, &outcome.bits, sizeof(real));
            EXPECT_EQ(outcome.kind, VALUE_REAL);
            EXPECT_EQ(real, 4.5);
        }
    }
}

// A counted loop's end, L = L +- K stored back and b to the loop's test of L against a
// constant, makes the test at once: against the same loop whose b lands on other words first,
// over every kind of L, every comparison and branch, K and the test's constant by push.i and
// push.d (L read by push.v of a local, which the steps take as push.l.v), and the epsilon
// positive, zero and negative. A loop that the test does not end
// stops after five rounds; both ends return where L stands.
TEST_F(LoopStepTest, CountedLoopEndsMatchTheInstructionsOneByOne) {
    const char* const comparisons[] = {"lt", "le", "eq", "ne", "ge", "gt"};
    const char* const tests[] = {"push.i 3\nset.i.v", "push.d 3\nset.d.v"};
    const char* const steps[] = {"push.i 1\nadd.i.v", "push.d -1\nsub.d.v"};
    std::vector<StepCase> cases;
    for (const SlotSetup& setup : kSlotSetups) {
        // The stop returns L and the rounds' count summed; test_sum adds raw payloads, and a
        // string's or an array's is its address, so with those it returns L alone.
        const bool address = setup.code == nullptr || std::string(setup.what) == "string";
        const std::string stop = address ? "push.l.v $x$\nret.v\n"
                                         : "push.l.v $x$\npush.l.v $n$\n"
                                           "call.i test_sum argc=2\nret.v\n";
        for (const char* test : tests)
            for (const char* cmp : comparisons)
                for (const char* branch : {"bt", "bf"})
                    for (const char* step : steps)
                        cases.push_back(
                            {std::string(setup.what) + ": " + test + " " + cmp + " " + branch +
                                 "; " + step,
                             SetSlot(setup, "x") +
                                 "push.d 0\nconv.d.v\npop.v.v $n$ scope=local\n@loop:|\n"
                                 "push.v $x$ scope=local\n" +
                                 test + " cmp=" + cmp + "\n" + branch +
                                 " @out\npush.l.v $n$\npush.i 1\nadd.i.v\n"
                                 "pop.v.v $n$ scope=local\npush.l.v $n$\npush.i 5\n"
                                 "set.i.v cmp=ge\nbt @stop\npush.v $x$ scope=local\n" +
                                 step +
                                 "\npop.v.v $x$ scope=local\nb @loop\n@out:\npush.l.v $x$\n"
                                 "ret.v\n@stop:\n" + stop});
    }
    LoadCases(cases);
    WithEachEpsilon([&] {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            ExpectSameForms(i);
        }
    });
}

// The branch after a stored sum is counted, and every 4,096th pumps the messages, whichever
// step ends the loop's body: 5,000 rounds take 5,001 conditional and 5,000 plain branches
// (and 5,000 more with a plain branch first in the body, which puts the 4,096th on the
// comparison's branch, the 8,192nd on the plain one and the 12,288th on the sum's: with i + 1
// last, the comparison's branch is the second of the two a counted loop's end makes at once).
TEST_F(LoopStepTest, BranchesAfterStoredSumsPumpTheMessagesEvery4096th) {
    struct Case {
        const char* what;
        const char* body; // i counts the rounds; s is left
        double s;
        uint32_t branches;
        int pumps;
    };
    const Case cases[] = {
        {"i + 1 last",
         "push.l.v $s$\npush.i 2\nsub.i.v\npop.v.v $s$ scope=local\n"
         "push.l.v $i$\npush.i 1\nadd.i.v\npop.v.v $i$ scope=local\n",
         -10000, 10001, 2},
        {"s + i last",
         "push.l.v $i$\npush.i 1\nadd.i.v\npop.v.v $i$ scope=local\n"
         "push.l.v $s$\npush.l.v $i$\nadd.v.v\npop.v.v $s$ scope=local\n",
         12502500, 10001, 2},
        {"s - i last",
         "push.l.v $i$\npush.i -1\nsub.i.v\npop.v.v $i$ scope=local\n"
         "push.l.v $s$\npush.l.v $i$\nsub.v.v\npop.v.v $s$ scope=local\n",
         -12502500, 10001, 2},
        {"i + 1 last after a plain branch",
         "b @body\n@body:\npush.l.v $s$\npush.i 2\nsub.i.v\npop.v.v $s$ scope=local\n"
         "push.l.v $i$\npush.i 1\nadd.i.v\npop.v.v $i$ scope=local\n",
         -10000, 15001, 3},
        {"a plain branch first",
         "b @body\n@body:\npush.l.v $i$\npush.i 1\nadd.i.v\n"
         "pop.v.v $i$ scope=local\npush.l.v $s$\npush.l.v $i$\nadd.v.v\n"
         "pop.v.v $s$ scope=local\n",
         12502500, 15001, 3},
    };
    std::vector<AsmEntry> entries;
    for (const Case& c : cases)
        entries.push_back(
            {"loop" + std::to_string(entries.size()),
             std::string("push.d 0\nconv.d.v\npop.v.v $i$ scope=local\n"
                         "push.d 0\nconv.d.v\npop.v.v $s$ scope=local\n"
                         "@loop:\npush.l.v $i$\npush.i 5000\nset.i.v cmp=lt\nbf @done\n") +
                 c.body + "b @loop\n@done:\npush.l.v $s$\nret.v\n"});
    Load(entries);
    static int pumps;
    void (*const saved)() = ErrorContext_Hooks.pumpMessages;
    ErrorContext_Hooks.pumpMessages = [] { ++pumps; };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        pumps = 0;
        VM_BranchCount = 0;
        RValue result = Run("loop" + std::to_string(i));
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        EXPECT_EQ(result.val, cases[i].s);
        EXPECT_EQ(VM_BranchCount, cases[i].branches);
        EXPECT_EQ(pumps, cases[i].pumps);
        EXPECT_EQ(console.TakeErrors(), "");
    }
    ErrorContext_Hooks.pumpMessages = saved;
}

// X +- K and X +- Y left on the stack (returned, stored into another local, passed to a
// script), and X pushed alone (returned, passed to a built-in), over every kind of X read by
// push.l.v or by push.v of a local, with K by push.i or push.d.
TEST_F(LoopStepTest, SumsAndPushesLeftOnTheStackMatchTheInstructionsOneByOne) {
    const char* const sums[] = {"push.i 3\nadd.i.v", "push.d 3\nsub.d.v",
                                "push.i 2147483647\nadd.i.v", "push.v $y$ scope=local\nadd.v.v",
                                "push.l.v $y$\nsub.v.v"};
    const char* const ends[] = {"\nret.v\n", "\npop.v.v $z$ scope=local\npush.l.v $z$\nret.v\n",
                                "\ncall.i twice argc=1\nret.v\n"};
    const SlotSetup& intY = SetupNamed("int 5");
    struct Case {
        std::string what;
        std::string code;
    };
    std::vector<Case> cases;
    for (const char* push : {"push.l.v $x$|\n", "push.v $x$ scope=local|\n"})
        for (const SlotSetup& setup : kSlotSetups) {
            const std::string set = SetSlot(setup, "x") + SetSlot(intY, "y");
            for (const char* sum : sums)
                for (const char* end : ends)
                    cases.push_back({std::string(setup.what) + ": " + push + sum + end,
                                     set + push + sum + end});
            cases.push_back(
                {std::string(setup.what) + ": " + push + "ret", set + push + "ret.v\n"});
            // test_sum adds its arguments' raw payloads: an array's or a string's is its
            // address, which differs from run to run wherever the allocator never hands one
            // out twice (the sanitizers' allocator).
            if (setup.code == nullptr || std::string(setup.what) == "string") continue;
            cases.push_back(
                {std::string(setup.what) + ": " + push + "to a built-in",
                 set + push + "push.v $x$ scope=local\ncall.i test_sum argc=2\nret.v\n"});
        }
    std::vector<std::string> codes;
    for (const Case& c : cases)
        codes.push_back(c.code);
    // The script the sums are passed to.
    LoadForms(codes,
              {{"twice", "push.b.v $argument0$\npush.b.v $argument0$\nadd.v.v\nret.v\n", 1}});
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ExpectSameForms(i);
    }
}

// argument0 pushed through self (push.v, the scope self in the word) in the steps' shapes
// reads what push.b.v reads while self is an instance, and is the handler's report without
// one.
TEST_F(LoopStepTest, ArgumentsPushedThroughSelfReadAsTheBuiltInPush) {
    const char* const shapes[] = {
        "$A$|\nret.v\n",
        "$A$|\npush.d 2\nset.d.v cmp=lt\nbf @no\npush.d 1\nconv.d.v\nret.v\n@no:\n"
        "push.d 0\nconv.d.v\nret.v\n",
        "$A$|\npush.i 3\nadd.i.v\nret.v\n",
        "$A$|\n$A$\nadd.v.v\nret.v\n",
        "$A$|\ncall.i twice argc=1\nret.v\n",
    };
    auto with = [](std::string code, const char* a) {
        for (size_t at; (at = code.find("$A$")) != std::string::npos;)
            code.replace(at, 3, a);
        return code;
    };
    std::vector<std::string> codes;
    for (const char* shape : shapes) {
        codes.push_back(with(shape, "push.v $argument0$"));
        codes.push_back(with(shape, "push.b.v $argument0$"));
    }
    LoadForms(codes,
              {{"twice", "push.b.v $argument0$\npush.b.v $argument0$\nadd.v.v\nret.v\n", 1}});
    CInstance* self = NewSelf();
    for (size_t i = 0; i < codes.size(); i += 2) {
        SCOPED_TRACE(codes[i]);
        const StepOutcome throughSelf = ExpectSameForms(i, self);
        const StepOutcome builtin = ExpectSameForms(i + 1, self);
        EXPECT_EQ(throughSelf.kind, builtin.kind);
        EXPECT_EQ(throughSelf.bits, builtin.bits);
        EXPECT_EQ(throughSelf.errors, builtin.errors);
        const StepOutcome noSelf = ExpectSameForms(i);
        EXPECT_NE(noSelf.errors, "");
    }
}

// script_execute of a constant script index (push.i or push.d, its conv and the call), made
// by the loop as a call of that script, against the same words one by one: push.i of either
// form, whole and fractional push.d and -0, no arguments and two, a string argument's
// references, the callee's report, scripts that do not exist, and calls one after another
// with their results summed or dropped.
TEST_F(LoopStepTest, ScriptExecuteOfAConstantIndexMatchesTheInstructionsOneByOne) {
    const std::vector<AsmEntry> scripts = {
        {"tenfold", "push.b.v $argument0$\npush.d 10\nmul.d.v\nret.v\n", 1}, // script 0
        {"failing", "push.v $nothing$ scope=local\nret.v\n", 1},             // script 1
        {"echo", "push.b.v $argument0$\nret.v\n", 1},                        // script 2
    };
    const char* const indexes[] = {"push.i 0|\nconv.i.v",  "push.i 100000|\nconv.i.v",
                                   "push.d 0|\nconv.d.v",  "push.d 0.5|\nconv.d.v",
                                   "push.d -0|\nconv.d.v", "push.i 1|\nconv.i.v",
                                   "push.i 2|\nconv.i.v",  "push.i 3|\nconv.i.v",
                                   "push.i -1|\nconv.i.v", "push.d 2|\nconv.d.v"};
    struct Case {
        std::string what;
        std::string code;
    };
    std::vector<Case> cases;
    for (const char* index : indexes) {
        const std::string call = std::string(index) + "|\ncall.i script_execute ";
        cases.push_back({std::string(index) + ", no argument", call + "argc=1\nret.v\n"});
        cases.push_back(
            {std::string(index) + ", a number", "push.d 3\nconv.d.v\n" + call + "argc=2\nret.v\n"});
        cases.push_back({std::string(index) + ", a string",
                         "push.s \"ab\"\nconv.s.v\n" + call + "argc=2\nret.v\n"});
        cases.push_back({std::string(index) + ", two calls summed",
                         "push.d 2\nconv.d.v\n" + call + "argc=2\npush.d 4\nconv.d.v\n" + call +
                             "argc=2\nadd.v.v\nret.v\n"});
        cases.push_back(
            {std::string(index) + ", the result dropped",
             "push.b.v $argument0$\n" + call + "argc=2\npopz.v\npush.d 5\nconv.d.v\nret.v\n"});
    }
    std::vector<std::string> codes;
    for (const Case& c : cases)
        codes.push_back(c.code);
    LoadForms(codes, scripts);
    int results = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const StepOutcome outcome = ExpectSameForms(i);
        results += outcome.errors.empty();
    }
    EXPECT_GT(results, 0);
    // The calls reach the scripts: tenfold(3) through script_execute(0, 3).
    double thirty = 0;
    const StepOutcome outcome = RunForm("fused", 1);
    std::memcpy(&thirty, &outcome.bits, sizeof(thirty));
    EXPECT_EQ(thirty, 30.0);
}

// script_execute of an index that code leaves on the stack (read from a local, or a sum), which
// the loop calls itself, against the handlers run one by one (the loop with the debugger's
// checks): every kind of value as the index (fractions and -0 truncated, NaN and infinities,
// ints, a string, an array, unset), scripts that do not exist or report, and one call site
// whose index changes from call to call.
TEST_F(LoopStepTest, ScriptExecuteOfAnIndexOnTheStackMatchesTheHandlers) {
    const std::vector<AsmEntry> scripts = {
        {"tenfold", "push.b.v $argument0$\npush.d 10\nmul.d.v\nret.v\n", 1}, // script 0
        {"failing", "push.v $nothing$ scope=local\nret.v\n", 1},             // script 1
        {"echo", "push.b.v $argument0$\nret.v\n", 1},                        // script 2
    };
    struct Case {
        std::string what;
        std::string code;
    };
    std::vector<Case> cases;
    const std::string call = "call.i script_execute ";
    for (const SlotSetup& setup : kSlotSetups) {
        const std::string set = SetSlot(setup, "k");
        const std::string what = setup.what;
        cases.push_back(
            {what + ", no argument", set + "push.l.v $k$\n" + call + "argc=1\nret.v\n"});
        cases.push_back({what + ", a number", set + "push.d 3\nconv.d.v\npush.v $k$ scope=local\n" +
                                                  call + "argc=2\nret.v\n"});
        cases.push_back({what + ", a string", set + "push.s \"ab\"\nconv.s.v\npush.l.v $k$\n" +
                                                  call + "argc=2\nret.v\n"});
        cases.push_back({what + " plus 1", set +
                                               "push.d 3\nconv.d.v\npush.l.v $k$\npush.i 1\n"
                                               "add.i.v\n" +
                                               call +
                                               "argc=2\npopz.v\npush.d 5\nconv.d.v\nret.v\n"});
    }
    // One call site calling scripts 0, 1 and 2 and one that does not exist, results summed.
    cases.push_back({"an index changing at one call site",
                     "push.d 0\nconv.d.v\npop.v.v $k$ scope=local\n"
                     "push.d 0\nconv.d.v\npop.v.v $s$ scope=local\n"
                     "@again:\npush.d 2\nconv.d.v\npush.l.v $k$\n" +
                         call +
                         "argc=2\npush.l.v $s$\nadd.v.v\npop.v.v $s$ scope=local\n"
                         "push.l.v $k$\npush.i 1\nadd.i.v\npop.v.v $k$ scope=local\n"
                         "push.l.v $k$\npush.i 4\nset.i.v cmp=lt\nbt @again\n"
                         "push.l.v $s$\nret.v\n"});
    std::vector<std::string> codes;
    for (const Case& c : cases)
        codes.push_back(c.code);
    LoadForms(codes, scripts);
    int called = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        called += ExpectSameAsHandlers(i).errors.empty();
    }
    EXPECT_GT(called, 0);
    // real 2: echo(3) through script_execute(k, 3).
    double three = 0;
    const StepOutcome outcome = RunForm("fused", 5);
    std::memcpy(&three, &outcome.bits, sizeof(three));
    EXPECT_EQ(three, 3.0);
}

// conv.d.v and conv.i.v, which the loop makes itself: the number as a real value, its bits
// kept (-0, NaN, infinities), an int's as a double, whether the result is returned, stored or
// passed on.
TEST_F(LoopStepTest, ConversionsToAValueKeepTheNumber) {
    struct Case {
        const char* push;
        const char* conv;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"push.d 1.5", "conv.d.v", 1.5},
        {"push.d -0", "conv.d.v", -0.0},
        {"push.d nan", "conv.d.v", nan},
        {"push.d inf", "conv.d.v", inf},
        {"push.d -inf", "conv.d.v", -inf},
        {"push.i 7", "conv.i.v", 7.0},
        {"push.i -32768", "conv.i.v", -32768.0},
        {"push.i 2147483647", "conv.i.v", 2147483647.0},
        {"push.i -2147483648", "conv.i.v", -2147483648.0},
    };
    const char* const ends[] = {"ret.v\n", "pop.v.v $z$ scope=local\npush.l.v $z$\nret.v\n",
                                "call.i echo argc=1\nret.v\n"};
    std::vector<std::string> codes;
    for (const Case& c : cases)
        for (const char* end : ends)
            codes.push_back(std::string(c.push) + "\n" + c.conv + "\n" + end);
    LoadForms(codes, {{"echo", "push.b.v $argument0$\nret.v\n", 1}});
    for (size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        const StepOutcome outcome = RunForm("fused", i);
        const double expected = cases[i / std::size(ends)].expected;
        uint64_t bits;
        std::memcpy(&bits, &expected, sizeof(bits));
        double got;
        std::memcpy(&got, &outcome.bits, sizeof(got));
        EXPECT_EQ(outcome.kind, static_cast<uint32_t>(VALUE_REAL));
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(outcome.bits, bits);
        EXPECT_EQ(outcome.errors, "");
    }
}

// A constant returned (push.i K or push.d D, its conversion to a value and ret.v, which the loop
// makes as one step for a whole int32 constant) gives what the handlers give one by one,
// returned from a call and at the run's own level. (The value's flags' word is what the stack
// held there, as the conversion leaves it, in both.)
TEST_F(LoopStepTest, ConstantsReturnedMatchTheHandlers) {
    const char* const constants[] = {
        "push.d 0\nconv.d.v",   "push.d 3\nconv.d.v",          "push.d -7\nconv.d.v",
        "push.d 2147483647\nconv.d.v", "push.d -2147483648\nconv.d.v", "push.d 2.5\nconv.d.v",
        "push.d -0\nconv.d.v",  "push.d 3000000000\nconv.d.v", "push.i 0\nconv.i.v",
        "push.i -32768\nconv.i.v", "push.i 100000\nconv.i.v",  "push.i -2147483648\nconv.i.v"};
    std::vector<AsmEntry> entries;
    std::vector<AsmScript> scripts;
    for (size_t i = 0; i < std::size(constants); ++i) {
        const std::string n = std::to_string(i);
        entries.push_back({"constant" + n, std::string(constants[i]) + "\nret.v\n", 1});
        scripts.push_back({"constant" + n, "constant" + n});
        entries.push_back({"called" + n, "push.d 0.25\nconv.d.v\ncall.i constant" + n +
                                             " argc=1\nret.v\n"});
    }
    Load(entries, scripts, kStepArgumentBuiltins);
    auto run = [&](const std::string& name) {
        RValue result = Run(name);
        const auto outcome = std::make_tuple(static_cast<uint32_t>(result.kind),
                                             std::bit_cast<uint64_t>(result.val),
                                             console.TakeErrors());
        RValue_Release(result);
        return outcome;
    };
    for (size_t i = 0; i < std::size(constants); ++i) {
        for (const char* way : {"constant", "called"}) {
            const std::string name = way + std::to_string(i);
            SCOPED_TRACE(name + ": " + constants[i]);
            const auto fused = run(name);
            Debug_SetConnected(true);
            const auto oneByOne = run(name);
            Debug_SetConnected(false);
            EXPECT_EQ(fused, oneByOne);
            EXPECT_EQ(std::get<2>(fused), "");
        }
    }
    // (Not both wrong: push.i -32768's value is the real -32768.)
    RValue value = Run("called9");
    EXPECT_EQ(value.Kind(), VALUE_REAL);
    EXPECT_EQ(value.val, -32768.0);
}

// Div and mod of the value in a local by an int (push.i), a double (push.d) or another local,
// which the loop makes itself for a real divided by a number, against the handlers one by
// one: every kind of value on the left and in the right local, whole and fractional numbers
// inside and outside the int32 range, negatives, -0, NaN and infinities, and the divisors
// that mod refuses (0, and reals within 1e-10 of it).
TEST_F(LoopStepTest, DivisionsAndRemaindersMatchTheHandlers) {
    std::vector<SlotSetup> lefts(std::begin(kSlotSetups), std::end(kSlotSetups));
    const SlotSetup moreLefts[] = {
        {"-7", "push.d -7\nconv.d.v\n"},
        {"-8", "push.d -8\nconv.d.v\n"},
        {"7.5", "push.d 7.5\nconv.d.v\n"},
        {"3e9 + 1", "push.d 3000000001\nconv.d.v\n"},
        {"-2^31", "push.d -2147483648\nconv.d.v\n"},
        {"2^31 - 1", "push.d 2147483647\nconv.d.v\n"},
        {"1e300", "push.d 1e300\nconv.d.v\n"},
    };
    lefts.insert(lefts.end(), std::begin(moreLefts), std::end(moreLefts));
    const char* const divisors[] = {
        "push.i 4\n$OP$.i.v",   "push.i -3\n$OP$.i.v",  "push.i 0\n$OP$.i.v",
        "push.i 1\n$OP$.i.v",   "push.i -1\n$OP$.i.v",  "push.d 2.5\n$OP$.d.v",
        "push.d -3\n$OP$.d.v",  "push.d 0\n$OP$.d.v",   "push.d -0\n$OP$.d.v",
        "push.d 1e-11\n$OP$.d.v", "push.d 1e-10\n$OP$.d.v", "push.d 3e9\n$OP$.d.v",
        "push.d inf\n$OP$.d.v", "push.d nan\n$OP$.d.v", "push.l.v $y$\n$OP$.v.v",
    };
    const SlotSetup rights[] = {
        {"y -3", "push.d -3\nconv.d.v\n"},   {"y 0.5", "push.d 0.5\nconv.d.v\n"},
        {"y 0", "push.d 0\nconv.d.v\n"},     {"y 1e-11", "push.d 1e-11\nconv.d.v\n"},
        {"y -1e-11", "push.d -1e-11\nconv.d.v\n"}, {"y NaN", "push.d nan\nconv.d.v\n"},
        {"y int 5", "push.d 0\nconv.d.v\ncall.i test_value argc=1\n"},
        {"y bool", "push.b true\nconv.b.v\n"},   {"y string", "push.s \"ab\"\nconv.s.v\n"},
    };
    auto with = [](std::string code, const char* op) {
        for (size_t at; (at = code.find("$OP$")) != std::string::npos;)
            code.replace(at, 4, op);
        return code;
    };
    std::vector<StepCase> cases;
    for (const char* op : {"mod", "div"})
        for (const SlotSetup& left : lefts) {
            const std::string set = SetSlot(left, "x");
            for (const char* divisor : divisors) {
                const bool local = std::string(divisor).find("$y$") != std::string::npos;
                for (const SlotSetup& right : rights) {
                    cases.push_back({std::string(left.what) + " " + op + " " +
                                         (local ? right.what : divisor),
                                     set + SetSlot(right, "y") + "push.l.v $x$\n" +
                                         with(divisor, op) + "\nret.v\n"});
                    if (!local) break;
                }
            }
        }
    std::vector<std::string> codes;
    for (const StepCase& c : cases)
        codes.push_back(c.code);
    LoadForms(codes);
    int refused = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        refused += ExpectSameAsHandlers(i).errors.find("Divide by zero") != std::string::npos;
    }
    EXPECT_GT(refused, 0);
}

// What the loop's div and mod of a real give, number by number: the remainder has the
// dividend's sign (a zero one too), fractions and numbers past the int32 range are exact,
// and mod refuses a divisor of 0 or within 1e-10 of it where div gives an infinity.
TEST_F(LoopStepTest, DivisionsAndRemaindersOfRealsGiveTheirNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* left;
        const char* operation;
        double expected; // (unused when refused)
        bool refused;
    };
    const Case cases[] = {
        {"7", "push.i 4\nmod.i.v", 3, false},
        {"-7", "push.i 4\nmod.i.v", -3, false},
        {"7", "push.i -3\nmod.i.v", 1, false},
        {"-8", "push.i 4\nmod.i.v", -0.0, false},
        {"8", "push.i -4\nmod.i.v", 0.0, false},
        {"-0", "push.i 4\nmod.i.v", -0.0, false},
        {"7.5", "push.i 2\nmod.i.v", 1.5, false},
        {"7", "push.d 2.5\nmod.d.v", 2, false},
        {"-7", "push.d 2.5\nmod.d.v", -2, false},
        {"3000000001", "push.i 4\nmod.i.v", 1, false},
        {"-3000000001", "push.i 4\nmod.i.v", -1, false},
        {"-2147483648", "push.i -1\nmod.i.v", -0.0, false},
        {"1e300", "push.d 7\nmod.d.v", std::fmod(1e300, 7.0), false},
        {"7", "push.d 3e9\nmod.d.v", 7, false},
        {"7", "push.d inf\nmod.d.v", 7, false},
        {"inf", "push.i 4\nmod.i.v", nan, false},
        {"nan", "push.i 4\nmod.i.v", nan, false},
        {"7", "push.i 0\nmod.i.v", 0, true},
        {"7", "push.d 0\nmod.d.v", 0, true},
        {"7", "push.d 1e-11\nmod.d.v", 0, true},
        {"7", "push.d -1e-11\nmod.d.v", 0, true},
        {"7", "push.d 1e-10\nmod.d.v", std::fmod(7.0, 1e-10), false},
        {"7", "push.i 2\ndiv.i.v", 3.5, false},
        {"-7", "push.d 2\ndiv.d.v", -3.5, false},
        {"7", "push.i 0\ndiv.i.v", inf, false},
        {"-7", "push.d 0\ndiv.d.v", -inf, false},
        {"0", "push.d 0\ndiv.d.v", nan, false},
    };
    std::vector<std::string> codes;
    for (const Case& c : cases)
        codes.push_back(std::string("push.d ") + c.left + "\nconv.d.v\npop.v.v $x$ scope=local\n" +
                        "push.l.v $x$\n" + c.operation + "\nret.v\n");
    LoadForms(codes);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(codes[i]);
        const StepOutcome outcome = ExpectSameAsHandlers(i);
        if (cases[i].refused) {
            EXPECT_NE(outcome.errors.find("DoMod :: Divide by zero"), std::string::npos);
            continue;
        }
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.kind, static_cast<uint32_t>(VALUE_REAL));
        double got;
        std::memcpy(&got, &outcome.bits, sizeof(got));
        if (std::isnan(cases[i].expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, cases[i].expected);
            EXPECT_EQ(std::signbit(got), std::signbit(cases[i].expected));
        }
    }
}

// A string constant compared with the value on top (push.s; conv.s.v; set.v.v), which the
// loop makes in place, against the handlers one by one: every comparison, texts that are
// equal, before and after the constant, empty or longer, the left a local's string (its
// references after the comparison) or a string made just before (released by it), and
// every other kind of value on the left.
TEST_F(LoopStepTest, StringConstantComparisonsMatchTheHandlers) {
    const char* const comparisons[] = {"lt", "le", "eq", "ne", "ge", "gt"};
    const char* const constants[] = {"\"a\"", "\"\"", "\"ab\"", "\"b\""};
    std::vector<SlotSetup> lefts(std::begin(kSlotSetups), std::end(kSlotSetups));
    const SlotSetup texts[] = {
        {"text a", "push.s \"a\"\nconv.s.v\n"}, {"text b", "push.s \"b\"\nconv.s.v\n"},
        {"text empty", "push.s \"\"\nconv.s.v\n"}, {"text B", "push.s \"B\"\nconv.s.v\n"},
        {"text abc", "push.s \"abc\"\nconv.s.v\n"},
    };
    lefts.insert(lefts.end(), std::begin(texts), std::end(texts));
    const std::string decide = "bf @no\npush.d 1\nconv.d.v\nret.v\n@no:\npush.d 0\nconv.d.v\nret.v\n";
    std::vector<StepCase> cases;
    for (const SlotSetup& left : lefts)
        for (const char* constant : constants)
            for (const char* cmp : comparisons) {
                const std::string compare =
                    std::string("push.s ") + constant + "\nconv.s.v\nset.v.v cmp=" + cmp + "\n";
                const std::string what = std::string(left.what) + " " + cmp + " " + constant;
                const std::string set = SetSlot(left, "x");
                cases.push_back({what, set + "push.l.v $x$\n" + compare + decide});
                // The local's string returned after the comparison: its references.
                cases.push_back({what + ", the local returned",
                                 set + "push.l.v $x$\n" + compare + "popz.i\npush.l.v $x$\nret.v\n"});
                if (left.code != nullptr && *left.code != '\0')
                    cases.push_back({what + ", made just before", left.code + compare + decide});
            }
    std::vector<std::string> codes;
    for (const StepCase& c : cases)
        codes.push_back(c.code);
    LoadForms(codes);
    int taken = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const StepOutcome outcome = ExpectSameAsHandlers(i);
        taken += outcome.errors.empty() && outcome.bits == 0;
    }
    EXPECT_GT(taken, 0);
    // (A check that the two ways are not both wrong.)
    for (size_t i = 0; i < cases.size(); ++i) {
        const bool equal = cases[i].what == "text a eq \"a\"";
        if (!equal && cases[i].what != "text a lt \"a\"") continue;
        const StepOutcome outcome = RunForm("fused", i);
        double got;
        std::memcpy(&got, &outcome.bits, sizeof(got));
        EXPECT_EQ(got, equal ? 1.0 : 0.0) << cases[i].what;
    }
}

// An array's element pushed with its index made by Y, Y +- K, Y div K or Y mod K (K by
// push.i), which the loop makes as one step, against the handlers one by one: the array a
// local's or a global's, every kind of Y, indexes inside, past the end and negative, a
// divisor of 0, elements of every kind (a string, unset), and a slot that holds no array.
TEST_F(LoopStepTest, ElementsReadByAComputedIndexMatchTheHandlers) {
    const char* const operations[] = {"",
                                      "push.i 4\nmod.i.v\n",
                                      "push.i -3\nmod.i.v\n",
                                      "push.i 0\nmod.i.v\n",
                                      "push.i 1\nmod.i.v\n",
                                      "push.i 3\nmod.i.v\n",
                                      "push.i 8\nmod.i.v\n",
                                      "push.i -4\nmod.i.v\n",
                                      "push.i -2147483648\nmod.i.v\n",
                                      "push.i 2\ndiv.i.v\n",
                                      "push.i 0\ndiv.i.v\n",
                                      "push.i 1\nadd.i.v\n",
                                      "push.i 100000\nsub.i.v\n",
                                      "push.i 1\nsub.i.v\n"};
    struct Array {
        const char* what;
        const char* scope;
        bool filled; // elements 0 (1.5), 1 (a string), 2 (7 from push.l) and 4 (2.5; 3 unset)
    };
    const Array arrays[] = {{"local array", "local", true},
                            {"global array", "global", true},
                            {"local real", "local", false}};
    auto fill = [](const Array& array) {
        const std::string scope = std::string(" scope=") + array.scope;
        if (!array.filled) return "push.d 3\nconv.d.v\npop.v.v $a$" + scope + "\n";
        return "push.d 1.5\nconv.d.v\npush.i 0\npop.v.v $a$" + scope + " index\n" +
               "push.s \"e\"\nconv.s.v\npush.i 1\npop.v.v $a$" + scope + " index\n" +
               "push.l 7\nconv.l.v\npush.i 2\npop.v.v $a$" + scope + " index\n" +
               "push.d 2.5\nconv.d.v\npush.i 4\npop.v.v $a$" + scope + " index\n";
    };
    std::vector<SlotSetup> ys(std::begin(kSlotSetups), std::end(kSlotSetups));
    const SlotSetup moreYs[] = {{"real 4", "push.d 4\nconv.d.v\n"},
                                {"real 9", "push.d 9\nconv.d.v\n"},
                                {"real -1", "push.d -1\nconv.d.v\n"},
                                {"real 1.9", "push.d 1.9\nconv.d.v\n"},
                                {"real -8", "push.d -8\nconv.d.v\n"},
                                {"real -0", "push.d -0\nconv.d.v\n"},
                                {"real 7.5", "push.d 7.5\nconv.d.v\n"},
                                {"real 3000000001", "push.d 3000000001\nconv.d.v\n"},
                                {"real -2147483647", "push.d -2147483647\nconv.d.v\n"},
                                {"real 2147483652", "push.d 2147483652\nconv.d.v\n"},
                                {"real nan", "push.d nan\nconv.d.v\n"}};
    ys.insert(ys.end(), std::begin(moreYs), std::end(moreYs));
    std::vector<StepCase> cases;
    for (const Array& array : arrays)
        for (const SlotSetup& y : ys)
            for (const char* operation : operations)
                cases.push_back({std::string(array.what) + ", Y " + y.what + ": " + operation,
                                 fill(array) + SetSlot(y, "y") + "push.l.v $y$\n" + operation +
                                     "conv.v.i\npush.v $a$ scope=" + array.scope +
                                     " index\nret.v\n"});
    LoadCases(cases);
    int read = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        read += ExpectSameAsHandlers(i).errors.empty();
    }
    EXPECT_GT(read, 0);
    // (A check that the two ways are not both wrong: 9 mod 4 reads element 1, 4 div 2 element 2.)
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& what = cases[i].what;
        if (what == "local array, Y real 9: push.i 4\nmod.i.v\n" ||
            what == "global array, Y real 3000000001: push.i 8\nmod.i.v\n") {
            EXPECT_EQ(RunForm("fused", i).text, "e");
        } else if (what == "local array, Y real -8: push.i 4\nmod.i.v\n") {
            double first;
            const StepOutcome outcome = RunForm("fused", i);
            std::memcpy(&first, &outcome.bits, sizeof(first));
            EXPECT_EQ(first, 1.5);
        } else if (what == "global array, Y real 4: push.i 2\ndiv.i.v\n") {
            double seven;
            const StepOutcome outcome = RunForm("fused", i);
            std::memcpy(&seven, &outcome.bits, sizeof(seven));
            EXPECT_EQ(outcome.kind, static_cast<uint32_t>(VALUE_REAL));
            EXPECT_EQ(seven, 7.0);
        }
    }
}

// V = V +- argument0 of the running instance's variable V (push.v; push.b.v; add|sub; pop.v.v),
// which the loop makes as one step, against the handlers one by one: every kind of value in V
// and in the argument.
TEST_F(LoopStepTest, SelfSumsWithAnArgumentMatchTheHandlers) {
    const std::vector<AsmEntry> scripts = {
        {"bump", "push.v $n$\npush.b.v $argument0$\nadd.v.v\npop.v.v $n$\npush.v $n$\nret.v\n", 1},
        {"drop", "push.v $n$\npush.b.v $argument0$\nsub.v.v\npop.v.v $n$\npush.v $n$\nret.v\n", 1},
    };
    std::vector<StepCase> cases;
    for (const SlotSetup& n : kSlotSetups) {
        if (n.code == nullptr) continue; // (an array in a self variable: the element stores')
        for (const SlotSetup& argument : kSlotSetups)
            for (const char* script : {"bump", "drop"}) {
                const std::string set = *n.code == '\0' ? "" : std::string(n.code) + "pop.v.v $n$\n";
                cases.push_back({std::string("V ") + n.what + ", argument " + argument.what +
                                     ": " + script,
                                 set + SetSlot(argument, "y") + "push.l.v $y$\ncall.i " + script +
                                     " argc=1\nret.v\n"});
            }
    }
    std::vector<std::string> codes;
    for (const StepCase& c : cases)
        codes.push_back(c.code);
    LoadForms(codes, scripts);
    int summed = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        summed += ExpectSameAsHandlers(i, NewSelf()).errors.empty();
    }
    EXPECT_GT(summed, 0);
    // real 1.5 + real 2.
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].what != "V real 1.5, argument real 2: bump") continue;
        const StepOutcome outcome = RunForm("fused", i, NewSelf());
        double got;
        std::memcpy(&got, &outcome.bits, sizeof(got));
        EXPECT_EQ(got, 3.5);
    }
}

// Built-ins that only read their arguments (the strings, string_char_at, ord, ...), given
// strings the loop reads straight from a local, a global or an argument, against the handlers
// one by one: every kind of value as the argument, the same string twice, a push beneath the
// arguments, a push the loop leaves to its handler after one it made, the result dropped, the
// variable's references after the call, and the result compared with the value beneath it and
// branched on (every kind of value there, each comparison and branch and each epsilon).
TEST_F(LoopStepTest, StringReadsByBuiltInsThatOnlyReadMatchTheHandlers) {
    InitMathFunctions();
    const std::vector<AsmEntry> readers = {
        {"length_of", "push.b.v $argument0$\ncall.i string_length argc=1\nret.v\n", 1},
        {"first_of",
         "push.d 1\nconv.d.v\npush.b.v $argument0$\ncall.i string_char_at argc=2\nret.v\n", 1},
    };
    // X: the push of x (a local's or a global's) that each shape reads.
    const char* const shapes[] = {
        "X\ncall.i string_length argc=1\nret.v\n",
        "push.l.v $i$\nX\ncall.i string_char_at argc=2\nret.v\n",
        "push.l.v $i$\nX\ncall.i string_ord_at argc=2\nret.v\n",
        "push.l.v $i$\nX\ncall.i string_byte_at argc=2\nret.v\n",
        "X\nX\ncall.i string_pos argc=2\nret.v\n",
        "X\ncall.i string_byte_length argc=1\nret.v\n",
        "X\nX\ncall.i ord argc=1\npopz.v\nret.v\n",
        "push.l.v $i$\nX\ncall.i string_char_at argc=2\npopz.v\nX\nret.v\n",
        "X\npush.l.v $a$\ncall.i string_pos argc=2\npopz.v\nX\nret.v\n",
        "X\ncall.i length_of argc=1\nret.v\n",
        "X\ncall.i first_of argc=1\npopz.v\nX\nret.v\n",
    };
    const std::string prefix = SetSlot(SetupNamed("real 2"), "i") + SetSlot(SetupNamed("array"), "a");
    std::vector<SlotSetup> values(std::begin(kSlotSetups), std::end(kSlotSetups));
    values.push_back({"text with a two-byte character", "push.s \"a\xc3\xa9z\"\nconv.s.v\n"});
    std::vector<StepCase> cases;
    for (const SlotSetup& setup : values)
        for (const char* push : {"push.l.v $x$", "push.v $x$ scope=local", "push.g.v $gx$"})
            for (const char* shape : shapes) {
                const bool local = push[6] != 'g';
                std::string code = shape;
                for (size_t at; (at = code.find('X')) != std::string::npos;)
                    code.replace(at, 1, push);
                cases.push_back({std::string(setup.what) + ": " + code,
                                 prefix + SetSlot(setup, local ? "x" : "gx",
                                                  local ? "local" : "global") + code});
            }
    const size_t reads = cases.size();
    const char* const comparisons[] = {"lt", "le", "eq", "ne", "ge", "gt"};
    for (const char* x : {"string", "text with a two-byte character", "int32"})
        for (const SlotSetup& left : kSlotSetups)
            for (const char* cmp : comparisons)
                for (const char* branch : {"bt", "bf"}) {
                    const SlotSetup& setup =
                        std::string(x) == values.back().what ? values.back() : SetupNamed(x);
                    cases.push_back(
                        {std::string(left.what) + " " + cmp + " length of " + x + ", " + branch,
                         SetSlot(setup, "x") + SetSlot(left, "y") +
                             "push.l.v $y$\npush.l.v $x$\ncall.i string_length argc=1\nset.v.v "
                             "cmp=" + cmp + "\n" + branch +
                             " @taken\npush.d 1\nconv.d.v\nret.v\n@taken:\npush.d 0\nconv.d.v\n"
                             "ret.v\n"});
                }
    std::vector<std::string> codes;
    for (const StepCase& c : cases)
        codes.push_back(c.code);
    LoadForms(codes, readers);
    for (size_t i = 0; i < reads; ++i) {
        SCOPED_TRACE(cases[i].what);
        ExpectSameAsHandlers(i);
    }
    WithEachEpsilon([&] {
        int taken = 0;
        for (size_t i = reads; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            const StepOutcome outcome = ExpectSameAsHandlers(i);
            taken += outcome.bits == 0 && outcome.errors.empty();
        }
        EXPECT_GT(taken, 0); // (both ways of the branch were run)
    });
    // (A check that the two ways are not both wrong: "ab" read twice, then returned.)
    for (size_t i = 0; i < reads; ++i) {
        if (cases[i].what.rfind("string: push.l.v $i$\npush.l.v $x$\ncall.i string_char_at argc=2\n"
                                "popz.v",
                                0) != 0)
            continue;
        const StepOutcome outcome = RunForm("fused", i);
        EXPECT_EQ(outcome.text, "ab");
        EXPECT_EQ(outcome.errors, "");
    }
}

// The branch of a comparison after a built-in's call is counted, and every 4,096th pumps the
// messages: 5,000 rounds of a loop whose test compares with string_length take 5,001
// conditional branches and 5,000 plain ones.
TEST_F(LoopStepTest, BranchesAfterABuiltInsComparisonPumpTheMessagesEvery4096th) {
    InitMathFunctions();
    Load({{"loop",
           "push.i 5000\nconv.i.v\npush.s \"a\"\nconv.s.v\ncall.i string_repeat argc=2\n"
           "pop.v.v $s$ scope=local\npush.d 0\nconv.d.v\npop.v.v $i$ scope=local\n"
           "@loop:\npush.l.v $i$\npush.l.v $s$\ncall.i string_length argc=1\nset.v.v cmp=lt\n"
           "bf @done\npush.l.v $i$\npush.i 1\nadd.i.v\npop.v.v $i$ scope=local\nb @loop\n"
           "@done:\npush.l.v $i$\nret.v\n"}});
    static int pumps;
    void (*const saved)() = ErrorContext_Hooks.pumpMessages;
    ErrorContext_Hooks.pumpMessages = [] { ++pumps; };
    pumps = 0;
    VM_BranchCount = 0;
    RValue result = Run("loop");
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    EXPECT_EQ(result.val, 5000);
    EXPECT_EQ(VM_BranchCount, 10001u);
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(console.TakeErrors(), "");
    ErrorContext_Hooks.pumpMessages = saved;
}

namespace {
RValue g_keptArgument;
void KeepArgument(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_Release(g_keptArgument);
    RValue_CopyConstruct(&g_keptArgument, &args[0]);
    result = RValue_Real(0.0);
}
} // namespace

// A routine put in the place of one that only reads its arguments may keep one: it is handed
// the local's string with a reference of its own, which outlives the local.
TEST_F(LoopStepTest, AReplacedReaderKeepsItsArgument) {
    InitMathFunctions();
    Load({{"keep",
           "push.i 2\nconv.i.v\npush.s \"ab\"\nconv.s.v\ncall.i string_repeat argc=2\n"
           "pop.v.v $x$ scope=local\npush.l.v $x$\ncall.i string_length argc=1\npopz.v\n"
           "push.d 0\nconv.d.v\npop.v.v $x$ scope=local\npush.d 0\nconv.d.v\nret.v\n"}});
    Function_Replace("string_length", KeepArgument);
    RValue result = Run("keep");
    RValue_Release(result);
    ASSERT_EQ(g_keptArgument.Kind(), VALUE_STRING);
    EXPECT_EQ(TextOf(g_keptArgument), "abab");
    EXPECT_EQ(g_keptArgument.pRefString->refCount, 1);
    RValue_Release(g_keptArgument);
    g_keptArgument = RValue_Real(0.0);
    EXPECT_EQ(console.TakeErrors(), "");
}
