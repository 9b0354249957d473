// UTF-8 of characters of at most 16 bits: one to three bytes, the lead byte alone
// deciding the length (below 0x80 one byte, bit 0x20 set three bytes, else two).
#pragma once

#include <cstdint>

// Decodes one character at *text and advances *text past it. A sequence cut short by
// the terminating NUL stops at the NUL.
uint32_t UTF8_Decode(const char** text);
// Writes one to three bytes for `code` (bits above 15 ignored) and advances *out.
void UTF8_Encode(char** out, uint32_t code);
// The number of characters up to the NUL (0 for null).
int32_t UTF8_Length(const char* text);
