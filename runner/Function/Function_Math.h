// The maths, random, string, type-test and array built-ins, and the helper forms that
// compiled game code calls directly.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Registers the maths group of built-ins, in their fixed order.
void InitMathFunctions();

// Single-precision pi widened to a real: every degree conversion of this module uses it.
constexpr double MATH_PI_SINGLE = 3.1415927410125732;

// Random helpers (one draw each unless stated; draws come from Support_Random).
double Random_UpTo(double x);            // u * x, u uniform in [0, 1)
double Random_Range(double a, double b); // min + u * (max - min)
double Random_Integer(int32_t n);        // a whole number from 0 to n inclusive (n's sign)
// Two draws (low word, then high word with its top bit cleared) form R, 0 <= R < 2^63;
// the result is R mod |m| with the sign of m. A bound of 0 gives 0 (both draws still made).
int64_t Random_Int64(int64_t m);
// `result` becomes a copy of one of the `count` pointed-to values, chosen by one draw;
// the real 0 for no values. The result's old content is not looked at.
void Math_ChooseValue(RValue* result, int count, RValue** values);

// Numeric helpers.
double Math_Abs(double x);
// 1 above 0, 0 at 0, -1 below 0 and for not-a-number.
double Math_Sign(double x);
float Math_FloorFloat(float x);
// The cosine in double precision, exactly 0 when its magnitude is below 0.00001.
double Math_Cos(double x);
// Degrees to radians in double precision with single-precision pi.
double Math_DegToRad(double degrees);
// The direction from (x1, y1) to (x2, y2) in degrees, counter-clockwise with y down,
// in [0, 360), computed in 32-bit floats.
float Math_PointDirection(float x1, float y1, float x2, float y2);
// length * cos(direction) and -(length * sin(direction)) in 32-bit floats, direction in
// degrees; a fractional part below 0.0001 in magnitude is dropped.
float Math_LengthDirX(float length, float direction);
float Math_LengthDirY(float length, float direction);
// `result` becomes a copy of the smallest (largest) of the `count` pointed-to values by
// their real value, keeping its kind; ties keep the earlier value; the real 0 for none.
// The result's old content is not looked at.
void Math_MinValue(RValue* result, int count, RValue** values);
void Math_MaxValue(RValue* result, int count, RValue** values);

// The printed text of a value (as the string built-in makes it) in a new tracked block
// that the caller frees.
char* Value_ToNewText(const RValue* value);
