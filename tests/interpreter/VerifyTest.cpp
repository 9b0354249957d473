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
        // More arguments than the stack holds.
        {"push.d 1\nconv.d.v\ncall.i show_debug_message argc=3\npopz.v\n",
         "main at offset 16: takes a variable from an empty stack"},
        // More pops than pushes.
        {"push.i 1\npopz.i\npopz.i\n", "main at offset 12: takes a 4-byte number from an empty"},
        // A number taken as a string, two numbers taken as a value.
        {"push.d 1\nconv.s.v\npopz.v\n", "at offset 12: takes a string where the stack holds a 8"},
        {"push.d 1\npush.d 2\npopz.v\n", "takes a variable where the stack holds a 8-byte number"},
        // Script arguments must be values too.
        {"push.i 1\npush.i 2\ncall.i two argc=2\npopz.v\n", "takes a variable where"},
        // Branches outside the entry, or into an operand.
        {"b 0x00000190\n", "branch to 400 is not an instruction"},
        {"push.d 1\nb 0x00000004\npopz.d\n", "branch to 4 is not an instruction"},
        {"push.d 1\nb @next\n@next:\npopz.d\n", ""}, // control: lands on an instruction
        // Two paths that meet with different stacks.
        {"push.i 1\nbt @join\npush.d 2\n@join:\nret.v\n", "differs between the paths"},
        // A with-block record taken as anything else, and a popenv without one.
        {"push.i -1\npushenv @end\npopz.i\n@end:\npopenv @end\n", "takes a 4-byte number where the stack holds a with-block"},
        {"popenv 0 breakout\n", "popenv without its with-block record"},
        // The run ends with a number on top: it would be read as the result value.
        {"push.i 3\n", "ends with a 4-byte number on the stack"},
        // Pairs that compute nothing.
        {"push.s \"a\"\npush.d 1\nadd.d.s\npopz.d\n", "computes nothing"},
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
