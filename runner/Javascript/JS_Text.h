// Character tests of the script object model's text handling.
#pragma once

#include <cstdint>

// True for white space and line terminators: 0x20, 0x09, 0x0A, 0x0D, 0x0B, 0xA0, 0x0C and
// 0x2028; false for every other code point up to 0xA0; above 0xA0 true for the Unicode
// general categories Mc, Zs, Zl, Zp, Cc, Cf, Cs and Co.
bool JS_IsWhiteSpace(uint32_t code);
