// The routines of the maths group, shared between the files that define them and the
// registration table in Function_Math.cpp. Not for use outside this module: other code
// calls them through the built-in table.
#pragma once

#include "Code/Code_Function.h"

// Gives the maths routines one signature, so a table can hold them under a single function-pointer
// type. A routine reads its inputs from args and leaves its answer in result, numbers through
// Math_SetReal below. Routines with a fixed argument list, such as F_Clamp, index args without
// consulting argc, so the caller must supply every argument; F_Mean and F_Choose use argc as their
// count.
#define MATH_ROUTINE(name)                                                                         \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

namespace MathRoutines {

// Type tests and arrays (Function_Math_Array.cpp).
MATH_ROUTINE(F_IsBool);
MATH_ROUTINE(F_IsReal);
MATH_ROUTINE(F_IsString);
MATH_ROUTINE(F_IsArray);
MATH_ROUTINE(F_IsUndefined);
MATH_ROUTINE(F_IsInt32);
MATH_ROUTINE(F_IsInt64);
MATH_ROUTINE(F_IsPtr);
MATH_ROUTINE(F_IsVec3);
MATH_ROUTINE(F_IsVec4);
MATH_ROUTINE(F_IsMatrix);
MATH_ROUTINE(F_ArrayLength1D);
MATH_ROUTINE(F_ArrayLength2D);
MATH_ROUTINE(F_ArrayHeight2D);
MATH_ROUTINE(F_ArrayGet);
MATH_ROUTINE(F_ArraySet);
MATH_ROUTINE(F_ArraySetPre);
MATH_ROUTINE(F_ArraySetPost);
MATH_ROUTINE(F_ArrayGet2D);
MATH_ROUTINE(F_ArraySet2D);
MATH_ROUTINE(F_ArraySet2DPre);
MATH_ROUTINE(F_ArraySet2DPost);

// Random numbers (Function_Math_Random.cpp).
MATH_ROUTINE(F_Random);
MATH_ROUTINE(F_RandomRange);
MATH_ROUTINE(F_IRandom);
// The bounds may come in either order: 5 and 2 give a span of 4, so offsets 0 to 3 yield 2 to 5,
// both ends included.
MATH_ROUTINE(F_IRandomRange);
MATH_ROUTINE(F_RandomUseOldVersion);
MATH_ROUTINE(F_RandomSetSeed);
MATH_ROUTINE(F_RandomGetSeed);
MATH_ROUTINE(F_Randomize);
MATH_ROUTINE(F_Choose);

// Numbers, trigonometry, averages, geometry, epsilon (Function_Math_Number.cpp).
MATH_ROUTINE(F_Abs);
MATH_ROUTINE(F_Round);
MATH_ROUTINE(F_Floor);
MATH_ROUTINE(F_Ceil);
MATH_ROUTINE(F_Sign);
MATH_ROUTINE(F_Frac);
MATH_ROUTINE(F_Sqrt);
MATH_ROUTINE(F_Sqr);
MATH_ROUTINE(F_Exp);
MATH_ROUTINE(F_Ln);
MATH_ROUTINE(F_Log2);
MATH_ROUTINE(F_Log10);
MATH_ROUTINE(F_Sin);
MATH_ROUTINE(F_Cos);
MATH_ROUTINE(F_Tan);
MATH_ROUTINE(F_ArcSin);
MATH_ROUTINE(F_ArcCos);
MATH_ROUTINE(F_ArcTan);
MATH_ROUTINE(F_ArcTan2);
MATH_ROUTINE(F_DSin);
MATH_ROUTINE(F_DCos);
MATH_ROUTINE(F_DTan);
MATH_ROUTINE(F_DArcSin);
MATH_ROUTINE(F_DArcCos);
MATH_ROUTINE(F_DArcTan);
MATH_ROUTINE(F_DArcTan2);
MATH_ROUTINE(F_DegToRad);
MATH_ROUTINE(F_RadToDeg);
MATH_ROUTINE(F_Power);
MATH_ROUTINE(F_LogN);
MATH_ROUTINE(F_Min);
MATH_ROUTINE(F_Max);
MATH_ROUTINE(F_Mean);
MATH_ROUTINE(F_Median);
MATH_ROUTINE(F_Clamp);
MATH_ROUTINE(F_Lerp);
MATH_ROUTINE(F_PointDistance);
MATH_ROUTINE(F_PointDirection);
MATH_ROUTINE(F_LengthDirX);
// The sine is negated because y grows downwards: length 10 at 90 degrees gives -10.
MATH_ROUTINE(F_LengthDirY);
MATH_ROUTINE(F_PointDistance3D);
MATH_ROUTINE(F_DotProduct);
MATH_ROUTINE(F_DotProductNormalised);
MATH_ROUTINE(F_DotProduct3D);
MATH_ROUTINE(F_DotProduct3DNormalised);
MATH_ROUTINE(F_MathSetEpsilon);
MATH_ROUTINE(F_MathGetEpsilon);
// The result lies from -180 up to but not including 180: 350 and 10 go 340, 880, 160, -20.
MATH_ROUTINE(F_AngleDifference);

// Explicit conversions (Function_Math_Convert.cpp).
MATH_ROUTINE(F_Real);
MATH_ROUTINE(F_String);
MATH_ROUTINE(F_Int64);
MATH_ROUTINE(F_Ptr);

// Strings (Function_Math_String.cpp).
MATH_ROUTINE(F_StringFormat);
// The width is total plus decimals, so 5 and 2 pad to 7 characters; a string argument is copied
// through unformatted.
MATH_ROUTINE(F_Chr);
MATH_ROUTINE(F_AnsiChar);
MATH_ROUTINE(F_Ord);
MATH_ROUTINE(F_StringLength);
MATH_ROUTINE(F_StringPos);
MATH_ROUTINE(F_StringCopy);
MATH_ROUTINE(F_StringCharAt);
MATH_ROUTINE(F_StringOrdAt);
MATH_ROUTINE(F_StringByteLength);
// Positions past either end read the nearest byte, and bytes are signed, so 0xE9 gives -23.
MATH_ROUTINE(F_StringByteAt);
MATH_ROUTINE(F_StringSetByteAt);
MATH_ROUTINE(F_StringDelete);
MATH_ROUTINE(F_StringInsert);
MATH_ROUTINE(F_StringLower);
MATH_ROUTINE(F_StringUpper);
MATH_ROUTINE(F_StringRepeat);
MATH_ROUTINE(F_StringLetters);
MATH_ROUTINE(F_StringDigits);
MATH_ROUTINE(F_StringLettersDigits);
MATH_ROUTINE(F_StringReplace);
MATH_ROUTINE(F_StringReplaceAll);
// Unlike replacement, matches may overlap: "aa" occurs twice in "aaa".
MATH_ROUTINE(F_StringCount);

} // namespace MathRoutines

// Sets a real result.
inline void Math_SetReal(RValue& result, double value) {
    // Integers and floats widen to double here, so even F_Round answers with a real.
    result = RValue_Real(value);
}
