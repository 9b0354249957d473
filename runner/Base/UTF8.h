// UTF-8 of characters of at most 16 bits: one to three bytes, the lead byte alone
// deciding the length (below 0x80 one byte, bit 0x20 set three bytes, else two).
// Every text routine of the runner goes through these. Texts are NUL-terminated; the
// helpers that make texts return tracked blocks (MemoryManager) that the caller frees.
#pragma once

#include <cstdint>

// Decodes one character at *text and advances *text past it. A sequence cut short by
// the terminating NUL stops at the NUL.
uint32_t UTF8_Decode(const char** text);
// Writes one to three bytes for `code` and advances *out: below 0x80 one byte, below 0x800
// two, else three, of which the lead byte keeps bits 12-15 only (bits above 15 are lost).
void UTF8_Encode(char** out, uint32_t code);
// The number of characters up to the NUL (0 for null).
int32_t UTF8_Length(const char* text);

// Compares at most n characters: the first differing pair's code points, a's minus b's
// (0 stands for a text's end); 0 when the first n characters agree. Null reads as "".
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n);
// As UTF8_CompareN without a limit, two characters matching when their lower-case forms
// (towlower under the current locale) agree; the difference is of the unchanged codes.
int32_t UTF8_CompareNoCase(const char* a, const char* b);
// The address in `text` of the first character position where `needle` starts; `text`
// itself for an empty needle; null when absent or `text` is null.
const char* UTF8_FindFirst(const char* text, const char* needle);
// The 0-based character index of the first occurrence of `needle` in `text`; -1 when
// absent or when either text is empty or null.
int32_t UTF8_Find(const char* needle, const char* text);
// Frees *result, then stores a new tracked copy of at most `count` characters of `text`
// from 0-based character `start` (negative start counts as 0); empty when start is at or
// after the end or count is not positive.
void UTF8_Substring(char** result, const char* text, int32_t start, int32_t count);
// Replaces the tracked text *tracked (null counts as empty) by a new tracked text holding
// it followed by `text` (null counts as empty).
void UTF8_AppendText(char** tracked, const char* text);
