/*
 * Calls the string functions by their registered names and compares the results with fixed cases
 * or with plain walks over the same text. The fixture registers the functions before each test and
 * drops them afterwards, and CallText and CallReal unpack what a call returns. CharacterSearch and
 * WalkedFromTheStart are the yardsticks: they decode from the front and remember nothing between
 * calls, so they show up a shortcut that gives another answer. Random cases use fixed seeds and
 * repeat exactly. The last tests watch the memory in use and the reference counts.
 */
#include "BuiltinCall.h"

#include "Base/UTF8.h"
#include "Code/Code_Console.h"
#include "Function/Function_Math.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

class StringBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears whatever an earlier test may have registered, so that registration starts from an
        // empty table.
        Function_FreeAll();
        InitMathFunctions();
    }
    void TearDown() override { Function_FreeAll(); }
};

const char* kEAcute = "\xc3\xa9"; // U+00E9

// A result of the wrong kind is reported with the function's name, but the test goes on, since
// EXPECT does not stop it.
template <typename... Args> std::string CallText(const char* name, const Args&... args) {
    OwnedValue r = CallBuiltin(name, args...);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_STRING)) << name;
    return r.Text();
}

template <typename... Args> double CallReal(const char* name, const Args&... args) {
    return CallBuiltin(name, args...).Real();
}

TEST_F(StringBuiltins, TwoByteCharacterCountsAsOne) {
    EXPECT_EQ(CallReal("string_length", Str(kEAcute)), 1);
    EXPECT_EQ(CallReal("string_byte_length", Str(kEAcute)), 2);
    // Bytes come back signed: 0xC3 is 195, and 195 - 256 = -61; 0xA9 is 169, and 169 - 256 = -87.
    EXPECT_EQ(CallReal("string_byte_at", Str(kEAcute), Real(1)), -61);
    EXPECT_EQ(CallReal("string_byte_at", Str(kEAcute), Real(2)), -87);
    // The two bytes hold 0x03 and 0x29 as payload: 3 * 64 + 41 = 233.
    EXPECT_EQ(CallReal("ord", Str(kEAcute)), 233);
    EXPECT_EQ(CallReal("string_ord_at", Str(kEAcute), Real(1)), 233);
    EXPECT_EQ(CallText("chr", Real(233)), kEAcute);
    EXPECT_EQ(CallText("string_char_at", Str("a\xc3\xa9z"), Real(2)), kEAcute);
    // Positions count characters: "z" is the fourth byte but the third character.
    EXPECT_EQ(CallReal("string_pos", Str("z"), Str("a\xc3\xa9z")), 3);
}

TEST_F(StringBuiltins, MissingTextsCountAsEmpty) {
    OwnedValue missing = OfKind(VALUE_STRING); // a string value without its record
    EXPECT_EQ(CallReal("string_length", missing), 0);
    EXPECT_EQ(CallReal("string_byte_length", missing), 0);
    EXPECT_EQ(CallReal("ord", missing), 0);
    EXPECT_EQ(CallText("string_char_at", missing, Real(1)), "");
    EXPECT_EQ(CallText("string_copy", missing, Real(1), Real(3)), "");
    EXPECT_EQ(CallReal("string_byte_at", Str(""), Real(1)), 0);
    EXPECT_EQ(CallReal("ord", Str("")), 0);
}

// Codes below 0x80, negative ones included, keep their low seven bits: -1 gives 0x7F, and -191 +
// 256 = 65 gives "A". The three-byte form carries 16 bits, so 0x10041 is written as 0x0041 in
// three bytes. Code 0 ends the text at once and reads as empty.
TEST_F(StringBuiltins, CharacterCodes) {
    struct Case {
        double code;
        const char* bytes;
    } cases[] = {{65, "A"},
                 {0, ""},
                 {-1, "\x7f"},
                 {-191, "A"},
                 {0x7FF, "\xdf\xbf"},
                 {0x20AC, "\xe2\x82\xac"},
                 {0x10041, "\xe0\x81\x81"}};
    for (const Case& c : cases)
        EXPECT_EQ(CallText("chr", Real(c.code)), c.bytes) << c.code;
    // Only the low byte counts and it is stored raw, not as UTF-8: 0x141 gives 0x41, 233 gives the
    // single byte 0xE9, and 256 gives 0, which is an empty text.
    EXPECT_EQ(CallText("ansi_char", Real(0x141)), "A");
    EXPECT_EQ(CallText("ansi_char", Real(233)), "\xe9");
    EXPECT_EQ(CallText("ansi_char", Real(256)), "");
}

// A position below 1 reads the first character. Past the end the functions differ: string_char_at
// gives an empty text, string_ord_at gives -1, and string_byte_at stays on the last byte.
TEST_F(StringBuiltins, PositionsAreClampedOrEmpty) {
    OwnedValue abc = Str("abc");
    EXPECT_EQ(CallText("string_char_at", abc, Real(0)), "a");
    EXPECT_EQ(CallText("string_char_at", abc, Real(-5)), "a");
    EXPECT_EQ(CallText("string_char_at", abc, Real(3)), "c");
    EXPECT_EQ(CallText("string_char_at", abc, Real(4)), "");
    EXPECT_EQ(CallReal("string_ord_at", abc, Real(0)), 'a');
    EXPECT_EQ(CallReal("string_ord_at", abc, Real(4)), -1);
    EXPECT_EQ(CallReal("string_ord_at", Str(""), Real(1)), -1);
    EXPECT_EQ(CallReal("string_byte_at", abc, Real(0)), 'a');
    EXPECT_EQ(CallReal("string_byte_at", abc, Real(99)), 'c');
    EXPECT_EQ(CallReal("string_pos", Str("c"), abc), 3);
    // An empty text to find counts as not found, which is 0 and not position 1.
    EXPECT_EQ(CallReal("string_pos", Str(""), abc), 0);
    EXPECT_EQ(CallReal("string_pos", Str("a"), Str("")), 0);
    EXPECT_EQ(CallReal("string_pos", Str("bd"), abc), 0);
}

TEST_F(StringBuiltins, CopyDeleteInsert) {
    OwnedValue text = Str("abcdef");
    // A low index is raised to 1 without shortening the count, so -4 with 2 gives "ab". A count
    // that runs past the end is cut off, and a negative one copies nothing.
    struct CopyCase {
        double index, count;
        const char* expected;
    } copies[] = {{0, 3, "abc"}, {5, 10, "ef"}, {7, 1, ""},
                  {2, -1, ""},   {-4, 2, "ab"}, {1, 6, "abcdef"}};
    for (const CopyCase& c : copies)
        EXPECT_EQ(CallText("string_copy", text, Real(c.index), Real(c.count)), c.expected)
            << c.index << "," << c.count;

    // Here an index below 1 is not raised as it is in string_copy: 0 with count 1 leaves the text
    // whole. A count too large deletes up to the end, so 5 with 99 leaves "abcd".
    struct DeleteCase {
        double index, count;
        const char* expected;
    } deletes[] = {{3, 2, "abef"},  {3, 0, "abcdef"}, {7, 1, "abcdef"}, {0, 1, "abcdef"},
                   {5, 99, "abcd"}, {1, 1, "bcdef"},  {6, 1, "abcde"},  {3, -2, "abcdef"}};
    for (const DeleteCase& c : deletes)
        EXPECT_EQ(CallText("string_delete", text, Real(c.index), Real(c.count)), c.expected)
            << c.index << "," << c.count;
    EXPECT_EQ(CallText("string_delete", Str("a\xc3\xa9z"), Real(2), Real(1)), "az");

    // The new text goes in front of the character at the index. An index outside the text is moved
    // to the nearer end, so -3 puts it first and 9 puts it last.
    struct InsertCase {
        double index;
        const char* expected;
    } inserts[] = {{1, "Xabc"}, {9, "abcX"}, {-3, "Xabc"}, {2, "aXbc"}, {4, "abcX"}};
    for (const InsertCase& c : inserts)
        EXPECT_EQ(CallText("string_insert", Str("X"), Str("abc"), Real(c.index)), c.expected)
            << c.index;
    // Index 2 falls between the two characters, which is after byte 2. Counting bytes instead
    // would split the first one.
    EXPECT_EQ(CallText("string_insert", Str("-"), Str("\xc3\xa9\xc3\xa9"), Real(2)),
              "\xc3\xa9-\xc3\xa9");
}

TEST_F(StringBuiltins, ReplaceAndCount) {
    // Matches are taken from the left and do not overlap: in "aaa" the first two letters become
    // "b" and the last one stays, giving "ba". An empty text to find replaces nothing.
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        const char* with;
        const char* expected;
    } cases[] = {
        {"string_replace_all", "aaa", "aa", "b", "ba"},
        {"string_replace_all", "aaaa", "aa", "b", "bb"},
        {"string_replace", "abcabc", "bc", "X", "aXabc"},
        {"string_replace_all", "abcabc", "bc", "X", "aXaX"},
        {"string_replace_all", "abc", "", "X", "abc"},
        {"string_replace", "abc", "", "X", "abc"},
        {"string_replace", "", "a", "X", ""},
        {"string_replace_all", "abc", "zz", "X", "abc"},
        {"string_replace_all", "x", "x", "", ""},
        {"string_replace_all", "aXa", "a", "aa", "aaXaa"}, // never inside a replacement
        {"string_replace_all", "\xc3\xa9-\xc3\xa9", "\xc3\xa9", "e", "e-e"},
        {"string_replace", "a\xc3\xa9\xe2\x82\xac\xc3\xa9", "\xc3\xa9", "xy",
         "axy\xe2\x82\xac\xc3\xa9"},
        {"string_replace_all", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", "\xe2\x82\xac\xe2\x82\xac",
         "-", "-\xe2\x82\xac"},
        {"string_replace_all", "ab\xc3", "b", "c", "ac\xc3"}, // a sequence cut by the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallText(c.name, Str(c.text), Str(c.find), Str(c.with)), c.expected)
            << c.name << " " << c.text << " " << c.find;

    // Many matches in a long text: each piece and each replacement once, in order.
    std::string text, expected;
    // Each piece holds exactly one "b", so there are 20000 matches, with one- and two-byte
    // characters between them.
    for (int i = 0; i < 20000; ++i) {
        text += i % 3 == 0 ? "ab" : "b\xc3\xa9";
        expected += i % 3 == 0 ? "a<>" : "<>\xc3\xa9";
    }
    EXPECT_EQ(CallText("string_replace_all", Str(text.c_str()), Str("b"), Str("<>")), expected);

    // "aa" starts at positions 1, 2 and 3 of "aaaa". Replacing would find only two matches in the
    // same text.
    EXPECT_EQ(CallReal("string_count", Str("aa"), Str("aaaa")), 3); // overlaps count
    EXPECT_EQ(CallReal("string_count", Str("b"), Str("abcb")), 2);
    EXPECT_EQ(CallReal("string_count", Str("x"), Str("abc")), 0);
    EXPECT_EQ(CallReal("string_count", Str(""), Str("abc")), 3); // once per byte
    EXPECT_EQ(CallReal("string_count", Str("a"), Str("")), 0);
}

// The searches by character, walked as the texts' own routines walk them: the answers the
// built-ins must give whatever shortcut they take.
struct CharacterSearch {
    // Moves forward by whole characters and stops at the terminator, so a count that is too large
    // ends at the end of the text.
    static const char* Skip(const char* text, int32_t characters) {
        for (; characters > 0 && *text != '\0'; --characters)
            UTF8_Decode(&text);
        return text;
    }
    // After a match the loop moves on by a single byte, not by the length of the match, which is
    // what lets overlapping matches count.
    static int Count(const char* find, const char* text) {
        int count = 0;
        for (const char* cursor = text; *cursor != '\0'; ++cursor) {
            cursor = UTF8_FindFirst(cursor, find);
            // Must come before the loop's increment, which would otherwise step a null pointer.
            if (cursor == nullptr) break;
            ++count;
        }
        return count;
    }
    // Builds the output from the original text alone: the search resumes behind the match, so text
    // that was put in is not searched again.
    static std::string Replace(const char* text, const char* find, const char* with, bool all) {
        std::string out;
        const char* rest = text;
        while (*rest != '\0') {
            // Gives a 0-based index in characters from rest, or -1, so Skip has to turn it into an
            // address. An empty find also gives -1 and ends the loop, which could not advance
            // otherwise.
            const int32_t at = UTF8_Find(find, rest);
            if (at < 0) break;
            const char* match = Skip(rest, at);
            out.append(rest, match).append(with);
            // The match is skipped by its number of characters, since the bytes in the text may be
            // another encoding of the same characters and differ in number.
            rest = Skip(match, UTF8_Length(find));
            if (!all) break;
        }
        // Adds what follows the last match, or the whole text when nothing matched.
        return out.append(rest);
    }
};

TEST_F(StringBuiltins, SearchesAgreeWithTheCharacterSearch) {
    // Texts of a few letters (many partial matches), now and then a two-byte character, an
    // overlong form of a letter or a stray continuation byte, before or after the matches.
    const std::vector<std::string> pieces = {"a", "a", "b", "ab", "\xc3\xa9", "\xc1\x81", "\x80"};
    // The seed is fixed and the numbers are used through a plain remainder, so the same texts are
    // drawn on each run.
    std::mt19937 random(11);
    // Joins up to `most` pieces, possibly none, so empty texts turn up as well. With asciiOnly
    // just the first four pieces are drawn from.
    auto draw = [&](int most, bool asciiOnly) {
        std::string out;
        const int n = static_cast<int>(random() % (most + 1));
        for (int i = 0; i < n; ++i)
            out += pieces[random() % (asciiOnly ? 4 : pieces.size())];
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        // Two texts in three and four finds in five are plain ASCII, so that ASCII and other
        // inputs meet in each combination.
        const std::string text = draw(40, round % 3 != 0);
        const std::string find = draw(4, round % 5 != 0);
        SCOPED_TRACE(testing::Message() << "text " << text << ", find " << find);
        // The routine counts from 0 and gives -1 for no match; adding 1 turns this into the
        // built-in's 1-based position with 0 for no match.
        EXPECT_EQ(CallReal("string_pos", Str(find.c_str()), Str(text.c_str())),
                  UTF8_Find(find.c_str(), text.c_str()) + 1);
        EXPECT_EQ(CallReal("string_count", Str(find.c_str()), Str(text.c_str())),
                  CharacterSearch::Count(find.c_str(), text.c_str()));
        for (bool all : {false, true})
            EXPECT_EQ(CallText(all ? "string_replace_all" : "string_replace", Str(text.c_str()),
                               Str(find.c_str()), Str("<>")),
                      CharacterSearch::Replace(text.c_str(), find.c_str(), "<>", all));
    }

    // A text to find that matches far into itself at every place of a long text.
    const std::string run(6000, 'a'), find = std::string(2000, 'a') + "b";
    EXPECT_EQ(CallReal("string_pos", Str(find.c_str()), Str((run + "b").c_str())), 4001);
    EXPECT_EQ(CallReal("string_count", Str(find.c_str()), Str(run.c_str())), 0);
    // Overlapping matches can start at 6000 - 3 + 1 = 5998 places, while the replacement below
    // takes 6000 / 4 = 1500 separate ones.
    EXPECT_EQ(CallReal("string_count", Str("aaa"), Str(run.c_str())), 5998);
    EXPECT_EQ(CallText("string_replace_all", Str(run.c_str()), Str("aaaa"), Str("b")),
              std::string(1500, 'b'));
}

TEST_F(StringBuiltins, FiltersRepeatAndFormat) {
    EXPECT_EQ(CallText("string_letters", Str("a1-b2")), "ab");
    EXPECT_EQ(CallText("string_digits", Str("a1-b2")), "12");
    // Only ASCII letters and digits pass, so the two-byte character is dropped whole.
    EXPECT_EQ(CallText("string_lettersdigits", Str("a1-b2\xc3\xa9Z")), "a1b2Z");
    EXPECT_EQ(CallText("string_repeat", Str("ab"), Real(3)), "ababab");
    EXPECT_EQ(CallText("string_repeat", Str("ab"), Real(0)), "");
    EXPECT_EQ(CallText("string_repeat", Str("ab"), Real(-2)), "");

    // The text is padded on the left to the sum of both numbers: 4 + 2 gives six characters, the
    // point included. A longer number is not cut, so -2.5 with 0 and 3 still gives "-2.500".
    EXPECT_EQ(CallText("string_format", Real(3.14159), Real(4), Real(2)), "  3.14");
    EXPECT_EQ(CallText("string_format", Real(-2.5), Real(0), Real(3)), "-2.500");
    EXPECT_EQ(CallText("string_format", Real(7), Real(2), Real(0)), " 7");
    OwnedValue text = Str("keep");
    // A string argument comes back as it is, without padding.
    OwnedValue same = CallBuiltin("string_format", text, Real(4), Real(2));
    EXPECT_EQ(same.Text(), "keep");
    EXPECT_EQ(CallText("string_format", Real(1), Real(300), Real(0)).size(), 255u); // limited
}

TEST(StringErrors, SetByteAtOutsideTheTextReportsAndKeepsIt) {
    ChildResult child = RunInChild([] {
        Runner_Options.headless = true;
        TErrStreamConsole capture;
        // The console is swapped for one that keeps its text, so that the child can print the
        // messages after the results. It is a local, which is one more reason for doing this in a
        // child.
        Console_Debug = &capture;
        Function_FreeAll();
        InitMathFunctions();
        // Positions 4 and 0 lie outside the three bytes of "abc" and 2 lies inside. Of 0x158 only
        // the low byte 0x58 is stored, which is "X".
        for (double pos : {4.0, 0.0, 2.0}) {
            OwnedValue r = CallBuiltin("string_set_byte_at", Str("abc"), Real(pos), Real(0x158));
            std::printf("[%s]", r.Text().c_str());
        }
        std::printf("%s", capture.Text());
    });
    EXPECT_EQ(child.exitCode, 0);
    // Finding the text at offset 0 means the output begins with it; the messages follow later.
    EXPECT_EQ(child.output.rfind("[abc][abc][aXc]", 0), 0u) << child.output;
    const std::string message = "string_set_byte_at : index beyond end of string";
    size_t first = child.output.find(message);
    ASSERT_NE(first, std::string::npos) << child.output;
    EXPECT_NE(child.output.find(message, first + 1), std::string::npos); // both bad positions
}

// The case built-ins use the user's default locale for the call and leave "C" behind.
TEST_F(StringBuiltins, CaseMappingUnderTheUserLocale) {
    // LC_ALL outranks the other locale variables, so the machine's own settings do not affect the
    // result.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(CallText("string_upper", Str("abc-\xc3\xa9z")), "ABC-\xc3\x89Z");
    EXPECT_EQ(CallText("string_lower", Str("ABC-\xc3\x89Z")), "abc-\xc3\xa9z");
    EXPECT_EQ(CallText("string_lower", Str("")), "");
    // U+0130 lowers to a one-byte "i": the output is sized by the mapped characters.
    EXPECT_EQ(CallText("string_lower", Str("\xc4\xb0X")), "ix");
    unsetenv("LC_ALL");
    // A null locale only asks for the current one and changes nothing.
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

// What each character built-in gives at 1-based `pos` when the text is walked from its
// start, as the routines did before they kept their place in a string.
struct CharacterReadings {
    // character is one character and copy is up to three, both from the same position. code is -1
    // when the position is past the end.
    std::string character;
    double code;
    std::string copy;
};
CharacterReadings WalkedFromTheStart(const char* text, int pos) {
    // Positions below 1 are read as 1, the same clamping the built-ins apply.
    int64_t index = pos < 1 ? 0 : pos - 1;
    const char* at = text;
    for (; index > 0 && *at != '\0'; --index)
        UTF8_Decode(&at);
    CharacterReadings out;
    char* piece = nullptr;
    UTF8_Substring(&piece, at, 0, 1);
    // Copied into a std::string at once, because the next call puts another result in piece.
    out.character = piece;
    UTF8_Substring(&piece, at, 0, 3);
    out.copy = piece;
    MemoryManager::Free(piece);
    const char* read = at;
    // The terminator has to be tested before decoding, so that a position past the end gives -1 as
    // string_ord_at does.
    out.code = *read != '\0' ? static_cast<double>(UTF8_Decode(&read)) : -1.0;
    return out;
}

// ASCII, two- and three-byte characters, lead bytes that are continuation bytes, a
// sequence cut short by the end, and an empty text.
const std::vector<std::string> kCharacterTexts = {
    std::string(300, 'a') + "xyz",
    "a\xc3\xa9z\xe2\x82\xac!" + std::string(40, 'q') + "\xc3\xa9",
    "\x80\x41\xa0\x41\x42\x43\xbf",
    "ab\xe2\x82",
    "",
    std::string(50, 'b') + "\xe2\x82\xac" + std::string(50, 'c'),
};

TEST_F(StringBuiltins, CharacterReadsAgreeWithAWalkFromTheStartInAnyOrder) {
    const std::vector<std::string>& texts = kCharacterTexts;
    std::mt19937 random(7);
    for (const std::string& text : texts) {
        OwnedValue value = Str(text.c_str());
        const int length = UTF8_Length(text.c_str());
        std::vector<int> positions;
        // Runs from -1 to two past the last character, so both the clamped and the empty reads are
        // covered.
        for (int pos = -1; pos <= length + 2; ++pos)
            positions.push_back(pos); // forwards
        for (int pos = length + 2; pos >= -1; --pos)
            positions.push_back(pos); // backwards
        // The remainder lies in 0 to length + 3, so less 1 it covers the same range as the ordered
        // passes, now with jumps in both directions.
        for (int i = 0; i < 200; ++i)
            positions.push_back(static_cast<int>(random() % (length + 4)) - 1);
        for (size_t i = 0; i < positions.size(); ++i) {
            const int pos = positions[i];
            SCOPED_TRACE(testing::Message()
                         << "text " << text << ", step " << i << ", pos " << pos);
            CharacterReadings expected = WalkedFromTheStart(text.c_str(), pos);
            // Length queries are mixed in now and then, because they must neither upset a kept
            // place nor be upset by one.
            if (i % 7 == 0) {
                EXPECT_EQ(CallReal("string_length", value), length);
            }
            EXPECT_EQ(CallText("string_char_at", value, Real(pos)), expected.character);
            EXPECT_EQ(CallReal("string_ord_at", value, Real(pos)), expected.code);
            EXPECT_EQ(CallText("string_copy", value, Real(pos), Real(3)), expected.copy);
            if (i % 5 == 0) {
                EXPECT_EQ(CallReal("string_byte_length", value), static_cast<double>(text.size()));
            }
        }
    }
}

TEST_F(StringBuiltins, ReadsOfSeveralStringsInTurnAgreeWithAWalkFromTheStart) {
    // More strings than the built-ins keep walks for, read in turn and at random, each
    // mostly forwards (as a loop over two or three strings reads them).
    std::vector<OwnedValue> values;
    for (const std::string& text : kCharacterTexts)
        values.push_back(Str(text.c_str()));
    // The next position to read in each text, so that a text carries on where its own last ordered
    // read stopped.
    std::vector<int> next(values.size(), 1);
    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step) {
        // One step in three picks any of the texts; the others alternate between the first two, as
        // a loop over a pair of strings would.
        const size_t k = step % 3 == 0 ? random() % values.size() : step % 2;
        const std::string& text = kCharacterTexts[k];
        const int length = UTF8_Length(text.c_str());
        // One read in eight jumps to a random place from -1 to length + 1. The rest go forwards
        // and wrap round to 0 after length + 1.
        const int pos = random() % 8 == 0 ? static_cast<int>(random() % (length + 3)) - 1
                                          : next[k]++ % (length + 2);
        SCOPED_TRACE(testing::Message() << "text " << k << ", step " << step << ", pos " << pos);
        EXPECT_EQ(CallText("string_char_at", values[k], Real(pos)),
                  WalkedFromTheStart(text.c_str(), pos).character);
        if (step % 5 == 0) {
            EXPECT_EQ(CallReal("string_length", values[k]), length);
        }
    }
}

TEST_F(StringBuiltins, ANewStringWhereAFreedOneLayIsReadAfresh) {
    // The same length each time, so the new record and text are likely to take the freed
    // ones' places.
    for (const char* text : {"abcdefgh", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "hgfedcba"}) {
        // Released at the end of each pass, which frees the place for the next text. All three
        // take 8 bytes, but the middle one has 4 characters, so a length or place kept from the
        // text before would give a wrong answer.
        OwnedValue value = Str(text);
        EXPECT_EQ(CallText("string_char_at", value, Real(4)),
                  WalkedFromTheStart(text, 4).character);
        EXPECT_EQ(CallReal("string_length", value), UTF8_Length(text));
        // The cast matches the signed result of string_byte_at: the last byte 0xA9 of the second
        // text reads as -87.
        EXPECT_EQ(CallReal("string_byte_at", value, Real(8)), static_cast<signed char>(text[7]));
    }
}

TEST_F(StringBuiltins, IntermediateTextsAreFreed) {
    int32_t before = MemoryManager::TotalInUse();
    {
        // The results live until the closing brace, so the total may be compared only after it.
        // What is still in use then would be a text made on the way and not freed.
        OwnedValue a = CallBuiltin("string_replace_all", Str("abcabc"), Str("b"), Str("xyz"));
        OwnedValue b = CallBuiltin("string_delete", Str("abcdef"), Real(2), Real(2));
        OwnedValue c = CallBuiltin("string_copy", Str("abcdef"), Real(2), Real(2));
        OwnedValue d = CallBuiltin("string_upper", Str("abc"));
    }
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

// An ASCII character's string is one record shared by every string_char_at that gives that
// character: the same text, a reference added for each value that holds it and taken back
// on its release, and no tracked block made for it. A character of two or more bytes, and
// the empty string past the end, are new strings each time.
TEST_F(StringBuiltins, AnAsciiCharacterIsOneSharedString) {
    // "a" stands at positions 1 and 4, the two-byte character at 5, and 6 is past the end.
    OwnedValue text = Str("abca\xc3\xa9");
    OwnedValue first = CallBuiltin("string_char_at", text, Real(1));
    // A bare pointer adds no reference; first keeps the record alive for the rest of the test.
    const RefString* a = first.value.pRefString;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->text, "a");
    EXPECT_EQ(a->length, 1);
    // Read and not assumed to be 1, since a shared record can have holders besides first. Only the
    // changes from this number are checked.
    const int32_t held = a->refCount;
    const int32_t before = MemoryManager::TotalInUse();
    {
        OwnedValue fourth = CallBuiltin("string_char_at", text, Real(4));
        EXPECT_EQ(fourth.value.pRefString, a);
        EXPECT_EQ(a->refCount, held + 1);
        OwnedValue second = CallBuiltin("string_char_at", text, Real(2));
        EXPECT_NE(second.value.pRefString, a);
        EXPECT_EQ(second.Text(), "b");
        EXPECT_EQ(MemoryManager::TotalInUse(), before);
    }
    // Releasing fourth takes back exactly the one reference it added.
    EXPECT_EQ(a->refCount, held);
    EXPECT_STREQ(a->text, "a");
    for (const double pos : {5.0, 6.0}) {
        OwnedValue one = CallBuiltin("string_char_at", text, Real(pos));
        OwnedValue two = CallBuiltin("string_char_at", text, Real(pos));
        EXPECT_EQ(one.Text(), pos == 5 ? kEAcute : "");
        EXPECT_EQ(two.Text(), one.Text());
        EXPECT_NE(one.value.pRefString, two.value.pRefString);
        // Each of these strings has its own record with a single holder, unlike the shared one
        // above.
        EXPECT_EQ(one.value.pRefString->refCount, 1);
    }
}

} // namespace
