// The operator, conversion and comparison cases again, this time as assembled code run by
// the loop: each case pushes its operands, applies the instruction, converts the result to
// a variable and prints it.
#include "VMTestSupport.h"

namespace {

struct Case {
    // The last line has no line break, since the test adds one before its own instructions. In a
    // name such as add.i.l the first suffix is the type on top of the stack, so the int64 is
    // pushed first and the int second.
    const char* code;    // pushes and the instruction, leaving one item of `result` type
    const char* result;  // suffix of the item left: d, i, l, b, s or v
    // A number with a fraction prints with two decimals, so 3.5 shows as 3.50, and a whole one
    // prints without any. Text from conv.d.s keeps its own form, 0.1. A bool prints as 1 or 0
    // because it reaches the call as a variable; only conv.b.s gives "true".
    const char* printed; // what show_debug_message prints for it
};

const Case kCases[] = {
    // Arithmetic.
    {"push.i 7\npush.i 2\ndiv.i.i", "i", "3"},
    {"push.d 7\npush.d 2\ndiv.d.d", "d", "3.50"},
    {"push.d 7.9\npush.d 2.5\nrem.d.d", "d", "3"},
    {"push.d -7\npush.d 2\nrem.d.d", "d", "-3"},
    {"push.i -7\npush.i 3\nmod.i.i", "i", "-1"},
    {"push.d 7.5\npush.d 2\nmod.d.d", "d", "1.50"},
    {"push.i 2147483647\npush.i 1\nadd.i.i", "i", "-2147483648"},
    {"push.l 9223372036854775807\npush.i 1\nadd.i.l", "l", "-9223372036854775808"},
    {"push.s \"ab\"\npush.s \"cd\"\nadd.s.s", "s", "abcd"},
    {"push.d 3\npush.s \"ab\"\nmul.s.d", "s", "ababab"},
    {"push.d 2.9\npush.s \"ab\"\nmul.s.d", "s", "abab"},
    {"push.d -1\npush.s \"ab\"\nmul.s.d", "s", ""},
    {"push.d 6.9\npush.d 3.2\nand.d.d", "d", "2"},
    {"push.b true\npush.b true\nand.b.b", "b", "1"},
    {"push.i 2\nconv.i.b\npush.b false\nxor.b.b", "b", "1"},
    {"push.d 1\npush.d 64\nshl.d.d", "d", "0"},
    {"push.i 1\npush.i 33\nshl.i.i", "i", "2"},
    {"push.i -8\npush.i 1\nshr.i.i", "i", "-4"},
    {"push.i -8\npush.i 1\nshr.i.i imm=0x8000", "i", "2147483644"},
    {"push.d -2.7\nnot.d.d", "d", "1"},
    {"push.d 2.7\nnot.d.d", "d", "-3"},
    {"push.d 4\nneg.d.d", "d", "-4"},
    {"push.i 5\nconv.i.v\npush.d 0.5\nadd.d.v", "v", "5.50"},
    // Conversions.
    {"push.d 0.51\nconv.d.b", "b", "1"},
    {"push.d 3e10\nconv.d.i", "i", "-2147483648"},
    {"push.f 2.75\nconv.f.d", "d", "2"},
    {"push.s \"1e3\"\nconv.s.d", "d", "1000"},
    {"push.s \"5000000000\"\nconv.s.l", "l", "2147483647"},
    {"push.d 0.1\nconv.d.s", "s", "0.1"},
    {"push.b true\nconv.b.s", "s", "true"},
    {"push.l -5\nconv.l.s", "s", "-5"},
    // Comparisons.
    {"push.d 1\npush.d 1.00000000001\nset.d.d cmp=eq", "b", "1"},
    {"push.d 1\npush.d 0\npush.d 0\ndiv.d.d\nset.d.d cmp=ne", "b", "0"},
    {"push.i 2147483647\npush.i -1\nset.i.i cmp=lt", "b", "1"},
    {"push.d 0.7\npush.b true\nset.b.d cmp=eq", "b", "1"},
    {"push.s \"abc\"\npush.s \"abd\"\nset.s.s cmp=lt", "b", "1"},
    {"push.s \"1\"\npush.d 1\nset.d.s cmp=eq", "b", "0"},
    {"push.s \"\"\npush.b true\nset.b.s cmp=eq", "b", "1"},
};

TEST_F(VMGameTest, OperatorCasesRunFromAssembledCode) {
    std::vector<AsmEntry> entries;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        std::string text = kCases[i].code;
        text += "\n";
        // The call takes a variable, so anything else is converted first, for example with
        // conv.i.v. An item that already is one must be left alone, because conv.v.v can change
        // its kind.
        if (std::string(kCases[i].result) != "v")
            text += std::string("conv.") + kCases[i].result + ".v\n";
        // The popz.v removes the value the call returns, so the entry leaves nothing on the stack.
        text += "call.i show_debug_message argc=1\npopz.v\n";
        // The index links an entry to its row: the second loop builds the same name again to run
        // it.
        entries.push_back({"case" + std::to_string(i), text});
    }
    Load(entries);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        // Drops the output of the case before, so that the comparison sees this case's line alone.
        console.Clear();
        Run("case" + std::to_string(i));
        EXPECT_EQ(console.Debug(), std::string(kCases[i].printed) + "\n") << kCases[i].code;
    }
}

TEST_F(VMGameTest, OperatorErrorsReportFromAssembledCode) {
    // Pairs that compute nothing (add.d.s, mul.d.s) pass the loader and report when they run.
    Load({{"add", "push.s \"a\"\npush.d 1\nadd.d.s\npopz.d\n"},
          {"mul", "push.s \"ab\"\npush.d 3\nmul.d.s\npopz.d\n"},
          {"div", "push.i 7\npush.i 0\ndiv.i.i\npopz.i\n"},
          {"mod", "push.d 7\npush.d 0.00000000001\nmod.d.d\npopz.d\n"},
          {"sub", "push.d 1\npush.s \"x\"\nconv.s.v\nsub.v.d\npopz.v\n"}});
    const std::pair<const char*, const char*> cases[] = {
        {"add", "DoAdd :: Execution Error"},
        {"mul", "DoMul :: Execution Error"},
        {"div", "DoDiv :: Divide by zero"},
        {"mod", "DoMod :: Divide by zero"},
        {"sub", "DoSub :: Execution Engine - Cannot operate on string type"},
    };
    for (const auto& [entry, message] : cases) {
        Run(entry);
        // Taking the errors empties the capture, so a message from one entry cannot satisfy the
        // check of the next.
        std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find(message), std::string::npos) << entry << ": " << errors;
        // Besides the message itself, the report must say which entry was running.
        EXPECT_NE(errors.find(std::string("at ") + entry), std::string::npos) << "names the code";
    }
}

} // namespace
