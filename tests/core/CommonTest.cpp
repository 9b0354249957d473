#include "Base/Common.h"

#include "Base/UTF8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Crc, KnownValues) {
    EXPECT_EQ(CRC_Calc_String("abc"), 0xCADBBE3Du);
    EXPECT_EQ(CRC_Calc_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(CRC_Calc_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CRC_Calc_Buffer("abc", 3), 0xCADBBE3Du);
    // The bitwise NOT of the standard CRC-32 of "123456789" (0xCBF43926).
    EXPECT_EQ(CRC_Calc_String("123456789"), ~0xCBF43926u);
}

std::string Encode(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '?');
    Base64_Encode(bytes.data(), bytes.size(), out.data());
    return std::string(out.c_str());
}

std::string Decode(const char* text, size_t capacity = 64) {
    std::string out(capacity, '\0');
    size_t n = Base64_Decode(text, capacity, reinterpret_cast<uint8_t*>(out.data()), true);
    return out.substr(0, n);
}

// CRC_Calc_8 takes eight bytes at once and gives CRC_Calc_Buffer's result for them (a
// ds_map's buckets, and so its order, follow it).
TEST(Crc, EightBytesAtOnceAgreeWithTheBytewiseCrc) {
    // Zero, single bits, all ones, a real's bytes, then pseudo-random words.
    std::vector<uint64_t> values = {0, 1, 0xFF, 1ull << 63, ~0ull, 0x3FF0000000000000ull};
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 1000; ++i) { // xorshift
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        values.push_back(x);
    }
    for (uint64_t v : values) {
        unsigned char bytes[8];
        std::memcpy(bytes, &v, 8);
        ASSERT_EQ(CRC_Calc_8(bytes), CRC_Calc_Buffer(bytes, 8)) << v;
    }
}

TEST(Base64, EncodeTable) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},         {"h", "aA=="},       {"hi", "aGk="},
                 {"hi!", "aGkh"},  {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const Case& c : cases) EXPECT_EQ(Encode(c.in), c.out) << c.in;
}

TEST(Base64, DecodeStopsWhereItShould) {
    EXPECT_EQ(Decode("aGk="), "hi");
    EXPECT_EQ(Decode("aGk=aGk="), "hi");        // stops at the padding
    EXPECT_EQ(Decode("aGkh aGkh"), "hi!");      // stops at the space
    EXPECT_EQ(Decode("Zm9vYmFy"), "foobar");
    EXPECT_EQ(Decode("aA"), "h");               // a final group of 2 gives 1 byte
    EXPECT_EQ(Decode("Zm9vYmFy", 4), "foo");    // capacity - 1 bytes at most
}

TEST(Base64, DecodeTerminatesWhenRoomRemains) {
    uint8_t out[8];
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(Base64_Decode("aGk=", sizeof(out), out, true), 2u);
    EXPECT_EQ(out[2], 0);
    std::memset(out, 'x', sizeof(out));
    Base64_Decode("aGk=", sizeof(out), out, false);
    EXPECT_EQ(out[2], 'x');
}

TEST(Strings, CopiesAndConcatenation) {
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    char* copy = String_Duplicate("abc");
    EXPECT_TRUE(MemoryManager::IsTracked(copy));
    EXPECT_STREQ(copy, "abc");

    char* joined = String_Concat(nullptr, "abc");
    EXPECT_STREQ(joined, "abc");
    EXPECT_NE(joined, copy);
    char* both = String_Concat("ab", "cd");
    EXPECT_STREQ(both, "abcd");
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    MemoryManager::Free(copy);
    MemoryManager::Free(joined);
    MemoryManager::Free(both);

    EXPECT_EQ(String_LengthMax("abc\0def", 7), 3u);
    EXPECT_EQ(String_LengthMax("abcdef", 4), 4u);

    char* narrow = Text_NarrowFromUTF16(u"A\u00e9\u0141");
    EXPECT_STREQ(narrow, "A\xe9\x41");
    MemoryManager::Free(narrow);
}

TEST(Strings, HashToNewline) {
    struct Case {
        const char* in;
        const char* out;
        int32_t count;
    } cases[] = {
        {"a#b", "a\rb", 3},
        {"a\\#b", "a#b", 3},
        {"##", "\r\r", 2},
        {"\xc3\xa9#", "\xc3\xa9\r", 2},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(String_HashToNewline(text.data()), c.count) << c.in;
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
}

TEST(UTF8, EncodeDecodeAndLength) {
    struct Case {
        uint32_t code;
        const char* bytes;
    } cases[] = {{0x41, "A"}, {0xE9, "\xc3\xa9"}, {0x20AC, "\xe2\x82\xac"}, {0x7FF, "\xdf\xbf"}};
    for (const Case& c : cases) {
        char buffer[4] = {};
        char* out = buffer;
        UTF8_Encode(&out, c.code);
        EXPECT_STREQ(buffer, c.bytes);
        const char* in = buffer;
        EXPECT_EQ(UTF8_Decode(&in), c.code);
        EXPECT_EQ(in, out);
    }
    EXPECT_EQ(UTF8_Length("a\xc3\xa9\xe2\x82\xac"), 3);
    EXPECT_EQ(UTF8_Length(nullptr), 0);
    EXPECT_EQ(UTF8_Length("\xe2\x82"), 1); // cut short by the NUL
}

TEST(PtrList, AddUniqueGrowsAndFinds) {
    PtrList list;
    PtrList_Init(&list, 1);
    int a, b, c;
    EXPECT_EQ(PtrList_AddUnique(&list, &a), 0);
    EXPECT_EQ(PtrList_AddUnique(&list, &b), 1);
    EXPECT_EQ(PtrList_AddUnique(&list, &a), 0);
    EXPECT_EQ(PtrList_AddUnique(&list, &c), 2);
    EXPECT_EQ(list.count, 3);
    EXPECT_GE(list.capacity, 3);
    PtrList_Free(&list);
}

// Long lists find entries through an index; owners also empty and shorten them directly
// (count = 0, or entries dropped and the rest moved down). Every step
// is checked against a plain scan of the list.
TEST(PtrList, AddUniqueAgreesWithAScanThroughClearsAndDrops) {
    std::vector<int> pool(3000);
    PtrList list;
    PtrList_Init(&list, 1);
    std::vector<void*> model;
    auto add = [&](void* p) {
        int32_t expected = -1;
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i] == p) expected = static_cast<int32_t>(i);
        if (expected < 0) {
            expected = static_cast<int32_t>(model.size());
            model.push_back(p);
        }
        ASSERT_EQ(PtrList_AddUnique(&list, p), expected);
        ASSERT_EQ(list.count, static_cast<int32_t>(model.size()));
    };
    auto drop = [&](void* p) { // as an owner removes an entry in place
        int32_t kept = 0;
        for (int32_t i = 0; i < list.count; ++i)
            if (list.items[i] != p) list.items[kept++] = list.items[i];
        list.count = kept;
        std::erase(model, p);
    };
    auto clear = [&] {
        list.count = 0;
        model.clear();
    };
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    struct Round {
        uint32_t adds;   // additions, drawn from the first `range` of the pool (repeats)
        uint32_t range;
        uint32_t drops;  // entries dropped afterwards
        bool clearAfter;
    };
    const Round rounds[] = {
        {10, 40, 0, false},   // short: scanned
        {40, 60, 0, false},   // crosses into the indexed length with repeats
        {2500, 3000, 5, false}, // long, grown several times
        {200, 3000, 0, true}, // adds after drops, then emptied
        {15, 20, 0, false},   // short again after an emptied long list
        {1, 20, 0, false},    // reaches the indexed length with the old index stale
        {500, 600, 40, true},
        {3000, 3000, 100, false},
        {100, 3000, 0, false},
    };
    for (const Round& r : rounds) {
        for (uint32_t k = 0; k < r.adds; ++k) add(&pool[next(r.range)]);
        for (uint32_t k = 0; k < r.drops && !model.empty(); ++k)
            drop(model[next(static_cast<uint32_t>(model.size()))]);
        for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.items[i], model[i]);
        if (r.clearAfter) clear();
    }
    PtrList_Free(&list);
    EXPECT_EQ(list.index, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST(HashMap, InsertFindDeleteAndIterate) {
    CHashMap<int*> map(8);
    int values[20];
    for (int i = 0; i < 20; ++i) map.Insert(i * 3, &values[i]);
    EXPECT_EQ(map.Count(), 20);
    EXPECT_EQ(map.Find(9), &values[3]);
    EXPECT_EQ(map.Find(10), nullptr);
    EXPECT_TRUE(map.Delete(9));
    EXPECT_FALSE(map.Delete(9));

    int visited = 0;
    HashIterator<int*> it;
    int previousBucket = 0;
    for (int* v = HashIterator_Begin(&map, &it); v != nullptr; v = HashIterator_Step(&it)) {
        EXPECT_GE(it.bucket, previousBucket); // buckets in order
        previousBucket = it.bucket;
        ++visited;
    }
    EXPECT_EQ(visited, 19);
    EXPECT_EQ(it.bucket, -1);
}

} // namespace
