// DoConv between every type pair of the conversion table with its saturation rules, and
// DoSet with the epsilon, wrapping, NaN and mismatched-type rules.
#include "VMTestSupport.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Operators.h"

#include <cmath>
#include <limits>

namespace {

enum : uint32_t { CONV = 7, SET = 21 };

class ConvTest : public ::testing::Test {
  protected:
    void SetUp() override { VM_Init(); }
    void TearDown() override {
        VM_Shutdown();
        // The epsilon is global and one test sets it to 0. Restoring it here keeps the later tests
        // on the usual tolerance.
        Math_Epsilon = 1e-10;
    }
    ErrorCapture console;
};

// Converts a double, int, int64, bool or float source to a numeric target; the result as
// a double.
double Convert(int from, double value, int to) {
    // The source arrives as a double and is cast to its real type before the push, so int64
    // sources are exact only up to 2^53. A source type with no case pushes nothing.
    StackBuilder sb;
    switch (from) {
    case D:
        sb.Double(value);
        break;
    case F:
        sb.Float(static_cast<float>(value));
        break;
    case I:
        sb.Int(static_cast<int32_t>(value));
        break;
    case L:
        sb.Long(static_cast<int64_t>(value));
        break;
    case B:
        sb.Bool(static_cast<int32_t>(value));
        break;
    }
    sb.Call(DoConv, Word(CONV, from, to));
    switch (to) {
    case D:
        EXPECT_EQ(sb.Depth(), 8);
        return sb.Read<double>();
    case F:
        EXPECT_EQ(sb.Depth(), 4);
        return sb.Read<float>();
    case I:
    case B:
        EXPECT_EQ(sb.Depth(), 4);
        return sb.Read<int32_t>();
    case L:
        EXPECT_EQ(sb.Depth(), 8);
        return static_cast<double>(sb.Read<int64_t>());
    }
    // Reached only for a target with no case above. No row expects this value, so such a row would
    // fail.
    return -999;
}

TEST_F(ConvTest, NumbersConvertBetweenNumericTypes) {
    struct Case {
        int from;
        double value;
        int to;
        double expected;
    } cases[] = {
        {D, 0.5, B, 0},
        {D, 0.51, B, 1},
        {I, -1, B, 0},
        {D, NAN, B, 0},
        {I, 3, B, 1},
        {L, 2, B, 1},
        {F, 0.75, B, 1},
        {B, 2, B, 1},
        {B, 0, B, 0},
        {F, 2.75, D, 2},
        {F, -2.75, D, -2},
        {D, -2.7, I, -2},
        {D, -2.7, L, -2},
        {D, 3e10, I, -2147483648.0},
        {D, NAN, I, -2147483648.0},
        {D, 1e300, L, -9223372036854775808.0},
        {D, 2.5, F, 2.5},
        {I, 7, D, 7},
        {I, -7, L, -7},
        {I, 5, F, 5},
        {L, 4294967297.0, I, 1},
        {L, -3, D, -3},
        {B, 5, D, 1},
        {B, 5, I, 1},
        {B, 5, L, 1},
        {B, 0, F, 0},
        {D, 9.75, D, 9.75},
        {F, 1.5, F, 1.5},
        {F, -3.9, I, -3},
    };
    // A number is true above 0.5, so 0.5, -1 and NaN give 0. A double outside the target's range,
    // or NaN, gives the smallest integer, while int64 to int keeps the low 32 bits: 4294967297 is
    // 2^32 + 1 and gives 1. A float loses its fraction on the way to a double, 2.75 becoming 2,
    // but keeps it on the way to a float.
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.from, c.value, c.to), c.expected)
            << c.from << " " << c.value << " -> " << c.to;
    }
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ConvTest, NumbersBecomeVariablesAndTexts) {
    struct Case {
        int from;
        double value;
        uint32_t kind;
        double real;
        const char* text;
    } cases[] = {
        {D, 0.1, VALUE_REAL, 0.1, "0.1"},    {D, 2.5000001, VALUE_REAL, 2.5000001, "2.5"},
        {F, 2.75, VALUE_REAL, 2.75, "2.75"}, {I, -12, VALUE_REAL, -12, "-12"},
        {L, -5, VALUE_REAL, -5, "-5"},       {B, 2, VALUE_BOOL, 1, "true"},
        {B, 0, VALUE_BOOL, 0, "false"},
    };
    for (const Case& c : cases) {
        // The same source goes to both targets because they differ in precision: the variable
        // holds 2.5000001 in full, while the text shortens it to "2.5". Ints and int64s become
        // real variables; only a bool keeps a kind of its own.
        for (int to : {V, S}) {
            StackBuilder sb;
            switch (c.from) {
            case D:
                sb.Double(c.value);
                break;
            case F:
                sb.Float(static_cast<float>(c.value));
                break;
            case I:
                sb.Int(static_cast<int32_t>(c.value));
                break;
            case L:
                sb.Long(static_cast<int64_t>(c.value));
                break;
            case B:
                sb.Bool(static_cast<int32_t>(c.value));
                break;
            }
            sb.Call(DoConv, Word(CONV, c.from, to));
            if (to == V) {
                EXPECT_EQ(sb.Depth(), 16);
                EXPECT_EQ(sb.Value().kind, c.kind) << c.text;
                EXPECT_EQ(sb.Value().val, c.real) << c.text;
            } else {
                EXPECT_EQ(sb.Depth(), 8);
                RefString* s = sb.Read<RefString*>();
                EXPECT_STREQ(s->text, c.text);
                EXPECT_EQ(s->refCount, 1);
                RefString_Release(s);
            }
        }
    }
}

TEST_F(ConvTest, TextsAreParsedAndPassOnTheirRecord) {
    struct Case {
        const char* text;
        int to;
        double expected;
    } cases[] = {
        {"12abc", D, 12},
        {"1e3", D, 1000},
        {"abc", D, 0},
        {"  -4.5x", D, -4.5},
        {"1e", D, 1},
        {".5", D, 0.5},
        {"0x10", D, 0},
        {"12.9", I, 12},
        {"5000000000", L, 2147483647},
        {"-5000000000", I, -2147483648.0},
        {" +42", I, 42},
        {"true", B, 1},
        {"True", B, 0},
        {"", B, 0},
        {"2.5", F, 2.5},
    };
    // Parsing stops at the first character that does not fit, so "12abc" gives 12, "1e" gives 1
    // and "0x10" gives 0. Integer targets saturate at the int32 limits even when the target is
    // int64, which is why "5000000000" gives 2147483647. For a bool the word must be "true" in
    // lower case.
    for (const Case& c : cases) {
        StackBuilder sb;
        RefString* s = NewString(c.text);
        s->refCount = 2; // one for the stack, one for the test
        sb.String(s).Call(DoConv, Word(CONV, S, c.to));
        double got = c.to == D   ? sb.Read<double>()
                     : c.to == F ? sb.Read<float>()
                     : c.to == L ? static_cast<double>(sb.Read<int64_t>())
                                 : sb.Read<int32_t>();
        EXPECT_EQ(got, c.expected) << c.text;
        EXPECT_EQ(s->refCount, 1) << "the stack's reference is released";
        RefString_Release(s);
    }
    // A null record reads as the empty text.
    StackBuilder null;
    null.String(nullptr).Call(DoConv, Word(CONV, S, D));
    EXPECT_EQ(null.Read<double>(), 0.0);

    // To a variable and to a string the record itself moves.
    RefString* s = NewString("same");
    StackBuilder toVar;
    toVar.String(s).Call(DoConv, Word(CONV, S, V));
    EXPECT_EQ(toVar.Value().kind, VALUE_STRING);
    EXPECT_EQ(toVar.Value().pRefString, s);
    // The count stays at 1 because the stack's reference passes from the string to the variable.
    // That leaves one release for the test to make, at the end.
    EXPECT_EQ(s->refCount, 1);
    RValue var = StringValue("kept");
    RefString* record = var.pRefString;
    StackBuilder toString;
    toString.Var(var).Call(DoConv, Word(CONV, V, S));
    EXPECT_EQ(toString.Read<RefString*>(), record);
    EXPECT_EQ(record->refCount, 1);
    RefString_Release(record);
    RefString_Release(s);
}

TEST_F(ConvTest, VariablesResolveByKindFirst) {
    struct Case {
        RValue value;
        int to;
        const char* text; // string target
        uint32_t kind;    // variable target
        double real;
    } cases[] = {
        {RValue_Real(2.5), S, "2.5", 0, 0},
        {RValue_Int32(-3), S, "-3", 0, 0},
        {RValue_Int64(1LL << 40), S, "1099511627776", 0, 0},
        {RValue_Undefined(), S, "false", 0, 0},
        {RValue_OfKind(VALUE_NULL, 1), S, "true", 0, 0},
        {RValue_Bool(1), S, "1", 0, 0},
        {RValue_Int32(4), V, nullptr, VALUE_REAL, 4},
        {RValue_Int64(6), V, nullptr, VALUE_REAL, 6},
        {RValue_Bool(1), V, nullptr, VALUE_REAL, 1},
        {RValue_Undefined(), V, nullptr, VALUE_BOOL, 0},
    };
    // Variable to variable is not a plain copy: int32, int64 and bool kinds all become real, and
    // undefined becomes a bool 0. A bool variable also turns into the text "1", although a typed
    // bool gives "true".
    for (const Case& c : cases) {
        StackBuilder sb;
        sb.Var(c.value).Call(DoConv, Word(CONV, V, c.to));
        if (c.to == S) {
            RefString* s = sb.Read<RefString*>();
            EXPECT_STREQ(s->text, c.text);
            RefString_Release(s);
        } else {
            EXPECT_EQ(sb.Value().kind, c.kind);
            EXPECT_EQ(sb.Value().val, c.real);
        }
    }
    EXPECT_EQ(console.TakeErrors(), "");
}

TEST_F(ConvTest, IllegalVariableKindsReportAndConvertThroughTheGetters) {
    RValue array = RValue_OfKind(VALUE_ARRAY);
    const std::pair<RValue, const char*> cases[] = {
        {array, "DoConv :1: illegal array use"},
        {RValue_OfKind(VALUE_PTR), "DoConv :1: illegal pointer use"},
        {RValue_OfKind(VALUE_VEC3), "DoConv :1: Malformed variable"},
        {RValue_OfKind(VALUE_REAL | VALUE_FLAG_DSLIST), "DoConv :1: Malformed variable"},
    };
    for (const auto& [value, message] : cases) {
        StackBuilder sb;
        sb.Var(value).Call(DoConv, Word(CONV, V, D));
        // Reporting does not end the conversion. A double still replaces the 16-byte variable, so
        // the stack stays in step with the code that follows.
        EXPECT_EQ(sb.Depth(), 8);
        EXPECT_NE(console.TakeErrors().find(message), std::string::npos) << message;
    }
    // After the report the text of the value is taken.
    StackBuilder text;
    text.Var(RValue_OfKind(VALUE_PTR)).Call(DoConv, Word(CONV, V, S));
    RefString* s = text.Read<RefString*>();
    EXPECT_NE(s, nullptr);
    RefString_Release(s);
    // Discards the report of this conversion, so that the next check sees only its own.
    console.TakeErrors();
    // Variable to variable after a failed resolution is no pair.
    StackBuilder vv;
    vv.Var(RValue_OfKind(VALUE_PTR)).Call(DoConv, Word(CONV, V, V));
    EXPECT_NE(console.TakeErrors().find("DoConv :: Execution Error"), std::string::npos);
    // Types 7 to 15 are no pair either.
    StackBuilder e;
    e.Double(1).Call(DoConv, Word(CONV, D, 15));
    // The operand has been popped and nothing was pushed in its place.
    EXPECT_EQ(e.Depth(), 0);
    EXPECT_NE(console.TakeErrors().find("DoConv :: Execution Error"), std::string::npos);
}

TEST_F(ConvTest, UnsetSourceRaisesAReferenceErrorAndPopsNothing) {
    // Static storage lets the lambda use the string without capturing it, and only a lambda with
    // no captures converts to a plain function pointer.
    static std::string thrown;
    VM_ObjectModel.throwReferenceError = [](const char* text) { thrown = text; };
    StackBuilder sb;
    sb.Var(RValue_OfKind(VALUE_UNSET)).Call(DoConv, Word(CONV, V, D));
    VM_ObjectModel.throwReferenceError = nullptr;
    EXPECT_EQ(thrown, "DoConv :1: Could not find variable");
    // All 16 bytes of the variable are still there, so no result was pushed either.
    EXPECT_EQ(sb.Depth(), 16);
}

// ---- DoSet ----------------------------------------------------------------------------------

enum Cmp : uint32_t { LT = 1, LE = 2, EQ = 3, NE = 4, GE = 5, GT = 6 };

// Compares two items pushed by `push` with comparison `code`; the pushed bool.
template <typename Push> int32_t Compare(uint32_t code, int leftType, int rightType, Push push) {
    // The push function must put the left operand down first and its items must match the two type
    // arguments. The comparison code sits above the low 8 bits of the word, so EQ, which is 3,
    // becomes 0x300.
    StackBuilder sb;
    push(sb);
    sb.Call(DoSet, Word(SET, rightType, leftType, code << 8));
    EXPECT_EQ(sb.Depth(), 4);
    return sb.Read<int32_t>();
}

// The six codes' outcomes as a bit string "<, <=, ==, !=, >=, >".
template <typename Push> std::string AllCodes(int leftType, int rightType, Push push) {
    // The push function runs once for each code, because every comparison consumes its operands.
    // One that pushes strings therefore has to create new records on each call, as the helper in
    // StringComparisons does.
    std::string out;
    for (uint32_t code = LT; code <= GT; ++code)
        out += Compare(code, leftType, rightType, push) ? '1' : '0';
    return out;
}

TEST_F(ConvTest, ComparisonsUseTheEpsilonAndWrapRules) {
    auto doubles = [](double a, double b) {
        return [=](StackBuilder& sb) { sb.Double(a).Double(b); };
    };
    // The difference of 1e-11 lies within the epsilon of 1e-10, so the values count as equal and
    // only <=, == and >= hold. With the epsilon at 0 the same pair is ordered as less.
    EXPECT_EQ(AllCodes(D, D, doubles(1, 1 + 1e-11)), "011010");
    EXPECT_EQ(AllCodes(D, D, doubles(1, 2)), "110100");
    EXPECT_EQ(AllCodes(D, D, doubles(2, 1)), "000111");
    // With NaN every comparison is false, even !=, which IEEE arithmetic would make true.
    EXPECT_EQ(AllCodes(D, D, doubles(1, NAN)), "000000");
    Math_Epsilon = 0;
    EXPECT_EQ(AllCodes(D, D, doubles(1, 1 + 1e-11)), "110100");
    Math_Epsilon = 1e-10;

    // The order comes from the sign of the wrapped difference: 2147483647 - (-1) overflows to
    // INT32_MIN, which is negative, so the larger number counts as less.
    EXPECT_EQ(Compare(LT, I, I, [](StackBuilder& sb) { sb.Int(2147483647).Int(-1); }), 1);
    EXPECT_EQ(Compare(EQ, D, B, [](StackBuilder& sb) { sb.Double(0.7).Bool(1); }), 1);
    EXPECT_EQ(Compare(LT, D, B, [](StackBuilder& sb) { sb.Double(-0.5).Bool(1); }), 1);
    // The low 32 bits of 2^33 are all zero, so comparing at int width would wrongly call the two
    // equal.
    EXPECT_EQ(Compare(EQ, L, I, [](StackBuilder& sb) { sb.Long(1LL << 33).Int(0); }), 0);
    EXPECT_EQ(Compare(GT, L, L, [](StackBuilder& sb) { sb.Long(INT64_MIN).Long(1); }), 1); // wraps
    EXPECT_EQ(Compare(EQ, I, D, [](StackBuilder& sb) { sb.Int(3).Double(3.00000000001); }), 1);
}

TEST_F(ConvTest, StringComparisons) {
    auto texts = [](const char* a, const char* b) {
        return [=](StackBuilder& sb) {
            sb.String(a ? NewString(a) : nullptr).String(b ? NewString(b) : nullptr);
        };
    };
    EXPECT_EQ(AllCodes(S, S, texts("abc", "abd")), "110100");
    EXPECT_EQ(AllCodes(S, S, texts("b", "abc")), "000111");
    EXPECT_EQ(AllCodes(S, S, texts("same", "same")), "011010");
    EXPECT_EQ(AllCodes(S, S, texts(nullptr, "")), "011010");
    EXPECT_EQ(AllCodes(S, S, texts(nullptr, "x")), "000111"); // null against text: 1
    // A null record against a non-empty text counts as greater from either side, so swapping the
    // operands does not reverse the order.
    EXPECT_EQ(AllCodes(S, S, texts("x", nullptr)), "000111");
    // The first byte, 0xC3, is 195 unsigned and so greater than 'z' at 122. As a signed char it
    // would be -61 and sort before it.
    EXPECT_EQ(AllCodes(S, S, texts("\xC3\xA9", "z")), "000111"); // bytes compare unsigned
}

TEST_F(ConvTest, MixedComparisons) {
    // A string with a bool 1 is equal, whatever the string.
    EXPECT_EQ(Compare(EQ, S, B, [](StackBuilder& sb) { sb.String(NewString("")).Bool(1); }), 1);
    EXPECT_EQ(Compare(EQ, B, S, [](StackBuilder& sb) { sb.Bool(1).String(NewString("x")); }), 1);
    // A string with a number: not equal, and nothing else.
    EXPECT_EQ(AllCodes(S, D, [](StackBuilder& sb) { sb.String(NewString("1")).Double(1); }),
              "000100");
    // Undefined with undefined is equal; arrays by identity.
    auto vars = [](RValue a, RValue b) { return [=](StackBuilder& sb) { sb.Var(a).Var(b); }; };
    EXPECT_EQ(Compare(EQ, V, V, vars(RValue_Undefined(), RValue_Undefined())), 1);
    RValue one = RValue_OfKind(VALUE_ARRAY);
    one.pRefArray = RefArray_New(nullptr);
    RValue other = RValue_OfKind(VALUE_ARRAY);
    other.pRefArray = RefArray_New(nullptr);
    // The helper pushes copies of the same array pointer without counting them, so the test adds
    // the references by hand. Comparing the array with itself releases two, hence 3: one for each
    // operand and one for the test.
    one.pRefArray->refCount = 3;
    EXPECT_EQ(Compare(EQ, V, V, vars(one, one)), 1);
    other.pRefArray->refCount = 2;
    // The comparison before brought this count down to 1, so it is raised again for the single
    // operand that follows.
    one.pRefArray->refCount = 2;
    EXPECT_EQ(Compare(EQ, V, V, vars(one, other)), 0);
    EXPECT_EQ(one.pRefArray->refCount, 1); // each comparison released its operands
    EXPECT_EQ(other.pRefArray->refCount, 1);
    RValue_Release(one);
    RValue_Release(other);
    // A variable int32 against a typed int, and a string variable against a text.
    EXPECT_EQ(Compare(EQ, V, I, [](StackBuilder& sb) { sb.Var(RValue_Int32(4)).Int(4); }), 1);
    EXPECT_EQ(Compare(LT, V, S,
                      [](StackBuilder& sb) { sb.Var(StringValue("a")).String(NewString("b")); }),
              1);
    EXPECT_EQ(console.TakeErrors(), "");
}

// After the report the operands count as unlike types, for which != holds and == does not. An
// unset variable is reported as malformed here, whereas DoConv raises a reference error for it.
TEST_F(ConvTest, MalformedComparisonOperandsReportAndCompareAsMismatched) {
    EXPECT_EQ(
        Compare(NE, V, D, [](StackBuilder& sb) { sb.Var(RValue_OfKind(VALUE_VEC4)).Double(1); }),
        1);
    EXPECT_NE(console.TakeErrors().find("DoSet :2: Malformed variable"), std::string::npos);
    EXPECT_EQ(
        Compare(EQ, D, V, [](StackBuilder& sb) { sb.Double(1).Var(RValue_OfKind(VALUE_UNSET)); }),
        0);
    EXPECT_NE(console.TakeErrors().find("DoSet :1: Malformed variable"), std::string::npos);
}

} // namespace
