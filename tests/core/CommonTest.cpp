#include "Base/Common.h"

#include "Base/UTF8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
