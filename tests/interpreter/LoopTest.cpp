// The run loop does the common cases of the hottest instructions itself (pushes of numbers,
// slots and arguments, pops into locals, add, sub, comparisons, branches, popz) and hands
// every other case to the handlers: both must give the same values, kinds, references and
// pumps.
#include "VMTestSupport.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Operators.h"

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
