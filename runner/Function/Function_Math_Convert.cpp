// The explicit conversions (real, string, int64, ptr) and the comparison epsilon.
#include "Function/Function_Math.h"
#include "Function/Function_Math_Routines.h"

#include "Code/Code_Conversion.h"
#include "Code/Code_Operators.h"
#include "Platform/MemoryManager.h"

#include <cstring>

char* Value_ToNewText(const RValue* value) {
    // Printed into a growable block of 256 bytes, then trimmed to the text's length.
    int32_t capacity = 256;
    auto* start = static_cast<char*>(MemoryManager::Alloc(capacity, __FILE__, __LINE__, false));
    start[0] = '\0';
    char* cursor = start;
    Value_ToText(&cursor, &start, &capacity, value);
    size_t length = static_cast<size_t>(cursor - start);
    auto* text = static_cast<char*>(MemoryManager::Alloc(length + 1, __FILE__, __LINE__, false));
    std::memcpy(text, start, length + 1);
    MemoryManager::Free(start);
    return text;
}

namespace MathRoutines {

MATH_ROUTINE(F_Real) {
    Math_SetReal(result, Value_ToReal(&args[0]));
}

MATH_ROUTINE(F_String) {
    char* text = Value_ToNewText(&args[0]);
    String_AssignValue(&result, text);
    MemoryManager::Free(text);
}

MATH_ROUTINE(F_Int64) {
    int64_t value = Value_ToInt64(&args[0]);
    result.v64 = value;
    result.flags = 0;
    result.kind = VALUE_INT64;
}

MATH_ROUTINE(F_Ptr) {
    int32_t value = Value_ToPointer(&args[0]);
    result.v64 = static_cast<uint32_t>(value); // the 32-bit pointer's bits, upper half 0
    result.flags = 0;
    result.kind = VALUE_PTR;
}

MATH_ROUTINE(F_MathSetEpsilon) {
    double e = Arg_GetReal(args, 0);
    if (e >= 0 && e < 1) Math_Epsilon = e; // other values are ignored; no result is set
}

MATH_ROUTINE(F_MathGetEpsilon) {
    Math_SetReal(result, Math_Epsilon);
}

} // namespace MathRoutines
