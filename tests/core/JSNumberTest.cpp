/*
 * Feeds hand-built values to the JavaScript-style number conversions and compares the results with
 * tables of expected values. Small helpers wrap a C string as a text value, convert it and hand
 * back a plain double, so the tables can hold bare numbers. Conversions write through an out value
 * and return a status, except the to-integer one, which returns a double directly. Text values
 * hold a reference and have to be released by the test that made them, while reals, booleans and
 * undefined need no release.
 */
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Text.h"
#include "Object/Object_ScriptBase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The caller owns the returned text and has to pass it to RValue_Release once done.
RValue JsText(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// Starts from undefined so that the kind check proves a result was written. The expectations don't
// stop the test, so a failed conversion still returns whatever val holds.
double NumberOf(const RValue& v) {
    RValue out = RValue_Undefined();
    EXPECT_EQ(JS_ToNumber(&out, &v), JS_CONVERT_DONE);
    EXPECT_EQ(out.kind, VALUE_REAL);
    return out.val;
}

double NumberOfText(const char* text) {
    RValue v = JsText(text);
    double d = NumberOf(v);
    RValue_Release(v);
    return d;
}

// A null text pointer is read as "", because building a std::string from null is undefined
// behaviour.
std::string Utf8Of(const RValue& v) {
    return String_GetText(&v) != nullptr ? String_GetText(&v) : "";
}

TEST(JSNumber, TextRuleTable) {
    struct Case {
        const char* text;
        double number; // NaN: expect NaN
    };
    const double nan = std::nan("");
    // Hexadecimal text keeps its low 32 bits and reads them as signed: 0xFFFFFFFF gives -1 and
    // 0x100000000 gives 0. A sign before 0x gives NaN, though it is accepted before decimals and
    // Infinity. Blank text counts as 0, not NaN.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {" 12 ", 12},
        {"\t42\n", 42},
        {"1e3", 1000},
        {".5", 0.5},
        {"5.", 5},
        {"0X1f", 31},
        {"0x7FFFFFFF", 2147483647.0},
        {"0x80000000", -2147483648.0},
        {"0xFFFFFFFF", -1},
        {"0x100000000", 0},
        {"0x", nan},
        {"-0x10", nan},
        {"+Infinity", kInf},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {"Infinityx", nan},
        {"infinity", nan},
        {"1e", nan},
        {"12abc", nan},
        {"1,5", nan},
        {"- 1", nan},
        {"-", nan},
        {".", nan},
        {"+5", 5},
        {"-2.5e-1", -0.25},
        {"1e400", kInf},
        {"1e-400", 0},
        {"abc", nan},
        // U+3000 (ideographic space) and U+FEFF count as white space, U+0085 does not.
        {"\xE3\x80\x80"
         "7\xEF\xBB\xBF",
         7},
        {"7\xC2\x85", nan},
    };
    for (const Case& c : cases) {
        double d = NumberOfText(c.text);
        // NaN compares unequal even to itself, so those rows need isnan instead of EXPECT_EQ.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(d)) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(d, c.number) << '"' << c.text << '"';
        }
    }
}

TEST(JSNumber, NaNHasEveryBitButTheSign) {
    EXPECT_EQ(std::bit_cast<uint64_t>(NumberOfText("x")), 0x7FFFFFFFFFFFFFFFull);
    RValue undefined = RValue_Undefined();
    EXPECT_EQ(std::bit_cast<uint64_t>(NumberOf(undefined)), 0x7FFFFFFFFFFFFFFFull);
}

TEST(JSNumber, KindsOtherThanText) {
    RValue null = RValue_Undefined();
    null.kind = VALUE_NULL;
    EXPECT_EQ(NumberOf(null), 0.0);
    // A boolean carries its value in the same double as a real, so changing the kind is enough to
    // make one.
    RValue boolean = RValue_Real(1.0);
    boolean.kind = VALUE_BOOL;
    EXPECT_EQ(NumberOf(boolean), 1.0);
    EXPECT_EQ(NumberOf(RValue_Int32(-7)), -7.0);
    RValue big = RValue_Undefined();
    // 2^53 + 1 lies halfway between two doubles, and the tie goes to the even one, 2^53.
    big.v64 = (int64_t{1} << 53) + 1;
    big.kind = VALUE_INT64;
    EXPECT_EQ(NumberOf(big), 9007199254740992.0); // rounded to the nearest double
    RValue pointer = RValue_Undefined();
    pointer.kind = VALUE_PTR;
    EXPECT_TRUE(std::isnan(NumberOf(pointer))); // foreign kinds read as NaN
    // A string value without a text record converts like empty text, to 0.
    RValue noText = RValue_Undefined();
    noText.kind = VALUE_STRING;
    noText.pRefString = nullptr;
    EXPECT_EQ(NumberOf(noText), 0.0);
}

TEST(JSNumber, ObjectWithoutPrimitiveValueFailsAndLeavesResult) {
    RValue object = RValue_Undefined();
    Value_MakeObject(&object);
    // 99 is a marker: finding it afterwards shows that a failed conversion leaves the out value
    // alone.
    RValue out = RValue_Real(99.0);
    EXPECT_EQ(JS_ToNumber(&out, &object), JS_CONVERT_FAILED);
    EXPECT_EQ(out.val, 99.0);
    EXPECT_EQ(JS_ToInt32(&out, &object), JS_CONVERT_FAILED);
    EXPECT_EQ(out.val, 99.0);
    delete object.pObj;
}

TEST(JSNumber, IntegerConversions) {
    struct Case {
        double in;
        double int32;
        double uint32;
        double uint16;
    };
    // The fraction is cut toward zero first, then the value wraps: -3.7 becomes -3, which is 2^32
    // - 3 = 4294967293 unsigned and 65533 in 16 bits. 1e300 is a multiple of 2^32, so it gives 0,
    // as do infinity and NaN.
    const Case cases[] = {
        {3.7, 3, 3, 3},
        {-3.7, -3, 4294967293.0, 65533},
        {4294967296.0, 0, 0, 0},
        {4294967297.0, 1, 1, 1},
        {2147483648.0, -2147483648.0, 2147483648.0, 0},
        {-2147483648.0, -2147483648.0, 2147483648.0, 0},
        {4294967295.0, -1, 4294967295.0, 65535},
        {1e300, 0, 0, 0},
        {-0.5, 0, 0, 0},
        {65537, 65537, 65537, 1},
        {-1, -1, 4294967295.0, 65535},
        {kInf, 0, 0, 0},
        {std::nan(""), 0, 0, 0},
    };
    for (const Case& c : cases) {
        RValue in = RValue_Real(c.in);
        RValue out = RValue_Undefined();
        EXPECT_EQ(JS_ToInt32(&out, &in), JS_CONVERT_DONE);
        EXPECT_EQ(out.val, c.int32) << c.in;
        EXPECT_EQ(JS_ToUint32(&out, &in), JS_CONVERT_DONE);
        EXPECT_EQ(out.val, c.uint32) << c.in;
        JS_ToUint16(&out, &in);
        EXPECT_EQ(out.kind, VALUE_REAL);
        EXPECT_EQ(out.val, c.uint16) << c.in;
    }
}

TEST(JSNumber, ToInteger) {
    RValue negativeZero = RValue_Real(-0.0);
    // -0.0 == 0.0 holds, so the sign bit has to be tested to see that negative zero is kept.
    EXPECT_TRUE(std::signbit(JS_ToInteger(&negativeZero)));
    RValue v = RValue_Real(-2.5);
    EXPECT_EQ(JS_ToInteger(&v), -2.0);
    v = RValue_Real(kInf);
    EXPECT_EQ(JS_ToInteger(&v), kInf);
    RValue text = JsText("nope");
    EXPECT_EQ(JS_ToInteger(&text), 0.0);
    RValue_Release(text);
}

TEST(JSNumber, IsNaNAndIsFinite) {
    RValue args[1] = {JsText("12")};
    RValue result = RValue_Undefined();
    JS_Global_isNaN(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.kind, VALUE_BOOL);
    EXPECT_EQ(result.val, 0.0);
    JS_Global_isFinite(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.val, 1.0);
    // The text has to be released before its slot is overwritten, or its reference would be lost.
    RValue_Release(args[0]);
    args[0] = RValue_Real(kInf);
    JS_Global_isNaN(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.val, 0.0);
    JS_Global_isFinite(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.val, 0.0);
    JS_Global_isNaN(result, nullptr, nullptr, 0, nullptr); // no argument reads as undefined
    EXPECT_EQ(result.val, 1.0);
}

TEST(JSNumber, FromCharCode) {
    struct Case {
        std::vector<double> units;
        const char* utf8;
    };
    // A pair joins into one code point: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, four bytes in UTF-8. A high surrogate followed by an ordinary unit is dropped, but
    // as the last unit it is written out as three bytes.
    const Case cases[] = {
        {{65, 66}, "AB"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xD800, 65}, "A"},
        {{0xD800}, "\xED\xA0\x80"},
        {{0xD800, 0xD83D, 0xDE00},
         "\xF0\x9F\x98\x80"}, // a second high surrogate replaces the first
        {{0xDC00, 66},
         "\xED\xB0\x80"
         "B"}, // a lone low surrogate stands alone
        {{57344}, "\xEE\x80\x80"},
        {{127}, "\x7F"},
        {{0xE9}, "\xC3\xA9"},
        {{65, 0, 66}, "A"},  // a zero unit ends the text
        {{65536 + 67}, "C"}, // units wrap to 16 bits
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double u : c.units)
            args.push_back(RValue_Real(u));
        RValue result = RValue_Undefined();
        JS_String_fromCharCode(result, nullptr, nullptr, static_cast<int>(args.size()),
                               args.data());
        EXPECT_EQ(result.kind, VALUE_STRING);
        EXPECT_EQ(Utf8Of(result), c.utf8);
        RValue_Release(result);
    }
}

TEST(JSText, WhiteSpaceTest) {
    // The accepted set goes beyond Unicode's spaces: 0xE000, 0xD800 and 0x00AD count too, while
    // 0x85 does not, in line with the text table above.
    for (uint32_t c : {0x20u, 0x09u, 0x0Au, 0x0Du, 0x0Bu, 0xA0u, 0x0Cu, 0x2028u, 0x3000u, 0xFEFFu,
                       0x2029u, 0x1680u, 0xE000u, 0xD800u, 0x00ADu})
        EXPECT_TRUE(JS_IsWhiteSpace(c)) << std::hex << c;
    for (uint32_t c : {0x00u, 0x41u, 0x85u, 0x1Fu, 0x9Fu, 0x00A1u, 0x4E00u, 0xFFFDu})
        EXPECT_FALSE(JS_IsWhiteSpace(c)) << std::hex << c;
}

} // namespace
