// Array access, value equality and hashing, and the error display, in the least form that
// variable access needs until the array, operator and error-report modules are complete.
// The declarations match those modules' headers (Code_Array.h, Code_Operators.h,
// Code_Error.h); this header and its source are dropped when they are joined.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

constexpr int32_t NO_INDEX = INT32_MIN;   // 0x80000000: the value itself, not an element
constexpr int32_t ARRAY_ROW_SPAN = 32000; // columns per row in a packed index

// The last failed element access.
struct ArrayIndexErrorRecord {
    uint8_t failed;
    int32_t row;
    int32_t column;
    int32_t rowCount;
    int32_t rowLength;
};
extern ArrayIndexErrorRecord Array_IndexError;

// Copies `source` (NO_INDEX) or its element into `out`, releasing `out`'s old content; an
// element outside the array fills Array_IndexError, makes `out` the real 0 and returns
// false.
bool Array_ReadElement(RValue* out, RValue* source, int32_t index);
// Plain assignment for NO_INDEX, else an element write with copy-on-write, turning a value
// that is not an array into one first.
void Array_WriteElement(RValue* destination, const RValue* source, int32_t index);

// The comparison epsilon (1e-10 at start).
extern double Math_Epsilon;
// Equality by kind (reals within Math_Epsilon, strings by text, ...).
bool Value_Equal(const RValue* a, const RValue* b);
// The signed 32-bit key of a value.
int32_t Value_Hash(const RValue* value);

// Logs "ERROR!!! :: %s" and shows the error dialog; a fatal error ends the game.
void RuntimeError_Show(const char* text, bool fatal);
