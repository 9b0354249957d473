// The loader's byte-code verifier: code it refuses (named with the entry and the offset) and
// code it lets through, over games assembled by qfpack.
#include "Code/VM_Verify.h"
#include "Qfpack_Assembler.h"
#include "Runner/Runner_GameData.h"
#include "VMTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class VerifyTest : public VMGameTest {
  protected:
    // Loads `text` as entry "main" (and the script "two" of two arguments) and verifies it.
    bool Verify(const std::string& text) {
        verifyCode = false;
        Load({{"main", text}, {"two", "push.b.v $argument0$\nret.v\n", 2}}, {{"two", "two"}},
             R"("variables": [{"name": "argument0", "kind": -6, "slot": -6}])");
        return GameData_VerifyCode();
    }
};

TEST_F(VerifyTest, RefusedCodeIsNamedWithItsEntryAndOffset) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        // Each refusal keeps the interpreter from reading an item as what it is not, or
        // outside the stack or the code; the rule it rests on is named above it.
        // A call's arguments are the top argc values: more than the stack holds.
        {"push.d 1\nconv.d.v\ncall.i show_debug_message argc=3\npopz.v\n",
         "main at offset 16: takes a variable from an empty stack"},
        // An instruction takes the items its types name: more pops than pushes.
        {"push.i 1\npopz.i\npopz.i\n", "main at offset 12: takes a 4-byte number from an empty"},
        // Items carry no tag, the consumer names their type: a number taken as a string, two
        // numbers taken as a value.
        {"push.d 1\nconv.s.v\npopz.v\n", "at offset 12: takes a string where the stack holds a 8"},
        {"push.d 1\npush.d 2\npopz.v\n", "takes a variable where the stack holds a 8-byte number"},
        // Script arguments are values (the call record sits beneath whole values).
        {"push.i 1\npush.i 2\ncall.i two argc=2\npopz.v\n", "takes a variable where"},
        // A branch goes to an instruction: not outside the entry, nor into an operand.
        {"b 0x00000190\n", "branch to 400 is not an instruction"},
        {"push.d 1\nb 0x00000004\npopz.d\n", "branch to 4 is not an instruction"},
        {"push.d 1\nb @next\n@next:\npopz.d\n", ""}, // control: lands on an instruction
        // The stack beneath an instruction is the same on every path to it.
        {"push.i 1\nbt @join\npush.d 2\n@join:\nret.v\n", "differs between the paths"},
        // A with-block record is taken by its popenv alone, and a popenv finds one.
        {"push.i -1\npushenv @end\npopz.i\n@end:\npopenv @end\n",
         "takes a 4-byte number where the stack holds a with-block"},
        {"popenv 0 breakout\n", "popenv without its with-block record"},
        // The run's result is the top 16 bytes when something is on the stack: a number there
        // would be read as a value.
        {"push.i 3\n", "ends with a 4-byte number on the stack"},
        // Running off the end takes only the result: a value beneath it would be lost.
        {"push.d 1\nconv.d.v\npush.d 2\nconv.d.v\n", "ends with a variable beneath its result"},
        // A debugger break stands only where a debugger saved the instruction it covers.
        {"break 0\npush.d 1\npopz.d\n", "main at offset 0: debugger break in loaded code"},
        // The rotate form of pop moves raw bytes: a rotation that splits an item.
        {"push.d 1\nconv.d.v\npush.i 2\npop.e.i imm=0x0002\npopz.v\n",
         "rotation splits a variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool passed = Verify(c.text);
        if (c.message[0] == '\0') {
            EXPECT_TRUE(passed) << console.Debug();
        } else {
            EXPECT_FALSE(passed);
            EXPECT_NE(console.Debug().find("Bad byte code in "), std::string::npos) << console.Debug();
            EXPECT_NE(console.Debug().find(c.message), std::string::npos) << console.Debug();
        }
        TearDown();
        SetUp();
    }
}

TEST_F(VerifyTest, StructuredCodePassesAndRuns) {
    const char* text = R"(
            push.d 0
            conv.d.v
            pop.v.v $i$ scope=local
        @loop:
            push.l.v $i$
            push.i 3
            set.i.v cmp=lt
            bf @done
            push.l.v $i$
            push.d 1
            add.d.v
            pop.v.v $i$ scope=local
            b @loop
        @done:
            push.i -1
            pushenv @end
        @body:
            push.d 2
            conv.d.v
            pop.v.v $k$ scope=local
        @end:
            popenv @body
            push.d 1
            conv.d.v
            push.d 2
            conv.d.v
            call.i two argc=2
            ret.v
    )";
    ASSERT_TRUE(Verify(text)) << console.Debug();
    RValue result = Run("main");
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 2.0);
}

// A stack that the arguments of a call do not start on a value boundary: a 4-byte number
// lies under them. The built-in and the script still see their arguments whole.
TEST_F(VerifyTest, TheItemsLeftBeneathEachRetAndExitAreListedAtLoad) {
    struct Case {
        const char* text;
        std::vector<VMLeftovers> expected;
    } cases[] = {
        {"push.d 1\nconv.d.v\nret.v\n", {}},
        {"exit.i\n", {}},
        // A value and a double beneath exit; a string beneath ret's result.
        {"push.d 1\nconv.d.v\npush.d 2\nexit.i\n", {{28, {VM_ITEM_VARIABLE, VM_ITEM_NUM8}}}},
        {"push.s \"a\"\npush.d 2\nconv.d.v\nret.v\n", {{24, {VM_ITEM_STRING}}}},
        // Two ways out of a with-block, each with its record beneath.
        {"push.i -1\npushenv @end\npush.i 1\nbf @out\nexit.i\n@out:\npush.d 3\nconv.d.v\n"
         "ret.v\n@end:\npopenv @end\n",
         {{24, {VM_ITEM_ENV}}, {44, {VM_ITEM_ENV}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qfpack::ByteCode bc;
        bc.entries.push_back({"main", {}, 0, 0, 0});
        std::string error;
        ASSERT_TRUE(qfpack::Assemble(bc, 0, c.text, error)) << error;
        const std::vector<uint32_t>& words = bc.entries[0].words;
        VMVerifyTables tables;
        tables.stringCount = 4;
        VMVerifyResult result;
        ASSERT_TRUE(VM_VerifyCode(reinterpret_cast<const uint8_t*>(words.data()),
                                  static_cast<int32_t>(4 * words.size()), 0, tables, &result))
            << result.message;
        ASSERT_EQ(result.leftovers.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(result.leftovers[i].offset, c.expected[i].offset);
            EXPECT_EQ(result.leftovers[i].items, c.expected[i].items);
        }
    }
}

TEST_F(VerifyTest, ArgumentsAboveAFourByteItemReachCallsWhole) {
    const char* text = R"(
            push.i 7
            push.s "late"
            conv.s.v
            push.s "early"
            conv.s.v
            call.i two argc=2
            call.i show_debug_message argc=1
            popz.v
            conv.i.v
            ret.v
    )";
    ASSERT_TRUE(Verify(text)) << console.Debug();
    RValue result = Run("main");
    EXPECT_EQ(console.Debug(), "early\n");
    EXPECT_EQ(result.val, 7.0);
}

// The local-slot count of the variable chunk sizes every run's locals: one past the limit
// makes the header pass refuse the chunk.
TEST_F(VerifyTest, HugeLocalCountIsRefusedBeforeAnythingIsAllocated) {
    std::string error;
    std::vector<uint8_t> bytes = Build({{"main", "exit.i\n"}}, {}, "", &error);
    ASSERT_FALSE(bytes.empty()) << error;
    size_t at = 8;
    while (std::memcmp(bytes.data() + at, "VARI", 4) != 0) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        at += 8 + length;
    }
    const uint32_t huge = 0x7FFFFFFFu;
    std::memcpy(bytes.data() + at + 8 + 8, &huge, 4);
    block = bytes;
    EXPECT_FALSE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_NE(console.Main().find("Damaged Chunk VARI"), std::string::npos) << console.Main();
}

// A variable's slot numbers a user variable (its id is 100000 past it): a slot out of range,
// or negative but the built-in mark, makes the header pass refuse the chunk.
TEST_F(VerifyTest, VariableSlotOutOfRangeIsRefused) {
    for (const int32_t slot : {0x7FFFFD9E, 65536, -2}) {
        SCOPED_TRACE(slot);
        console.Clear();
        std::string error;
        std::vector<uint8_t> bytes =
            Build({{"main", "push.d 1\nconv.d.v\npop.v.v $x$ scope=global\nexit.i\n"}}, {}, "",
                  &error);
        ASSERT_FALSE(bytes.empty()) << error;
        size_t at = 8;
        while (std::memcmp(bytes.data() + at, "VARI", 4) != 0) {
            uint32_t length;
            std::memcpy(&length, bytes.data() + at + 4, 4);
            at += 8 + length;
        }
        const size_t entry = at + 8 + 12; // after the three counts
        int32_t builtSlot;
        std::memcpy(&builtSlot, bytes.data() + entry + 8, 4);
        ASSERT_EQ(builtSlot, 0);
        std::memcpy(bytes.data() + entry + 8, &slot, 4);
        block = bytes;
        EXPECT_FALSE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
        EXPECT_NE(console.Main().find("Variable x has slot " + std::to_string(slot)),
                  std::string::npos)
            << console.Main();
    }
}

} // namespace

namespace {

// a[-1] = 5 stores nothing and is the index-out-of-range error of a store.
TEST_F(VerifyTest, NegativeIndexStoreIsTheIndexError) {
    ASSERT_TRUE(Verify(R"(
            push.d 5
            conv.d.v
            push.i -1
            pop.v.v $a$ scope=global index
    )")) << console.Debug();
    Run("main");
    std::string errors = console.TakeErrors();
    EXPECT_NE(errors.find("Pop :: Execution Error - Variable Index [0,-1] out of range"),
              std::string::npos)
        << errors;
}

} // namespace

namespace {

// The verifier alone, on assembled words: under the object model an operator whose variant
// selects the model's rules takes operands of any type and leaves a whole value (a 4-byte
// bool for logical not and conversion to a boolean); without the model the typed rules are
// checked.
TEST_F(VerifyTest, ObjectModelOperatorsLeaveWholeValues) {
    struct Case {
        const char* text;
        bool modelPasses;
        bool typedPasses;
    };
    const Case cases[] = {
        // A string and a double: the typed add computes nothing, the model concatenates.
        {"push.d 1\npush.s \"2\"\nadd.s.d imm=0x100\npopz.v\n", true, false},
        // The model's result is a value, not the 8-byte number of the typed rules.
        {"push.d 1\npush.d 2\nsub.d.d imm=0x100\npopz.v\n", true, false},
        {"push.d 1\npush.d 2\nsub.d.d imm=0x100\npopz.d\n", false, true},
        // Variant 0 keeps the typed rules under the model too.
        {"push.d 1\npush.d 2\nsub.d.d\npopz.d\n", true, true},
        // Unary operators: minus gives a value, logical not a bool, even of a string.
        {"push.s \"5\"\nneg.s.s imm=0x100\npopz.v\n", true, false},
        {"push.s \"\"\nnot.s.s imm=0x100\npopz.i\n", true, false},
        {"push.d 0\nnot.d.d imm=0x200\npopz.v\n", true, false},
        // Conversions: to a boolean a bool, to a number a value, whatever the target type.
        {"push.s \"x\"\nconv.s.d imm=0x100\npopz.i\n", true, false},
        {"push.s \"7\"\nconv.s.i imm=0x200\npopz.v\n", true, false},
        // Shifts and the other integer operators, any variant but 0.
        {"push.d -1\npush.d 0\nshr.d.d imm=0x8100\npopz.v\n", true, false},
        {"push.s \"3\"\npush.d 1\nxor.d.s imm=0xF00\npopz.v\n", true, false},
    };
    for (const Case& c : cases) {
        for (const bool model : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (model ? " (model)" : " (typed)"));
            qfpack::ByteCode bc;
            bc.entries.push_back({"main", {}, 0, 0, 0});
            std::string error;
            ASSERT_TRUE(qfpack::Assemble(bc, 0, c.text, error)) << error;
            const std::vector<uint32_t>& words = bc.entries[0].words;
            VMVerifyTables tables;
            tables.stringCount = 4;
            tables.objectModel = model;
            VMVerifyResult result;
            const bool passed =
                VM_VerifyCode(reinterpret_cast<const uint8_t*>(words.data()),
                              static_cast<int32_t>(4 * words.size()), 0, tables, &result);
            EXPECT_EQ(passed, model ? c.modelPasses : c.typedPasses) << result.message;
        }
    }
}

} // namespace

namespace {

// The text of a run's result: a real as "%g", a bool as "b" and its value, a string quoted.
std::string Describe(const RValue& v) {
    char text[64];
    switch (v.kind) {
    case VALUE_REAL:
        std::snprintf(text, sizeof(text), "%g", v.val);
        return text;
    case VALUE_BOOL:
        std::snprintf(text, sizeof(text), "b%g", v.val);
        return text;
    case VALUE_STRING:
        return "'" + TextOf(v) + "'";
    default:
        return "kind " + std::to_string(v.kind);
    }
}

// Every conversion pair passes the loader and runs by the conversion table: the sources are
// the typed items and variables of each kind that resolves, the targets every type; the
// result is made a variable (when it is not one) and returned. Variable to variable gives a
// real for a bool, int32 or int64 value, a bool for undefined and null, the string itself.
TEST_F(VMGameTest, EveryConversionPairLoadsAndRuns) {
    static const char* const kTargets[7] = {"d", "f", "i", "l", "b", "v", "s"};
    struct Row {
        const char* push;       // leaves the source item
        const char* type;       // its suffix
        const char* results[7]; // by target: d f i l b v s
    };
    const Row rows[] = {
        {"push.d 2.5", "d", {"2.5", "2.5", "2", "2", "b1", "2.5", "'2.5'"}},
        {"push.f 2.75", "f", {"2", "2.75", "2", "2", "b1", "2.75", "'2.75'"}},
        {"push.i -3", "i", {"-3", "-3", "-3", "-3", "b0", "-3", "'-3'"}},
        {"push.l 7", "l", {"7", "7", "7", "7", "b1", "7", "'7'"}},
        {"push.b true", "b", {"1", "1", "1", "1", "b1", "b1", "'true'"}},
        {"push.s \"12.5\"", "s", {"12.5", "12.5", "12", "12", "b0", "'12.5'", "'12.5'"}},
        {"push.d 2.5\nconv.d.v", "v", {"2.5", "2.5", "2", "2", "b1", "2.5", "'2.5'"}},
        // Values from test_value: int32 5, int64 -5, undefined, null, bool true, string 7.
        {"push.d 0\nconv.d.v\ncall.i test_value argc=1",
         "v",
         {"5", "5", "5", "5", "b1", "5", "'5'"}},
        {"push.d 1\nconv.d.v\ncall.i test_value argc=1",
         "v",
         {"-5", "-5", "-5", "-5", "b0", "-5", "'-5'"}},
        {"push.d 2\nconv.d.v\ncall.i test_value argc=1",
         "v",
         {"0", "0", "0", "0", "b0", "b0", "'false'"}},
        {"push.d 3\nconv.d.v\ncall.i test_value argc=1",
         "v",
         {"0", "0", "0", "0", "b0", "b0", "'false'"}},
        {"push.d 4\nconv.d.v\ncall.i test_value argc=1",
         "v",
         {"1", "1", "1", "1", "b1", "1", "'1'"}},
        {"push.d 5\nconv.d.v\ncall.i test_value argc=1",
         "v",
         {"7", "7", "7", "7", "b0", "'7'", "'7'"}},
    };
    std::vector<AsmEntry> entries;
    for (size_t r = 0; r < std::size(rows); ++r)
        for (int t = 0; t < 7; ++t) {
            std::string text =
                std::string(rows[r].push) + "\nconv." + rows[r].type + "." + kTargets[t] + "\n";
            if (t != 5) text += std::string("conv.") + kTargets[t] + ".v\n";
            entries.push_back({"c" + std::to_string(r) + kTargets[t], text + "ret.v\n"});
        }
    // An array stays a variable: each conversion reports it, variable to variable has no rule.
    for (int t = 0; t < 7; ++t) {
        std::string text = std::string("push.d 6\nconv.d.v\ncall.i test_value argc=1\nconv.v.") +
                           kTargets[t] + "\n";
        if (t != 5) text += std::string("conv.") + kTargets[t] + ".v\n";
        entries.push_back({std::string("array") + kTargets[t], text + "ret.v\n"});
    }
    Load(entries); // verifies every entry
    for (size_t r = 0; r < std::size(rows); ++r)
        for (int t = 0; t < 7; ++t) {
            SCOPED_TRACE(std::string(rows[r].push) + " to " + kTargets[t]);
            RValue result = Run("c" + std::to_string(r) + kTargets[t]);
            EXPECT_EQ(Describe(result), rows[r].results[t]);
            RValue_Release(result);
            EXPECT_EQ(console.TakeErrors(), "");
        }
    for (int t = 0; t < 7; ++t) {
        SCOPED_TRACE(std::string("array to ") + kTargets[t]);
        RValue result = Run(std::string("array") + kTargets[t]);
        RValue_Release(result);
        const std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find("DoConv :1: illegal array use"), std::string::npos) << errors;
        if (t == 5) {
            EXPECT_NE(errors.find("DoConv :: Execution Error"), std::string::npos) << errors;
        }
    }
}

// Every operand-type pair of the arithmetic, bitwise and compare instructions passes the
// loader, the result item where the handler leaves it, and runs: a pair with a rule gives its
// value, one without reports its execution error when it runs. The handler alone, on the same
// operands, leaves a result of the size that the loader expects.
TEST_F(VMGameTest, EveryOperatorPairLoadsAndRuns) {
    struct Type {
        const char* suffix;
        const char* push;
        int code;
    };
    const Type types[] = {{"d", "push.d 6", D},     {"f", "push.f 2", F},
                          {"i", "push.i 3", I},     {"l", "push.l 2", L},
                          {"b", "push.b true", B},  {"v", "push.d 2\nconv.d.v", V},
                          {"s", "push.s \"ab\"", S}};
    struct Op {
        const char* name;
        uint32_t slot;
        VMHandler handler;
    };
    const Op ops[] = {{"mul", 8, DoMul},  {"div", 9, DoDiv},  {"rem", 10, DoRem},
                      {"mod", 11, DoMod}, {"add", 12, DoAdd}, {"sub", 13, DoSub},
                      {"and", 14, DoAnd}, {"or", 15, DoOr},   {"xor", 16, DoXor},
                      {"shl", 19, DoShl}, {"shr", 20, DoShr}, {"set", 21, DoSet}};
    // The item each form leaves, by the rules the loader checks against.
    auto resultOf = [](const Op& op, const Type& left, const Type& right) -> std::string {
        const std::string l = left.suffix, r = right.suffix, name = op.name;
        if (name == "set") return "b";
        if (l == "v" || r == "v") return "v";
        if ((name == "add" && l == "s" && r == "s") ||
            (name == "mul" && r == "s" && (l == "d" || l == "i")))
            return "s";
        if (l == "i" && r == "i") return "i";
        if ((name == "and" || name == "or" || name == "xor") && l == "b" && r == "b") return "b";
        return "d";
    };
    std::vector<AsmEntry> entries;
    std::vector<std::string> results;
    for (const Op& op : ops)
        for (const Type& left : types)
            for (const Type& right : types) {
                const std::string result = resultOf(op, left, right);
                std::string text = std::string(left.push) + "\n" + right.push + "\n" + op.name +
                                   "." + right.suffix + "." + left.suffix +
                                   (std::string(op.name) == "set" ? " cmp=eq" : "") + "\n";
                if (result != "v") text += "conv." + result + ".v\n";
                entries.push_back(
                    {std::string(op.name) + left.suffix + right.suffix, text + "ret.v\n"});
                results.push_back(result);
            }
    Load(entries);
    size_t n = 0;
    for (const Op& op : ops)
        for (const Type& left : types)
            for (const Type& right : types) {
                const std::string name = std::string(op.name) + left.suffix + right.suffix;
                SCOPED_TRACE(name);
                RValue value = Run(name);
                RValue_Release(value);
                const bool ranClean = console.TakeErrors().empty();
                // The handler alone leaves the item size the loader expected.
                StackBuilder sb;
                for (const Type* t : {&left, &right}) {
                    switch (t->code) {
                    case D:
                        sb.Double(6);
                        break;
                    case F:
                        sb.Float(2);
                        break;
                    case I:
                        sb.Int(3);
                        break;
                    case L:
                        sb.Long(2);
                        break;
                    case B:
                        sb.Bool(1);
                        break;
                    case V:
                        sb.Var(RValue_Real(2));
                        break;
                    default:
                        sb.String(NewString("ab"));
                        break;
                    }
                }
                const uint32_t word =
                    Word(op.slot, right.code, left.code, op.slot == 21 ? 3u << 8 : 0u);
                sb.Call(op.handler, word);
                const std::string& result = results[n++];
                const int size = result == "v"   ? 16
                                 : result == "s" ? static_cast<int>(sizeof(RefString*))
                                 : result == "d" ? 8
                                                 : 4;
                EXPECT_EQ(sb.Depth(), size);
                // A pair that computes nothing reports, loaded or alone, and writes no result.
                const bool clean = console.TakeErrors().empty();
                EXPECT_EQ(ranClean, clean);
                if (clean && result == "s") RefString_Release(sb.Read<RefString*>());
                if (clean && result == "v") {
                    RValue made = sb.Value();
                    RValue_Release(made);
                }
            }
}

} // namespace
