#include "Support/Support_Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint32_t> Draw(int n) {
    std::vector<uint32_t> words;
    for (int i = 0; i < n; ++i)
        words.push_back(Random_Next32());
    return words;
}

// Known answers from an independent implementation of the seeding and the WELL512a step.
// Every seeded word is 15 bits (seed 0 gives 38, then 162 computed from 38), so seeds that
// differ only in bit 31 fill the same state.
TEST(Random, SeededSequencesMatchKnownAnswers) {
    struct Case {
        int32_t seed;
        uint32_t words[4];
    } cases[] = {
        {0, {0x27c5f82du, 0x15b1730fu, 0xb48c6b74u, 0x6de81c14u}},
        {12345, {0xd240f5c2u, 0x6fb53c88u, 0xe7913336u, 0x41100c7cu}},
        {-1, {0x231cf9d9u, 0x6cd802e6u, 0x08b06007u, 0x96e8d832u}},
        {INT32_MIN, {0x27c5f82du, 0x15b1730fu, 0xb48c6b74u, 0x6de81c14u}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Random_SetSeed(c.seed), c.seed);
        EXPECT_EQ(Random_Seed(), static_cast<uint32_t>(c.seed));
        EXPECT_EQ(Draw(4), std::vector<uint32_t>(c.words, c.words + 4)) << c.seed;
    }
}

TEST(Random, SameSeedGivesSameSequence) {
    Random_SetSeed(777);
    std::vector<uint32_t> first = Draw(100);
    Random_SetSeed(777);
    EXPECT_EQ(Draw(100), first);
    Random_SetSeed(778);
    EXPECT_NE(Draw(100), first);
}

// The two tempering masks differ only in bit 2, which (a << 5) never has, so switching
// versions keeps the sequence going unchanged and does not reseed.
TEST(Random, OldVersionSwitchKeepsTheState) {
    Random_SetSeed(0);
    Draw(2);
    Random_SetOldVersion(true);
    std::vector<uint32_t> words = Draw(3);
    Random_SetOldVersion(false);
    EXPECT_EQ(words, (std::vector<uint32_t>{0xb48c6b74u, 0x6de81c14u, 0xa6e448cdu}));
}

TEST(Random, RealAndIntRanges) {
    Random_SetSeed(42);
    for (int i = 0; i < 2000; ++i) {
        double u = Random_Real(1.0);
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        double n = Random_Real(-5.0);
        EXPECT_LE(n, 0.0);
        EXPECT_GT(n, -5.0);
        EXPECT_EQ(Random_Int(1), 0);
        int32_t k = Random_Int(-6);
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 5);
        EXPECT_EQ(Random_Int(0), 0);         // must not fail
        int32_t big = Random_Int(INT32_MIN); // |bound| is 2^31
        EXPECT_GE(big, 0);
    }
    // Random_Real(1) is exactly the word / 2^32.
    Random_SetSeed(0);
    EXPECT_EQ(Random_Real(1.0), 0x27c5f82du / 4294967296.0);
    Random_SetSeed(0);
    EXPECT_EQ(Random_Int(1000), static_cast<int32_t>(0x27c5f82du % 1000));
}

} // namespace
