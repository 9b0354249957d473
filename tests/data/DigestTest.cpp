/*
 * Checks the MD5 and SHA-1 code against known digests, then against itself. Two helpers run the
 * full sequence of start, updates, finish and hex text, and can cut the input into chunks so that
 * differently fed runs can be compared. The last two tests work on a SHA-1 context directly to
 * show what marks it corrupted and that a reset clears the mark.
 */
#include "Support/Support_Digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Md5(const std::string& text, size_t chunk = 0) {
    MD5Context c;
    MD5_Init(&c);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // One more than the length lets a single update take the whole text and keeps the step above
    // zero. For an empty text the loop makes no update at all.
    if (chunk == 0) chunk = text.size() + 1;
    for (size_t at = 0; at < text.size(); at += chunk)
        MD5_Update(&c, bytes + at, static_cast<uint32_t>(std::min(chunk, text.size() - at)));
    MD5_Final(&c);
    char hex[33];
    MD5_Hex(&c, hex);
    return hex;
}

std::string Sha1(const std::string& text, size_t chunk = 0) {
    SHA1Context c;
    SHA1_Reset(&c);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (chunk == 0) chunk = text.size() + 1;
    for (size_t at = 0; at < text.size(); at += chunk)
        SHA1_Input(&c, bytes + at, static_cast<uint32_t>(std::min(chunk, text.size() - at)));
    EXPECT_TRUE(SHA1_Result(&c));
    char hex[41];
    SHA1_Hex(&c, hex);
    return hex;
}

TEST(Digest, StandardVectors) {
    const std::string eighty =
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Md5(eighty), "57edf4a22be3c955ac49da2e2107b67a");
    EXPECT_EQ(Sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1(twoBlocks), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(Digest, InputInChunksGivesTheSameDigest) {
    // A million "a" fed in uneven chunks crosses every block and padding boundary.
    const std::string million(1000000, 'a');
    // 997 leaves 37 over a multiple of 64, so the offset within a block passes through all 64
    // positions; the last of the 1004 updates has 9 bytes.
    EXPECT_EQ(Md5(million, 997), "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(Sha1(million, 997), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // Lengths around the 56-byte padding limit, whole and byte by byte.
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u}) {
        std::string text(n, 'q');
        EXPECT_EQ(Md5(text, 1), Md5(text)) << n;
        EXPECT_EQ(Sha1(text, 1), Sha1(text)) << n;
    }
}

TEST(Digest, Sha1InputAfterResultCorruptsTheContext) {
    SHA1Context c;
    SHA1_Reset(&c);
    SHA1_Input(&c, reinterpret_cast<const uint8_t*>("abc"), 3);
    ASSERT_TRUE(SHA1_Result(&c));
    ASSERT_TRUE(SHA1_Result(&c)); // padded once only: the digest stays
    char hex[41];
    SHA1_Hex(&c, hex);
    EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
    SHA1_Input(&c, reinterpret_cast<const uint8_t*>("x"), 0); // empty input does nothing
    EXPECT_FALSE(c.corrupted);
    SHA1_Input(&c, reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_TRUE(c.corrupted);
    EXPECT_FALSE(SHA1_Result(&c));
    SHA1_Reset(&c);
    EXPECT_FALSE(c.corrupted);
}

TEST(Digest, Sha1LengthPastTheLimitCorrupts) {
    SHA1Context c;
    SHA1_Reset(&c);
    // The two halves hold a bit count of 2^64 - 8, so the 8 bits of one more byte carry out of
    // both words.
    c.lengthLow = 0xFFFFFFF8u;
    c.lengthHigh = 0xFFFFFFFFu;
    const uint8_t byte = 1;
    SHA1_Input(&c, &byte, 1);
    EXPECT_TRUE(c.corrupted);
}

} // namespace
