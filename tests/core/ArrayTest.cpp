/*
 * Checks script arrays at the level of RValue and RefArray: growth, reading, writing, sharing and
 * errors. An array counts its references and remembers one owner value; a write through the owner,
 * or through the sole holder of an ownerless array, changes it in place, while other writes first
 * take a copy. Bad indices are either recorded in the global Array_IndexError or end the process,
 * so the fatal cases run in a child. The fixture compares the memory in use before and after each
 * of its tests, which makes every test release the values it made.
 */
#include "Code/Code_Array.h"

#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"
#include "core/ErrorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Packs row and column into one number, 32000 columns to a row: row 2, column 5 is 64005.
int32_t Index(int32_t row, int32_t column) {
    return row * 32000 + column;
}

void WriteReal(RValue* v, int32_t index, double d) {
    RValue value = RValue_Real(d);
    Array_WriteElement(v, &value, index);
}

// An array value owned by `v` holding the reals in row 0.
void MakeRow(RValue* v, std::initializer_list<double> items) {
    *v = RValue_Undefined();
    int32_t column = 0;
    for (double d : items)
        WriteReal(v, column++, d);
}

// Goes straight to the storage with no bounds check, so the caller must know that the row and
// column exist.
const RValue& At(const RValue& v, int32_t row, int32_t column) {
    return v.pRefArray->rows[row].items[column];
}

class ArrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_inUse = MemoryManager::TotalInUse();
        // Array_IndexError is a global that outlives a test, so it is cleared here. A row length
        // of -1 stands for "no such row", as the read tests below show.
        Array_IndexError = {0, 0, 0, 0, -1};
    }
    void TearDown() override { EXPECT_EQ(MemoryManager::TotalInUse(), m_inUse) << "leaked"; }

  private:
    int32_t m_inUse = 0;
};

TEST_F(ArrayTest, PackedIndexSplitsByTruncatingDivision) {
    struct Case {
        // Division rounds toward zero and the remainder takes the sign of the dividend, so -1 is
        // row 0, column -1, and -32001 is row -1, column -1. The largest index is 67108 * 32000 +
        // 27647.
        int32_t index, row, column;
    } cases[] = {{0, 0, 0},   {31999, 0, 31999}, {32000, 1, 0},    {64005, 2, 5},
                 {-1, 0, -1}, {-32000, -1, 0},   {-32001, -1, -1}, {2147483647, 67108, 27647}};
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayIndex_Row(c.index), c.row) << c.index;
        EXPECT_EQ(ArrayIndex_Column(c.index), c.column) << c.index;
    }
}

TEST_F(ArrayTest, TwoDimensionalWriteIntoUndefinedGrowsRaggedRows) {
    RValue a = RValue_Undefined();
    // Row 2 needs a table of three rows, but only the row written gets items. Its columns 0 to 4
    // are filled with real zeros, which makes its length 6.
    WriteReal(&a, Index(2, 5), 7);
    ASSERT_EQ(a.kind, VALUE_ARRAY);
    RefArray* array = a.pRefArray;
    EXPECT_EQ(array->refCount, 1);
    EXPECT_EQ(array->owner, &a);
    ASSERT_EQ(array->rowCount, 3);
    EXPECT_EQ(array->rows[0].length, 0);
    EXPECT_EQ(array->rows[0].items, nullptr);
    EXPECT_EQ(array->rows[1].length, 0);
    ASSERT_EQ(array->rows[2].length, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(At(a, 2, i).kind, VALUE_REAL);
        EXPECT_EQ(At(a, 2, i).flags, 0u);
        EXPECT_EQ(At(a, 2, i).val, 0.0);
    }
    EXPECT_EQ(At(a, 2, 5).val, 7.0);

    // A shorter write leaves the other rows' lengths alone.
    WriteReal(&a, Index(0, 1), 3);
    EXPECT_EQ(array->rows[0].length, 2);
    EXPECT_EQ(array->rows[2].length, 6);
    EXPECT_EQ(array->rowCount, 3);
    RValue_Release(a);
}

TEST_F(ArrayTest, NonOwnerWriteCopiesAndLeavesTheOwnersArray) {
    RValue a, b = RValue_Undefined();
    MakeRow(&a, {1, 2, 3});
    // Assignment shares the array: the count becomes 2 while `a` stays the owner.
    RValue_Assign(&b, &a);
    RefArray* shared = a.pRefArray;
    ASSERT_EQ(shared->refCount, 2);
    ASSERT_EQ(shared->owner, &a);

    // `b` is not the owner, so it gets its own copy before the write. The old array loses one
    // reference and keeps its 1 in column 0.
    WriteReal(&b, 0, 9);
    EXPECT_NE(b.pRefArray, shared);
    EXPECT_EQ(b.pRefArray->owner, &b);
    EXPECT_EQ(b.pRefArray->refCount, 1);
    EXPECT_EQ(At(b, 0, 0).val, 9.0);
    EXPECT_EQ(At(b, 0, 2).val, 3.0);
    EXPECT_EQ(a.pRefArray, shared);
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_EQ(At(a, 0, 0).val, 1.0);
    RValue_Release(a);
    RValue_Release(b);
}

TEST_F(ArrayTest, OwnerWriteChangesTheSharedArray) {
    RValue a, b = RValue_Undefined();
    MakeRow(&a, {1, 2, 3});
    RValue_Assign(&b, &a);
    WriteReal(&a, 0, 1);
    // `a` is the owner, so the write goes in place although the count is 2, and `b` sees the 5.
    WriteReal(&a, 1, 5);
    EXPECT_EQ(a.pRefArray, b.pRefArray);
    EXPECT_EQ(At(b, 0, 1).val, 5.0);
    // Compiled-code writes follow the same rule.
    RValue* element = Array_ElementForWrite(&a, 2);
    ASSERT_NE(element, nullptr);
    *element = RValue_Real(8);
    EXPECT_EQ(At(b, 0, 2).val, 8.0);
    RValue_Release(a);
    RValue_Release(b);
}

TEST_F(ArrayTest, ArrayWhoseOwnerLetGoIsWrittenInPlaceOnlyByItsSoleHolder) {
    RValue a, b = RValue_Undefined(), c = RValue_Undefined();
    MakeRow(&a, {1});
    RValue_Assign(&b, &a);
    RValue_Assign(&c, &a);
    // Releasing the owner clears the owner field, but the array lives on through `b` and `c`.
    RValue_Release(a);
    RefArray* shared = b.pRefArray;
    ASSERT_EQ(shared->owner, nullptr);
    ASSERT_EQ(shared->refCount, 2);

    WriteReal(&b, 0, 2); // shared: b takes a copy
    EXPECT_NE(b.pRefArray, shared);
    EXPECT_EQ(At(c, 0, 0).val, 1.0);
    EXPECT_EQ(shared->refCount, 1);

    WriteReal(&c, 0, 3); // c is now the only holder: in place
    EXPECT_EQ(c.pRefArray, shared);
    EXPECT_EQ(At(c, 0, 0).val, 3.0);
    RValue_Release(b);
    RValue_Release(c);
}

TEST_F(ArrayTest, CopyOnWriteThroughElementForWrite) {
    RValue a, b = RValue_Undefined();
    MakeRow(&a, {1, 2});
    RValue_Assign(&b, &a);
    // The copy is made before the row table grows, so the second row appears in `b` only and `a`
    // still has one.
    RValue* element = Array_ElementForWrite(&b, Index(1, 0));
    ASSERT_NE(element, nullptr);
    *element = RValue_Real(4);
    EXPECT_NE(a.pRefArray, b.pRefArray);
    EXPECT_EQ(a.pRefArray->rowCount, 1);
    EXPECT_EQ(b.pRefArray->rowCount, 2);
    EXPECT_EQ(a.pRefArray->refCount, 1);
    RValue_Release(a);
    RValue_Release(b);
}

TEST_F(ArrayTest, ElementForWriteTurnsAnyValueIntoAnOwnedArray) {
    // The string is given up when the value turns into an array. If it were not, the fixture's
    // memory check would fail.
    RValue s = MakeStringValue("gone");
    RValue* element = Array_ElementForWrite(&s, 1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(s.kind, VALUE_ARRAY);
    EXPECT_EQ(s.pRefArray->owner, &s);
    EXPECT_EQ(s.pRefArray->rows[0].length, 2);
    // The pointer leads into the row's own block, so it holds only until that row grows or is
    // released.
    EXPECT_EQ(element, &s.pRefArray->rows[0].items[1]);
    RValue_Release(s);
}

TEST_F(ArrayTest, ReadOutsideTheArrayYieldsZeroAndRecordsTheIndex) {
    RValue a;
    MakeRow(&a, {1, 2, 3});
    struct Case {
        int32_t index, row, column, rowLength;
    } cases[] = {{5, 0, 5, 3}, {Index(3, 0), 3, 0, -1}, {-1, 0, -1, 3}, {-32000, -1, 0, -1}};
    // Index 5 and index -1 both fall in row 0, which exists, so its length 3 is recorded. Rows 3
    // and -1 do not exist, so the length stays -1.
    for (const Case& c : cases) {
        Array_IndexError = {0, 0, 0, 0, -1};
        // The destination starts as a string because a failed read must still release the old
        // value before storing 0.
        RValue out = MakeStringValue("old");
        EXPECT_FALSE(Array_ReadElement(&out, &a, c.index));
        EXPECT_EQ(out.kind, VALUE_REAL);
        EXPECT_EQ(out.val, 0.0);
        EXPECT_EQ(Array_IndexError.failed, 1);
        EXPECT_EQ(Array_IndexError.row, c.row);
        EXPECT_EQ(Array_IndexError.column, c.column);
        EXPECT_EQ(Array_IndexError.rowCount, 1);
        EXPECT_EQ(Array_IndexError.rowLength, c.rowLength) << c.index;
    }
    RValue_Release(a);
}

TEST_F(ArrayTest, ReadCopiesElementsAndWholeValues) {
    RValue a = RValue_Undefined();
    RValue text = MakeStringValue("x");
    Array_WriteElement(&a, &text, 1);
    // Storing shares the string: one reference for `text`, one for the element.
    EXPECT_EQ(text.pRefString->refCount, 2);

    RValue out = RValue_Real(5);
    EXPECT_TRUE(Array_ReadElement(&out, &a, 1));
    EXPECT_EQ(out.pRefString, text.pRefString);
    EXPECT_EQ(text.pRefString->refCount, 3);

    // The whole array is shared.
    RValue whole = RValue_Undefined();
    // NO_INDEX asks for the value as a whole, so no element is looked up and the array gains a
    // reference.
    EXPECT_TRUE(Array_ReadElement(&whole, &a, NO_INDEX));
    EXPECT_EQ(whole.pRefArray, a.pRefArray);
    EXPECT_EQ(a.pRefArray->refCount, 2);

    // A value that is not an array, read whole: a copy, no message.
    RValue copy = RValue_Undefined();
    EXPECT_TRUE(Array_ReadElement(&copy, &text, NO_INDEX));
    EXPECT_EQ(copy.pRefString, text.pRefString);
    EXPECT_EQ(Array_IndexError.failed, 0);

    // Reading an element into the array value itself.
    EXPECT_TRUE(Array_ReadElement(&whole, &whole, 1));
    EXPECT_EQ(whole.kind, VALUE_STRING);
    EXPECT_EQ(a.pRefArray->refCount, 1);

    for (RValue* v : {&a, &text, &out, &whole, &copy})
        RValue_Release(*v);
}

TEST_F(ArrayTest, NegativeWritesAreRefusedWithoutTouchingMemory) {
    RValue a;
    MakeRow(&a, {1, 2});
    WriteReal(&a, -1, 9);
    EXPECT_EQ(Array_IndexError.failed, 1);
    EXPECT_EQ(Array_IndexError.row, 0);
    EXPECT_EQ(Array_IndexError.column, -1);
    EXPECT_EQ(Array_IndexError.rowLength, 2);
    EXPECT_EQ(a.pRefArray->rows[0].length, 2);

    Array_IndexError = {0, 0, 0, 0, -1};
    // Index(-1, 0) is -32000, which splits into row -1, column 0. The row is refused first, so no
    // row length can be given.
    WriteReal(&a, Index(-1, 0), 9);
    EXPECT_EQ(Array_IndexError.failed, 1);
    EXPECT_EQ(Array_IndexError.row, -1);
    EXPECT_EQ(Array_IndexError.rowLength, -1);
    EXPECT_EQ(a.pRefArray->rowCount, 1);
    RValue_Release(a);

    // A negative column in a row past the end: the row table has grown by then.
    RValue fresh = RValue_Undefined();
    // Index -1 is row 0, column -1. The undefined value has become an array with one empty row by
    // the time the column is refused, so `fresh` must be released although no element was given.
    EXPECT_EQ(Array_ElementForWrite(&fresh, -1), nullptr);
    EXPECT_EQ(fresh.pRefArray->rowCount, 1);
    EXPECT_EQ(fresh.pRefArray->rows[0].length, 0);
    RValue_Release(fresh);
}

TEST_F(ArrayTest, WritingAnArrayIntoItselfOrFromItsOwnElements) {
    RValue a = RValue_Undefined();
    RValue text = MakeStringValue("moved");
    Array_WriteElement(&a, &text, 0);
    // Element 0 is now the only holder of the string, so losing it while the row moves would lose
    // the text.
    RValue_Release(text);
    // The source lives in the block that the write grows.
    Array_WriteElement(&a, &a.pRefArray->rows[0].items[0], 5000);
    EXPECT_STREQ(String_GetText(&At(a, 0, 5000)), "moved");
    // One reference each for columns 0 and 5000.
    EXPECT_EQ(At(a, 0, 0).pRefString->refCount, 2);

    Array_WriteElement(&a, &a, 1); // a[1] := a
    EXPECT_EQ(At(a, 0, 1).pRefArray, a.pRefArray);
    EXPECT_EQ(a.pRefArray->refCount, 2);
    // The array holds itself through a[1], so releasing `a` now would only bring the count from 2
    // to 1 and leak it. Overwriting the element gives that reference back first.
    WriteReal(&a, 1, 0); // break the cycle
    EXPECT_EQ(a.pRefArray->refCount, 1);
    RValue_Release(a);
}

TEST_F(ArrayTest, WholeAssignmentMakesAnOwnerlessSourceTheOwner) {
    RValue a, b = RValue_Undefined(), c = RValue_Undefined(), d = RValue_Undefined();
    MakeRow(&a, {1});
    RValue_Assign(&b, &a);
    RValue_Release(a); // b holds it alone, no owner
    MakeRow(&c, {2});
    // The array that `c` held before is released, and the shared one takes the source `b` as its
    // owner, not the destination.
    Array_WriteElement(&c, &b, NO_INDEX);
    EXPECT_EQ(c.pRefArray, b.pRefArray);
    EXPECT_EQ(b.pRefArray->owner, &b);
    // A destination that is not an array is a plain assignment.
    Array_WriteElement(&d, &b, NO_INDEX);
    EXPECT_EQ(d.pRefArray, b.pRefArray);
    // `b`, `c` and `d` hold one reference each.
    EXPECT_EQ(b.pRefArray->refCount, 3);
    for (RValue* v : {&b, &c, &d})
        RValue_Release(*v);
}

TEST_F(ArrayTest, CopySharesNestedArraysAndSkipsEmptyRows) {
    RValue inner, outer = RValue_Undefined();
    MakeRow(&inner, {1});
    // Row 2 is written first, so rows 0 and 1 exist without items and the copy has to cope with
    // null blocks.
    Array_WriteElement(&outer, &inner, Index(2, 0));
    RefArray* copy = RefArray_Copy(outer.pRefArray, nullptr);
    EXPECT_EQ(copy->refCount, 1);
    EXPECT_EQ(copy->rowCount, 3);
    EXPECT_EQ(copy->rows[0].items, nullptr);
    EXPECT_EQ(copy->rows[2].items[0].pRefArray, inner.pRefArray);
    // The copy is one level deep: `inner`, the element in `outer` and the element in the copy all
    // point at the same nested array.
    EXPECT_EQ(inner.pRefArray->refCount, 3);
    EXPECT_EQ(RefArray_Copy(nullptr, nullptr), nullptr);
    // RefArray_Copy returns a bare array with one reference. It is wrapped in a value by hand so
    // that RValue_Release can free it.
    RValue held;
    held.kind = VALUE_ARRAY;
    held.flags = 0;
    held.pRefArray = copy;
    RValue_Release(held);
    RValue_Release(outer);
    EXPECT_EQ(inner.pRefArray->refCount, 1);
    RValue_Release(inner);
}

TEST_F(ArrayTest, ElementAddressForCompiledReads) {
    RValue a;
    MakeRow(&a, {1, 2, 3});
    RValue* element = RValue_ArrayElement(&a, 2);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->val, 3.0);

    // In the debugger's quiet mode a bad index reports nothing and gives no element.
    VM_QuietErrors = true;
    // Lowered first, so that the flag seen below comes from this call.
    VM_ErrorRaised = false;
    EXPECT_EQ(RValue_ArrayElement(&a, 5), nullptr);
    EXPECT_TRUE(VM_ErrorRaised);
    RValue plain = RValue_Real(1);
    // In quiet mode a plain value answers index 0 with itself. Outside it, the same request is a
    // fatal error, as the last test shows.
    EXPECT_EQ(RValue_ArrayElement(&plain, 0), &plain);
    // Both flags are global. Left on, quiet mode would hide errors in later tests.
    VM_QuietErrors = false;
    VM_ErrorRaised = false;
    RValue_Release(a);
}

// Rows grown one write at a time, side by side, to the full 32,000 columns (their blocks pass
// through the heap's small and large sizes, moving or growing where they lie, and from 128 KiB
// on are mappings of their own that move as they grow), with values of
// every kind, gaps of several strides and both write paths: every element, length and string
// or array reference is what a plain model of the writes says; the total comes back on release.
TEST_F(ArrayTest, RowsGrownOneWriteAtATimeKeepEveryValue) {
    RValue text = MakeStringValue("kept");
    RValue nested = RValue_Undefined();
    WriteReal(&nested, 0, 1);
    // A plain copy of an RValue takes no reference, so `kinds` adds nothing to the counts checked
    // at the end and is not released itself.
    const RValue kinds[] = {RValue_Real(2.5),  text,
                            nested,            RValue_Int32(-7),
                            RValue_Int64(int64_t{1} << 40), RValue_Bool(1),
                            RValue_Undefined(), RValue_OfKind(VALUE_PTR, 0x1234)};
    constexpr int kKinds = sizeof(kinds) / sizeof(kinds[0]);
    const int32_t strides[] = {1, 3, 1000, 1, 7};
    // Paired with the strides by position: row 4 is written in every 1000th column and ends at
    // length 31001. Row 3 is in no pair, so it must exist with length 0.
    const int32_t rows[] = {0, 1, 4, 2, 5};
    constexpr int kRows = 5;
    std::vector<std::vector<int>> model(6); // kind number per column, -1 for a gap
    RValue a = RValue_Undefined();
    int writes = 0;
    for (int32_t column = 0; column < 32000; ++column) {
        for (int r = 0; r < kRows; ++r) {
            if (column % strides[r] != 0) continue;
            // Adding r makes the rows start with different kinds. In row 4 (r is 2), column 3000
            // gives 3000 / 1000 + 2 = 5, the bool.
            const int kind = (column / strides[r] + r) % kKinds;
            const int32_t index = Index(rows[r], column);
            // Only reals in row 2 take the plain path, first at column 5, where (5 + 3) % 8 is 0.
            // Values that carry references go through Array_WriteElement, which counts them.
            if (r == 3 && kinds[kind].kind == VALUE_REAL) {
                RValue* slot = Array_ElementForPlainWrite(&a, index);
                ASSERT_NE(slot, nullptr);
                *slot = kinds[kind];
            } else {
                Array_WriteElement(&a, &kinds[kind], index);
            }
            std::vector<int>& line = model[rows[r]];
            // Columns only rise, so this never shortens the line. The skipped ones become -1, just
            // as the real row fills them with zeros.
            line.resize(column + 1, -1);
            line[column] = kind;
            ++writes;
        }
        if (column == 0) {
            ASSERT_EQ(a.kind, VALUE_ARRAY);
        }
    }
    RefArray* array = a.pRefArray;
    ASSERT_EQ(array->rowCount, 6);
    int strings = 0, arrays = 0;
    for (int32_t row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const std::vector<int>& line = model[row];
        ASSERT_EQ(array->rows[row].length, static_cast<int32_t>(line.size()));
        for (size_t column = 0; column < line.size(); ++column) {
            const RValue& got = At(a, row, static_cast<int32_t>(column));
            const RValue want = line[column] < 0 ? RValue_Real(0) : kinds[line[column]];
            ASSERT_EQ(got.kind, want.kind) << column;
            ASSERT_EQ(got.flags, want.flags) << column;
            // Comparing the raw 64 bits covers numbers and pointers alike, so a string or array
            // must be the same object and not an equal copy.
            ASSERT_EQ(got.v64, want.v64) << column;
            strings += got.kind == VALUE_STRING;
            arrays += got.kind == VALUE_ARRAY;
        }
    }
    EXPECT_GT(writes, 32000);
    // One reference for `text` itself and one for each element found holding it. A growth step
    // that dropped or doubled a reference would show here.
    EXPECT_EQ(text.pRefString->refCount, 1 + strings);
    EXPECT_EQ(nested.pRefArray->refCount, 1 + arrays);
    RValue_Release(a);
    EXPECT_EQ(text.pRefString->refCount, 1);
    EXPECT_EQ(nested.pRefArray->refCount, 1);
    RValue_Release(text);
    RValue_Release(nested);
}

// Needs no fixture: the values are made in the child and vanish with it.
TEST(ArrayErrors, BadIndicesAreFatalRunTimeErrors) {
    struct Case {
        int32_t index;
        bool asArray;
        const char* message;
    } cases[] = {
        {5, true, "second index out of bounds request 0,5 maximum size is 3"},
        {-1, true, "second index out of bounds request 0,-1 maximum size is 3"},
        {Index(2, 0), true, "first index out of bounds request 2 maximum size is 1"},
        {0, false, "trying to index variable that is not an array"},
    };
    for (const Case& c : cases) {
        // The error ends the process, so each case gets a child of its own. Exit code 1 and the
        // absence of "survived" show that the call did not return.
        ChildResult child = RunReportingChild([&] {
            RValue v = RValue_Real(4);
            if (c.asArray) MakeRow(&v, {1, 2, 3});
            RValue_ArrayElement(&v, c.index);
            std::printf("survived\n");
        });
        EXPECT_EQ(child.exitCode, 1) << c.message;
        EXPECT_TRUE(LoggedReportContains(child, std::string("\n\n\n") + c.message + "\n"))
            << child.output;
        EXPECT_EQ(child.output.find("survived"), std::string::npos);
    }
    ChildResult child = RunReportingChild([] {
        RValue v = RValue_Real(4), out = RValue_Undefined();
        // A value that is no array may be read whole with NO_INDEX, but an element index on it is
        // fatal.
        Array_ReadElement(&out, &v, 3);
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_TRUE(LoggedReportContains(child, "trying to index a variable which is not an array"));
}

} // namespace
