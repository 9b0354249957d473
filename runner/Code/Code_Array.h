// Script arrays: two-dimensional, reference-counted, shared between values and copied on
// write only when a value that does not own the array writes into an array that others
// still hold.
//
// Packed index: row * 32000 + column, split by truncating signed division (index -1 is
// row 0, column -1). NO_INDEX names the whole value rather than an element. Rows are
// ragged; growth is exact (a write to row r, column c makes r + 1 rows and that row c + 1
// elements long when they were shorter); new elements are the real 0. The blocks behind
// the row table and the rows keep spare room that grows geometrically, so filling an array
// element by element takes linear time.
#pragma once

#include "Code/Code_Value.h"
#include "Platform/MemoryManager.h"

#include <cstdint>

constexpr int32_t NO_INDEX = INT32_MIN;   // 0x80000000: the value itself, not an element
constexpr int32_t ARRAY_ROW_SPAN = 32000; // columns per row in a packed index

inline int32_t ArrayIndex_Row(int32_t index) {
    return index / ARRAY_ROW_SPAN;
}
inline int32_t ArrayIndex_Column(int32_t index) {
    return index % ARRAY_ROW_SPAN;
}
// ArrayIndex_Row and ArrayIndex_Column of an index that is not negative, split as unsigned
// numbers (cheaper than the signed division and remainder).
inline void ArrayIndex_SplitNonNegative(int32_t index, int32_t* row, int32_t* column) {
    *row = static_cast<int32_t>(static_cast<uint32_t>(index) / ARRAY_ROW_SPAN);
    *column = index - *row * ARRAY_ROW_SPAN;
}

// The last failed element access, for the interpreter's "Variable Index" messages.
// `failed` is set to 1 on failure; the variable store and variable lists clear it.
struct ArrayIndexErrorRecord {
    uint8_t failed;
    int32_t row;
    int32_t column;
    int32_t rowCount;  // rows of the array; 0 when the value is not an array or has none
    int32_t rowLength; // length of the named row; -1 when that row does not exist
};
extern ArrayIndexErrorRecord Array_IndexError;

// A zeroed record (no rows) with count 1 and the given copy-on-write owner.
RefArray* RefArray_New(const RValue* owner);
// A private copy with count 1 and the given owner: same rows and lengths, elements
// copy-constructed (strings and nested arrays gain a reference, not a copy). Null for null.
RefArray* RefArray_Copy(const RefArray* source, const RValue* owner);

// The read used by variable access. Copies `source` (NO_INDEX) or its element into `out`,
// releasing `out`'s old content. An element outside the array fills Array_IndexError,
// makes `out` the real 0 and returns false (nothing is reported). Naming an element of a
// value that is not an array is the run-time error "trying to index a variable which is
// not an array", after which the whole value is copied.
// The whole of a real (the commonest read) over anything but a string or an array is
// copied in line, as ReadCopy would copy it but without its pinning and releases; the rest
// goes to Array_ReadElementAny.
bool Array_ReadElementAny(RValue* out, RValue* source, int32_t index);
inline bool Array_ReadElement(RValue* out, RValue* source, int32_t index) {
    if (index == NO_INDEX && source->kind == VALUE_REAL && out->kind != VALUE_STRING &&
        out->kind != VALUE_ARRAY) {
        *out = *source;
        return true;
    }
    return Array_ReadElementAny(out, source, index);
}

// The read used by compiled code for a[i] and a[i, j]: the element's address, valid until
// the array is next written or released. Reports at once and returns null for an index out
// of range; for a value that is not an array reports and returns the value itself.
RValue* RValue_ArrayElement(RValue* value, int32_t index);

// The write used by variable assignment: plain assignment for NO_INDEX, else an element
// write with copy-on-write, turning a value that is not an array into one first.
void Array_WriteElement(RValue* destination, const RValue* source, int32_t index);

// The write used by compiled code for a[i] := ...: makes `value` an array it owns when it is
// not one, copies on write, grows the array to hold the index and returns the element's
// address; null (with Array_IndexError filled) when the row or the column is negative.
RValue* Array_ElementForWrite(RValue* value, int32_t index);

// The element that Array_WriteElement(value, source, index) would write, when that write
// needs nothing beyond growing: `value` holds an array record that it owns or alone holds,
// and the row and the column are not negative. The array is grown to hold the element as
// that write grows it; null, with nothing changed, in every other case.
RValue* Array_ElementForPlainWrite(RValue* value, int32_t index);
// Array_ElementForPlainWrite with its common cases in line (the run loop's element stores):
// an element the array has, or the next one of a row whose block has room for it (the block
// keeps the items past the row's length zero, so lengthening the row within it is all the
// growth does). Every other case is the function's.
inline RValue* Array_ElementForPlainWriteInline(RValue* value, int32_t index) {
    RefArray* array = value->pRefArray;
    if (value->Kind() == VALUE_ARRAY && array != nullptr &&
        (array->owner == value || array->refCount == 1) && index >= 0) {
        int32_t row, column;
        ArrayIndex_SplitNonNegative(index, &row, &column);
        if (row < array->rowCount) {
            RefArrayRow& line = array->rows[row];
            if (column < line.length) return &line.items[column];
            if (column == line.length && MemoryManager::OwnBlockSize(line.items) / sizeof(RValue) >
                                             static_cast<size_t>(column)) {
                line.length = column + 1;
                return &line.items[column];
            }
        }
    }
    return Array_ElementForPlainWrite(value, index);
}

// Stores a copy of `source` at `index` in the array that `arrayValue` holds (which must
// exist), growing it as needed, without copy-on-write. A negative row or column fills
// Array_IndexError and writes nothing.
void RefArray_SetElement(RValue* arrayValue, const RValue* source, int32_t index);
