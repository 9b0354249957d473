// SHA-1 (FIPS 180-1, with the context interface of RFC 3174) and MD5 (RFC 1321).
#pragma once

#include <cstdint>

struct SHA1Context {
    uint32_t hash[5];    // intermediate, then final, hash words
    uint32_t lengthLow;  // message length in bits, low half
    uint32_t lengthHigh; // message length in bits, high half
    uint8_t block[64];   // message block being filled
    int32_t blockIndex;  // bytes in block
    bool computed;       // the message has been padded; no more input
    bool corrupted;      // input after the result, or a length past 2^64 bits
};

// The initial hash words, length 0, empty block, neither computed nor corrupted.
void SHA1_Reset(SHA1Context* context);
// Appends bytes; a computed or corrupted context becomes (stays) corrupted and takes none.
void SHA1_Input(SHA1Context* context, const uint8_t* bytes, uint32_t length);
// Pads the message once; false when corrupted. The digest is hash[0..4].
bool SHA1_Result(SHA1Context* context);
// The digest as 40 lower-case hexadecimal digits and a NUL ("%08x" per word).
void SHA1_Hex(const SHA1Context* context, char out[41]);

struct MD5Context {
    uint32_t bits[2];   // message length in bits, low then high half
    uint32_t state[4];  // A, B, C, D
    uint8_t input[64];  // partial block
    uint8_t digest[16]; // filled by MD5_Final
};

void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const uint8_t* bytes, uint32_t length);
// Pads, appends the bit length and stores the 16-byte digest in the context.
void MD5_Final(MD5Context* context);
// The digest as 32 lower-case hexadecimal digits and a NUL ("%02x" per byte).
void MD5_Hex(const MD5Context* context, char out[33]);
