/*
 * Computes SHA-1 and MD5 digests of byte streams fed in pieces of any size. All state lives in the
 * caller's context: a partial 64-byte block, a bit count and the running hash words. Input gathers
 * bytes and runs the block function at each 64th; finishing sends the padding and the length
 * through the same block function. The order is SHA1_Reset, SHA1_Input, SHA1_Result, SHA1_Hex, or
 * MD5_Init, MD5_Update, MD5_Final, MD5_Hex. SHA-1 reads and writes words big-endian, MD5
 * little-endian. Only the SHA-1 context records misuse; with MD5 the order is up to the caller.
 */
#include "Support/Support_Digest.h"

#include <cstdio>
#include <cstring>

namespace {

// bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value. The callers here pass 1, 5, 30 and the entries of S.
uint32_t RotateLeft(uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// One 512-bit block of SHA-1: 80 rounds over the message schedule.
void SHA1_ProcessBlock(SHA1Context* ctx) {
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    // Shifts, not a memory copy, so the result does not depend on the machine's byte order: bytes
    // 61 62 63 80 give 0x61626380.
    for (int t = 0; t < 16; ++t)
        w[t] = (uint32_t(ctx->block[t * 4]) << 24) | (uint32_t(ctx->block[t * 4 + 1]) << 16) |
               (uint32_t(ctx->block[t * 4 + 2]) << 8) | uint32_t(ctx->block[t * 4 + 3]);
    for (int t = 16; t < 80; ++t)
        w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = ctx->hash[0], b = ctx->hash[1], c = ctx->hash[2], d = ctx->hash[3],
             e = ctx->hash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        // Built from the old a to e, so it must come before the shuffle below. K changes every 20
        // rounds: t = 19 still uses K[0], t = 20 uses K[1].
        uint32_t temp = RotateLeft(a, 5) + f + e + w[t] + K[t / 20];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    // The rounds' result is added to the old hash, not stored over it; this chains each block to
    // those before it.
    ctx->hash[0] += a;
    ctx->hash[1] += b;
    ctx->hash[2] += c;
    ctx->hash[3] += d;
    ctx->hash[4] += e;
    // Both SHA1_Input and the second half of SHA1_PadMessage rely on starting at byte 0 after a
    // block.
    ctx->blockIndex = 0;
}

// 0x80, zeros to 56 bytes modulo 64, then the 64-bit bit length, big-endian.
void SHA1_PadMessage(SHA1Context* c) {
    // There is room for this byte, because SHA1_Input processes a block as soon as it holds 64
    // bytes and so leaves blockIndex at 63 or less.
    c->block[c->blockIndex++] = 0x80;
    // The last 8 bytes are kept for the length. With 55 message bytes the index is now 56 and one
    // block is enough; with 56 it is 57, so this block is filled up and the length goes into
    // another.
    if (c->blockIndex > 56) {
        while (c->blockIndex < 64)
            c->block[c->blockIndex++] = 0;
        SHA1_ProcessBlock(c);
    }
    while (c->blockIndex < 56)
        c->block[c->blockIndex++] = 0;
    // For a 3-byte message lengthLow is 24, so bytes 56 to 62 are 0 and byte 63 is 0x18.
    for (int i = 0; i < 4; ++i) {
        c->block[56 + i] = static_cast<uint8_t>(c->lengthHigh >> (24 - 8 * i));
        c->block[60 + i] = static_cast<uint8_t>(c->lengthLow >> (24 - 8 * i));
    }
    SHA1_ProcessBlock(c);
}

// The four auxiliary functions of MD5, one for each round.
uint32_t MD5_F(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) | (~x & z);
}
uint32_t MD5_G(uint32_t x, uint32_t y, uint32_t z) {
    return (x & z) | (y & ~z);
}
uint32_t MD5_H(uint32_t x, uint32_t y, uint32_t z) {
    return x ^ y ^ z;
}
uint32_t MD5_I(uint32_t x, uint32_t y, uint32_t z) {
    return y ^ (x | ~z);
}

// One 64-byte block of MD5: four rounds of sixteen steps.
void MD5_Transform(uint32_t state[4], const uint8_t block[64]) {
    static const uint32_t T[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
        0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
        0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
        0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
        0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
        0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
        0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
        0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
        0xeb86d391};
    static const int S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
               (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // k picks the message word. Each round uses all 16 words once, in its own order: round 1
    // starts 1, 6, 11, round 2 starts 5, 8, 11 and round 3 starts 0, 7, 14.
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = MD5_F(b, c, d);
            k = i;
            break;
        case 1:
            f = MD5_G(b, c, d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = MD5_H(b, c, d);
            k = (3 * i + 5) % 16;
            break;
        default:
            f = MD5_I(b, c, d);
            k = (7 * i) % 16;
            break;
        }
        // Needs the old b, so it is computed before the four variables move along.
        uint32_t next = b + RotateLeft(a + f + x[k] + T[i], S[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void SHA1_Reset(SHA1Context* c) {
    c->hash[0] = 0x67452301;
    c->hash[1] = 0xEFCDAB89;
    c->hash[2] = 0x98BADCFE;
    c->hash[3] = 0x10325476;
    c->hash[4] = 0xC3D2E1F0;
    c->lengthLow = 0;
    c->lengthHigh = 0;
    std::memset(c->block, 0, sizeof(c->block));
    c->blockIndex = 0;
    c->computed = false;
    c->corrupted = false;
}

void SHA1_Input(SHA1Context* c, const uint8_t* bytes, uint32_t length) {
    // Comes before the state check, so an empty input after the result does not corrupt the
    // context.
    if (length == 0) return;
    if (c->computed || c->corrupted) {
        c->corrupted = true;
        return;
    }
    for (uint32_t i = 0; i < length && !c->corrupted; ++i) {
        c->block[c->blockIndex++] = bytes[i];
        c->lengthLow += 8;
        // The count grows in steps of 8, so the low half wraps to exactly 0 and carries into the
        // high half. If the high half wraps too, the length has reached 2^64 bits and the loop
        // stops.
        if (c->lengthLow == 0 && ++c->lengthHigh == 0) c->corrupted = true;
        if (c->blockIndex == 64) SHA1_ProcessBlock(c);
    }
}

// Later calls return true without padding again, so the hash words stay as they are.
bool SHA1_Result(SHA1Context* c) {
    if (c->corrupted) return false;
    if (!c->computed) {
        SHA1_PadMessage(c);
        // Removes the message bytes left in the context; the digest is in hash and is not touched.
        std::memset(c->block, 0, sizeof(c->block));
        c->lengthLow = 0;
        c->lengthHigh = 0;
        c->computed = true;
    }
    return true;
}

// Prints whatever hash holds, so call it after SHA1_Result has returned true. Each call writes 8
// digits and a NUL that the next one overwrites; the last NUL lands in out[40].
void SHA1_Hex(const SHA1Context* c, char out[41]) {
    for (int i = 0; i < 5; ++i)
        std::snprintf(out + i * 8, 9, "%08x", c->hash[i]);
}

void MD5_Init(MD5Context* c) {
    c->bits[0] = 0;
    c->bits[1] = 0;
    c->state[0] = 0x67452301;
    c->state[1] = 0xefcdab89;
    c->state[2] = 0x98badcfe;
    c->state[3] = 0x10325476;
    std::memset(c->input, 0, sizeof(c->input));
    std::memset(c->digest, 0, sizeof(c->digest));
}

void MD5_Update(MD5Context* c, const uint8_t* bytes, uint32_t length) {
    // The fill level of the partial block is derived from the bit count, so it has to be read
    // before the count changes.
    uint32_t index = (c->bits[0] >> 3) & 63;
    // The shift loses the top three bits of length; length >> 29 adds them to the high half below.
    // For length 0x20000001 the low half gains 8 and the high half 1.
    uint32_t addedBits = length << 3;
    c->bits[0] += addedBits;
    // An unsigned sum smaller than what was added has wrapped, which means a carry.
    if (c->bits[0] < addedBits) ++c->bits[1];
    c->bits[1] += length >> 29;
    for (uint32_t i = 0; i < length; ++i) {
        c->input[index++] = bytes[i];
        if (index == 64) {
            MD5_Transform(c->state, c->input);
            index = 0;
        }
    }
}

void MD5_Final(MD5Context* c) {
    // The length is saved first because MD5_Update counts the padding bytes as well. For the same
    // reason the context needs MD5_Init before it takes another message.
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<uint8_t>(c->bits[0] >> (8 * i));
        length[4 + i] = static_cast<uint8_t>(c->bits[1] >> (8 * i));
    }
    static const uint8_t kPadding[64] = {0x80};
    uint32_t index = (c->bits[0] >> 3) & 63;
    // Pads to 56 modulo 64 with at least one byte: index 55 gives 1, index 56 gives 64, index 63
    // gives 57. The result never passes the 64 bytes of kPadding.
    uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5_Update(c, kPadding, padLength);
    // These 8 bytes complete the block, so the last MD5_Transform runs inside this call and state
    // is final afterwards.
    MD5_Update(c, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c->digest[i * 4 + j] = static_cast<uint8_t>(c->state[i] >> (8 * j));
}

void MD5_Hex(const MD5Context* c, char out[33]) {
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + i * 2, 3, "%02x", c->digest[i]);
}
