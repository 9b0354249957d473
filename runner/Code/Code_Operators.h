// The typed value operators that compiled game code calls for every expression whose
// operand kinds are not known in advance, value equality and the integer key of a value.
//
// Member names give the operand forms: V a value (never modified), I a signed 32-bit
// integer, D a 64-bit real. Every member constructs its result in a caller-supplied value
// without looking at or releasing its previous content (pass an empty temporary) and
// returns it. All arithmetic is 64-bit floating point; division makes no test of the
// divisor. A mismatch the operator reports goes through Runtime_Error, after which the
// result is a copy of the left operand.
//
// Numbers: a left value counts as a real by its whole kind word being 0 (add, subtract,
// a real with a container mark does not count) or by its kind being 0 (multiply, divide).
// A boolean is never a number here. A right value is read as a real whatever its kind:
// reals and booleans by their real, 32- and 64-bit integers converted, any other kind as 0.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// The comparison epsilon: reals within it are equal. 1e-10 at start; math_set_epsilon
// changes it (accepting 0 <= e < 1). Read by Value_Equal and the compiled comparisons.
extern double Math_Epsilon;

// Add: a string on the left concatenates a string on the right (a null record or text
// counts as empty) and reports "unable to add a number to string" for a number on the
// right; a real on the left adds the right's real; any other left is the result.
RValue* RValue_Add_VV(RValue* result, const RValue* left, const RValue* right);
RValue* RValue_Add_VI(RValue* result, const RValue* left, int32_t right);
RValue* RValue_Add_VD(RValue* result, const RValue* left, double right);
RValue* RValue_Add_DV(RValue* result, double left, const RValue* right);

// Subtract: reports nothing; a left that is not a real is the result, a right value that
// is not a real leaves the number on the left.
RValue* RValue_Sub_VV(RValue* result, const RValue* left, const RValue* right);
RValue* RValue_Sub_VI(RValue* result, const RValue* left, int32_t right);
RValue* RValue_Sub_VD(RValue* result, const RValue* left, double right);
RValue* RValue_Sub_IV(RValue* result, int32_t left, const RValue* right);
RValue* RValue_Sub_DV(RValue* result, double left, const RValue* right);

// Multiply: a left value that is not a real reports "invalid type for *= lhs=%s, rhs=%s".
RValue* RValue_Mul_VV(RValue* result, const RValue* left, const RValue* right);
RValue* RValue_Mul_VI(RValue* result, const RValue* left, int32_t right);
RValue* RValue_Mul_VD(RValue* result, const RValue* left, double right);
RValue* RValue_Mul_IV(RValue* result, int32_t left, const RValue* right);
RValue* RValue_Mul_DV(RValue* result, double left, const RValue* right);

// Divide: a left value that is not a real reports "invalid type for /= lhs=%s, rhs=%s".
RValue* RValue_Div_VV(RValue* result, const RValue* left, const RValue* right);
RValue* RValue_Div_VD(RValue* result, const RValue* left, double right);
RValue* RValue_Div_DV(RValue* result, double left, const RValue* right);

// Prints both operands and reports "invalid type for %s lhs=%s, rhs=%s" (operator text).
void RValue_ReportBadOperands(const char* operatorText, const RValue* left, const RValue* right);

// Equality by kind: reals within Math_Epsilon (NaN never equal); strings by record, then
// by bytes; arrays by record, then by row table (two distinct arrays without rows are
// equal); pointers, objects and int32 by payload; int64 by its 64 bits; undefined always
// equal; every other kind (vec3/4, matrix, accessor, null, bool, iterator) never equal.
bool Value_Equal(const RValue* a, const RValue* b);

// The signed 32-bit key of a value (the variable lists hash by it): a real truncated
// (-2147483648 for NaN and outside the 32-bit range), a string's CRC-32, an array's row
// table address, 0 for undefined, int32 and int64, else the low 32 bits of the payload.
int32_t Value_Hash(const RValue* value);
