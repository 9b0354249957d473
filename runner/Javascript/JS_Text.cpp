/*
 * Supplies the text primitives that the script runtime builds on: a UTF-8 reader, a UTF-16 copy of
 * a text with search and conversion back, number digits in a radix, tests on the bits of a double,
 * and two append buffers. Utf8Reader is the base of the Unicode part: C_UTF16String and
 * JS_CodeUnitAt both walk a text through it and take its 0 as the end. Positions are UTF-16 units
 * there, but bytes in JS_SplitMatch. The two lookup tables are searched by halving, so their order
 * must be kept.
 */
#include "Javascript/JS_Text.h"

#include "Platform/MemoryManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

const char* const kTag = "JS_Text";

// A closed range: both `first` and `last` belong to it.
struct CodeRange {
    uint32_t first;
    uint32_t last;
};

// Code points above 0xA0 whose Unicode general category is Mc, Zs, Zl, Zp, Cc, Cf, Cs or
// Co, as closed ranges in ascending order (generated from the Unicode 14 character
// database).
const CodeRange kSpaceCategoryRanges[] = {
    {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
    {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x0903, 0x0903}, {0x093B, 0x093B}, {0x093E, 0x0940},
    {0x0949, 0x094C}, {0x094E, 0x094F}, {0x0982, 0x0983}, {0x09BE, 0x09C0}, {0x09C7, 0x09C8},
    {0x09CB, 0x09CC}, {0x09D7, 0x09D7}, {0x0A03, 0x0A03}, {0x0A3E, 0x0A40}, {0x0A83, 0x0A83},
    {0x0ABE, 0x0AC0}, {0x0AC9, 0x0AC9}, {0x0ACB, 0x0ACC}, {0x0B02, 0x0B03}, {0x0B3E, 0x0B3E},
    {0x0B40, 0x0B40}, {0x0B47, 0x0B48}, {0x0B4B, 0x0B4C}, {0x0B57, 0x0B57}, {0x0BBE, 0x0BBF},
    {0x0BC1, 0x0BC2}, {0x0BC6, 0x0BC8}, {0x0BCA, 0x0BCC}, {0x0BD7, 0x0BD7}, {0x0C01, 0x0C03},
    {0x0C41, 0x0C44}, {0x0C82, 0x0C83}, {0x0CBE, 0x0CBE}, {0x0CC0, 0x0CC4}, {0x0CC7, 0x0CC8},
    {0x0CCA, 0x0CCB}, {0x0CD5, 0x0CD6}, {0x0D02, 0x0D03}, {0x0D3E, 0x0D40}, {0x0D46, 0x0D48},
    {0x0D4A, 0x0D4C}, {0x0D57, 0x0D57}, {0x0D82, 0x0D83}, {0x0DCF, 0x0DD1}, {0x0DD8, 0x0DDF},
    {0x0DF2, 0x0DF3}, {0x0F3E, 0x0F3F}, {0x0F7F, 0x0F7F}, {0x102B, 0x102C}, {0x1031, 0x1031},
    {0x1038, 0x1038}, {0x103B, 0x103C}, {0x1056, 0x1057}, {0x1062, 0x1064}, {0x1067, 0x106D},
    {0x1083, 0x1084}, {0x1087, 0x108C}, {0x108F, 0x108F}, {0x109A, 0x109C}, {0x1680, 0x1680},
    {0x1715, 0x1715}, {0x1734, 0x1734}, {0x17B6, 0x17B6}, {0x17BE, 0x17C5}, {0x17C7, 0x17C8},
    {0x180E, 0x180E}, {0x1923, 0x1926}, {0x1929, 0x192B}, {0x1930, 0x1931}, {0x1933, 0x1938},
    {0x1A19, 0x1A1A}, {0x1A55, 0x1A55}, {0x1A57, 0x1A57}, {0x1A61, 0x1A61}, {0x1A63, 0x1A64},
    {0x1A6D, 0x1A72}, {0x1B04, 0x1B04}, {0x1B35, 0x1B35}, {0x1B3B, 0x1B3B}, {0x1B3D, 0x1B41},
    {0x1B43, 0x1B44}, {0x1B82, 0x1B82}, {0x1BA1, 0x1BA1}, {0x1BA6, 0x1BA7}, {0x1BAA, 0x1BAA},
    {0x1BE7, 0x1BE7}, {0x1BEA, 0x1BEC}, {0x1BEE, 0x1BEE}, {0x1BF2, 0x1BF3}, {0x1C24, 0x1C2B},
    {0x1C34, 0x1C35}, {0x1CE1, 0x1CE1}, {0x1CF7, 0x1CF7}, {0x2000, 0x200F}, {0x2028, 0x202F},
    {0x205F, 0x2064}, {0x2066, 0x206F}, {0x3000, 0x3000}, {0x302E, 0x302F}, {0xA823, 0xA824},
    {0xA827, 0xA827}, {0xA880, 0xA881}, {0xA8B4, 0xA8C3}, {0xA952, 0xA953}, {0xA983, 0xA983},
    {0xA9B4, 0xA9B5}, {0xA9BA, 0xA9BB}, {0xA9BE, 0xA9C0}, {0xAA2F, 0xAA30}, {0xAA33, 0xAA34},
    {0xAA4D, 0xAA4D}, {0xAA7B, 0xAA7B}, {0xAA7D, 0xAA7D}, {0xAAEB, 0xAAEB}, {0xAAEE, 0xAAEF},
    {0xAAF5, 0xAAF5}, {0xABE3, 0xABE4}, {0xABE6, 0xABE7}, {0xABE9, 0xABEA}, {0xABEC, 0xABEC},
    {0xD800, 0xF8FF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x11000, 0x11000}, {0x11002, 0x11002},
    {0x11082, 0x11082}, {0x110B0, 0x110B2}, {0x110B7, 0x110B8}, {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x1112C, 0x1112C}, {0x11145, 0x11146}, {0x11182, 0x11182},
    {0x111B3, 0x111B5}, {0x111BF, 0x111C0}, {0x111CE, 0x111CE}, {0x1122C, 0x1122E},
    {0x11232, 0x11233}, {0x11235, 0x11235}, {0x112E0, 0x112E2}, {0x11302, 0x11303},
    {0x1133E, 0x1133F}, {0x11341, 0x11344}, {0x11347, 0x11348}, {0x1134B, 0x1134D},
    {0x11357, 0x11357}, {0x11362, 0x11363}, {0x11435, 0x11437}, {0x11440, 0x11441},
    {0x11445, 0x11445}, {0x114B0, 0x114B2}, {0x114B9, 0x114B9}, {0x114BB, 0x114BE},
    {0x114C1, 0x114C1}, {0x115AF, 0x115B1}, {0x115B8, 0x115BB}, {0x115BE, 0x115BE},
    {0x11630, 0x11632}, {0x1163B, 0x1163C}, {0x1163E, 0x1163E}, {0x116AC, 0x116AC},
    {0x116AE, 0x116AF}, {0x116B6, 0x116B6}, {0x11720, 0x11721}, {0x11726, 0x11726},
    {0x1182C, 0x1182E}, {0x11838, 0x11838}, {0x11930, 0x11935}, {0x11937, 0x11938},
    {0x1193D, 0x1193D}, {0x11940, 0x11940}, {0x11942, 0x11942}, {0x119D1, 0x119D3},
    {0x119DC, 0x119DF}, {0x119E4, 0x119E4}, {0x11A39, 0x11A39}, {0x11A57, 0x11A58},
    {0x11A97, 0x11A97}, {0x11C2F, 0x11C2F}, {0x11C3E, 0x11C3E}, {0x11CA9, 0x11CA9},
    {0x11CB1, 0x11CB1}, {0x11CB4, 0x11CB4}, {0x11D8A, 0x11D8E}, {0x11D93, 0x11D94},
    {0x11D96, 0x11D96}, {0x11EF5, 0x11EF6}, {0x13430, 0x13438}, {0x16F51, 0x16F87},
    {0x16FF0, 0x16FF1}, {0x1BCA0, 0x1BCA3}, {0x1D165, 0x1D166}, {0x1D16D, 0x1D17A},
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
};

} // namespace

// Common white space is settled by the switch, and other codes up to 0xA0 are refused before the
// table is consulted. Some codes in the table, such as U+00AD, are not spaces in the everyday
// sense but count as white space here.
bool JS_IsWhiteSpace(uint32_t code) {
    switch (code) {
    case 0x20:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case 0x0B:
    case 0xA0:
    case 0x0C:
    case 0x2028:
        return true;
    default:
        break;
    }
    if (code <= 0xA0) return false;
    const CodeRange* end = std::end(kSpaceCategoryRanges);
    // Finds the first range that begins after the code, so the one before it is the only
    // candidate. For 0x2003 that is 0x2000 to 0x200F, a hit; 0x2010 lands on the same range but
    // lies past its end. This works only while the ranges are sorted and do not overlap.
    const CodeRange* it = std::upper_bound(
        std::begin(kSpaceCategoryRanges), end, code,
        [](uint32_t c, const CodeRange& range) { return c < range.first; });
    // Codes from 0xA1 to 0xAC lie before the first range, and stepping back from there would leave
    // the table.
    if (it == std::begin(kSpaceCategoryRanges)) return false;
    --it;
    return code <= it->last;
}

// ---- UTF-8 and UTF-16 ----------------------------------------------------------------------

Utf8Reader::Utf8Reader(const char* text)
    : start(text != nullptr ? text : ""), position(start),
      length(static_cast<int32_t>(std::strlen(start))) {}

// Decodes one code point and moves past it; 0 means the end. Continuation bytes are not checked,
// only their low six bits are used. For E2 82 AC the lead gives 2, the next byte makes it 0x82 and
// the last one 0x20AC.
uint32_t Utf8Reader::Next() {
    const char* end = start + length;
    if (position >= end) return 0;
    const auto lead = static_cast<uint8_t>(*position);
    int32_t extra;
    uint32_t code;
    if (lead < 0x80) {
        extra = 0;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        extra = 0; // a stray continuation byte or an invalid lead: taken as it is
        code = lead;
    }
    // The lead byte itself counts among the bytes left, so one byte left with one extra needed is
    // already too short. Moving to the end makes later calls return 0 as well.
    if (end - position <= extra) {
        // The sequence would run past the text: the reader ends here.
        position = end;
        return 0;
    }
    for (int32_t i = 1; i <= extra; ++i)
        code = (code << 6) | (static_cast<uint8_t>(position[i]) & 0x3F);
    position += 1 + extra;
    return code;
}

C_UTF16String::C_UTF16String(const char* utf8) {
    // The first pass only counts units, so that the array can be allocated once at its exact size;
    // a code point above 0xFFFF needs two.
    Utf8Reader count(utf8);
    int32_t n = 0;
    for (uint32_t c = count.Next(); c != 0; c = count.Next())
        n += c > 0xFFFF ? 2 : 1;
    length = n;
    // At least one unit is allocated, so an empty text still has a valid pointer.
    units = static_cast<uint16_t*>(
        MemoryManager::Alloc(sizeof(uint16_t) * static_cast<size_t>(n > 0 ? n : 1), kTag,
                             __LINE__, true));
    // The second pass needs its own reader, since the first has run to its end. The tests against
    // n keep the writes inside the array.
    Utf8Reader read(utf8);
    int32_t at = 0;
    for (uint32_t c = read.Next(); c != 0 && at < n; c = read.Next()) {
        if (c <= 0xFFFF) {
            units[at++] = static_cast<uint16_t>(c);
        } else {
            // U+1F600 is split into 0xD800 | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00. The low
            // half needs no subtraction, because 0x10000 has no bits in the lower ten.
            units[at++] = static_cast<uint16_t>(0xD800 | (((c - 0x10000) >> 10) & 0x3FF));
            if (at < n) units[at++] = static_cast<uint16_t>(0xDC00 | (c & 0x3FF));
        }
    }
}

// The object owns its units, so a pointer taken from `units` must not outlive it.
C_UTF16String::~C_UTF16String() {
    MemoryManager::Free(units);
}

namespace {

// Writes `c` as UTF-8 at `out`; returns the bytes written (none for 0x1FFFFF and above).
int32_t WriteUtf8(uint32_t c, char* out) {
    // No terminator is written and the room is not checked; the caller needs up to four free bytes
    // at `out`.
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c >= 0x1FFFFF) return 0;
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// High halves run from 0xD800 to 0xDBFF and low halves from 0xDC00 to 0xDFFF; a pair is always
// high then low.
bool IsHighHalf(uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowHalf(uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

void C_UTF16String::ToUTF8(RValue* result, int32_t start, int32_t count) const {
    // The start is clamped first because the limit for the count depends on it; comparing with
    // length - start also avoids an overflow in start + count.
    if (start < 0) start = 0;
    if (start > length) start = length;
    if (count < 0) count = 0;
    if (count > length - start) count = length - start;
    // Six bytes a unit is more than enough: a single unit takes at most three bytes and a pair
    // takes four. The extra byte is for the terminator.
    char* buffer = static_cast<char*>(
        MemoryManager::Alloc(static_cast<size_t>(count) * 6 + 1, kTag, __LINE__, true));
    int32_t out = 0;
    const int32_t end = start + count;
    for (int32_t i = start; i < end; ++i) {
        uint32_t c = units[i];
        // Pairs are joined only within the requested range. A high half in the last place is
        // written by itself as three bytes, so reading one position of a pair still gives a text.
        if (IsHighHalf(c) && i + 1 < end) {
            const uint32_t next = units[i + 1];
            if (!IsLowHalf(next)) continue; // a high half without its low half is dropped
            // Undoes the split made by the constructor: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        }
        out += WriteUtf8(c, buffer + out);
    }
    buffer[out] = '\0';
    String_AssignValue(result, buffer);
    MemoryManager::Free(buffer);
}

int32_t C_UTF16String::IndexOf(const C_UTF16String& other, int32_t from) const {
    if (from < 0) from = 0;
    // An empty text is found at the start position itself, or at the length if the start lies
    // beyond it.
    if (other.length == 0) return from < length ? from : length;
    if (from >= length) return -1;
    // The bound keeps the whole comparison inside the units; if `other` is longer than this text,
    // the loop does not run and -1 follows.
    for (int32_t p = from; p + other.length <= length; ++p)
        if (std::memcmp(units + p, other.units, sizeof(uint16_t) * static_cast<size_t>(other.length)) == 0)
            return p;
    return -1;
}

// Walks the text from its beginning on each call, so the cost grows with the index. A value that
// is not a string, or an index outside the text, gives 0.
uint32_t JS_CodeUnitAt(const RValue* string, int32_t index) {
    if (string == nullptr || string->Kind() != VALUE_STRING || index < 0) return 0;
    Utf8Reader reader(String_GetText(string));
    int32_t at = 0;
    for (uint32_t c = reader.Next(); c != 0; c = reader.Next()) {
        // A code point above 0xFFFF covers two positions, and the index may ask for either half;
        // the halves are computed as in C_UTF16String.
        if (c > 0xFFFF) {
            if (at == index) return ((c - 0x10000) >> 10 & 0x3FF) | 0xD800;
            if (at + 1 == index) return (c & 0x3FF) | 0xDC00;
            at += 2;
        } else {
            if (at == index) return c;
            at += 1;
        }
    }
    return 0;
}

// Tests for the separator at byte q and reports where the text goes on: "," at 1 in "a,b" sets
// endIndex to 2. An empty separator matches at each q up to and including the text's length. `out`
// is left alone when there is no match.
bool JS_SplitMatch(const char* text, int32_t q, const char* separator, JS_MatchState* out) {
    if (text == nullptr || separator == nullptr || q < 0) return false;
    const size_t textLength = std::strlen(text);
    const size_t separatorLength = std::strlen(separator);
    if (static_cast<size_t>(q) > textLength || textLength < q + separatorLength) return false;
    if (std::memcmp(text + q, separator, separatorLength) != 0) return false;
    out->endIndex = q + static_cast<int32_t>(separatorLength);
    return true;
}

// ---- Radix digits --------------------------------------------------------------------------

const char JS_DigitsLower[37] = "0123456789abcdefghijklmnopqrstuvwxyz";
// Must list the same digits in the same order as JS_DigitsLower, because JS_RadixDigitValue uses
// one index for both.
const char JS_DigitsUpper[37] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The value is the index of the character in either digit table: "F" in radix 16 gives 15, "g"
// gives -1. A radix above 36 is treated as 36, as there are no more digits.
int32_t JS_RadixDigitValue(uint32_t ch, int32_t radix) {
    if (radix < 1) return -1;
    if (radix > 36) radix = 36;
    for (int32_t i = 0; i < radix; ++i)
        if (ch == static_cast<uint8_t>(JS_DigitsLower[i]) ||
            ch == static_cast<uint8_t>(JS_DigitsUpper[i]))
            return i;
    return -1;
}

bool JS_IsRadixDigit(uint32_t ch, int32_t radix) {
    return JS_RadixDigitValue(ch, radix) >= 0;
}

// The radix must lie between 2 and 36, as remainders index the digit table directly. `out` needs
// room for JS_INTEGER_DIGITS_MAX characters and a terminator.
void JS_IntegerDigits(double x, int32_t radix, char* out) {
    char digits[JS_INTEGER_DIGITS_MAX];
    int32_t n = 0;
    if (!(x >= 0) || !std::isfinite(x)) x = 0; // only whole, finite, non-negative values
    // Digits come out lowest first and are reversed below: 255 in radix 16 gives 15, then 15,
    // hence "ff". The test stands at the end so that 0 still yields one digit.
    do {
        digits[n++] = JS_DigitsLower[static_cast<int32_t>(std::fmod(x, radix))];
        x = std::floor(x / radix);
    } while (x > 0 && n < JS_INTEGER_DIGITS_MAX);
    for (int32_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
}

// Writes only the digits after the point, without the point itself. A value outside the open range
// from 0 to 1, NaN included, gives an empty text.
void JS_FractionDigits(double x, int32_t radix, char* out) {
    int32_t n = 0;
    if (x > 0 && x < 1) {
        double f;
        do {
            double d;
            // Each multiplication moves one digit in front of the point: 0.625 in radix 2 gives 1,
            // 0 and 1, hence "101". Many fractions never reach 0, so the digit limit ends the
            // loop; the rest is cut, not rounded.
            f = std::modf(x * radix, &d);
            out[n++] = JS_DigitsLower[static_cast<int32_t>(d)];
            x = f;
        } while (f != 0 && n < JS_FRACTION_DIGITS_MAX);
    }
    out[n] = '\0';
}

// ---- Bits of a double ----------------------------------------------------------------------

uint32_t Double_ExponentClass(double d) {
    // The upper word is masked down to the exponent bits, so 1.0 gives 0x3FF00000, while zeros and
    // subnormals give 0. Infinities and NaN, which have all exponent bits set, give 0x7FF00001.
    const uint32_t exponent = static_cast<uint32_t>(std::bit_cast<uint64_t>(d) >> 32) & 0x7FF00000u;
    return exponent == 0x7FF00000u ? exponent + 1 : exponent;
}

bool Double_IsSignClear(double d) {
    // Reads the sign bit and does not compare, so -0.0 counts as negative although it equals 0.
    return (std::bit_cast<uint64_t>(d) >> 63) == 0;
}

// ---- Text buffers --------------------------------------------------------------------------

void JS_TextBuffer::Reset() {
    Code_Free(data);
    // All three fields go back to the empty state together, so the buffer can be filled again and
    // Reserve starts afresh.
    data = nullptr;
    capacity = 0;
    length = 0;
}

void JS_TextBuffer::Reserve(int32_t n) {
    // Makes room for n more bytes besides the terminator, which is why one is taken off. An empty
    // buffer gives -1 here and so allocates even for n = 0.
    if (capacity - length - 1 >= n) return;
    int32_t grown = (capacity != 0 ? capacity : n) * 3 / 2;
    // Growing by half is not always enough: with capacity 6, length 3 and n = 6 it gives 9, but 10
    // are needed, so 15 are taken.
    if (grown < n + length + 1) grown = (n + length + 1) * 3 / 2;
    char* bigger = static_cast<char*>(Code_Alloc(static_cast<size_t>(grown)));
    if (data != nullptr) {
        // The extra byte carries the terminator along; a new buffer gets its own below, so the
        // data is a valid text in both cases.
        std::memcpy(bigger, data, static_cast<size_t>(length) + 1);
        Code_Free(data);
    } else {
        bigger[0] = '\0';
    }
    data = bigger;
    capacity = grown;
}

void JS_TextBuffer::Append(const char* text) {
    // Null counts as an empty text and still goes through Reserve, so `data` is allocated
    // afterwards.
    if (text == nullptr) text = "";
    const auto n = static_cast<int32_t>(std::strlen(text));
    // Reserve may free the old block, so `text` must not point into this buffer.
    Reserve(n + 1);
    std::memcpy(data + length, text, static_cast<size_t>(n) + 1);
    length += n;
}

JS_FixedTextBuffer::JS_FixedTextBuffer()
    : m_data(static_cast<char*>(MemoryManager::Alloc(kSize, kTag, __LINE__, true))) {}

JS_FixedTextBuffer::~JS_FixedTextBuffer() {
    MemoryManager::Free(m_data);
}

// This buffer never grows: text that does not fit is cut to the room left and m_overflowed is set,
// which tells the owner that something was lost.
void JS_FixedTextBuffer::Append(const char* text) {
    if (text == nullptr) return;
    size_t n = std::strlen(text);
    // One byte is held back for the terminator, so the room is 0 when the buffer is full and the
    // write below stays inside it.
    const auto room = static_cast<size_t>(kSize - 1 - m_length);
    if (n > room) {
        n = room;
        m_overflowed = true;
    }
    std::memcpy(m_data + m_length, text, n);
    m_length += static_cast<int32_t>(n);
    m_data[m_length] = '\0';
}

void JS_FixedTextBuffer::Append(char ch) {
    // The character is made into a text so that the limit and the flag are handled in one place; a
    // zero character appends nothing.
    const char text[2] = {ch, '\0'};
    Append(text);
}

// ---- Global built-in variables -------------------------------------------------------------

namespace {

// In byte order, so that a binary search finds a name.
const char* const kGlobalBuiltins[] = {
    "application_surface", "argument", "argument0", "argument1", "argument10", "argument11",
    "argument12", "argument13", "argument14", "argument15", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument_count",
    "argument_relative", "async_load", "background_alpha", "background_blend", "background_color",
    "background_colour", "background_foreground", "background_height", "background_hspeed",
    "background_htiled", "background_index", "background_showcolor", "background_showcolour",
    "background_visible", "background_vspeed", "background_vtiled", "background_width",
    "background_x", "background_xscale", "background_y", "background_yscale", "browser_height",
    "browser_width", "caption_health", "caption_lives", "caption_score", "current_day",
    "current_hour", "current_minute", "current_month", "current_second", "current_time",
    "current_weekday", "current_year", "cursor_sprite", "debug_mode", "delta_time", "display_aa",
    "error_last", "error_occurred", "event_action", "event_number", "event_object", "event_type",
    "fps", "fps_real", "game_display_name", "game_id", "game_project_name", "game_save_id",
    "health", "instance_count", "instance_id", "keyboard_key", "keyboard_lastchar",
    "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton", "mouse_x",
    "mouse_y", "os_browser", "os_device", "os_type", "os_version", "pointer_invalid",
    "pointer_null", "program_directory", "room", "room_caption", "room_first", "room_height",
    "room_last", "room_persistent", "room_speed", "room_width", "score", "secure_mode",
    "show_health", "show_lives", "show_score", "temp_directory", "transition_color",
    "transition_kind", "transition_steps", "undefined", "vantrel_version", "view_angle",
    "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview",
    "view_object", "view_surface_id", "view_vborder", "view_visible", "view_vspeed", "view_wport",
    "view_wview", "view_xport", "view_xview", "view_yport", "view_yview", "webgl_enabled",
};

} // namespace

bool Variable_IsGlobalBuiltin(const char* name) {
    if (name == nullptr) return false;
    // The comparison must match the order of the table, which is by byte: digits come before the
    // underscore and the underscore before lower-case letters, so argument10 stands before
    // argument2, and argument9 before argument_count. A name added out of place could be missed.
    return std::binary_search(std::begin(kGlobalBuiltins), std::end(kGlobalBuiltins), name,
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}
