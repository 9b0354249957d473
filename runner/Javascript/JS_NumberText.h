// Number to text: the shortest decimal digits that read back as exactly the same double,
// laid out in plain or exponent notation.
#pragma once

#include <cstddef>

// Writes the text of `value` into `buffer` (`size` bytes, NUL included) and returns the
// address of the terminating NUL, or null when the buffer is too small: below 10 bytes
// (nothing written), below the digit count + 6, or too small for the layout (a partial text
// may be left). NaN gives "NaN" (never signed), infinities "Infinity" and "-Infinity",
// negative zero "-0". Exponent notation when the decimal exponent e (value = 0.d1d2...dn x
// 10^e) is -6 or less or above n + 20: 1e-7, 1.5e+22, 5e-324; plain notation otherwise, so
// 1.5e21 gives 1500000000000000000000.
char* JS_NumberToText(char* buffer, double value, size_t size);
