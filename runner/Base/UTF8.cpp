/*
 * Decodes, encodes, measures, compares, searches and cuts NUL-terminated UTF-8 texts by character
 * instead of by byte. The routines that walk a text step through UTF8_Decode, which moves ahead by
 * at least one byte even on a NUL, so their loops test for the NUL before each step. Both searches
 * run UTF8_CompareN at successive character positions. The two routines that make texts allocate
 * through MemoryManager and replace the caller's pointer.
 */
#include "Base/UTF8.h"

#include "Platform/MemoryManager.h"

#include <cstring>
#include <cwctype>

namespace {
// Bytes of the character that starts with `lead`.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // A continuation byte met as the lead follows the same bit: 0x85 counts as two bytes, 0xA0 as
    // three.
    return (lead & 0x20) != 0 ? 3 : 2;
}

// The next code point of *text, or 0 without advancing at the end.
uint32_t NextOrEnd(const char** text) {
    // Without this test the decoder would take the NUL as a one-byte character and step past the
    // end.
    if (**text == '\0') return 0;
    return UTF8_Decode(text);
}

// The address of the character at 0-based index `index`, or of the NUL when the text is
// shorter.
const char* SkipCharacters(const char* text, int32_t index) {
    while (index > 0 && *text != '\0') {
        UTF8_Decode(&text);
        --index;
    }
    return text;
}
} // namespace

uint32_t UTF8_Decode(const char** text) {
    const auto* p = reinterpret_cast<const unsigned char*>(*text);
    unsigned char lead = p[0];
    int n = SequenceLength(lead);
    uint32_t code;
    if (n == 1) {
        code = lead;
        p += 1;
    } else if (n == 2) {
        // Stopping on the NUL, not after it, lets the caller's loop end there; the missing low
        // bits read as 0.
        if (p[1] == 0) {
            *text = reinterpret_cast<const char*>(p + 1);
            return (lead & 0x1Fu) << 6;
        }
        code = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        p += 2;
    } else {
        if (p[1] == 0) {
            *text = reinterpret_cast<const char*>(p + 1);
            return (lead & 0x0Fu) << 12;
        }
        // p[2] may be read only now that p[1] is known not to be the NUL.
        if (p[2] == 0) {
            *text = reinterpret_cast<const char*>(p + 2);
            return ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6);
        }
        // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        code = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        p += 3;
    }
    *text = reinterpret_cast<const char*>(p);
    return code;
}

void UTF8_Encode(char** out, uint32_t code) {
    auto* p = reinterpret_cast<unsigned char*>(*out);
    // No NUL is written: the caller provides up to three bytes of room and ends the text itself.
    if (code < 0x80) {
        *p++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
        *p++ = static_cast<unsigned char>(0xC0 | (code >> 6));
        *p++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
        *p++ = static_cast<unsigned char>(0xE0 | ((code >> 12) & 0x0F));
        *p++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    *out = reinterpret_cast<char*>(p);
}

int32_t UTF8_Length(const char* text) {
    if (text == nullptr) return 0;
    int32_t count = 0;
    while (*text != '\0') {
        UTF8_Decode(&text);
        ++count;
    }
    return count;
}

int32_t UTF8_CompareN(const char* a, const char* b, int32_t n) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    for (int32_t i = 0; i < n; ++i) {
        int32_t ca = static_cast<int32_t>(NextOrEnd(&a) & 0xFFFF);
        int32_t cb = static_cast<int32_t>(NextOrEnd(&b) & 0xFFFF);
        // A shorter text sorts first: "ab" against "abc" with n = 3 gives 0 - 99 = -99.
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

int32_t UTF8_CompareNoCase(const char* a, const char* b) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    for (;;) {
        uint32_t ca = NextOrEnd(&a) & 0xFFFF;
        uint32_t cb = NextOrEnd(&b) & 0xFFFF;
        // The lower-case forms only decide whether the pair matches: 'a' against 'B' returns 97 -
        // 66 = 31.
        if (ca != cb &&
            std::towlower(static_cast<wint_t>(ca)) != std::towlower(static_cast<wint_t>(cb)))
            return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
        if (ca == 0 || cb == 0) return 0; // both ended (a lone end never matches a character)
    }
}

const char* UTF8_FindFirst(const char* text, const char* needle) {
    if (text == nullptr) return nullptr;
    if (needle == nullptr || *needle == '\0') return text;
    int32_t length = UTF8_Length(needle);
    while (*text != '\0') {
        // The limit is the needle's length in characters, so what follows a match in the text is
        // ignored; a text that ends too early yields 0 and differs.
        if (UTF8_CompareN(text, needle, length) == 0) return text;
        UTF8_Decode(&text);
    }
    return nullptr;
}

int32_t UTF8_Find(const char* needle, const char* text) {
    if (needle == nullptr || *needle == '\0' || text == nullptr || *text == '\0') return -1;
    int32_t length = UTF8_Length(needle);
    for (int32_t index = 0; *text != '\0'; ++index) {
        // The index counts characters: a "b" after one two-byte character is found at 1, not 2.
        if (UTF8_CompareN(text, needle, length) == 0) return index;
        UTF8_Decode(&text);
    }
    return -1;
}

void UTF8_Substring(char** result, const char* text, int32_t start, int32_t count) {
    // The old text is freed before `text` is read, so `text` must not point into *result.
    MemoryManager::Free(*result);
    *result = nullptr;
    if (text == nullptr) text = "";
    const char* from = SkipCharacters(text, start > 0 ? start : 0);
    // Counting goes on from `from`: with characters of 1, 2 and 1 bytes, start 1 and count 2 copy
    // bytes 1 to 3.
    const char* to = SkipCharacters(from, count > 0 ? count : 0);
    size_t bytes = static_cast<size_t>(to - from);
    auto* copy = static_cast<char*>(MemoryManager::Alloc(bytes + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, from, bytes);
    copy[bytes] = '\0';
    *result = copy;
}

void UTF8_AppendText(char** tracked, const char* text) {
    const char* old = *tracked != nullptr ? *tracked : "";
    if (text == nullptr) text = "";
    size_t oldBytes = std::strlen(old);
    size_t addBytes = std::strlen(text);
    auto* joined = static_cast<char*>(
        MemoryManager::Alloc(oldBytes + addBytes + 1, __FILE__, __LINE__, false));
    std::memcpy(joined, old, oldBytes);
    std::memcpy(joined + oldBytes, text, addBytes + 1);
    // Freed only after both copies, so `text` may be the tracked text itself or a part of it.
    MemoryManager::Free(*tracked);
    *tracked = joined;
}
