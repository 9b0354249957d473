/*
 * Pins the bytes Value_Serialise writes and checks that Value_Deserialise reads them back in step,
 * even when the counts are damaged. Each value starts with a four-byte kind; plain reals, strings
 * and arrays carry more, and array items repeat the same form inside. MakeArray and Str build the
 * input, Saved turns it into bytes, and S32 and F64 spell out the bytes expected. Strings and
 * arrays hold runner memory, so the tests release them by hand, nested arrays through the
 * outermost one.
 */
#include "Code/Code_Serialise.h"

#include "Buffer/Buffer.h"
#include "Platform/MemoryManager.h"

#include "BufferTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Makes `v` an array whose rows hold copies of the given values (the values are moved in).
void MakeArray(RValue* v, std::vector<std::vector<RValue>> rows) {
    auto* array =
        static_cast<RefArray*>(MemoryManager::Alloc(sizeof(RefArray), __FILE__, __LINE__, true));
    array->refCount = 1;
    // An array later placed in another array's row keeps the address of the variable it was built
    // in as its owner, not that of the item it ends up in.
    array->owner = v;
    array->rowCount = static_cast<int32_t>(rows.size());
    array->rows = static_cast<RefArrayRow*>(
        MemoryManager::Alloc(sizeof(RefArrayRow) * rows.size() + 1, __FILE__, __LINE__, true));
    for (size_t r = 0; r < rows.size(); ++r) {
        array->rows[r].length = static_cast<int32_t>(rows[r].size());
        // The extra byte keeps the request above zero for an empty row, such as the second row in
        // LayoutOfEachKind.
        array->rows[r].items = static_cast<RValue*>(
            MemoryManager::Alloc(sizeof(RValue) * rows[r].size() + 1, __FILE__, __LINE__, true));
        for (size_t i = 0; i < rows[r].size(); ++i)
            array->rows[r].items[i] = rows[r][i];
    }
    v->kind = VALUE_ARRAY;
    v->flags = 0;
    v->pRefArray = array;
}

// A null text gives a string value without text. The caller releases the result or hands it to an
// array.
RValue Str(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// Takes the bytes up to position, the end of what was written, not the whole allocation.
std::string Saved(const RValue& v) {
    IBuffer buffer; // a grow buffer with alignment 1, as saved games use
    Value_Serialise(&v, &buffer);
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.position);
}

// Copies the number in the machine's own byte order; the explicit length keeps zero bytes in the
// string.
std::string S32(int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string F64(double v) {
    return std::string(reinterpret_cast<const char*>(&v), 8);
}

TEST(Serialise, LayoutOfEachKind) {
    EXPECT_EQ(Saved(RValue_Real(2.5)), S32(0) + F64(2.5));
    RValue text = Str("hey");
    EXPECT_EQ(Saved(text), S32(1) + std::string("hey\0", 4));
    RValue_Release(text);
    RValue noText = Str(nullptr); // a string without text
    // A missing text is stored as one byte of value 4 and a terminator, not as an empty text.
    EXPECT_EQ(Saved(noText), S32(1) + std::string("\x04\0", 2));
    RValue_Release(noText);

    RValue array;
    // The expected 34 bytes in order: kind 2, two rows, row 0 with two items, kind 0 and the
    // double 1, kind 1 and "x" with its terminator, then row 1 with length 0.
    MakeArray(&array, {{RValue_Real(1), Str("x")}, {}});
    EXPECT_EQ(Saved(array),
              S32(2) + S32(2) + S32(2) + S32(0) + F64(1) + S32(1) + std::string("x\0", 2) + S32(0));
    RValue_Release(array);

    // These save four bytes each: the 5 and the bool's 1 do not reach the output. The last one has
    // a flag bit in its kind word, so it is not written as a plain real and its number is left
    // out.
    RValue others[] = {RValue_Undefined(), RValue_Real(0), RValue_Real(0), RValue_Real(0)};
    others[1].kind = VALUE_INT32;
    others[1].v32 = 5;
    others[2].kind = VALUE_BOOL;
    others[2].val = 1;
    others[3].kind = VALUE_REAL | VALUE_FLAG_DSMAP; // a marked value keeps only its kind
    for (const RValue& v : others)
        EXPECT_EQ(Saved(v), S32(static_cast<int32_t>(v.kind)));
}

// A null record is written as an array of zero rows. Without that count the reader would take the
// next value's kind for it and lose step with everything after.
TEST(Serialise, ArrayWithoutRecordStaysInStep) {
    RValue empty;
    empty.kind = VALUE_ARRAY;
    empty.flags = 0;
    empty.pRefArray = nullptr;
    IBuffer buffer;
    Value_Serialise(&empty, &buffer);
    RValue after = RValue_Real(7);
    Value_Serialise(&after, &buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), buffer.position),
              S32(2) + S32(0) + S32(0) + F64(7));

    buffer.Seek(0, 0);
    RValue first = RValue_Undefined();
    RValue second = RValue_Undefined();
    Value_Deserialise(&first, &buffer);
    Value_Deserialise(&second, &buffer);
    ASSERT_EQ(first.Kind(), VALUE_ARRAY);
    // Reading does not give the null record back: the array now has a record with no rows.
    ASSERT_NE(first.pRefArray, nullptr);
    EXPECT_EQ(first.pRefArray->rowCount, 0);
    EXPECT_EQ(second.Kind(), VALUE_REAL);
    EXPECT_EQ(second.val, 7);
    RValue_Release(first);
}

TEST(Serialise, NestedArraysRoundTripByteForByte) {
    RValue inner;
    MakeArray(&inner, {{Str("deep"), RValue_Real(-0.5)}, {RValue_Real(3)}});
    RValue middle;
    MakeArray(&middle, {{inner, Str("")}, {}, {RValue_Undefined()}});
    RValue outer;
    MakeArray(&outer, {{middle, RValue_Real(1e300)}, {Str("tail")}});

    std::string bytes = Saved(outer);
    IBuffer buffer;
    buffer.WriteBytes(bytes.data(), 1, static_cast<int32_t>(bytes.size()));
    buffer.Seek(0, 0);
    RValue back = Str("old content is released");
    Value_Deserialise(&back, &buffer);
    // Ending exactly at the last byte shows that no level read too much or too little.
    EXPECT_EQ(buffer.position, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(Saved(back), bytes);

    ASSERT_EQ(back.Kind(), VALUE_ARRAY);
    // The owner is the variable read into, and a count of 1 means that nothing else holds the new
    // array.
    EXPECT_EQ(back.pRefArray->owner, &back);
    EXPECT_EQ(back.pRefArray->refCount, 1);
    ASSERT_EQ(back.pRefArray->rowCount, 2);
    const RValue& m = back.pRefArray->rows[0].items[0];
    ASSERT_EQ(m.Kind(), VALUE_ARRAY);
    ASSERT_EQ(m.pRefArray->rowCount, 3);
    EXPECT_EQ(m.pRefArray->rows[1].length, 0);
    EXPECT_EQ(m.pRefArray->rows[2].items[0].Kind(), VALUE_UNDEFINED);
    const RValue& i = m.pRefArray->rows[0].items[0];
    ASSERT_EQ(i.Kind(), VALUE_ARRAY);
    EXPECT_STREQ(String_GetText(&i.pRefArray->rows[0].items[0]), "deep");
    EXPECT_EQ(i.pRefArray->rows[0].items[1].val, -0.5);
    EXPECT_STREQ(String_GetText(&back.pRefArray->rows[1].items[0]), "tail");

    // Both are released because the array read back shares nothing with the one it was saved from.
    RValue_Release(back);
    RValue_Release(outer);
}

TEST(Serialise, DamagedCountsAreCutToTheData) {
    IBuffer buffer;
    // After the kind and the row count only four bytes are left, room for a single row length, so
    // at most one row can be kept however large the count is. The length of -5 must not be used as
    // a size either.
    std::string bytes = S32(2) + S32(0x7FFFFFFF) + S32(-5);
    buffer.WriteBytes(bytes.data(), 1, static_cast<int32_t>(bytes.size()));
    buffer.Seek(0, 0);
    RValue v = RValue_Undefined();
    Value_Deserialise(&v, &buffer);
    ASSERT_EQ(v.Kind(), VALUE_ARRAY);
    EXPECT_LE(v.pRefArray->rowCount, 1);
    RValue_Release(v);

    // A kind word that carries nothing more reads only the kind.
    IBuffer other;
    std::string kinds = S32(VALUE_INT64) + S32(0) + F64(4);
    other.WriteBytes(kinds.data(), 1, static_cast<int32_t>(kinds.size()));
    other.Seek(0, 0);
    Value_Deserialise(&v, &other);
    EXPECT_EQ(v.Kind(), VALUE_INT64);
    // Had the int64 taken eight more bytes, the next read would start at byte 12, in the middle of
    // the double.
    EXPECT_EQ(v.v64, 0);
    Value_Deserialise(&v, &other);
    EXPECT_EQ(v.val, 4);
}

} // namespace
