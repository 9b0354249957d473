// The arithmetic and bitwise handlers over the operand type pairs: results, their size
// and kind, wrapping, shifts, division by zero and the error texts of illegal operands.
#include "VMTestSupport.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"

#include <cmath>

namespace {

// Each value serves twice: HandlerOf uses it as an index into VM_OpcodeTable, and Word puts it
// into the instruction word. The two uses must agree, so an opcode that moves to another slot has
// to be renumbered here as well.
enum : uint32_t {
    MUL = 8,
    DIV = 9,
    REM = 10,
    MOD = 11,
    ADD = 12,
    SUB = 13,
    AND = 14,
    OR = 15,
    XOR = 16,
    NEG = 17,
    NOT = 18,
    SHL = 19,
    SHR = 20,
    POPZ = 30
};

// The table is read at call time, so the lookup sees its contents after the fixture's VM_Init. The
// slot must be a valid index, since nothing checks it here.
VMHandler HandlerOf(uint32_t slot) {
    return VM_OpcodeTable[slot];
}

// A typed operand of a table row.
struct Item {
    // Holds a type code and decides which of the other fields counts: d for D, l for I, L and B, v
    // for V. The defaults let the factories below give values just up to the field they need.
    int type;
    double d = 0;
    int64_t l = 0;
    RValue v{};

    static Item Dbl(double x) { return {D, x}; }
    // The 0 fills d, because braces initialise the fields in declaration order and PushItem reads
    // l for this type.
    static Item Int(int32_t x) { return {I, 0, x}; }
    static Item Lng(int64_t x) { return {L, 0, x}; }
    static Item Bol(int32_t x) { return {B, 0, x}; }
    static Item Var(RValue x) { return {V, 0, 0, x}; }
};

void PushItem(StackBuilder& sb, const Item& item) {
    switch (item.type) {
    case D:
        sb.Double(item.d);
        break;
    case I:
        sb.Int(static_cast<int32_t>(item.l));
        break;
    case L:
        sb.Long(item.l);
        break;
    case B:
        // The value is passed on as it is, so a bool operand can hold something other than 0 or 1.
        // The Bol(2) rows depend on that.
        sb.Bool(static_cast<int32_t>(item.l));
        break;
    case V:
        sb.Var(item.v);
        break;
    // A type with no case, such as S or F, pushes nothing, and the handler would then find too few
    // operands. Typed strings are therefore pushed straight onto the builder in the tests that
    // need them.
    default:
        break;
    }
}

// Runs `slot` on (left, right) and returns the builder for inspection.
void RunBinary(StackBuilder& sb, uint32_t slot, const Item& left, const Item& right,
               uint32_t low = 0) {
    // The left operand goes first, so the right one lies on top, while the word names the top type
    // first. For Int(3) minus Dbl(0.5) the stack holds 3 below 0.5 and the word is Word(SUB, D, I,
    // 0). Reversing just one of the two orders would make the handler read a double where an int
    // lies.
    PushItem(sb, left);
    PushItem(sb, right);
    sb.Call(HandlerOf(slot), Word(slot, right.type, left.type, low));
}

struct NumericCase {
    const char* what;
    uint32_t slot;
    Item left, right;
    // Low bits of the instruction word. The shift rows set 0x8000 here to ask for an unsigned
    // right shift.
    uint32_t low;
    int resultType; // D, I, L or B
    // One double serves all result types. It holds every int32 exactly, but an int64 beyond 2^53
    // only when it happens to be representable, as 2^40 and other powers of two are. Exact checks
    // at the int64 limits belong in Int64WrapsAt64Bits.
    double expected;
};

class ArithTest : public ::testing::Test {
  protected:
    void SetUp() override { VM_Init(); }
    void TearDown() override { VM_Shutdown(); }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it is there
    // during VM_Init and VM_Shutdown too.
    ErrorCapture console;
};

// Integer division truncates toward zero, so -7 / 2 gives -3. REM yields the whole quotient, not
// the remainder, and drops the fractions of its operands first: 7 by 2.9 becomes 7 by 2 and gives
// 3, where dividing first would give 2. MOD yields the remainder and keeps fractions, so 7.5 by 2
// leaves 1.5.
TEST_F(ArithTest, NumericPairsGiveTheirTypeAndValue) {
    // Bitwise operations on doubles work on the whole parts: 6.9 and 3.2 become 6 and 3, and 6 AND
    // 3 is 2. For two bools, AND and OR count just the value 1 as true, so 2 OR 0 gives 0, whereas
    // XOR of 2 and 0 gives 1.
    const NumericCase cases[] = {
        {"int div", DIV, Item::Int(7), Item::Int(2), 0, I, 3},
        {"int div negative", DIV, Item::Int(-7), Item::Int(2), 0, I, -3},
        {"double div", DIV, Item::Dbl(7), Item::Dbl(2), 0, D, 3.5},
        {"int64 div", DIV, Item::Lng(-9), Item::Int(2), 0, L, -4},
        {"rem doubles", REM, Item::Dbl(7.9), Item::Dbl(2.5), 0, D, 3},
        {"rem negative", REM, Item::Dbl(-7), Item::Dbl(2), 0, D, -3},
        {"rem int by double", REM, Item::Int(7), Item::Dbl(2.9), 0, D, 3},
        {"rem ints", REM, Item::Int(7), Item::Int(2), 0, I, 3},
        {"rem int64", REM, Item::Lng(-7), Item::Int(2), 0, L, -3},
        {"mod keeps the dividend's sign", MOD, Item::Int(-7), Item::Int(3), 0, I, -1},
        {"mod doubles", MOD, Item::Dbl(-7), Item::Dbl(3), 0, D, -1},
        {"mod fraction", MOD, Item::Dbl(7.5), Item::Dbl(2), 0, D, 1.5},
        {"mod int64", MOD, Item::Lng(7), Item::Lng(-3), 0, L, 1},
        {"int add wraps", ADD, Item::Int(2147483647), Item::Int(1), 0, I, -2147483648.0},
        {"int64 add", ADD, Item::Lng(5), Item::Int(-7), 0, L, -2},
        {"double int add", ADD, Item::Dbl(0.5), Item::Int(2), 0, D, 2.5},
        {"sub", SUB, Item::Int(3), Item::Dbl(0.5), 0, D, 2.5},
        {"mul", MUL, Item::Int(-4), Item::Int(6), 0, I, -24},
        {"and doubles", AND, Item::Dbl(6.9), Item::Dbl(3.2), 0, D, 2},
        {"and bools", AND, Item::Bol(1), Item::Bol(1), 0, B, 1},
        {"and bools not exactly 1", AND, Item::Bol(2), Item::Bol(1), 0, B, 0},
        {"and double bool", AND, Item::Dbl(3), Item::Bol(1), 0, D, 1},
        {"or bools", OR, Item::Bol(2), Item::Bol(0), 0, B, 0},
        {"or ints", OR, Item::Int(4), Item::Int(1), 0, I, 5},
        {"xor bools", XOR, Item::Bol(2), Item::Bol(0), 0, B, 1},
        {"xor int64", XOR, Item::Lng(6), Item::Int(3), 0, L, 5},
        {"shl double by 64", SHL, Item::Dbl(1), Item::Dbl(64), 0, D, 0},
        {"shl int by 33", SHL, Item::Int(1), Item::Int(33), 0, I, 2},
        {"shl double by 256", SHL, Item::Dbl(1), Item::Dbl(256), 0, D, 1},
        {"shl int by double", SHL, Item::Int(1), Item::Dbl(33), 0, D, 2},
        {"shl int64", SHL, Item::Lng(1), Item::Int(40), 0, L, 1099511627776.0},
        {"shr double", SHR, Item::Dbl(-8), Item::Dbl(1), 0, D, 18446744073709551616.0},
        {"shr double unsigned", SHR, Item::Dbl(-8), Item::Dbl(1), 0x8000, D, 9223372036854775808.0},
        {"shr int", SHR, Item::Int(-8), Item::Int(1), 0, I, -4},
        {"shr int unsigned", SHR, Item::Int(-8), Item::Int(1), 0x8000, I, 2147483644},
        {"shr int unsigned by 2", SHR, Item::Int(-8), Item::Int(2), 0x8000, I, 2147483646},
        {"shr int by double", SHR, Item::Int(-8), Item::Dbl(1), 0, D, 4294967292.0},
        {"shr double by 70", SHR, Item::Dbl(-8), Item::Dbl(70), 0, D, 18446744073709551616.0},
        {"shr int64", SHR, Item::Lng(-8), Item::Lng(1), 0, L, -4},
    };
    for (const NumericCase& c : cases) {
        StackBuilder sb;
        // The left operand's type sets the shift width. For an int the count wraps at 32, so 1
        // shifted left by 33 gives 2, even with a double count. For a double, a count of 64 shifts
        // everything out and gives 0, while 256 acts as 0 and leaves 1.
        RunBinary(sb, c.slot, c.left, c.right, c.low);
        switch (c.resultType) {
        case D:
            EXPECT_EQ(sb.Depth(), 8) << c.what;
            // A right shift with a double operand returns its bits read as unsigned. Shifting -8
            // by 1 gives -4, which is 2^64 - 4 as an unsigned 64-bit number and rounds to
            // 18446744073709551616 as a double. With 0x8000 the result is 2^63 - 4, which rounds
            // to 2^63.
            EXPECT_EQ(sb.Read<double>(), c.expected) << c.what;
            break;
        case I:
        case B:
            EXPECT_EQ(sb.Depth(), 4) << c.what;
            EXPECT_EQ(sb.Read<int32_t>(), c.expected) << c.what;
            break;
        case L:
            EXPECT_EQ(sb.Depth(), 8) << c.what;
            EXPECT_EQ(sb.Read<int64_t>(), c.expected) << c.what;
            break;
        }
    }
    // Checked once for the whole table, so a row that wrongly reports an error fails here without
    // its name being printed.
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ArithTest, Int64WrapsAt64Bits) {
    StackBuilder sb;
    RunBinary(sb, ADD, Item::Lng(INT64_MAX), Item::Lng(1));
    // Compared as integers, because a double cannot tell INT64_MAX from 2^63.
    EXPECT_EQ(sb.Read<int64_t>(), INT64_MIN);
    StackBuilder m;
    RunBinary(m, MUL, Item::Lng(INT64_MAX), Item::Int(2));
    // Twice INT64_MAX is 2^64 - 2, whose low 64 bits read as -2.
    EXPECT_EQ(m.Read<int64_t>(), -2);
}

TEST_F(ArithTest, DoubleDivisionByZeroIsNotReported) {
    StackBuilder sb;
    RunBinary(sb, DIV, Item::Dbl(1), Item::Dbl(0));
    EXPECT_TRUE(std::isinf(sb.Read<double>()));
    StackBuilder nan;
    // The double on the left makes this a floating-point division although the divisor is an int
    // zero, so 0 / 0 gives NaN and no report. MOD with the same pair of types does report, as the
    // next test shows.
    RunBinary(nan, DIV, Item::Dbl(0), Item::Int(0));
    EXPECT_TRUE(std::isnan(nan.Read<double>()));
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ArithTest, DivisionByZeroReportsAndKeepsTheStackHeight) {
    struct Case {
        uint32_t slot;
        Item left, right;
        const char* message;
        // Bytes left on the stack after the error, which is the size of the result type. An int64
        // and an int take 12 bytes before the call, and 8 remain.
        int depth;
    } cases[] = {
        {DIV, Item::Int(7), Item::Int(0), "DoDiv :: Divide by zero", 4},
        {DIV, Item::Lng(7), Item::Int(0), "DoDiv :: Divide by zero", 8},
        {REM, Item::Dbl(7), Item::Dbl(0.5), "DoRem :: Divide by zero", 8},
        {REM, Item::Int(7), Item::Int(0), "DoRem :: Divide by zero", 4},
        {REM, Item::Int(7), Item::Dbl(-0.9), "DoRem :: Divide by zero", 8},
        {MOD, Item::Dbl(7), Item::Dbl(1e-11), "DoMod :: Divide by zero", 8},
        {MOD, Item::Int(7), Item::Int(0), "DoMod :: Divide by zero", 4},
        {MOD, Item::Dbl(7), Item::Int(0), "DoMod :: Divide by zero", 8},
    };
    // REM looks at the divisor without its fraction, so 0.5 and -0.9 both count as zero. MOD keeps
    // the fraction and compares the divisor with a small limit instead, so 1e-11 is refused.
    for (const Case& c : cases) {
        StackBuilder sb;
        RunBinary(sb, c.slot, c.left, c.right);
        EXPECT_EQ(sb.Depth(), c.depth) << c.message;
        // Taking the text also empties the capture. The check for an empty text after the loop
        // depends on that.
        std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // A divisor just above the fixed limit is no error for mod.
    StackBuilder ok;
    RunBinary(ok, MOD, Item::Dbl(1), Item::Dbl(3e-10));
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ArithTest, VariableOperandsGiveSixteenByteResultsOfTheirKind) {
    StackBuilder a;
    RunBinary(a, ADD, Item::Var(RValue_Int32(5)), Item::Dbl(0.5));
    EXPECT_EQ(a.Depth(), 16);
    // An int32 variable does not force an int32 result: with a double on the right the sum becomes
    // real, so the 0.5 survives.
    EXPECT_EQ(a.Value().kind, VALUE_REAL);
    EXPECT_EQ(a.Value().val, 5.5);

    StackBuilder b;
    RunBinary(b, ADD, Item::Var(RValue_Bool(1)), Item::Dbl(1));
    EXPECT_EQ(b.Value().kind, VALUE_BOOL);
    // A bool result is not reduced to 0 or 1. The kind stays VALUE_BOOL while val holds the plain
    // sum, 1 + 1 = 2.
    EXPECT_EQ(b.Value().val, 2.0);

    StackBuilder c;
    RunBinary(c, ADD, Item::Var(RValue_Int64(2)), Item::Var(RValue_Int32(3)));
    EXPECT_EQ(c.Depth(), 16);
    // Of the two integer kinds the wider one wins, and the result is then read from v64.
    EXPECT_EQ(c.Value().kind, VALUE_INT64);
    EXPECT_EQ(c.Value().v64, 5);

    // The deciding operand is the right one when the left is no variable.
    StackBuilder d;
    RunBinary(d, SUB, Item::Dbl(3), Item::Var(RValue_Bool(1)));
    EXPECT_EQ(d.Value().kind, VALUE_BOOL);
    EXPECT_EQ(d.Value().val, 2.0);

    StackBuilder e;
    RunBinary(e, MUL, Item::Var(RValue_Int32(3)), Item::Int(4));
    EXPECT_EQ(e.Value().kind, VALUE_INT32);
    // An int32 variable with a typed int stays int32, so the product is in v32 and not in val.
    EXPECT_EQ(e.Value().v32, 12);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ArithTest, StringConcatenationAndRepetition) {
    RValue ab = StringValue("ab");
    RValue cd = StringValue("cd");
    // Pushing a variable does not add a reference, and the handler gives up the one it finds on
    // the stack. Without the extra count the records would be gone before the checks below read
    // them.
    ab.pRefString->refCount++; // held by the test as well
    cd.pRefString->refCount++;
    StackBuilder sb;
    sb.Var(ab).Var(cd).Call(DoAdd, Word(ADD, V, V));
    RValue sum = sb.Value();
    EXPECT_EQ(sum.kind, VALUE_STRING);
    EXPECT_EQ(TextOf(sum), "abcd");
    // The result is a new record with a single reference, which the test takes over and has to
    // release.
    EXPECT_EQ(sum.pRefString->refCount, 1);
    EXPECT_EQ(ab.pRefString->refCount, 1); // the stack's reference went away
    EXPECT_EQ(cd.pRefString->refCount, 1);
    RValue_Release(sum);

    StackBuilder typed;
    // A null record counts as the empty text, so "x" joined with it gives "x".
    typed.String(NewString("x")).String(nullptr).Call(DoAdd, Word(ADD, S, S));
    EXPECT_EQ(typed.Depth(), 8);
    RefString* joined = typed.Read<RefString*>();
    EXPECT_STREQ(joined->text, "x");
    RefString_Release(joined);

    const std::pair<Item, const char*> repeats[] = {{Item::Dbl(3), "ababab"},
                                                    {Item::Dbl(2.9), "abab"},
                                                    {Item::Dbl(-1), ""},
                                                    {Item::Int(2), "abab"}};
    for (const auto& [count, text] : repeats) {
        StackBuilder m;
        // The count lies below the string, since repetition is computed for a number on the left
        // and a string on the right. The other order is an execution error, as the next test
        // shows. A fractional count is cut, so 2.9 gives two copies, and a negative one gives the
        // empty text.
        PushItem(m, count);
        m.Var(StringValue("ab"));
        m.Call(DoMul, Word(MUL, V, count.type));
        EXPECT_EQ(TextOf(m.Value()), text);
        RValue r = m.Value();
        RValue_Release(r);
    }
    RValue_Release(ab);
    RValue_Release(cd);
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ArithTest, UncomputablePairsReportTheHandlersExecutionError) {
    struct Case {
        uint32_t slot;
        Item left, right;
        const char* message;
    } cases[] = {
        {ADD, Item::Var(StringValue("a")), Item::Dbl(1), "DoAdd :: Execution Error"},
        {MUL, Item::Var(StringValue("ab")), Item::Dbl(3), "DoMul :: Execution Error"},
        {SUB, Item::Bol(1), Item::Int(1), "DoSub:: Execution Error"},
        {SHR, Item::Bol(1), Item::Bol(1), "DoShr :: Execution Error"},
        {XOR, Item::Dbl(1), Item::Bol(1), "DoXor :: Execution Error"},
    };
    // Whether a pair can be computed depends on the operation as well as the types: a double with
    // a bool works for AND in the first table but not for XOR here. The messages are matched
    // literally, including "DoSub::" with no space before the colons.
    for (const Case& c : cases) {
        StackBuilder sb;
        RunBinary(sb, c.slot, c.left, c.right);
        std::string errors = console.TakeErrors();
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.message << ": " << errors;
    }
}

TEST_F(ArithTest, IllegalOperandKindsNameTheHandlerAndTheOperand) {
    RValue array = RValue_OfKind(VALUE_ARRAY);
    // With no record behind it, the same array value can go into several rows without any
    // reference counting.
    array.pRefArray = nullptr;
    RValue pointer = RValue_OfKind(VALUE_PTR);
    struct Case {
        uint32_t slot;
        Item left, right;
        // Where a message carries a number, 1 stands for the right operand, on top of the stack,
        // and 2 for the left one. Some handlers print no number, so the rows spell out the exact
        // text for each.
        const char* first;
        const char* second; // the execution error that follows, or null
    } cases[] = {
        {SUB, Item::Dbl(1), Item::Var(array), "DoSub :1: illegal array use",
         "DoSub:: Execution Error"},
        {SUB, Item::Var(RValue_Undefined()), Item::Dbl(1), "DoSub :2: undefined value", nullptr},
        {SUB, Item::Var(StringValue("s")), Item::Dbl(1),
         "DoSub :: Execution Engine - Cannot operate on string type", nullptr},
        {DIV, Item::Dbl(1), Item::Var(StringValue("s")),
         "DoDiv :1: Execution Engine - Cannot operate on string type", nullptr},
        {DIV, Item::Var(StringValue("s")), Item::Dbl(1),
         "DoDiv :: Execution Engine - Cannot operate on string type", nullptr},
        {REM, Item::Dbl(1), Item::Var(pointer), "DoRem :1: illegal pointer use", nullptr},
        {MOD, Item::Var(RValue_OfKind(VALUE_VEC3)), Item::Dbl(1), "DoMod :2: Malformed variable",
         nullptr},
        {AND, Item::Var(StringValue("s")), Item::Dbl(1),
         "DoAnd :2: Execution Engine - Cannot operate on string type", nullptr},
        {AND, Item::Dbl(1), Item::Var(StringValue("s")),
         "DoAnd :1: Execution Engine - Cannot operate on string type", nullptr},
        {OR, Item::Var(StringValue("s")), Item::Dbl(1),
         "DoOr :2: Execution Engine - Cannot operate on string type", nullptr},
        {XOR, Item::Dbl(1), Item::Var(StringValue("s")),
         "DoXor :1: Execution Engine - Cannot operate on string type", nullptr},
        {SHL, Item::Dbl(1), Item::Var(StringValue("s")),
         "DoShl :: Execution Engine - Cannot operate on string type", nullptr},
        {SHL, Item::Dbl(1), Item::Var(array), "DoShl :: illegal array use", nullptr},
        {SHL, Item::Var(RValue_Undefined()), Item::Dbl(1), "DoShl :2: undefined value", nullptr},
        {SHR, Item::Var(StringValue("s")), Item::Dbl(1),
         "DoShr :2: Execution Engine - Cannot operate on string type", nullptr},
        {MUL, Item::Dbl(1), Item::Var(RValue_Undefined()), "undefined value",
         "DoMul :: Execution Error"},
        {MUL, Item::Var(array), Item::Dbl(1), "Variable is malformed", nullptr},
        {MUL, Item::Dbl(1), Item::Var(array), "illegal array use", nullptr},
        {ADD, Item::Var(RValue_OfKind(VALUE_UNSET)), Item::Dbl(1), "DoAdd :2: Malformed variable",
         nullptr},
        // A kind word with flag bits counts as every other kind.
        {ADD, Item::Var(RValue_OfKind(VALUE_REAL | VALUE_FLAG_DSMAP)), Item::Dbl(1),
         "DoAdd :2: Malformed variable", nullptr},
    };
    for (const Case& c : cases) {
        StackBuilder sb;
        RunBinary(sb, c.slot, c.left, c.right);
        std::string errors = console.TakeErrors();
        // The leading and trailing line breaks tie the match to a whole line. Without them the
        // bare MUL text "undefined value" would also match inside a longer message with a handler
        // prefix.
        EXPECT_NE(errors.find(std::string("\n\n\n") + c.first + "\n"), std::string::npos)
            << c.first << ": " << errors;
        // A null second text means that no further message is looked for; it does not check that
        // none was reported.
        if (c.second != nullptr) {
            EXPECT_NE(errors.find(c.second), std::string::npos) << errors;
        }
    }
    // Typed string operands.
    StackBuilder typed;
    // The string is the left operand here, so S comes second in the word and the message carries
    // the number 2.
    typed.String(NewString("s")).Double(1).Call(DoOr, Word(OR, D, S));
    EXPECT_NE(
        console.TakeErrors().find("DoOr :2: Execution Engine - Cannot operate on string type"),
        std::string::npos);
    StackBuilder typedRight;
    typedRight.Double(1).String(NewString("s")).Call(DoOr, Word(OR, S, D));
    EXPECT_NE(console.TakeErrors().find("DoOr :: Execution Engine - Cannot operate on string type"),
              std::string::npos);
}

TEST_F(ArithTest, NegationAndNot) {
    StackBuilder zero;
    zero.Double(0).Call(DoNeg, Word(NEG, D));
    // The sign bit is tested because -0.0 == 0.0 holds, so comparing values would prove nothing.
    // Computing 0 - x would fail this check, as 0 - 0 gives +0.
    EXPECT_TRUE(std::signbit(zero.Read<double>()));
    StackBuilder negZero;
    negZero.Double(-0.0).Call(DoNeg, Word(NEG, D));
    EXPECT_FALSE(std::signbit(negZero.Read<double>()));
    StackBuilder b;
    b.Bool(1).Call(DoNeg, Word(NEG, B));
    // The result is a plain int32 and not a truth value, so negating true gives -1.
    EXPECT_EQ(b.Read<int32_t>(), -1);
    StackBuilder wrap;
    wrap.Int(INT32_MIN).Call(DoNeg, Word(NEG, I));
    // The negative of INT32_MIN does not fit into 32 bits and wraps back to itself.
    EXPECT_EQ(wrap.Read<int32_t>(), INT32_MIN);
    StackBuilder var;
    var.Var(RValue_Bool(1)).Call(DoNeg, Word(NEG, V));
    EXPECT_EQ(var.Value().kind, VALUE_BOOL);
    EXPECT_EQ(var.Value().val, -1.0);
    StackBuilder var64;
    var64.Var(RValue_Int64(5)).Call(DoNeg, Word(NEG, V));
    EXPECT_EQ(var64.Value().v64, -5);

    // The fraction is dropped toward zero before the bits are inverted: 2.7 becomes 2 and ~2 is
    // -3, while -2.7 becomes -2 and ~-2 is 1.
    const std::pair<double, double> nots[] = {{2.7, -3}, {-2.7, 1}, {0, -1}};
    for (const auto& [in, out] : nots) {
        StackBuilder n;
        n.Double(in).Call(DoNot, Word(NOT, D));
        EXPECT_EQ(n.Read<double>(), out) << in;
    }
    StackBuilder nb;
    nb.Bool(5).Call(DoNot, Word(NOT, B));
    // For a typed bool the operation is logical, not bitwise: any nonzero value such as 5 gives 0,
    // where ~5 would be -6.
    EXPECT_EQ(nb.Read<int32_t>(), 0);
    StackBuilder nb0;
    nb0.Bool(0).Call(DoNot, Word(NOT, B));
    EXPECT_EQ(nb0.Read<int32_t>(), 1);
    StackBuilder nf;
    nf.Float(2.5f).Call(DoNot, Word(NOT, F));
    EXPECT_EQ(nf.Read<float>(), -3.0f);
    StackBuilder nv;
    nv.Var(RValue_Int32(0)).Call(DoNot, Word(NOT, V));
    EXPECT_EQ(nv.Value().kind, VALUE_INT32);
    EXPECT_EQ(nv.Value().v32, -1);
    EXPECT_EQ(console.TakeErrors(), "");

    struct Case {
        VMHandler handler;
        uint32_t slot;
        RValue value;
        const char* message;
    } errors[] = {
        {DoNeg, NEG, StringValue("s"),
         "DoNeg :1: Execution Engine - Cannot operate on string type"},
        {DoNeg, NEG, RValue_Undefined(), "DoNeg :1: undefined value"},
        {DoNot, NOT, StringValue("s"), "DoNot :: Execution Engine - Cannot operate on string type"},
        {DoNot, NOT, RValue_OfKind(VALUE_ARRAY), "DoNot :: illegal array use"},
        {DoNot, NOT, RValue_OfKind(VALUE_PTR), "DoNot :: Malformed variable"},
        {DoNot, NOT, RValue_Undefined(), "DoNot :: Malformed variable"},
    };
    for (Case& c : errors) {
        StackBuilder sb;
        sb.Var(c.value).Call(c.handler, Word(c.slot, V));
        EXPECT_EQ(sb.Value().kind, c.value.kind) << "unchanged after the error";
        EXPECT_NE(console.TakeErrors().find(c.message), std::string::npos) << c.message;
        // After an error the operand is still on the stack with its reference, so the test
        // releases it. The same holds for the typed string below.
        RValue left = sb.Value();
        RValue_Release(left);
    }
    StackBuilder ns;
    RefString* s = NewString("s");
    ns.String(s).Call(DoNeg, Word(NEG, S));
    EXPECT_NE(
        console.TakeErrors().find("DoNeg :: Execution Engine - Cannot operate on string type"),
        std::string::npos);
    RefString_Release(s);
}

TEST_F(ArithTest, PopNullDiscardsByTypeAndReleases) {
    RefString* s = NewString("kept");
    // One reference is for the stack and one for the test, so the count can still be read after
    // the handler has dropped its share.
    s->refCount = 2;
    StackBuilder sb;
    sb.Int(1).String(s);
    sb.Call(DoPopNull, Word(POPZ, S));
    EXPECT_EQ(s->refCount, 1);
    // The 8 bytes of the string pointer are gone and the int pushed before it is untouched. The
    // type in the word decides how much is popped.
    EXPECT_EQ(sb.Depth(), 4);
    sb.Call(DoPopNull, Word(POPZ, I));
    EXPECT_EQ(sb.Depth(), 0);
    RefString_Release(s);

    RValue v = StringValue("v");
    v.pRefString->refCount = 2;
    StackBuilder var;
    var.Var(v).Call(DoPopNull, Word(POPZ, V));
    EXPECT_EQ(var.Depth(), 0);
    EXPECT_EQ(v.pRefString->refCount, 1);
    RValue_Release(v);
}

// RecordThrow receives nothing but the text, so it has to leave it in a global for the test to
// read.
std::string g_thrown;
void RecordThrow(const char* text) {
    g_thrown = text;
    VM_ExceptionPending = true;
}

TEST_F(ArithTest, PopNullOfAnUnsetVariableRaisesAReferenceErrorAndStillPops) {
    VM_ObjectModel.throwReferenceError = RecordThrow;
    StackBuilder sb;
    sb.Var(RValue_OfKind(VALUE_UNSET)).Call(DoPopNull, Word(POPZ, V));
    // The hook and the pending flag are global state, so both are put back before the checks and
    // cannot affect later tests.
    VM_ObjectModel.throwReferenceError = nullptr;
    VM_ExceptionPending = false;
    EXPECT_EQ(g_thrown, "DoPopNull : Could not find variable");
    // The 16 bytes are popped even though an exception is pending. DoConv differs here: it leaves
    // an unset source on the stack.
    EXPECT_EQ(sb.Depth(), 0);
}

TEST_F(ArithTest, QuietErrorsStopTheFrameWithoutAReport) {
    VM_QuietErrors = true;
    // Cleared first, so that the check below proves this division set it.
    VM_ErrorRaised = false;
    StackBuilder sb;
    // Both fields get values the error must change: pc has to move to codeSize, the end of the
    // code, and callDepth has to drop from 3 to 0.
    sb.Frame().codeSize = 64;
    sb.Frame().callDepth = 3;
    RunBinary(sb, DIV, Item::Int(1), Item::Int(0));
    VM_QuietErrors = false;
    EXPECT_TRUE(VM_ErrorRaised);
    EXPECT_EQ(sb.Frame().pc, 64);
    EXPECT_EQ(sb.Frame().callDepth, 0);
    // The stack keeps the height of an int result, just as when the error is reported.
    EXPECT_EQ(sb.Depth(), 4);
    EXPECT_EQ(console.TakeErrors(), "");
}

} // namespace
