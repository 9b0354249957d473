/*
 * Checks how RValue records are made, copied, assigned and released. Strings and arrays hold a
 * counted record that copies share, owned pointers are deleted on release, and for some other
 * kinds the payload is not copied at all. An RValue does not release itself at the end of its
 * scope, so the tests pair counted copies with RValue_Release. Some compare
 * MemoryManager::TotalInUse before and after to show that the last release gives the memory back.
 */
#include "Code/Code_Value.h"

#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The caller receives the one reference and must release it.
RValue MakeString(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// An array of `n` reals in row 0, built directly in tracked memory, owned by `v`.
void MakeArray(RValue& v, int n) {
    v = RValue_Undefined();
    auto* array = static_cast<RefArray*>(
        MemoryManager::Alloc(sizeof(RefArray), __FILE__, __LINE__, true));
    array->refCount = 1;
    array->owner = &v;
    // The row count and row length must match the blocks allocated here, since the release goes
    // through the elements to free nested values.
    array->rowCount = 1;
    array->rows = static_cast<RefArrayRow*>(
        MemoryManager::Alloc(sizeof(RefArrayRow), __FILE__, __LINE__, true));
    array->rows[0].length = n;
    array->rows[0].items = static_cast<RValue*>(
        MemoryManager::Alloc(sizeof(RValue) * n, __FILE__, __LINE__, true));
    v.kind = VALUE_ARRAY;
    v.pRefArray = array;
}

// The payload takes bytes 0 to 7, flags 8 to 11 and kind 12 to 15. The typed operand test below
// copies a whole value as 16 raw bytes and depends on this layout.
TEST(Value, RecordIs16BytesWithFieldsInOrder) {
    EXPECT_EQ(sizeof(RValue), 16u);
    EXPECT_EQ(offsetof(RValue, flags), 8u);
    EXPECT_EQ(offsetof(RValue, kind), 12u);
}

TEST(Value, CopiedStringSharesOneRecord) {
    RValue a = MakeString("hello");
    RValue b = RValue_Undefined();
    RValue_Assign(&b, &a);
    ASSERT_EQ(a.pRefString, b.pRefString);
    EXPECT_EQ(a.pRefString->refCount, 2);
    EXPECT_STREQ(String_GetText(&b), "hello");
    // Release resets the value to undefined with a zero payload, so a second release of it would
    // find nothing to free.
    RValue_Release(a);
    EXPECT_EQ(a.kind, VALUE_UNDEFINED);
    EXPECT_EQ(a.v64, 0);
    EXPECT_EQ(b.pRefString->refCount, 1);
    EXPECT_STREQ(String_GetText(&b), "hello");
    RValue_Release(b);
}

TEST(Value, AssigningAValueOverItselfChangesNothing) {
    RValue a = MakeString("same");
    RefString* record = a.pRefString;
    // With a count of 1, releasing the old value before taking a reference to the new one would
    // free the very record being assigned.
    RValue_Assign(&a, &a);
    EXPECT_EQ(a.pRefString, record);
    EXPECT_EQ(record->refCount, 1);
    EXPECT_STREQ(String_GetText(&a), "same");
    RValue_Release(a);
}

TEST(Value, AssigningOverTheLastReferenceFreesTheText) {
    int32_t before = MemoryManager::TotalInUse();
    RValue a = MakeString("0123456789");
    // Ten characters and the terminator make 11 bytes; the RefString record itself does not count
    // in this total.
    EXPECT_EQ(MemoryManager::TotalInUse(), before + 11);
    RValue r = RValue_Real(4.5);
    RValue_Assign(&a, &r);
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
    EXPECT_EQ(a.kind, VALUE_REAL);
    EXPECT_EQ(a.val, 4.5);
}

// The whole kind word decides, so a container mark turns the answer to false even for a string. A
// real answers true although it has no record to free.
TEST(Value, OnlyKindsZeroToThreeAreReleased) {
    struct Case {
        uint32_t kind;
        bool needsFree;
    } cases[] = {
        {VALUE_REAL, true},       {VALUE_STRING, true},     {VALUE_ARRAY, true},
        {VALUE_PTR, true},        {VALUE_VEC3, false},      {VALUE_UNDEFINED, false},
        {VALUE_OBJECT, false},    {VALUE_INT32, false},     {VALUE_INT64, false},
        {VALUE_NULL, false},      {VALUE_BOOL, false},      {VALUE_ITERATOR, false},
        {VALUE_UNSET, false},     {VALUE_REAL | VALUE_FLAG_DSMAP, false},
        {VALUE_STRING | VALUE_FLAG_DSLIST, false},
    };
    for (const Case& c : cases) {
        RValue v = RValue_Undefined();
        v.kind = c.kind;
        EXPECT_EQ(RValue_NeedsFree(v), c.needsFree) << "kind word " << std::hex << c.kind;
    }
}

TEST(Value, MarkedStringIsNeverReleased) {
    RValue a = MakeString("kept");
    RefString* record = a.pRefString;
    a.kind |= VALUE_FLAG_DSMAP;
    // A plain copy keeps the record reachable without adding a reference.
    RValue copy = a;
    RValue_Release(a); // must not touch the record
    EXPECT_EQ(record->refCount, 1);
    // Without the mark the copy is an ordinary string again, and its release frees the record that
    // a's release left alone.
    copy.kind &= KIND_MASK;
    RValue_Release(copy);
}

TEST(Value, ReleasingASharedArrayClearsItsOwnerOnly) {
    RValue a;
    MakeArray(a, 3);
    RefArray* array = a.pRefArray;
    RValue b = RValue_Undefined();
    RValue_Assign(&b, &a);
    EXPECT_EQ(array->refCount, 2);
    EXPECT_EQ(array->owner, &a); // an owned array keeps its owner on copy
    // The recorded owner lets go while b still holds the array, so the owner is cleared instead of
    // pointing at a value that no longer has it.
    RValue_Release(a);
    EXPECT_EQ(array->refCount, 1);
    EXPECT_EQ(array->owner, nullptr);
    EXPECT_EQ(b.pRefArray, array);

    RValue c = RValue_Undefined();
    RValue_Assign(&c, &b); // an ownerless array gets the copy as its owner
    EXPECT_EQ(array->owner, &c);
    // The count is 2 again after the copy to c, so the release of b is the one that frees the
    // array.
    RValue_Release(c);
    RValue_Release(b);
}

TEST(Value, LastArrayReleaseFreesNestedStrings) {
    int32_t before = MemoryManager::TotalInUse();
    RValue a;
    MakeArray(a, 2);
    String_MakeValue(&a.pRefArray->rows[0].items[1], "nested");
    RValue_Release(a);
    // Getting back to the old total takes freeing the nested text, the elements, the row table and
    // the array record.
    EXPECT_EQ(MemoryManager::TotalInUse(), before);
}

// Counts destructions in a counter of the test, which must outlive the object.
class Owned : public CValueOwned {
public:
    explicit Owned(int* counter) : m_counter(counter) {}
    ~Owned() override { ++*m_counter; }

private:
    int* m_counter;
};

TEST(Value, OwnedPointerIsDeletedOnRelease) {
    int deleted = 0;
    RValue owned = RValue_Undefined();
    owned.kind = VALUE_PTR;
    // Ownership is marked in the flags field, not in the kind word.
    owned.flags = VALUE_FLAG_OWNED;
    owned.ptr = new Owned(&deleted);
    RValue_Release(owned);
    EXPECT_EQ(deleted, 1);

    // This object lives on the stack, so a delete through the unmarked pointer would be wrong. Its
    // own destructor raises the counter only after the last check.
    Owned stays(&deleted);
    RValue borrowed = RValue_Undefined();
    borrowed.kind = VALUE_PTR;
    borrowed.ptr = &stays;
    RValue_Release(borrowed);
    EXPECT_EQ(deleted, 1);
}

TEST(Value, CopyRulesByKind) {
    RValue dst;
    // A recognisable pattern stands in for old memory contents, to show whether the copy clears
    // them.
    dst.v64 = 0x1111111111111111;
    RValue src = RValue_Undefined();
    src.kind = VALUE_NULL;
    src.v64 = 0x2222;
    src.flags = 7;
    // Copy construction treats the destination as raw memory: dst has no kind set yet, so nothing
    // in it may be released.
    RValue_CopyConstruct(&dst, &src);
    EXPECT_EQ(dst.kind, VALUE_NULL);
    EXPECT_EQ(dst.flags, 7u);
    EXPECT_EQ(dst.v64, 0); // payload not copied; a new copy never shows what memory held
    // Assignment keeps the destination's payload for such kinds.
    dst = RValue_Real(2.5);
    RValue_Assign(&dst, &src);
    EXPECT_EQ(dst.kind, VALUE_NULL);
    EXPECT_EQ(dst.val, 2.5);
    // The casts give both list elements one type, which the deduction of the initializer list
    // needs.
    for (uint32_t kind : {static_cast<uint32_t>(VALUE_UNDEFINED), static_cast<uint32_t>(VALUE_UNSET)}) {
        src.kind = kind;
        dst.v64 = 0x1111111111111111;
        RValue_CopyConstruct(&dst, &src);
        EXPECT_EQ(dst.v64, 0) << kind;
    }

    src.kind = VALUE_INT64;
    src.v64 = -5;
    RValue_CopyConstruct(&dst, &src);
    EXPECT_EQ(dst.v64, -5);

    src.kind = VALUE_BOOL;
    // A bool keeps its value as a double in val.
    src.val = 1.0;
    RValue_CopyConstruct(&dst, &src);
    EXPECT_EQ(dst.val, 1.0);
}

TEST(Value, StringMakersAndNullText) {
    RValue v;
    // Null text still gives a string value with a record, so the text pointer can be null even
    // though the kind is VALUE_STRING.
    String_MakeValue(&v, nullptr);
    ASSERT_EQ(v.kind, VALUE_STRING);
    ASSERT_NE(v.pRefString, nullptr);
    EXPECT_EQ(v.pRefString->text, nullptr);
    EXPECT_EQ(v.pRefString->length, 0);
    EXPECT_EQ(String_GetText(&v), nullptr);

    String_AssignValue(&v, "abc");
    EXPECT_STREQ(String_GetText(&v), "abc");
    EXPECT_EQ(v.pRefString->length, 3);

    RefString* shared = RefString_New("shared");
    // The value adds its own reference to the one RefString_New gave the test, hence 2. The test's
    // reference is dropped separately at the end.
    String_AssignRecord(&v, shared);
    EXPECT_EQ(shared->refCount, 2);
    String_AssignRecord(&v, shared); // re-assigning the same record keeps it alive
    EXPECT_EQ(shared->refCount, 2);
    RValue_Release(v);
    EXPECT_EQ(shared->refCount, 1);
    RefString_ReleasePtr(shared);

    RValue real = RValue_Real(1);
    EXPECT_EQ(String_GetText(&real), nullptr);
}

TEST(Value, InitSizedGivesAFreshBlock) {
    // The record is on the stack and just its text is allocated, so the text alone is freed.
    RefString record;
    RefString_InitSized(&record, 5);
    EXPECT_EQ(record.length, 5);
    EXPECT_EQ(record.refCount, 1);
    EXPECT_TRUE(MemoryManager::IsTracked(record.text));
    MemoryManager::Free(record.text);
}

// Value_FromTyped decodes an operand by type code and returns the position after it. The codes
// used here take 8 bytes for 0 and 3, 4 bytes for 1, 2 and 4, 16 for 5, and none for 7 and 9.
TEST(Value, FromTypedOperands) {
    uint8_t buffer[16];
    RValue v = RValue_Undefined();
    v.flags = 9;

    int32_t five = 5;
    std::memcpy(buffer, &five, 4);
    const uint8_t* next = Value_FromTyped(&v, 4, buffer);
    EXPECT_EQ(v.kind, VALUE_BOOL);
    // The number is kept as read, 5 and not 1, though the kind is bool.
    EXPECT_EQ(v.val, 5.0);
    EXPECT_EQ(next, buffer + 4);
    EXPECT_EQ(v.flags, 9u); // flags left as they were

    next = Value_FromTyped(&v, 2, buffer);
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.val, 5.0);

    float f = 2.5f;
    std::memcpy(buffer, &f, 4);
    EXPECT_EQ(Value_FromTyped(&v, 1, buffer), buffer + 4);
    EXPECT_EQ(v.val, 2.5);

    double d = -7.25;
    std::memcpy(buffer, &d, 8);
    EXPECT_EQ(Value_FromTyped(&v, 0, buffer), buffer + 8);
    EXPECT_EQ(v.val, -7.25);

    // 2 to the power 40 is beyond 32 bits but exact as a double, so equality can be tested.
    int64_t big = int64_t(1) << 40;
    std::memcpy(buffer, &big, 8);
    EXPECT_EQ(Value_FromTyped(&v, 3, buffer), buffer + 8);
    EXPECT_EQ(v.val, 1099511627776.0);

    EXPECT_EQ(Value_FromTyped(&v, 9, buffer), buffer);
    EXPECT_EQ(v.kind, VALUE_UNDEFINED);
    EXPECT_EQ(Value_FromTyped(&v, 7, buffer), buffer);

    RValue whole = RValue_Real(3);
    whole.flags = 2;
    std::memcpy(buffer, &whole, 16);
    // A whole value replaces the flags too, unlike the other codes: 9 becomes 2.
    EXPECT_EQ(Value_FromTyped(&v, 5, buffer), buffer + 16);
    EXPECT_EQ(v.flags, 2u);
    EXPECT_EQ(v.val, 3.0);
}

} // namespace
