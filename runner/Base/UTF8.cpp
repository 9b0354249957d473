#include "Base/UTF8.h"

namespace {
// Bytes of the character that starts with `lead`.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    return (lead & 0x20) != 0 ? 3 : 2;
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
        if (p[2] == 0) {
            *text = reinterpret_cast<const char*>(p + 2);
            return ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6);
        }
        code = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        p += 3;
    }
    *text = reinterpret_cast<const char*>(p);
    return code;
}

void UTF8_Encode(char** out, uint32_t code) {
    auto* p = reinterpret_cast<unsigned char*>(*out);
    code &= 0xFFFF;
    if (code < 0x80) {
        *p++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
        *p++ = static_cast<unsigned char>(0xC0 | (code >> 6));
        *p++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
        *p++ = static_cast<unsigned char>(0xE0 | (code >> 12));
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
