// Text helpers: UTF-8 reading, the UTF-16 form and its way back, code units by index, white
// space, the split match, radix digits, the two text buffers and the global built-in names.
#include "Javascript/JS_Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string TextOf(RValue& v) {
    std::string s = String_GetText(&v) != nullptr ? String_GetText(&v) : "";
    RValue_Release(v);
    return s;
}

std::vector<uint16_t> Units(const C_UTF16String& s) {
    return std::vector<uint16_t>(s.units, s.units + s.length);
}

TEST(JSText, Utf8ReaderReadsEachSequenceLength) {
    // U+0041, U+0416 (lead 0xD0), U+20AC, U+1F600.
    Utf8Reader reader("A\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(reader.Next(), 0x41u);
    EXPECT_EQ(reader.Next(), 0x416u);
    EXPECT_EQ(reader.Next(), 0x20ACu);
    EXPECT_EQ(reader.Next(), 0x1F600u);
    EXPECT_EQ(reader.Next(), 0u);
    EXPECT_EQ(reader.Next(), 0u);
    // A sequence cut off by the end of the text does not read past it.
    Utf8Reader cut("a\xF0\x9F");
    EXPECT_EQ(cut.Next(), 0x61u);
    EXPECT_EQ(cut.Next(), 0u);
}

TEST(JSText, Utf16RoundTrips) {
    struct Case {
        const char* utf8;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"", {}},
        {"a\xF0\x9F\x98\x80", {0x0061, 0xD83D, 0xDE00}},
        {"\x7F", {0x7F}},                     // U+007F: one byte
        {"\xDF\xBF", {0x07FF}},               // U+07FF: two
        {"\xEF\xBF\xBF", {0xFFFF}},           // U+FFFF: three
        {"\xF0\x90\x80\x80", {0xD800, 0xDC00}}, // U+10000: four
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}}, // U+10FFFF
        {"x\xD0\x96y", {0x78, 0x0416, 0x79}},
    };
    for (const Case& c : cases) {
        C_UTF16String s(c.utf8);
        EXPECT_EQ(Units(s), c.units) << c.utf8;
        RValue back = RValue_Undefined();
        s.ToUTF8(&back, 0, s.length);
        EXPECT_EQ(TextOf(back), c.utf8);
    }
}

TEST(JSText, ToUtf8OfPartialRangesAndLoneSurrogates) {
    C_UTF16String s("a\xF0\x9F\x98\x80" "b");
    RValue v = RValue_Undefined();
    // A high surrogate that ends the range is written as it is (three bytes).
    s.ToUTF8(&v, 1, 1);
    EXPECT_EQ(TextOf(v), "\xED\xA0\xBD");
    // A lone low surrogate too.
    s.ToUTF8(&v, 2, 2);
    EXPECT_EQ(TextOf(v), "\xED\xB8\x80" "b");
    // A range past the end is cut to the units there are.
    s.ToUTF8(&v, 3, 100);
    EXPECT_EQ(TextOf(v), "b");
    // A high surrogate followed by something other than a low one is dropped; what follows
    // stays.
    C_UTF16String pair("\xF0\x9F\x98\x80");
    pair.units[1] = 0x0041;
    pair.ToUTF8(&v, 0, 2);
    EXPECT_EQ(TextOf(v), "A");
}

TEST(JSText, IndexOfUnits) {
    C_UTF16String text("abcabc");
    struct Case {
        const char* needle;
        int32_t from;
        int32_t expected;
    };
    const Case cases[] = {
        {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"abcabcd", 0, -1},
        {"", 2, 2},   {"", 10, 6},  {"c", 6, -1},  {"a", -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.IndexOf(C_UTF16String(c.needle), c.from), c.expected)
            << c.needle << " from " << c.from;
    // An empty needle from 10 in a text of four units gives four.
    EXPECT_EQ(C_UTF16String("abcd").IndexOf(C_UTF16String(""), 10), 4);
}

TEST(JSText, CodeUnitAtCountsSurrogateHalves) {
    RValue s;
    String_MakeValue(&s, "a\xF0\x9F\x98\x80\xD0\x96");
    const uint32_t expected[] = {0x61, 0xD83D, 0xDE00, 0x416, 0, 0};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(JS_CodeUnitAt(&s, i), expected[i]) << i;
    EXPECT_EQ(JS_CodeUnitAt(&s, -1), 0u);
    RValue_Release(s);
    RValue number = RValue_Real(5);
    EXPECT_EQ(JS_CodeUnitAt(&number, 0), 0u);
}

TEST(JSText, WhiteSpaceClasses) {
    struct Case {
        uint32_t code;
        bool space;
    };
    const Case cases[] = {
        {0x20, true},    {0x09, true},    {0x0A, true},   {0x0B, true},   {0x0C, true},
        {0x0D, true},    {0xA0, true},    {0x2028, true}, {0x3000, true}, {0xFEFF, true},
        {0x2029, true},  {0x1680, true},  {0x00AD, true}, // Zp, Zs, Cf
        {0xE000, true},                                   // Co
        {0x0085, false}, {0x1F, false},   {0x41, false},  {0x00A1, false}, {0x4E00, false},
        {0x0300, false},                                  // Mn is not among the classes
        {0x0903, true},                                   // Mc is
    };
    for (const Case& c : cases)
        EXPECT_EQ(JS_IsWhiteSpace(c.code), c.space) << std::hex << c.code;
}

TEST(JSText, SplitMatch) {
    JS_MatchState m{};
    EXPECT_TRUE(JS_SplitMatch("a,b", 1, ",", &m));
    EXPECT_EQ(m.endIndex, 2);
    EXPECT_TRUE(JS_SplitMatch("a,,b", 1, ",,", &m));
    EXPECT_EQ(m.endIndex, 3);
    EXPECT_TRUE(JS_SplitMatch("ab", 2, "", &m));
    EXPECT_EQ(m.endIndex, 2);
    EXPECT_FALSE(JS_SplitMatch("a,b", 0, ",", &m));
    EXPECT_FALSE(JS_SplitMatch("a,", 1, ",,", &m));
    EXPECT_FALSE(JS_SplitMatch("ab", 5, "", &m)); // a position beyond the text
    EXPECT_FALSE(JS_SplitMatch("ab", -1, "a", &m));
}

TEST(JSText, RadixDigitValues) {
    EXPECT_EQ(JS_RadixDigitValue('7', 8), 7);
    EXPECT_EQ(JS_RadixDigitValue('8', 8), -1);
    EXPECT_EQ(JS_RadixDigitValue('f', 16), 15);
    EXPECT_EQ(JS_RadixDigitValue('F', 16), 15);
    EXPECT_EQ(JS_RadixDigitValue('g', 16), -1);
    EXPECT_EQ(JS_RadixDigitValue('Z', 36), 35);
    EXPECT_EQ(JS_RadixDigitValue('-', 36), -1);
    EXPECT_TRUE(JS_IsRadixDigit('1', 2));
    EXPECT_FALSE(JS_IsRadixDigit('2', 2));
}

TEST(JSText, IntegerAndFractionDigits) {
    char out[JS_INTEGER_DIGITS_MAX + 1];
    struct IntCase {
        double x;
        int32_t radix;
        const char* digits;
    };
    const IntCase ints[] = {
        {255, 16, "ff"}, {0, 10, "0"}, {35, 36, "z"}, {8, 2, "1000"}, {1e21, 10, "1000000000000000000000"},
    };
    for (const IntCase& c : ints) {
        JS_IntegerDigits(c.x, c.radix, out);
        EXPECT_STREQ(out, c.digits) << c.x;
    }
    // The largest double in radix 2: 1,024 digits.
    JS_IntegerDigits(std::numeric_limits<double>::max(), 2, out);
    EXPECT_EQ(std::string(out).size(), 1024u);

    char fraction[JS_FRACTION_DIGITS_MAX + 1];
    struct FracCase {
        double x;
        int32_t radix;
        const char* digits;
    };
    const FracCase fracs[] = {{0.5, 2, "1"}, {0.75, 2, "11"}, {0.5, 16, "8"}, {0.0, 10, ""}};
    for (const FracCase& c : fracs) {
        JS_FractionDigits(c.x, c.radix, fraction);
        EXPECT_STREQ(fraction, c.digits) << c.x;
    }
    // Every radix, odd ones too, ends within the buffer, even for a fraction whose digits
    // never run out by exact arithmetic (0.1 in radix 3) and for the smallest subnormal.
    for (int32_t radix = 2; radix <= 36; ++radix) {
        for (double x : {0.1, 1.0 / 3.0, 4.9406564584124654e-324, 0.9999999999999999}) {
            JS_FractionDigits(x, radix, fraction);
            EXPECT_LE(std::string(fraction).size(), static_cast<size_t>(JS_FRACTION_DIGITS_MAX));
            EXPECT_FALSE(std::string(fraction).empty()) << radix << " " << x;
        }
    }
}

TEST(JSText, DoubleBits) {
    EXPECT_EQ(Double_ExponentClass(1.0), 0x3FF00000u);
    EXPECT_EQ(Double_ExponentClass(0.0), 0u);
    EXPECT_EQ(Double_ExponentClass(5e-324), 0u);
    EXPECT_EQ(Double_ExponentClass(std::numeric_limits<double>::infinity()), 0x7FF00001u);
    EXPECT_EQ(Double_ExponentClass(std::nan("")), 0x7FF00001u);
    EXPECT_TRUE(Double_IsSignClear(0.0));
    EXPECT_FALSE(Double_IsSignClear(-0.0));
    EXPECT_FALSE(Double_IsSignClear(-std::numeric_limits<double>::infinity()));
}

TEST(JSText, TextBufferGrowsAndKeepsItsText) {
    JS_TextBuffer buffer;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string piece = "piece" + std::to_string(i) + ",";
        buffer.Append(piece.c_str());
        expected += piece;
        ASSERT_LT(buffer.length, buffer.capacity);
    }
    EXPECT_EQ(std::string(buffer.data), expected);
    EXPECT_EQ(buffer.length, static_cast<int32_t>(expected.size()));
    buffer.Append("");
    EXPECT_EQ(std::string(buffer.data), expected);
    buffer.Reset();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0);
    EXPECT_EQ(buffer.length, 0);
}

TEST(JSText, FixedTextBufferStopsAtItsEnd) {
    JS_FixedTextBuffer buffer;
    buffer.Append("ab");
    buffer.Append('c');
    EXPECT_STREQ(buffer.Text(), "abc");
    const std::string big(40000, 'x');
    buffer.Append(big.c_str());
    EXPECT_TRUE(buffer.Overflowed());
    EXPECT_EQ(buffer.Length(), JS_FixedTextBuffer::kSize - 1);
    EXPECT_EQ(std::string(buffer.Text()).size(), static_cast<size_t>(JS_FixedTextBuffer::kSize - 1));
    buffer.Append('y');
    EXPECT_EQ(buffer.Length(), JS_FixedTextBuffer::kSize - 1);
}

TEST(JSText, GlobalBuiltinNames) {
    for (const char* name : {"application_surface", "argument", "argument15", "room", "score",
                             "undefined", "vantrel_version", "webgl_enabled", "view_yview"})
        EXPECT_TRUE(Variable_IsGlobalBuiltin(name)) << name;
    for (const char* name : {"x", "image_index", "argument16", "Room", "", "room_"})
        EXPECT_FALSE(Variable_IsGlobalBuiltin(name)) << name;
    EXPECT_FALSE(Variable_IsGlobalBuiltin(nullptr));
}

} // namespace
