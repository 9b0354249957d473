// Rounding, powers, logarithms, trigonometry, averages, ranges and geometry. The
// single-precision functions round to 32-bit floats exactly where their comment says.
#include "Function/Function_Math.h"
#include "Function/Function_Math_Routines.h"

#include "Code/Code_Error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float kTrigSnap = 0.00001f;     // trig results below this are exactly 0
constexpr float kLengthDirSnap = 0.0001f; // lengthdir fractions below this are dropped

// The trig results' last step: rounded to a 32-bit float, exactly 0 when tiny, widened.
double TrigResult(double value) {
    float f = static_cast<float>(value);
    return std::fabs(f) < kTrigSnap ? 0.0 : static_cast<double>(f);
}

// Degrees to radians rounded to a 32-bit float.
float DegreesToRadiansFloat(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * MATH_PI_SINGLE / 180.0);
}

// Radians (already a 32-bit float) to degrees, rounded to a 32-bit float.
float RadiansToDegreesFloat(float radians) {
    return static_cast<float>(static_cast<double>(radians) * 180.0 / MATH_PI_SINGLE);
}

// Drops a fractional part below 0.0001 in magnitude; one-sided, so 2.99996 stays.
float SnapWhole(float v) {
    float whole = std::trunc(v);
    if (std::fabs(v - whole) < kLengthDirSnap) return whole + 0.0f; // + 0 turns -0 into 0
    return v;
}

// The 32-bit float difference b - a of two 32-bit floats.
float FloatDelta(float a, float b) {
    return static_cast<float>(static_cast<double>(b) - static_cast<double>(a));
}

// The 32-bit float length of a vector given as 32-bit floats.
float FloatLength(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

// Reports a non-fatal argument error; the caller's result is then 0.
void ReportDomainError(const char* message) {
    RuntimeError_Report(message, false);
}

double Real(RValue* args, int index) {
    return Arg_GetReal(args, index);
}
float Float(RValue* args, int index) {
    return Arg_GetFloat(args, index);
}
// An argument read as a 32-bit float and widened, for the double-precision maths calls.
double FloatReal(RValue* args, int index) {
    return Arg_GetFloat(args, index);
}

// min and max: a copy of the winning argument itself; `better` says when a later value
// replaces the best one (strictly, so ties keep the earlier argument).
template <typename Better>
void PickValue(RValue* result, int count, RValue** values, Better better) {
    if (count <= 0) {
        *result = RValue_Real(0.0);
        return;
    }
    RValue_CopyConstruct(result, values[0]);
    double best = Arg_GetReal(values[0], 0);
    for (int i = 1; i < count; ++i) {
        double value = Arg_GetReal(values[i], 0);
        if (!better(value, best)) continue;
        RValue_Release(*result);
        RValue_CopyConstruct(result, values[i]);
        best = value;
    }
}

bool Less(double a, double b) {
    return a < b;
}
bool Greater(double a, double b) {
    return a > b;
}

// The routine forms of min and max take their borrowed arguments by pointer.
template <typename Better>
void PickArgument(RValue& result, int argc, RValue* args, Better better) {
    std::vector<RValue*> pointers(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        pointers[static_cast<size_t>(i)] = &args[i];
    PickValue(&result, argc, pointers.data(), better);
}

} // namespace

// ---- helper forms ----

double Math_Abs(double x) {
    return std::fabs(x);
}

double Math_Sign(double x) {
    if (x > 0) return 1.0;
    if (x == 0) return 0.0;
    return -1.0;
}

float Math_FloorFloat(float x) {
    return std::floor(x);
}

double Math_Cos(double x) {
    double c = std::cos(x);
    return std::fabs(c) < 0.00001 ? 0.0 : c;
}

double Math_DegToRad(double degrees) {
    return degrees * MATH_PI_SINGLE / 180.0;
}

float Math_PointDirection(float x1, float y1, float x2, float y2) {
    float dx = FloatDelta(x1, x2);
    float dy = FloatDelta(y1, y2);
    if (dx == 0) {
        if (dy > 0) return 270.0f;
        if (dy < 0) return 90.0f;
        return 0.0f;
    }
    float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    a = RadiansToDegreesFloat(a);
    if (a <= 0) return -a;
    return 360.0f - a;
}

float Math_LengthDirX(float length, float direction) {
    float r = DegreesToRadiansFloat(direction);
    float c = static_cast<float>(std::cos(static_cast<double>(r)));
    return SnapWhole(c * length);
}

float Math_LengthDirY(float length, float direction) {
    float r = DegreesToRadiansFloat(direction);
    float s = static_cast<float>(std::sin(static_cast<double>(r)));
    return SnapWhole(-(s * length));
}

void Math_MinValue(RValue* result, int count, RValue** values) {
    PickValue(result, count, values, Less);
}

void Math_MaxValue(RValue* result, int count, RValue** values) {
    PickValue(result, count, values, Greater);
}

// ---- rounding, powers and logarithms ----

namespace MathRoutines {

MATH_ROUTINE(F_Abs) {
    Math_SetReal(result, Math_Abs(Real(args, 0)));
}

MATH_ROUTINE(F_Round) {
    // Nearest 32-bit integer, ties to even; outside the 32-bit range the integer
    // conversion's out-of-range value.
    double r = std::nearbyint(Real(args, 0));
    int32_t whole = r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : INT32_MIN;
    Math_SetReal(result, whole);
}

MATH_ROUTINE(F_Floor) {
    Math_SetReal(result, std::floor(Real(args, 0)));
}
MATH_ROUTINE(F_Ceil) {
    Math_SetReal(result, std::ceil(Real(args, 0)));
}
MATH_ROUTINE(F_Sign) {
    Math_SetReal(result, Math_Sign(Real(args, 0)));
}

MATH_ROUTINE(F_Frac) {
    double x = Real(args, 0);
    Math_SetReal(result, x - std::trunc(x));
}

MATH_ROUTINE(F_Sqrt) {
    double x = Real(args, 0);
    if (!(x >= 0)) {
        ReportDomainError("Cannot apply sqrt to negative number.");
        Math_SetReal(result, 0.0);
        return;
    }
    Math_SetReal(result, std::sqrt(x));
}

MATH_ROUTINE(F_Sqr) {
    double x = Real(args, 0);
    Math_SetReal(result, x * x);
}

MATH_ROUTINE(F_Exp) {
    Math_SetReal(result, std::exp(Real(args, 0)));
}
MATH_ROUTINE(F_Ln) {
    Math_SetReal(result, std::log(Real(args, 0)));
}
MATH_ROUTINE(F_Log2) {
    Math_SetReal(result, std::log(Real(args, 0)) / std::log(2.0));
}
MATH_ROUTINE(F_Log10) {
    Math_SetReal(result, std::log10(Real(args, 0)));
}

MATH_ROUTINE(F_LogN) {
    double n = Real(args, 0);
    double x = Real(args, 1);
    Math_SetReal(result, std::log(x) / std::log(n));
}

MATH_ROUTINE(F_Power) {
    double x = Real(args, 0);
    double y = Real(args, 1);
    Math_SetReal(result, std::pow(x, y));
}

// ---- trigonometry ----

MATH_ROUTINE(F_Sin) {
    Math_SetReal(result, TrigResult(std::sin(FloatReal(args, 0))));
}
MATH_ROUTINE(F_Cos) {
    Math_SetReal(result, TrigResult(std::cos(FloatReal(args, 0))));
}
MATH_ROUTINE(F_Tan) {
    Math_SetReal(result, TrigResult(std::tan(FloatReal(args, 0))));
}

namespace {
// The radians of a degree argument, rounded to a 32-bit float and widened.
double DegreeArgument(RValue* args) {
    return static_cast<double>(DegreesToRadiansFloat(Float(args, 0)));
}
} // namespace

MATH_ROUTINE(F_DSin) {
    Math_SetReal(result, TrigResult(std::sin(DegreeArgument(args))));
}
MATH_ROUTINE(F_DCos) {
    Math_SetReal(result, TrigResult(std::cos(DegreeArgument(args))));
}
MATH_ROUTINE(F_DTan) {
    Math_SetReal(result, TrigResult(std::tan(DegreeArgument(args))));
}

namespace {
// arcsin and arccos in radians (degrees: the angle rounded to a float, then converted and
// rounded again); outside [-1, 1] the non-fatal `message` and 0.
void InverseTrig(RValue& result, RValue* args, double (*fn)(double), bool degrees,
                 const char* message) {
    double x = FloatReal(args, 0);
    if (!(x >= -1.0 && x <= 1.0)) {
        ReportDomainError(message);
        Math_SetReal(result, 0.0);
        return;
    }
    double angle = fn(x);
    if (degrees) angle = RadiansToDegreesFloat(static_cast<float>(angle));
    Math_SetReal(result, TrigResult(angle));
}
} // namespace

MATH_ROUTINE(F_ArcSin) {
    InverseTrig(result, args, std::asin, false, "Error in function arcsin().");
}
MATH_ROUTINE(F_ArcCos) {
    InverseTrig(result, args, std::acos, false, "Error in function arccos().");
}
MATH_ROUTINE(F_DArcSin) {
    InverseTrig(result, args, std::asin, true, "Error in function arcsin().");
}
MATH_ROUTINE(F_DArcCos) {
    InverseTrig(result, args, std::acos, true, "Error in function arccos().");
}

MATH_ROUTINE(F_ArcTan) {
    Math_SetReal(result, TrigResult(std::atan(FloatReal(args, 0))));
}

MATH_ROUTINE(F_DArcTan) {
    double angle = std::atan(FloatReal(args, 0));
    Math_SetReal(result, TrigResult(angle * 180.0 / MATH_PI_SINGLE));
}

MATH_ROUTINE(F_ArcTan2) {
    double y = FloatReal(args, 0);
    double x = FloatReal(args, 1);
    Math_SetReal(result, TrigResult(std::atan2(y, x)));
}

MATH_ROUTINE(F_DArcTan2) {
    double y = FloatReal(args, 0);
    double x = FloatReal(args, 1);
    double angle = std::atan2(y, x);
    Math_SetReal(result, TrigResult(angle * 180.0 / MATH_PI_SINGLE));
}

MATH_ROUTINE(F_DegToRad) {
    Math_SetReal(result, Math_DegToRad(FloatReal(args, 0)));
}
MATH_ROUTINE(F_RadToDeg) {
    Math_SetReal(result, FloatReal(args, 0) * 180.0 / MATH_PI_SINGLE);
}

// ---- averages and ranges ----

MATH_ROUTINE(F_Min) {
    PickArgument(result, argc, args, Less);
}
MATH_ROUTINE(F_Max) {
    PickArgument(result, argc, args, Greater);
}

MATH_ROUTINE(F_Mean) {
    if (argc <= 0) {
        Math_SetReal(result, 0.0);
        return;
    }
    double sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += Real(args, i);
    Math_SetReal(result, sum / argc);
}

MATH_ROUTINE(F_Median) {
    if (argc <= 0) {
        Math_SetReal(result, 0.0);
        return;
    }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        values[static_cast<size_t>(i)] = Real(args, i);
    std::sort(values.begin(), values.end());
    Math_SetReal(result, values[static_cast<size_t>(argc / 2)]); // even count: upper middle
}

MATH_ROUTINE(F_Clamp) {
    double x = Real(args, 0);
    double low = Real(args, 1);
    double high = Real(args, 2);
    Math_SetReal(result, std::min(std::max(x, low), high)); // low > high gives high
}

MATH_ROUTINE(F_Lerp) {
    double a = Real(args, 0);
    double b = Real(args, 1);
    double t = Real(args, 2);
    Math_SetReal(result, a + t * (b - a));
}

// ---- geometry ----

MATH_ROUTINE(F_PointDistance) {
    float dx = FloatDelta(Float(args, 0), Float(args, 2));
    float dy = FloatDelta(Float(args, 1), Float(args, 3));
    Math_SetReal(result, FloatLength(dx, dy, 0.0f));
}

MATH_ROUTINE(F_PointDistance3D) {
    float dx = FloatDelta(Float(args, 0), Float(args, 3));
    float dy = FloatDelta(Float(args, 1), Float(args, 4));
    float dz = FloatDelta(Float(args, 2), Float(args, 5));
    Math_SetReal(result, FloatLength(dx, dy, dz));
}

MATH_ROUTINE(F_PointDirection) {
    float x1 = Float(args, 0);
    float y1 = Float(args, 1);
    float x2 = Float(args, 2);
    float y2 = Float(args, 3);
    Math_SetReal(result, Math_PointDirection(x1, y1, x2, y2));
}

MATH_ROUTINE(F_LengthDirX) {
    float length = Float(args, 0);
    float direction = Float(args, 1);
    Math_SetReal(result, Math_LengthDirX(length, direction));
}

MATH_ROUTINE(F_LengthDirY) {
    float length = Float(args, 0);
    float direction = Float(args, 1);
    Math_SetReal(result, Math_LengthDirY(length, direction));
}

MATH_ROUTINE(F_AngleDifference) {
    // ((a - b) mod 360 + 540) mod 360 - 180, each step a 32-bit float; mod keeps the sign
    // of its left operand.
    float a = Float(args, 0);
    float b = Float(args, 1);
    float d = a - b;
    d = std::fmod(d, 360.0f);
    d = d + 540.0f;
    d = std::fmod(d, 360.0f);
    d = d - 180.0f;
    Math_SetReal(result, d);
}

MATH_ROUTINE(F_DotProduct) {
    double x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
    Math_SetReal(result, x1 * x2 + y1 * y2);
}

MATH_ROUTINE(F_DotProduct3D) {
    double x1 = Real(args, 0), y1 = Real(args, 1), z1 = Real(args, 2);
    double x2 = Real(args, 3), y2 = Real(args, 4), z2 = Real(args, 5);
    Math_SetReal(result, x1 * x2 + y1 * y2 + z1 * z2);
}

MATH_ROUTINE(F_DotProductNormalised) {
    float x1 = Float(args, 0), y1 = Float(args, 1), x2 = Float(args, 2), y2 = Float(args, 3);
    float dot = x1 * x2 + y1 * y2;
    float lengths = FloatLength(x1, y1, 0.0f) * FloatLength(x2, y2, 0.0f);
    Math_SetReal(result, dot / lengths); // a zero-length vector gives inf or NaN
}

MATH_ROUTINE(F_DotProduct3DNormalised) {
    float x1 = Float(args, 0), y1 = Float(args, 1), z1 = Float(args, 2);
    float x2 = Float(args, 3), y2 = Float(args, 4), z2 = Float(args, 5);
    float dot = x1 * x2 + y1 * y2 + z1 * z2;
    float lengths = FloatLength(x1, y1, z1) * FloatLength(x2, y2, z2);
    Math_SetReal(result, dot / lengths);
}

} // namespace MathRoutines
