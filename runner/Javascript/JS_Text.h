// Text helpers of the script object model: the UTF-16 form that String objects keep, the
// UTF-8 reader, the code unit at a UTF-16 index of UTF-8 text, the white-space test, the
// split match, radix digits, two text buffers, two tests on the bits of a double, and the
// names of the global built-in variables.
//
// Script strings are UTF-8; positions that the string methods speak of are UTF-16 code units.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// True for white space and line terminators: 0x20, 0x09, 0x0A, 0x0D, 0x0B, 0xA0, 0x0C and
// 0x2028; false for every other code point up to 0xA0; above 0xA0 true for the Unicode
// general categories Mc, Zs, Zl, Zp, Cc, Cf, Cs and Co.
bool JS_IsWhiteSpace(uint32_t code);

// Objects a script value owns through a pointer derive from this (a virtual destructor).
using COwnedObject = CValueOwned;

// Reads UTF-8 one code point at a time (continuation bytes are not validated).
struct Utf8Reader {
    const char* start = nullptr;
    const char* position = nullptr;
    int32_t length = 0; // bytes

    // Over a C text (null reads as empty).
    explicit Utf8Reader(const char* text);
    // The next code point, 0 at the end (or at a NUL); the position moves past it. A lead
    // byte whose sequence would run past the end gives 0 and stops the reader.
    uint32_t Next();
};

// The UTF-16 form of a text: code units without a terminating zero.
class C_UTF16String final : public COwnedObject {
  public:
    // From UTF-8 (null reads as empty); code points above 0xFFFF become surrogate pairs.
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // `result` := a new string of the UTF-8 text of units start .. start + count - 1 (the
    // range is cut to the units there are). A high surrogate followed by a low one is
    // joined; one followed by anything else is dropped; one ending the range and a lone low
    // surrogate are written as they are. `result`'s old content is released.
    void ToUTF8(RValue* result, int32_t start, int32_t count) const;
    // The first index at or after `from` where `other` occurs, or -1. An empty `other` gives
    // min(from, length); a `from` at or past the length gives -1 otherwise.
    int32_t IndexOf(const C_UTF16String& other, int32_t from) const;

    uint16_t* units = nullptr;
    int32_t length = 0;
};

// The UTF-16 code unit at `index` of the string value's UTF-8 text (a surrogate half for a
// code point above 0xFFFF); 0 past the end, for a negative index and for a non-string.
uint32_t JS_CodeUnitAt(const RValue* string, int32_t index);

// The split match of a string separator over bytes: {end index, no captures}.
struct JS_MatchState {
    int32_t endIndex;
};
// True, with `out` filled, when the bytes of `text` from `q` are those of `separator`; false
// (no match) otherwise, also for a position outside the text.
bool JS_SplitMatch(const char* text, int32_t q, const char* separator, JS_MatchState* out);

// The lower-case and upper-case digit tables of radixes up to 36.
extern const char JS_DigitsLower[37];
extern const char JS_DigitsUpper[37];
// The value of `ch` as a digit below `radix` (2 to 36) in either case, or -1.
int32_t JS_RadixDigitValue(uint32_t ch, int32_t radix);
bool JS_IsRadixDigit(uint32_t ch, int32_t radix);

// Room that the digit writers need: an integer part of any double in radix 2 is at most
// 1,024 digits; a fraction in radix 2 at most 1,074.
constexpr int32_t JS_INTEGER_DIGITS_MAX = 1280;
constexpr int32_t JS_FRACTION_DIGITS_MAX = 1100;
// The digits of the whole, non-negative `x` in `radix`, most significant first, NUL-ended
// (0 gives "0"). `out` must have JS_INTEGER_DIGITS_MAX + 1 bytes.
void JS_IntegerDigits(double x, int32_t radix, char* out);
// The digits of the fraction 0 <= x < 1 after the radix point, NUL-ended, until the
// fraction left is zero: every double fraction ends in any radix after at most 1,074
// digits, and an odd radix whose products stop getting exact stops there too. `out` must
// have JS_FRACTION_DIGITS_MAX + 1 bytes.
void JS_FractionDigits(double x, int32_t radix, char* out);

// The exponent bits of `d` (its high word masked with 0x7FF00000), plus 1 when all are set.
uint32_t Double_ExponentClass(double d);
// True when the sign bit of `d` is clear.
bool Double_IsSignClear(double d);

// A growing byte buffer on the code allocator, holding a NUL-terminated text.
struct JS_TextBuffer {
    char* data = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;

    // Frees the data; all three fields 0.
    void Reset();
    // Room for `n` more bytes besides the NUL.
    void Reserve(int32_t n);
    void Append(const char* text);
};

// A text of at most 32,767 bytes in one zero-filled block of 32,768; appends that would
// pass the block are cut at its end (the text stays NUL-terminated), and `Overflowed` says
// so.
class JS_FixedTextBuffer {
  public:
    static constexpr int32_t kSize = 32768;
    JS_FixedTextBuffer();
    ~JS_FixedTextBuffer();
    JS_FixedTextBuffer(const JS_FixedTextBuffer&) = delete;
    JS_FixedTextBuffer& operator=(const JS_FixedTextBuffer&) = delete;

    void Append(const char* text);
    void Append(char ch);
    const char* Text() const { return m_data; }
    int32_t Length() const { return m_length; }
    bool Overflowed() const { return m_overflowed; }

  private:
    char* m_data;
    int32_t m_length = 0;
    bool m_overflowed = false;
};

// Whether `name` is one of the built-in variables that belong to the global object rather
// than to each instance.
bool Variable_IsGlobalBuiltin(const char* name);
