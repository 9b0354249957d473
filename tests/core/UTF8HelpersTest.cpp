/*
 * Checks the UTF-8 helpers for encoding, comparing, searching and building text, on short literals
 * that mix characters of one, two and three bytes. Counts, start positions and the result of
 * UTF8_Find are in characters, while UTF8_FindFirst returns a pointer into the bytes. Substring
 * and append store newly allocated text through a pointer, and the caller frees the final block.
 */
#include "Base/UTF8.h"

#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Codes of 0x10000 and above keep three bytes; only bits 12-15 reach the lead byte.
TEST(UTF8Helpers, EncodeDropsBitsAboveFifteenInTheLeadByte) {
    // For 0x12345 the lead byte is 0xE0 + 2, as bits 12-15 are 2, then come 0x80 + 0x0D and 0x80 +
    // 0x05, the same bytes as for 0x2345.
    struct Case {
        uint32_t code;
        const char* bytes;
    } cases[] = {{0xFFFF, "\xef\xbf\xbf"}, {0x10041, "\xe0\x81\x81"}, {0x12345, "\xe2\x8d\x85"}};
    for (const Case& c : cases) {
        // The zeroed fourth byte ends the text for the string comparison.
        char buffer[4] = {};
        char* out = buffer;
        UTF8_Encode(&out, c.code);
        EXPECT_STREQ(buffer, c.bytes) << std::hex << c.code;
        EXPECT_EQ(out - buffer, 3);
    }
}

// The result is a's code point minus b's at the first difference, with an ended text counting as
// 0. The limit n is in characters: with n = 1 the two-byte 0xE9 is compared whole.
TEST(UTF8Helpers, CompareN) {
    struct Case {
        const char* a;
        const char* b;
        int32_t n;
        int32_t expected;
    } cases[] = {
        {"abc", "abd", 3, 'c' - 'd'},
        {"abc", "abd", 2, 0},
        {"abc", "ab", 3, 'c'}, // b ended: the difference with a's next code point
        {"ab", "abc", 3, -'c'},
        {"ab", "ab", 10, 0},
        {"\xc3\xa9", "e", 1, 0xE9 - 'e'},
        {"\xe2\x82\xac", "\xc3\xa9", 1, 0x20AC - 0xE9},
        {"", "", 1, 0},
        {"x", "y", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8_CompareN(c.a, c.b, c.n), c.expected) << c.a << " / " << c.b;
}

TEST(UTF8Helpers, CompareNoCase) {
    EXPECT_EQ(UTF8_CompareNoCase("HeLLo", "hello"), 0);
    // Case is ignored when matching, but the difference uses the characters as written: 99 - 68 =
    // 31, where folded letters would give -1.
    EXPECT_EQ(UTF8_CompareNoCase("abc", "ABD"), 'c' - 'D'); // unchanged codes
    EXPECT_EQ(UTF8_CompareNoCase("ab", "AB c"), -' ');
    EXPECT_EQ(UTF8_CompareNoCase("", ""), 0);
}

TEST(UTF8Helpers, FindFirstAndFind) {
    // The literals are split because a hex escape takes in all hex digits that follow, so an
    // adjacent b would become part of it.
    const char* text = "a\xc3\xa9"
                       "bc\xc3\xa9"
                       "b";
    EXPECT_EQ(UTF8_FindFirst(text, "\xc3\xa9"
                                   "b"),
              text + 1);
    EXPECT_EQ(UTF8_FindFirst(text, ""), text);
    EXPECT_EQ(UTF8_FindFirst(text, "zz"), nullptr);
    EXPECT_EQ(UTF8_FindFirst("", "a"), nullptr);

    // UTF8_Find takes the sought text first, UTF8_FindFirst takes it second. Here b is at byte 3
    // but is character 2.
    EXPECT_EQ(UTF8_Find("bc", text), 2); // character index, not byte index
    EXPECT_EQ(UTF8_Find("\xc3\xa9"
                        "b",
                        text),
              1);
    EXPECT_EQ(UTF8_Find("q", text), -1);
    // An empty sought text is not found here, while UTF8_FindFirst returns the start for it.
    EXPECT_EQ(UTF8_Find("", text), -1);
    EXPECT_EQ(UTF8_Find("a", ""), -1);
    EXPECT_EQ(UTF8_Find("abc", "ab"), -1);
}

TEST(UTF8Helpers, SubstringAndAppend) {
    int32_t before = MemoryManager::TotalInUse();
    // Must start as null, since each call below frees what the pointer held.
    char* text = nullptr;
    struct Case {
        int32_t start;
        int32_t count;
        const char* expected;
    } cases[] = {{0, 2, "a\xc3\xa9"}, {1, 1, "\xc3\xa9"}, {2, 99, "bc"}, {4, 1, ""},
                 {9, 1, ""},          {-3, 1, "a"},       {0, 0, ""},    {0, -1, ""}};
    for (const Case& c : cases) {
        UTF8_Substring(&text,
                       "a\xc3\xa9"
                       "bc",
                       c.start, c.count); // frees the previous one
        EXPECT_STREQ(text, c.expected) << c.start << "," << c.count;
    }
    MemoryManager::Free(text);

    char* joined = nullptr;
    UTF8_AppendText(&joined, "ab");
    // Appending null leaves the text as it is.
    UTF8_AppendText(&joined, nullptr);
    UTF8_AppendText(&joined, "\xc3\xa9");
    EXPECT_STREQ(joined, "ab\xc3\xa9");
    MemoryManager::Free(joined);
    // Equal totals show that the intermediate blocks were freed as well.
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

} // namespace
