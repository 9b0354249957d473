#include "Javascript/JS_NumberText.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace {

// Writes `text` at `at` when it fits before `end` (which holds the NUL's last place);
// returns the new position, or null.
char* Put(char* at, const char* end, const char* text, size_t n) {
    if (at == nullptr || static_cast<size_t>(end - at) < n) return nullptr;
    std::memcpy(at, text, n);
    return at + n;
}

char* PutChar(char* at, const char* end, char ch) {
    return Put(at, end, &ch, 1);
}

char* PutZeros(char* at, const char* end, int n) {
    for (int i = 0; i < n && at != nullptr; ++i)
        at = PutChar(at, end, '0');
    return at;
}

char* Finish(char* at, const char* end) {
    if (at == nullptr || at > end) return nullptr;
    *at = '\0';
    return at;
}

// The shortest round-trip digits of a finite, non-zero, positive double (no leading or
// trailing zeros) and the decimal point position: value = 0.digits x 10^decpt. The digit
// generator is the standard library's shortest conversion (ties of equal length go to the
// digits nearest the binary value), which needs no heap.
int ShortestDigits(double value, char* digits, int* decpt) {
    char text[64];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific);
    *r.ptr = '\0';
    // d[.ddd]e[+-]xx
    int n = 0;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exponent);
    while (n > 1 && digits[n - 1] == '0')
        --n;
    digits[n] = '\0';
    *decpt = exponent + 1;
    return n;
}

} // namespace

char* JS_NumberToText(char* buffer, double value, size_t size) {
    if (buffer == nullptr || size < 10) return nullptr;
    const char* end = buffer + size - 1; // the last byte, kept for the NUL
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const uint64_t exponentField = (bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
    char* at = buffer;
    if (exponentField == 0x7FF) {
        if (fraction != 0) return Finish(Put(at, end, "NaN", 3), end);
        if (negative) at = PutChar(at, end, '-');
        return Finish(Put(at, end, "Infinity", 8), end);
    }
    if (exponentField == 0 && fraction == 0) {
        if (negative) at = PutChar(at, end, '-');
        return Finish(PutChar(at, end, '0'), end);
    }

    char digits[32];
    int e = 0;
    const int n = ShortestDigits(negative ? -value : value, digits, &e);
    if (size < static_cast<size_t>(n) + 6) return nullptr;
    if (negative) at = PutChar(at, end, '-');
    if (e <= -6 || e > n + 20) {
        at = PutChar(at, end, digits[0]);
        if (n > 1) {
            at = PutChar(at, end, '.');
            at = Put(at, end, digits + 1, static_cast<size_t>(n - 1));
        }
        at = PutChar(at, end, 'e');
        const int x = e - 1;
        at = PutChar(at, end, x < 0 ? '-' : '+');
        char exponentText[8];
        const std::to_chars_result r =
            std::to_chars(exponentText, exponentText + sizeof(exponentText), x < 0 ? -x : x);
        at = Put(at, end, exponentText, static_cast<size_t>(r.ptr - exponentText));
    } else if (e >= 1) {
        if (e >= n) {
            at = Put(at, end, digits, static_cast<size_t>(n));
            at = PutZeros(at, end, e - n);
        } else {
            at = Put(at, end, digits, static_cast<size_t>(e));
            at = PutChar(at, end, '.');
            at = Put(at, end, digits + e, static_cast<size_t>(n - e));
        }
    } else {
        at = Put(at, end, "0.", 2);
        at = PutZeros(at, end, -e);
        at = Put(at, end, digits, static_cast<size_t>(n));
    }
    return Finish(at, end);
}
