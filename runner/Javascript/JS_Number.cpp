/*
 * Turns values into numbers and wrapped integers, and builds three script routines on that.
 * JS_ToNumber is the centre: it switches on the kind, reads text with TextToNumber, and reduces an
 * object with F_JS_ToPrimitive before calling itself on the outcome. JS_ToInt32 and JS_ToUint32
 * pass its status on through ToWrappedInteger, while JS_ToInteger, JS_ToUint16, isNaN and isFinite
 * use NumberOrNaN, which drops the status and reads a failure as NaN. String.fromCharCode takes
 * its arguments through JS_ToUint16 and joins surrogate pairs before writing UTF-8.
 */
#include "Javascript/JS_Number.h"

#include "Base/UTF8.h"
#include "Javascript/JS_Text.h"
#include "Platform/MemoryManager.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// A double holds 2^63 exactly but not the largest int64_t, which would round up to this same
// value; that is why TruncateToInt64 tests the upper end with >=.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// strtod in the "C" locale, whatever locale the process runs in.
double StrtodC(const std::string& text) {
    // Created once, on the first call, and kept for the life of the process. In a locale with a
    // decimal comma, plain strtod would read "1.5" as 1.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// The end of the longest decimal prefix at p: [sign] digits [. [digits]] or [sign] . digits,
// optionally followed by an exponent with at least one digit. Returns p when none qualifies.
const char* ScanDecimal(const char* p) {
    const char* s = p;
    if (*s == '+' || *s == '-') ++s;
    const char* intStart = s;
    while (IsDigit(*s))
        ++s;
    bool haveInt = s != intStart;
    bool haveFraction = false;
    if (*s == '.') {
        const char* f = s + 1;
        while (IsDigit(*f))
            ++f;
        haveFraction = f != s + 1;
        // The point is taken only next to a digit: "5." and ".5" pass whole, while "." and "-."
        // leave both flags false, so p is returned.
        if (haveInt || haveFraction) s = f;
    }
    if (!haveInt && !haveFraction) return p;
    if (*s == 'e' || *s == 'E') {
        const char* e = s + 1;
        if (*e == '+' || *e == '-') ++e;
        // Without a digit the exponent is left out and the scan ends before the letter: "1e" stops
        // after the 1, and TextToNumber then finds the "e" left over and gives NaN.
        if (IsDigit(*e)) {
            while (IsDigit(*e))
                ++e;
            s = e;
        }
    }
    return s;
}

// ToNumber of a text: a number with white space around it, else NaN.
double TextToNumber(const char* text) {
    if (text == nullptr) return 0.0;
    const char* p = text;
    for (;;) {
        // Reaching the end here means the text is empty or all white space, which counts as 0 and
        // not NaN.
        if (*p == '\0') return 0.0;
        // Decoding advances a copy, so p still points at the first character that is not white
        // space when the loop breaks.
        const char* next = p;
        if (!JS_IsWhiteSpace(UTF8_Decode(&next))) break;
        p = next;
    }

    double number = 0.0;
    const char* rest = p;
    const char c = *p;
    // Hexadecimal takes no sign: "-0x10" goes to ScanDecimal, which reads "-0", and the "x10" left
    // over makes it NaN.
    if (c == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* d = p + 2;
        uint32_t accumulated = 0;
        for (int digit; (digit = HexDigit(*d)) >= 0; ++d)
            accumulated = accumulated * 16u + static_cast<uint32_t>(digit);
        if (d == p + 2) return JS_NaN();
        number = static_cast<int32_t>(accumulated);
        rest = d;
    } else if (c == 'I') {
        // Only the first eight characters are compared; the closing loop rejects what follows, as
        // in "Infinityx".
        if (std::strncmp(p, "Infinity", 8) != 0) return JS_NaN();
        number = std::numeric_limits<double>::infinity();
        rest = p + 8;
    } else if (c == '-' && std::strncmp(p, "-Infinity", 9) == 0) {
        number = -std::numeric_limits<double>::infinity();
        rest = p + 9;
    } else if (c == '+' && std::strncmp(p, "+Infinity", 9) == 0) {
        number = std::numeric_limits<double>::infinity();
        rest = p + 9;
    } else if (c == '-' || c == '+' || c == '.' || IsDigit(c)) {
        rest = ScanDecimal(p);
        // The copy ends where ScanDecimal stopped, so strtod sees only a form accepted there. When
        // nothing was accepted, as for "+", number stays 0 but rest still points at the sign, and
        // the closing loop returns NaN.
        if (rest != p) number = StrtodC(std::string(p, rest));
    } else {
        return JS_NaN();
    }

    while (*rest != '\0') {
        // UTF8_Decode moves rest forward itself, so the loop needs no step of its own.
        if (!JS_IsWhiteSpace(UTF8_Decode(&rest))) return JS_NaN();
    }
    return number;
}

// Overwrites v without releasing what it held, so a caller whose value owns something must release
// it first.
void SetReal(RValue* v, double d) {
    v->val = d;
    v->flags = 0;
    v->kind = VALUE_REAL;
}

// Truncation toward zero of a finite number; magnitudes of 2^63 or more give the 64-bit
// minimum.
int64_t TruncateToInt64(double x) {
    double t = std::trunc(x);
    // The range test must come before the cast, which is undefined for values that int64_t cannot
    // hold. -2^63 itself fits, hence < at the lower end.
    if (t >= kTwoTo63 || t < -kTwoTo63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(t);
}

// The number of a value for the conversions that ignore the status: NaN on a failure.
double NumberOrNaN(const RValue* value) {
    // JS_ToNumber leaves its target untouched on a failure, so the NaN set here is what such a
    // call returns.
    RValue number = RValue_Real(JS_NaN());
    JS_ToNumber(&number, value);
    return number.val;
}

// Common start of ToInt32 and ToUint32: `result` := +0; `*isZero` tells NaN, infinities
// and zeros apart from numbers whose truncation's low 32 bits go to `*low32`.
int ToWrappedInteger(RValue* result, const RValue* value, uint32_t* low32, bool* isZero) {
    // The conversion goes into a local, so result keeps its content when the status is not
    // JS_CONVERT_DONE.
    RValue number = RValue_Real(0.0);
    int status = JS_ToNumber(&number, value);
    if (status != JS_CONVERT_DONE) {
        RValue_Release(number);
        return status;
    }
    SetReal(result, 0.0);
    double x = number.val;
    *isZero = std::isnan(x) || std::isinf(x) || x == 0.0;
    // Going through uint64_t keeps the two's complement bits: -1.5 truncates to -1 and gives
    // 0xFFFFFFFF, and 4294967301 gives 5.
    if (!*isZero) *low32 = static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(x)));
    return JS_CONVERT_DONE;
}

bool IsHighSurrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Appends a code point of up to 21 bits in UTF-8 (one to four bytes).
void AppendUTF8(char** out, uint32_t cp) {
    // Moves *out past the bytes written, adds no NUL and checks no bounds, so the caller must have
    // room. 0x20AC takes the three-byte branch and becomes E2 82 AC.
    auto* p = reinterpret_cast<unsigned char*>(*out);
    if (cp < 0x80) {
        *p++ = static_cast<unsigned char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
    *out = reinterpret_cast<char*>(p);
}

uint32_t ArgUint16(int argc, RValue* args, int i) {
    RValue unit = RValue_Undefined();
    JS_ToUint16(&unit, i < argc ? &args[i] : &unit);
    return static_cast<uint32_t>(unit.val);
}

} // namespace

double JS_NaN() {
    return std::bit_cast<double>(uint64_t{0x7FFFFFFFFFFFFFFF});
}

int JS_ToNumber(RValue* result, const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        SetReal(result, value->val);
        return JS_CONVERT_DONE;
    case VALUE_STRING:
        SetReal(result, TextToNumber(String_GetText(value)));
        return JS_CONVERT_DONE;
    case VALUE_UNDEFINED:
        SetReal(result, JS_NaN());
        return JS_CONVERT_DONE;
    case VALUE_OBJECT: {
        // Starts as undefined so that the release below is valid on the failure path too; the
        // release runs whichever status comes back.
        RValue primitive = RValue_Undefined();
        int status = F_JS_ToPrimitive(&primitive, value, VALUE_REAL);
        if (status == JS_CONVERT_DONE) status = JS_ToNumber(result, &primitive);
        RValue_Release(primitive);
        return status;
    }
    case VALUE_INT32:
        SetReal(result, value->v32);
        return JS_CONVERT_DONE;
    case VALUE_INT64:
        // Magnitudes above 2^53 may round: 9007199254740993 becomes 9007199254740992.
        SetReal(result, static_cast<double>(value->v64));
        return JS_CONVERT_DONE;
    case VALUE_NULL:
        SetReal(result, 0.0);
        return JS_CONVERT_DONE;
    default:
        SetReal(result, JS_NaN());
        return JS_CONVERT_DONE;
    }
}

double JS_ToInteger(const RValue* value) {
    double x = NumberOrNaN(value);
    if (std::isnan(x)) return 0.0;
    if (std::isinf(x) || x == 0.0) return x;
    return std::trunc(x);
}

int JS_ToInt32(RValue* result, const RValue* value) {
    uint32_t low32 = 0;
    bool isZero = true;
    int status = ToWrappedInteger(result, value, &low32, &isZero);
    // The same 32 bits are read as signed here and as unsigned in JS_ToUint32: 4294967295 gives -1
    // here and stays 4294967295 there.
    if (status == JS_CONVERT_DONE && !isZero) result->val = static_cast<int32_t>(low32);
    return status;
}

int JS_ToUint32(RValue* result, const RValue* value) {
    uint32_t low32 = 0;
    bool isZero = true;
    int status = ToWrappedInteger(result, value, &low32, &isZero);
    if (status == JS_CONVERT_DONE && !isZero) result->val = low32;
    return status;
}

void JS_ToUint16(RValue* result, const RValue* value) {
    result->kind = VALUE_REAL;
    double x = NumberOrNaN(value);
    if (std::isnan(x) || std::isinf(x) || x == 0.0) {
        result->val = 0.0;
        return;
    }
    // Keeps the low 16 bits: 65601 gives 65 and -1 gives 65535.
    result->val = static_cast<uint16_t>(static_cast<uint64_t>(TruncateToInt64(x)));
}

void JS_Global_isNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    // A missing argument stands for undefined, which converts to NaN, so isNaN() is true and
    // isFinite() is false. A failed conversion reads the same way.
    double x = NumberOrNaN(argc > 0 ? &args[0] : &undefined);
    result.val = std::isnan(x) ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void JS_Global_isFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RValue undefined = RValue_Undefined();
    double x = NumberOrNaN(argc > 0 ? &args[0] : &undefined);
    result.val = std::isfinite(x) ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void JS_String_fromCharCode(RValue& result, CInstance* self, CInstance* other, int argc,
                            RValue* args) {
    int n = argc > 0 ? argc : 0;
    // Six bytes per argument plus one for the NUL is more than enough: a single unit takes at most
    // three bytes, and a pair takes four for two arguments.
    auto* buffer = static_cast<char*>(
        MemoryManager::Alloc(static_cast<size_t>(6 * n + 1), __FILE__, __LINE__, true));
    char* out = buffer;
    int64_t held = -1; // a high surrogate waiting for its low half
    for (int i = 0; i < n; ++i) {
        uint32_t u = ArgUint16(argc, args, i);
        bool last = i == n - 1;
        if (held >= 0) {
            uint32_t high = static_cast<uint32_t>(held);
            held = -1;
            if (IsLowSurrogate(u)) {
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0x3D * 1024 + 0x200
                // = 0x1F600.
                AppendUTF8(&out, 0x10000 + (high - 0xD800) * 1024 + (u - 0xDC00));
                continue;
            }
        }
        // A high surrogate in last place has no partner to wait for, so it is not held but written
        // by itself in three bytes.
        if (IsHighSurrogate(u) && !last) {
            held = u;
            continue;
        }
        AppendUTF8(&out, u);
    }
    String_MakeValue(&result, buffer);
    MemoryManager::Free(buffer);
}
