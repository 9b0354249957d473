// Number to text: the shortest round-trip digits, the switch points between plain and
// exponent notation, signed zeros, NaN and infinities, subnormals, and buffers too small.
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Formats d through JS_NumberToText and returns the text, or "<null>" when the function refuses
// the size. The size passed on is only what the function is told, so it must stay at or below the
// 256 bytes really there.
std::string TextOf(double d, size_t size = 256) {
    char buffer[256];
    std::memset(buffer, '#', sizeof(buffer));
    char* end = JS_NumberToText(buffer, d, size);
    if (end == nullptr) return "<null>";
    // The returned end must point at the terminator. The '#' fill makes a forgotten NUL show up
    // here instead of passing on leftover zero bytes.
    EXPECT_EQ(*end, '\0');
    return std::string(buffer, end);
}

TEST(JSNumberText, LayoutTable) {
    struct Case {
        double value;
        const char* text;
    };
    // The upper switch depends on how many zeros must be padded, not on the magnitude alone: 1e20
    // and 1.5e21 both need 20 zeros and stay plain, while 1e21 and 1.5e22 need 21 and take an
    // exponent. At the small end, five zeros after the point are still plain (0.000001) and six
    // are not (1e-7).
    const Case cases[] = {
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {1.5e21, "1500000000000000000000"},
        {1.5e22, "1.5e+22"},
        {1e23, "1e+23"},
        {1.2345678901234568e22, "12345678901234568000000"},
        {9007199254740992.0, "9007199254740992"},
        {0.000001, "0.000001"},
        {0.0000015, "0.0000015"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {1.0 / 300000, "0.0000033333333333333333"},
        {0.1, "0.1"},
        {2.0 / 3.0, "0.6666666666666666"},
        {4.35, "4.35"},
        {100, "100"},
        {123.456, "123.456"},
        {-2.5, "-2.5"},
        {1, "1"},
        {-1e-7, "-1e-7"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::denorm_min() * 3, "1.5e-323"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},  // smallest normal
        {2.225073858507201e-308, "2.225073858507201e-308"},    // largest subnormal
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-0.0, "-0"},
        {0.0, "0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::bit_cast<double>(uint64_t{0xFFF8000000000001}), "NaN"},
        {123e-20, "1.23e-18"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.value), c.text) << c.text;
}

// JS_NumberToText keeps the sign of negative zero, as the table above expects "-0"; JS_ToString
// must drop it. The -0.5 row shows that only a zero loses its sign.
TEST(JSNumberText, ToStringGivesZeroForBothZeros) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{-0.0, "0"}, {0.0, "0"}, {std::nan(""), "NaN"}, {1e21, "1e+21"}, {-0.5, "-0.5"}};
    for (const Case& c : cases) {
        RValue v = RValue_Real(c.value);
        RValue text;
        ASSERT_EQ(JS_ToString(&text, &v), JS_CONVERT_DONE);
        EXPECT_STREQ(String_GetText(&text), c.text);
        RValue_Release(text);
    }
}

TEST(JSNumberText, BuffersTooSmall) {
    // Below 10 bytes nothing is written for any value, NaN included.
    for (double d : {std::nan(""), 0.0, 1.0, -std::numeric_limits<double>::infinity()}) {
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(JS_NumberToText(buffer, d, 9), nullptr);
        EXPECT_EQ(buffer[0], '#');
    }
    // Below the digit count + 6: null.
    EXPECT_EQ(TextOf(0.30000000000000004, 22), "<null>");
    // 17 digits + 6 = 23, so 22 is refused although the text and its NUL would fit in 20 bytes.
    EXPECT_EQ(TextOf(0.30000000000000004, 23), "0.30000000000000004");
    // Exactly enough room for the text and its NUL.
    EXPECT_EQ(TextOf(1.5e21, 23), "1500000000000000000000");
    // Here the digit count is only 2, so 2 + 6 would pass; the 22 characters of the padded text
    // leave no room for the NUL.
    EXPECT_EQ(TextOf(1.5e21, 22), "<null>");
    EXPECT_EQ(TextOf(-1e-7, 10), "-1e-7");
    EXPECT_EQ(TextOf(std::numeric_limits<double>::max(), 24), "1.7976931348623157e+308");
    // 17 + 6 = 23 meets the digit rule, but the text itself has 23 characters and needs a 24th
    // byte.
    EXPECT_EQ(TextOf(std::numeric_limits<double>::max(), 23), "<null>");
}

TEST(JSNumberText, DigitsReadBackExactlyAndAreShortest) {
    // The fixed seed repeats the same bit patterns on every run, so a failing value can be found
    // again.
    std::mt19937_64 bits(20261214);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(bits());
        // Zero has to be skipped along with NaN and the infinities: stripping its zeros below
        // would leave no digits.
        if (!std::isfinite(d) || d == 0) continue;
        const std::string text = TextOf(d);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        // One digit fewer never reads back: no text with a shorter significand.
        char shorter[64];
        std::string digits;
        // Collects the significand only, so the exponent's digits must not be counted. Once outer
        // zeros are stripped, "1.5e+22" gives "15" and "0.0000015" gives "15" too.
        for (char c : text) {
            if (c == 'e') break;
            if (c >= '0' && c <= '9') digits += c;
        }
        while (!digits.empty() && digits.front() == '0') digits.erase(0, 1);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        // A single digit cannot be shortened, and it would make the precision below -1, which
        // printf treats as no precision given.
        if (digits.size() > 1) {
            // %.*e prints one digit before the point, so a precision of size - 2 yields size - 1
            // digits. For 123.456 there are six digits, the precision is 4, and "1.2346e+02" reads
            // back as 123.46, a different number.
            std::snprintf(shorter, sizeof(shorter), "%.*e", static_cast<int>(digits.size()) - 2, d);
            EXPECT_NE(std::strtod(shorter, nullptr), d) << text;
        }
    }
}

} // namespace
