/*
 * Calls built-ins by name through CallBuiltin and checks both the value that comes back and the
 * effect on shared state, from type tests and array sizes to element access, conversions and the
 * math epsilon. Arrays come mostly from MakeArray as an OwnedValue, and several values can share
 * one array record, so a write through one shows in the others. Two globals outlive a call,
 * Array_IndexError.failed and Math_Epsilon, and the tests that expect to change them put them back
 * by hand.
 */
#include "BuiltinCall.h"

#include "Code/Code_Array.h"
#include "Code/Code_Operators.h"
#include "Function/Function_Math.h"
#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TypeArrayBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registrations left over from earlier go first, so InitMathFunctions does not add to an
        // old table.
        Function_FreeAll();
        InitMathFunctions();
    }
    void TearDown() override { Function_FreeAll(); }
};

// An array value owned by the test with rows of the given lengths (an empty row exists
// once a later row is written), element (r, c) holding the real r * 100 + c.
OwnedValue MakeArray(std::initializer_list<int> rowLengths) {
    OwnedValue v = OfKind(VALUE_ARRAY);
    v.value.pRefArray = RefArray_New(&v.value);
    int row = 0;
    for (int length : rowLengths) {
        for (int c = 0; c < length; ++c) {
            // The index is packed as row * ARRAY_ROW_SPAN + column. With the span of 32000 that
            // the tests below rely on, row 1, column 2 goes to 32002 and holds 102.
            RValue element = RValue_Real(row * 100 + c);
            RefArray_SetElement(&v.value, &element, row * ARRAY_ROW_SPAN + c);
        }
        // The row number advances for a length of 0 too, although nothing is written for it. A
        // trailing 0 in the list therefore adds no row.
        ++row;
    }
    return v;
}

// Crosses eleven tests with thirteen kinds: each test must give 1 for its own kind and 0 for the
// other twelve. VALUE_UNSET and VALUE_NULL have no test here, so they must give 0 throughout.
TEST_F(TypeArrayBuiltins, TypeTestsCompareTheWholeKindWord) {
    struct Case {
        const char* name;
        uint32_t kind;
    } tests[] = {
        {"is_real", VALUE_REAL},   {"is_string", VALUE_STRING}, {"is_array", VALUE_ARRAY},
        {"is_ptr", VALUE_PTR},     {"is_vec3", VALUE_VEC3},     {"is_undefined", VALUE_UNDEFINED},
        {"is_int32", VALUE_INT32}, {"is_vec4", VALUE_VEC4},     {"is_matrix", VALUE_MATRIX},
        {"is_int64", VALUE_INT64}, {"is_bool", VALUE_BOOL}};
    const uint32_t kinds[] = {VALUE_REAL,      VALUE_STRING, VALUE_ARRAY, VALUE_PTR,    VALUE_VEC3,
                              VALUE_UNDEFINED, VALUE_INT32,  VALUE_VEC4,  VALUE_MATRIX, VALUE_INT64,
                              VALUE_BOOL,      VALUE_UNSET,  VALUE_NULL};
    for (const Case& t : tests) {
        for (uint32_t kind : kinds) {
            OwnedValue v = OfKind(kind); // null payloads: nothing to release
            EXPECT_EQ(CallBuiltin(t.name, v).Real(), kind == t.kind ? 1 : 0)
                << t.name << " " << kind;
        }
    }
    // A container mark in the kind word fails every test.
    OwnedValue marked = OfKind(VALUE_REAL | VALUE_FLAG_DSLIST);
    // A comparison of the low kind bits alone would give 1 here.
    EXPECT_EQ(CallBuiltin("is_real", marked).Real(), 0);
}

TEST_F(TypeArrayBuiltins, SizesOfArraysAndOfOtherValues) {
    OwnedValue a = MakeArray({3, 0, 5});
    // The 1D length is that of row 0, not the total of 8 elements, while the height counts the
    // empty row 1 as well.
    EXPECT_EQ(CallBuiltin("array_length_1d", a).Real(), 3);
    EXPECT_EQ(CallBuiltin("array_height_2d", a).Real(), 3);
    EXPECT_EQ(CallBuiltin("array_height_2d", a, Real(0)).Real(), 0); // exactly one argument
    struct Case {
        double row, length;
    } rows[] = {{0, 3}, {1, 0}, {2, 5}, {3, 0}, {-1, 0}, {99, 0}};
    // Rows -1, 3 and 99 lie outside the three rows and give 0, the same answer as the existing but
    // empty row 1.
    for (const Case& c : rows)
        EXPECT_EQ(CallBuiltin("array_length_2d", a, Real(c.row)).Real(), c.length) << c.row;

    // Two ways to be an empty array: noRecord has the array kind with a null record, noRows has a
    // record without rows. Both must answer 0 before a row is looked up.
    OwnedValue noRecord = OfKind(VALUE_ARRAY);
    OwnedValue noRows = OfKind(VALUE_ARRAY);
    noRows.value.pRefArray = RefArray_New(&noRows.value);
    // Iterating over addresses avoids copying the OwnedValue objects into the initializer list.
    for (const OwnedValue* v : {&noRecord, &noRows}) {
        EXPECT_EQ(CallBuiltin("array_length_1d", *v).Real(), 0);
        EXPECT_EQ(CallBuiltin("array_length_2d", *v, Real(0)).Real(), 0);
        EXPECT_EQ(CallBuiltin("array_height_2d", *v).Real(), 0);
    }
    // Values that are not arrays have size 0, whereas array_get below gives undefined for them.
    EXPECT_EQ(CallBuiltin("array_length_1d", Real(5)).Real(), 0);
    EXPECT_EQ(CallBuiltin("array_height_2d", Str("abc")).Real(), 0);
}

TEST_F(TypeArrayBuiltins, GetReadsPackedPositions) {
    // Row 0 holds 0 and 1, row 1 holds 100 to 103.
    OwnedValue a = MakeArray({2, 4});
    EXPECT_EQ(CallBuiltin("array_get", a, Real(1)).Real(), 1);
    EXPECT_EQ(CallBuiltin("array_get", a, Real(32000)).Real(), 100); // row 1, column 0
    EXPECT_EQ(CallBuiltin("array_get_2D", a, Real(1), Real(2)).Real(), 102);
    EXPECT_EQ(CallBuiltin("array_get", a, Real(32002)).Real(), 102);
    // Position 5 is column 5 of row 0, which has two elements. The failed read gives the real 0
    // and raises the error flag, which is cleared below so that it does not carry over.
    OwnedValue outside = CallBuiltin("array_get", a, Real(5));
    EXPECT_EQ(outside.Kind(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(outside.Real(), 0);
    EXPECT_EQ(Array_IndexError.failed, 1);
    Array_IndexError.failed = 0;
    // Not an array, or a wrong count: nothing happens and the result stays undefined.
    EXPECT_EQ(CallBuiltin("array_get", Real(3), Real(0)).Kind(),
              static_cast<uint32_t>(VALUE_UNDEFINED));
    // Two arguments where the 2D form needs three: the array, the row and the column.
    EXPECT_EQ(CallBuiltin("array_get_2D", a, Real(0)).Kind(),
              static_cast<uint32_t>(VALUE_UNDEFINED));
}

TEST_F(TypeArrayBuiltins, SetWritesTheSharedRecordWithoutCopy) {
    OwnedValue a = MakeArray({1});
    RValue b;
    RValue_CopyConstruct(&b, &a.value); // b := a, sharing the record
    EXPECT_EQ(CallBuiltin("array_set", a, Real(0), Real(5)).Kind(),
              static_cast<uint32_t>(VALUE_UNDEFINED));
    // The 5 written through a is seen through b, so the write did not split the record.
    EXPECT_EQ(b.pRefArray->rows[0].items[0].val, 5);
    // Writing through the non-owner copy also stores in the one record.
    OwnedValue bAsArg(RValue_Undefined());
    // Plain assignment copies the bits without raising the count, so the reference counted for b
    // passes to bAsArg and b must not be released as well.
    bAsArg.value = b;
    CallBuiltin("array_set", bAsArg, Real(0), Real(6));
    EXPECT_EQ(a.value.pRefArray->rows[0].items[0].val, 6);
    EXPECT_EQ(a.value.pRefArray, bAsArg.value.pRefArray);

    // Growth: a write past the end grows the row, new elements are the real 0.
    CallBuiltin("array_set_2D", a, Real(2), Real(1), Str("x"));
    // Writing row 2, column 1 creates the rows up to 2 and gives row 2 two elements, of which
    // column 0 was never set.
    EXPECT_EQ(CallBuiltin("array_height_2d", a).Real(), 3);
    EXPECT_EQ(CallBuiltin("array_get_2D", a, Real(2), Real(1)).Text(), "x");
    EXPECT_EQ(CallBuiltin("array_get_2D", a, Real(2), Real(0)).Real(), 0);
    // Wrong counts write nothing.
    CallBuiltin("array_set", a, Real(0), Real(9), Real(9));
    CallBuiltin("array_set_2D", a, Real(0), Real(0));
    // Still the 6 stored through bAsArg.
    EXPECT_EQ(CallBuiltin("array_get", a, Real(0)).Real(), 6);
}

// The post forms return the element as it was before the write, the pre forms the value just
// written; both store it.
TEST_F(TypeArrayBuiltins, PreAndPostForms) {
    OwnedValue a = MakeArray({1});
    CallBuiltin("array_set", a, Real(0), Real(3));
    EXPECT_EQ(CallBuiltin("array_set_post", a, Real(0), Real(7)).Real(), 3);
    EXPECT_EQ(CallBuiltin("array_get", a, Real(0)).Real(), 7);
    EXPECT_EQ(CallBuiltin("array_set_pre", a, Real(0), Real(8)).Real(), 8);
    EXPECT_EQ(CallBuiltin("array_get", a, Real(0)).Real(), 8);

    // Element (0, 0) still held the 8 from array_set_pre.
    EXPECT_EQ(CallBuiltin("array_set_2D_post", a, Real(0), Real(0), Real(1)).Real(), 8);
    OwnedValue pre = CallBuiltin("array_set_2D_pre", a, Real(1), Real(1), Str("s"));
    EXPECT_EQ(pre.Text(), "s");
    // 32001 unpacks to row 1, column 1, so the packed and the 2D forms reach the same element.
    EXPECT_EQ(CallBuiltin("array_get", a, Real(32001)).Text(), "s");
    // A post write past the end reads the real 0, then grows.
    EXPECT_EQ(CallBuiltin("array_set_post", a, Real(4), Real(2)).Real(), 0);
    EXPECT_EQ(CallBuiltin("array_length_1d", a).Real(), 5);
    Array_IndexError.failed = 0;
}

TEST_F(TypeArrayBuiltins, ConversionsAndEpsilon) {
    // The leading number is taken and the rest of the text ignored.
    OwnedValue r = CallBuiltin("real", Str("12abc"));
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(r.Real(), 12);
    // A whole real prints without decimals, another one with two, so 2.5 becomes "2.50".
    EXPECT_EQ(CallBuiltin("string", Real(3)).Text(), "3");
    EXPECT_EQ(CallBuiltin("string", Real(2.5)).Text(), "2.50");
    EXPECT_EQ(CallBuiltin("string", Str("same")).Text(), "same");
    // The number does not fit in 32 bits, so a detour through an int32 would show.
    OwnedValue big = CallBuiltin("int64", Str("123456789012"));
    EXPECT_EQ(big.Kind(), static_cast<uint32_t>(VALUE_INT64));
    EXPECT_EQ(big.value.v64, 123456789012);
    OwnedValue p = CallBuiltin("ptr", Str("0x1F"));
    EXPECT_EQ(p.Kind(), static_cast<uint32_t>(VALUE_PTR));
    EXPECT_EQ(p.value.v32, 0x1F);

    // The text is a new block that the caller must free.
    char* text = Value_ToNewText(&big.value);
    EXPECT_STREQ(text, "123456789012");
    MemoryManager::Free(text);

    double saved = Math_Epsilon;
    EXPECT_EQ(CallBuiltin("math_get_epsilon").Real(), saved);
    // Values of 1 and -0.1 leave the old epsilon in place, while 0 and 0.25 are accepted.
    OwnedValue none = CallBuiltin("math_set_epsilon", Real(1));     // ignored
    EXPECT_EQ(none.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)); // no result is set
    EXPECT_EQ(Math_Epsilon, saved);
    CallBuiltin("math_set_epsilon", Real(-0.1));
    EXPECT_EQ(Math_Epsilon, saved);
    CallBuiltin("math_set_epsilon", Real(0));
    EXPECT_EQ(Math_Epsilon, 0.0);
    CallBuiltin("math_set_epsilon", Real(0.25));
    EXPECT_EQ(CallBuiltin("math_get_epsilon").Real(), 0.25);
    // EXPECT macros do not leave the test on failure, so the saved epsilon is restored even after
    // a failed check.
    Math_Epsilon = saved;
}

} // namespace
