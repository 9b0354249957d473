// The operator instructions under the object model, from assembled code: the variant field
// selects the object model's conversions, results are pushed as reals, strings or bools,
// and operands that cannot be used raise script exceptions instead of run-time errors.
#include "LoadedModel.h"

#include "Code/VM_Exec.h"
#include "Code/VM_Handlers.h"
#include "Javascript/JS_Exception.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Operand pushes.
const std::string kUnset = "push.v $never_set$ scope=global\n";
// The literal goes into the assembly as written, so "-0", "inf" and "nan" work as well as plain
// numbers. The trailing newline lets pushes and the instruction be joined with +.
std::string D(const char* v) {
    return std::string("push.d ") + v + "\n";
}
// The text is put between the quotes without any escaping, so it must not contain a quote itself.
std::string S(const char* text) {
    return std::string("push.s \"") + text + "\"\n";
}

// One row of a table. The left operand is pushed first and the right one ends on top, while the
// instruction's suffix names the type of the top first: D("7") + S("2") + "sub.s.d" is 7 - "2",
// giving 5.
struct OpCase {
    std::string code;     // pushes the operands and runs the instruction
    // Must match what the instruction leaves on the stack, because Check adds a conversion to a
    // variant for these rows before ret.v.
    bool boolResult;      // the instruction pushes a 4-byte bool
    // Compared as exact text. Strings appear in single quotes, so '12' and 12 are different
    // results.
    const char* expected; // the result described, or "throws " and the error
};

// The result's description, with the sign of a zero and NaN's bits made visible.
std::string Outcome(const RValue& v) {
    std::string text = StandardModelTest::Describe(v);
    // -0 == 0 holds, so the sign bit has to be tested to tell the two zeros apart.
    if (v.Kind() == VALUE_REAL && v.val == 0 && std::signbit(v.val)) text = "-0";
    // NaN compares unequal even to itself, so its bits are copied out and compared as an integer.
    // A row expecting "NaN" thereby also demands this one bit pattern.
    if (v.Kind() == VALUE_REAL && std::isnan(v.val)) {
        uint64_t bits;
        std::memcpy(&bits, &v.val, sizeof(bits));
        if (bits != 0x7FFFFFFFFFFFFFFFull) text = "NaN (other bits)";
    }
    // The quotes separate a concatenation from a sum: 1 + "2" must give '12', not the number 12.
    if (v.Kind() == VALUE_STRING) text = "'" + text + "'";
    return text;
}

// Fixture for tables of operator cases: Check assembles the rows, runs them and turns a returned
// value or a raised exception into text to compare.
class JSOperatorRules : public LoadedModelTest {
  protected:
    // Empty because the tests load their own entries, either through Check or directly.
    void LoadGame() override {}

    // Runs every case as its own entry and compares the outcome.
    void Check(const std::vector<OpCase>& cases) {
        // All rows go into a single model as case0, case1 and so on, so the index links an entry
        // to its expected result.
        std::vector<AsmEntry> entries;
        for (size_t i = 0; i < cases.size(); ++i) {
            std::string code = cases[i].code;
            // ret.v returns a variant, so a 4-byte bool has to be widened first.
            if (cases[i].boolResult) code += "conv.b.v\n";
            code += "ret.v\n";
            entries.push_back({"case" + std::to_string(i), code});
        }
        LoadModel(entries);
        for (size_t i = 0; i < cases.size(); ++i) {
            // An exception left by an earlier row would otherwise be taken for the outcome of this
            // one.
            JS_ResetExceptions();
            RValue result = Run("case" + std::to_string(i));
            std::string got;
            // The entries have no handler, so a raised error is still in VM_ExceptionValue after
            // the run. It takes precedence over the returned value, which is then not looked at.
            if (VM_ExceptionValue.Kind() == VALUE_OBJECT && VM_ExceptionValue.pObj != nullptr) {
                // The name and message must be read before the reset below clears the exception
                // state.
                got = "throws " + Read(VM_ExceptionValue.pObj, "name") + ": " +
                      Read(VM_ExceptionValue.pObj, "message");
            } else {
                got = Outcome(result);
            }
            // Drops the console errors of this row, so that they do not pile up; the outcome has
            // already been taken from the exception value.
            console.TakeErrors();
            JS_ResetExceptions();
            EXPECT_EQ(got, cases[i].expected) << cases[i].code;
            RValue_Release(result);
        }
    }
};

// With imm=0x100 a string on either side makes the addition a concatenation, while 0x200 converts
// both sides to numbers: 1 and "2" give '12' with the first and 3 with the second, and 4 + "x"
// becomes NaN. A bool counts as a number, so 1 + true is 2. The two forms also word their errors
// differently.
TEST_F(JSOperatorRules, AdditionConcatenatesOrAddsAndNumericAdditionOnlyAdds) {
    Check({
        {D("1") + S("2") + "add.s.d imm=0x100\n", false, "'12'"},
        {S("1") + S("2") + "add.s.s imm=0x100\n", false, "'12'"},
        {D("1") + "push.b true\nadd.b.d imm=0x100\n", false, "2"},
        {D("1") + S("2") + "add.s.d imm=0x200\n", false, "3"},
        {D("1.5") + D("2.25") + "add.d.d imm=0x100\n", false, "3.75"},
        {S("a") + D("0.5") + "add.d.s imm=0x100\n", false, "'a0.5'"},
        {"push.i 4\n" + S("x") + "add.s.i imm=0x200\n", false, "NaN"},
        {kUnset + D("1") + "add.d.v imm=0x100\n", false,
         "throws ReferenceError: could not find variable before '+' operator"},
        {D("1") + kUnset + "add.v.d imm=0x100\n", false,
         "throws ReferenceError: could not find variable after '+' operator"},
        {kUnset + D("1") + "add.d.v imm=0x200\n", false,
         "throws ReferenceError: could not find variable before '+'"},
        {D("1") + kUnset + "add.v.d imm=0x200\n", false,
         "throws ReferenceError: could not find variable after '+'"},
        // The left operand is tested first.
        {kUnset + kUnset + "add.v.v imm=0x100\n", false,
         "throws ReferenceError: could not find variable before '+' operator"},
    });
}

// The remainder takes the sign of the left operand: -7 mod 2 is -1, 7.5 mod -2 is 1.5, and -0 mod
// 3 stays -0. A zero divisor or an infinite left operand gives NaN, whereas an infinite divisor
// returns the left operand unchanged.
TEST_F(JSOperatorRules, NumericOperatorsConvertAndFollowTheRemainderRule) {
    Check({
        {D("7") + S("2") + "sub.s.d imm=0x100\n", false, "5"},
        {S("3") + S("4") + "mul.s.s imm=0x100\n", false, "12"},
        {D("1") + D("0") + "div.d.d imm=0x100\n", false, "Infinity"},
        {D("-1") + D("0") + "div.d.d imm=0x100\n", false, "-Infinity"},
        {D("5") + D("0") + "mod.d.d imm=0x100\n", false, "NaN"},
        {D("5") + D("inf") + "mod.d.d imm=0x100\n", false, "5"},
        {D("-0") + D("3") + "mod.d.d imm=0x100\n", false, "-0"},
        {D("-7") + D("2") + "mod.d.d imm=0x100\n", false, "-1"},
        {D("7.5") + D("-2") + "mod.d.d imm=0x100\n", false, "1.5"},
        {D("inf") + D("2") + "mod.d.d imm=0x100\n", false, "NaN"},
        {kUnset + D("1") + "sub.d.v imm=0x100\n", false,
         "throws ReferenceError: could not find variable before '-'"},
        {D("1") + kUnset + "sub.v.d imm=0x100\n", false,
         "throws ReferenceError: could not find variable after '-'"},
        {D("1") + kUnset + "mul.v.d imm=0x100\n", false,
         "throws ReferenceError: could not find lhs variable on multiply"},
        {kUnset + D("1") + "div.d.v imm=0x100\n", false,
         "throws ReferenceError: could not find lhs variable on div"},
        {D("1") + kUnset + "mod.v.d imm=0x100\n", false,
         "throws ReferenceError: could not find lhs variable on mod"},
    });
}

// Operands wrap to 32 bits, so 4294967297 (2^32 + 1) acts as 1, and NaN acts as 0. Shift counts
// wrap at 32: a shift by 33 is a shift by 1, which turns -8 into -4. The 0x8000 bit makes the
// right shift unsigned, so -1 shifted by 0 reads as 4294967295 instead of -1.
TEST_F(JSOperatorRules, IntegerOperatorsWorkIn32Bits) {
    Check({
        {D("-1") + D("0") + "shr.d.d imm=0x8100\n", false, "4294967295"},
        {D("-1") + D("0") + "shr.d.d imm=0x100\n", false, "-1"},
        {D("-8") + D("33") + "shr.d.d imm=0x100\n", false, "-4"},
        {D("1") + D("33") + "shl.d.d imm=0x100\n", false, "2"},
        {D("1") + D("31") + "shl.d.d imm=0x100\n", false, "-2147483648"},
        {D("4294967297") + D("3") + "and.d.d imm=0x100\n", false, "1"},
        {S("12") + D("3") + "or.d.s imm=0x100\n", false, "15"},
        {D("6") + D("3") + "xor.d.d imm=0x700\n", false, "5"},
        {D("nan") + D("1") + "or.d.d imm=0x100\n", false, "1"},
        {kUnset + D("1") + "and.d.v imm=0x100\n", false,
         "throws ReferenceError: could not find variable before '&'"},
        {D("1") + kUnset + "or.v.d imm=0x100\n", false,
         "throws ReferenceError: could not find variable after '|'"},
        {kUnset + D("1") + "xor.d.v imm=0x100\n", false,
         "throws ReferenceError: could not find variable before '^'"},
        {D("1") + kUnset + "shl.v.d imm=0x100\n", false,
         "throws ReferenceError: could not find variable after '<<'"},
        {kUnset + D("1") + "shr.d.v imm=0x100\n", false,
         "throws ReferenceError: could not find variable before '>>'"},
    });
}

// The immediate picks between two operators of one instruction. For neg, 0x100 negates and 0x200
// merely converts to a number, so "5" gives -5 or 5. For not, 0x100 is the logical form and pushes
// a bool, while 0x200 flips the bits, so "7" gives -8. Negating NaN must leave its bits alone, or
// Outcome would report other bits.
TEST_F(JSOperatorRules, UnaryOperatorsAndConversions) {
    Check({
        {S("5") + "neg.s.s imm=0x200\n", false, "5"},
        {S("5") + "neg.s.s imm=0x100\n", false, "-5"},
        {D("0") + "neg.d.d imm=0x100\n", false, "-0"},
        {D("nan") + "neg.d.d imm=0x100\n", false, "NaN"},
        {S("") + "not.s.s imm=0x100\n", true, "true"},
        {S("a") + "not.s.s imm=0x100\n", true, "false"},
        {D("0") + "not.d.d imm=0x200\n", false, "-1"},
        {S("7") + "not.s.s imm=0x200\n", false, "-8"},
        {S("") + "conv.s.b imm=0x100\n", true, "false"},
        {S("x") + "conv.s.b imm=0x100\n", true, "true"},
        {S(" 12 ") + "conv.s.d imm=0x200\n", false, "12"},
        {S("1e3") + "conv.s.d imm=0x200\n", false, "1000"},
        {kUnset + "neg.v.v imm=0x100\n", false,
         "throws ReferenceError: could not find lhs variable in unary-"},
        {kUnset + "neg.v.v imm=0x200\n", false,
         "throws ReferenceError: could not find lhs variable in unary - #2"},
        {kUnset + "not.v.v imm=0x100\n", true,
         "throws ReferenceError: could not find lhs variable in logical not"},
        {kUnset + "not.v.v imm=0x200\n", false,
         "throws ReferenceError: could not find lhs variable in binary not"},
        {kUnset + "conv.v.b imm=0x100\n", true,
         "throws ReferenceError: could not find lhs variable on conv"},
    });
}

// Codes 7 to 10 are the orderings, and all four are false with NaN, so none can be computed by
// negating its opposite. Two strings compare as text, so "10" is less than "9", but "10" against
// the number 9 compares as numbers. Codes 12 and 13 are loose equality and its negation, 14 and 15
// the strict pair, and 11 is the in operator with the key on the left.
TEST_F(JSOperatorRules, ComparisonsEqualitiesAndIn) {
    // The call leaves the new object on the stack as a variant, hence the v for this operand in
    // the suffixes below.
    const std::string newObject = "call.i @@NewObject@@ argc=0\n";
    Check({
        {D("nan") + D("1") + "set.d.d cmp=7\n", true, "false"},
        {D("nan") + D("1") + "set.d.d cmp=10\n", true, "false"},
        {D("nan") + D("1") + "set.d.d cmp=8\n", true, "false"},
        {D("nan") + D("1") + "set.d.d cmp=9\n", true, "false"},
        {D("1") + D("2") + "set.d.d cmp=7\n", true, "true"},
        {D("1") + D("2") + "set.d.d cmp=8\n", true, "false"},
        {D("2") + D("2") + "set.d.d cmp=9\n", true, "true"},
        {D("2") + D("2") + "set.d.d cmp=10\n", true, "true"},
        {S("b") + S("a") + "set.s.s cmp=8\n", true, "true"},
        {S("10") + S("9") + "set.s.s cmp=7\n", true, "true"},
        {S("10") + D("9") + "set.d.s cmp=7\n", true, "false"},
        {"call.i @@GlobalScope@@ argc=0\ncall.i @@typeof@@ argc=1\n" + S("x") + "set.s.v cmp=12\n",
         true, "false"},
        {D("1") + S("1") + "set.s.d cmp=12\n", true, "true"},
        {D("1") + S("1") + "set.s.d cmp=14\n", true, "false"},
        {D("1") + S("1") + "set.s.d cmp=13\n", true, "false"},
        {D("1") + S("1") + "set.s.d cmp=15\n", true, "true"},
        // The key "toString" is only inherited from Object.prototype.
        {S("toString") + newObject + "set.v.s cmp=11\n", true, "true"},
        {S("absent") + newObject + "set.v.s cmp=11\n", true, "false"},
        {S("x") + D("1") + "set.d.s cmp=11\n", true,
         "throws TypeError: right-hand side of in operator must be an object"},
        {kUnset + D("1") + "set.d.v cmp=12\n", true,
         "throws ReferenceError: could not find variable before comparison"},
        {D("1") + kUnset + "set.v.d cmp=15\n", true,
         "throws ReferenceError: could not find variable after '==='/'!=='"},
        {kUnset + newObject + "set.v.v cmp=11\n", true,
         "throws ReferenceError: could not find variable before 'in'"},
    });
}

TEST_F(JSOperatorRules, UndefinedMeetsNullLooselyButNotStrictly) {
    // Script code has no null literal: the instruction word runs on a stack made here, two
    // variables (undefined below, null on top).
    LoadModel({{"noop", "push.i 0\nconv.i.v\nret.v\n"}});
    // code is the comparison number and expected the 4-byte bool the handler should push.
    struct Case {
        uint32_t code;
        int32_t expected;
    };
    for (const Case& c : {Case{12, 1}, Case{13, 0}, Case{14, 0}, Case{15, 1}}) {
        // The two operands fill the upper 32 bytes; the lower half is room for pushes, as the
        // stack grows towards lower addresses.
        alignas(16) uint8_t stack[64] = {};
        uint8_t* sp = stack + 32;
        const RValue left = RValue_Undefined();
        const RValue right = RValue_OfKind(VALUE_NULL);
        // The left operand was pushed first in stack order, so it lies 16 bytes above the right
        // one.
        std::memcpy(sp + 16, &left, sizeof(RValue));
        std::memcpy(sp, &right, sizeof(RValue));
        // The instruction word has the opcode 0x15 in its top byte, the two operand types in the
        // next two 4-bit fields and the comparison in bits 8 to 15. Code 12, for example,
        // contributes 0x0C00.
        const uint32_t word = 0x15000000u | (static_cast<uint32_t>(VM_TYPE_VARIABLE) << 20) |
                              (static_cast<uint32_t>(VM_TYPE_VARIABLE) << 16) | (c.code << 8);
        // Index 21 is the opcode 0x15 of the word above. The assertion ends the test before a null
        // entry could be called.
        ASSERT_NE(VM_ObjectModel.operatorRules[21], nullptr);
        uint8_t* top = VM_ObjectModel.operatorRules[21](word, sp, nullptr, nullptr);
        // Two 16-byte operands are popped and a 4-byte bool is pushed, so the new top is 28 bytes
        // above the old one.
        ASSERT_EQ(top, sp + 32 - 4) << c.code;
        int32_t outcome;
        std::memcpy(&outcome, top, sizeof(outcome));
        EXPECT_EQ(outcome, c.expected) << c.code;
    }
}

} // namespace
