#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// A 128-bit digest that names a file after what it was made from: two 64-bit lanes of
// different mixes over words and bytes. It only names: whoever reads such a file back still
// checks that it holds what was asked for, since two contents may share a name.
struct ContentDigest {
    uint64_t a = 0xCBF29CE484222325ull, b = 0x9E3779B97F4A7C15ull;

    void Mix(uint64_t v) {
        a = (a ^ v) * 0x100000001B3ull;
        b = (b + v) * 0xFF51AFD7ED558CCDull;
        b ^= b >> 31;
    }
    // The size, then the bytes eight at a time (the last few zero-filled to a word).
    void MixBytes(const uint8_t* data, size_t size) {
        Mix(size);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            Mix(word);
        }
        uint64_t tail = 0;
        if (size > i) std::memcpy(&tail, data + i, size - i);
        Mix(tail);
    }
    // "PREFIX-" and both lanes in 32 hexadecimal digits, then ".bin".
    std::string FileName(const char* prefix) const {
        char name[96];
        std::snprintf(name, sizeof(name), "%s-%016llx%016llx.bin", prefix,
                      static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
        return name;
    }
};
