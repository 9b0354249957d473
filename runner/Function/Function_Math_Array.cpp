// Type tests, array sizes and element access by function call. The element routines act
// only on an array value with a record (and, where stated, the exact argument count);
// otherwise they read and write nothing and the result stays as the caller prepared it.
#include "Function/Function_Math.h"
#include "Function/Function_Math_Routines.h"

#include "Code/Code_Array.h"

namespace {

// The type tests compare the whole kind word, container marks included.
void KindTest(RValue& result, int argc, const RValue* args, uint32_t kindWord) {
    Math_SetReal(result, argc >= 1 && args[0].kind == kindWord ? 1.0 : 0.0);
}

// The array record of an array value, or null.
RefArray* ArrayOf(int argc, const RValue* args) {
    if (argc < 1 || args[0].kind != VALUE_ARRAY) return nullptr;
    return args[0].pRefArray;
}

// A packed position row * 32000 + column in 32-bit wrap-around arithmetic.
int32_t PackedIndex(int32_t row, int32_t column) {
    uint32_t packed = static_cast<uint32_t>(row) * static_cast<uint32_t>(ARRAY_ROW_SPAN) +
                      static_cast<uint32_t>(column);
    return static_cast<int32_t>(packed);
}

// Stores args[valueArg] at `index` and, with `returnValue`, makes the result a copy of it.
void StoreElement(RValue& result, RValue* args, int32_t index, int valueArg, bool returnValue) {
    RefArray_SetElement(&args[0], &args[valueArg], index);
    if (returnValue) RValue_CopyConstruct(&result, &args[valueArg]);
}

} // namespace

namespace MathRoutines {

MATH_ROUTINE(F_IsReal) {
    KindTest(result, argc, args, VALUE_REAL);
}
MATH_ROUTINE(F_IsString) {
    KindTest(result, argc, args, VALUE_STRING);
}
MATH_ROUTINE(F_IsArray) {
    KindTest(result, argc, args, VALUE_ARRAY);
}
MATH_ROUTINE(F_IsPtr) {
    KindTest(result, argc, args, VALUE_PTR);
}
MATH_ROUTINE(F_IsVec3) {
    KindTest(result, argc, args, VALUE_VEC3);
}
MATH_ROUTINE(F_IsUndefined) {
    KindTest(result, argc, args, VALUE_UNDEFINED);
}
MATH_ROUTINE(F_IsInt32) {
    KindTest(result, argc, args, VALUE_INT32);
}
MATH_ROUTINE(F_IsVec4) {
    KindTest(result, argc, args, VALUE_VEC4);
}
MATH_ROUTINE(F_IsMatrix) {
    KindTest(result, argc, args, VALUE_MATRIX);
}
MATH_ROUTINE(F_IsInt64) {
    KindTest(result, argc, args, VALUE_INT64);
}
MATH_ROUTINE(F_IsBool) {
    KindTest(result, argc, args, VALUE_BOOL);
}

MATH_ROUTINE(F_ArrayLength1D) {
    RefArray* array = ArrayOf(argc, args);
    bool hasRow = array != nullptr && array->rows != nullptr && array->rowCount > 0;
    Math_SetReal(result, hasRow ? array->rows[0].length : 0);
}

MATH_ROUTINE(F_ArrayLength2D) {
    RefArray* array = ArrayOf(argc, args);
    if (array == nullptr || argc < 2 || array->rows == nullptr) {
        Math_SetReal(result, 0.0);
        return;
    }
    int32_t row = Arg_GetInt32(args, 1);
    Math_SetReal(result, row >= 0 && row < array->rowCount ? array->rows[row].length : 0);
}

MATH_ROUTINE(F_ArrayHeight2D) {
    RefArray* array = ArrayOf(argc, args);
    Math_SetReal(result, array != nullptr && argc == 1 ? array->rowCount : 0);
}

MATH_ROUTINE(F_ArrayGet) {
    if (ArrayOf(argc, args) == nullptr || argc < 2) return;
    Array_ReadElement(&result, &args[0], Arg_GetInt32(args, 1));
}

MATH_ROUTINE(F_ArraySet) {
    if (ArrayOf(argc, args) == nullptr || argc != 3) return;
    StoreElement(result, args, Arg_GetInt32(args, 1), 2, false);
}

MATH_ROUTINE(F_ArraySetPre) {
    if (ArrayOf(argc, args) == nullptr || argc != 3) return;
    StoreElement(result, args, Arg_GetInt32(args, 1), 2, true);
}

MATH_ROUTINE(F_ArraySetPost) {
    if (ArrayOf(argc, args) == nullptr || argc < 3) return;
    int32_t index = Arg_GetInt32(args, 1);
    Array_ReadElement(&result, &args[0], index);
    StoreElement(result, args, index, 2, false);
}

MATH_ROUTINE(F_ArrayGet2D) {
    if (ArrayOf(argc, args) == nullptr || argc != 3) return;
    int32_t row = Arg_GetInt32(args, 1);
    int32_t column = Arg_GetInt32(args, 2);
    Array_ReadElement(&result, &args[0], PackedIndex(row, column));
}

MATH_ROUTINE(F_ArraySet2D) {
    if (ArrayOf(argc, args) == nullptr || argc != 4) return;
    int32_t row = Arg_GetInt32(args, 1);
    int32_t column = Arg_GetInt32(args, 2);
    StoreElement(result, args, PackedIndex(row, column), 3, false);
}

MATH_ROUTINE(F_ArraySet2DPre) {
    if (ArrayOf(argc, args) == nullptr || argc != 4) return;
    int32_t row = Arg_GetInt32(args, 1);
    int32_t column = Arg_GetInt32(args, 2);
    StoreElement(result, args, PackedIndex(row, column), 3, true);
}

MATH_ROUTINE(F_ArraySet2DPost) {
    if (ArrayOf(argc, args) == nullptr || argc != 4) return;
    int32_t row = Arg_GetInt32(args, 1);
    int32_t column = Arg_GetInt32(args, 2);
    int32_t index = PackedIndex(row, column);
    Array_ReadElement(&result, &args[0], index);
    StoreElement(result, args, index, 3, false);
}

} // namespace MathRoutines
