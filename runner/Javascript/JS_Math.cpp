// The Math object: constants and functions over doubles with the C library.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

constexpr double kMathInfinity = std::numeric_limits<double>::infinity();

// ToNumber of `value` into `out`; false when the routine must stop (a throw, or a failure
// turned into TypeError "NoMessage").
bool MathNumber(const RValue* value, double* out) {
    RValue number = RValue_Real(0);
    const int status = JS_ToNumber(&number, value);
    // JS_CONVERT_FAILED alone raises an error here; another status that is not JS_CONVERT_DONE
    // just returns false, and the caller then returns with its result as it was.
    if (status == JS_CONVERT_FAILED) JS_ThrowTypeError("NoMessage");
    if (status != JS_CONVERT_DONE) return false;
    *out = number.val;
    return true;
}

// Releases what result held before overwriting it, so callers come here once the arguments they
// need are converted; a conversion that stops early leaves result alone.
void MathSet(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

// The common shape of the one-argument functions.
template <double (*F)(double)>
void MathUnary(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // A missing argument gives NaN before F is reached, which shows in round: called with nothing
    // it yields NaN, while an undefined argument converts to NaN and MathRound turns that into
    // -2147483648.
    if (argc < 1) {
        MathSet(result, JS_NaN());
        return;
    }
    double x;
    if (!MathNumber(&args[0], &x)) return;
    // F is a template argument, so each wrapped function becomes its own routine with the plain
    // native signature and can go straight into the table in JS_InitMath.
    MathSet(result, F(x));
}

double MathAbs(double x) {
    return std::fabs(x);
}
double MathAcos(double x) {
    return std::acos(x);
}
double MathAsin(double x) {
    return std::asin(x);
}
double MathAtan(double x) {
    return std::atan(x);
}
double MathCeil(double x) {
    return std::ceil(x);
}
double MathCos(double x) {
    return std::cos(x);
}
double MathExp(double x) {
    return std::exp(x);
}
double MathFloor(double x) {
    return std::floor(x);
}
double MathLog(double x) {
    return std::log(x);
}
double MathSin(double x) {
    return std::sin(x);
}
double MathSqrt(double x) {
    return std::sqrt(x);
}
double MathTan(double x) {
    return std::tan(x);
}

// To nearest, ties to even, as a signed 32-bit integer: NaN, the infinities and values out
// of range give -2147483648.
double MathRound(double x) {
    // nearbyint follows the current rounding mode, which is to nearest even by default: 2.5 gives
    // 2 and 3.5 gives 4.
    const double r = std::nearbyint(x);
    // The test is negated so that NaN, which fails both comparisons, is caught with the values out
    // of range; casting those to int32_t would be undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return -2147483648.0;
    return static_cast<int32_t>(r);
}

void MathAtan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) {
        MathSet(result, JS_NaN());
        return;
    }
    double y;
    double x;
    if (!MathNumber(&args[0], &y) || !MathNumber(&args[1], &x)) return;
    MathSet(result, std::atan2(y, x));
}

void MathExtreme(RValue& result, int argc, RValue* args, bool max) {
    // The start value is the identity of the comparison, so max without arguments gives -Infinity
    // and min gives Infinity.
    double accumulator = max ? -kMathInfinity : kMathInfinity;
    for (int i = 0; i < argc; ++i) {
        double x;
        if (!MathNumber(&args[i], &x)) return;
        // Once NaN has been met the outcome is fixed, but the loop goes on converting the
        // remaining arguments, so a later one can still throw.
        if (std::isnan(accumulator)) continue;
        // NaN needs its own test because it fails both comparisons and would otherwise be passed
        // over.
        if (std::isnan(x) || (max ? x > accumulator : x < accumulator)) accumulator = x;
    }
    MathSet(result, accumulator);
}

void MathMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    MathExtreme(result, argc, args, true);
}

void MathMin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    MathExtreme(result, argc, args, false);
}

// Integer tests go through a signed 32-bit integer: an integral y of magnitude 2^31 or
// more is no integer here.
bool MathIsInt32(double y) {
    // The range test comes first because the cast below is undefined outside it; NaN fails here as
    // well. 3.5 passes the range but casts to 3 and compares unequal.
    return y >= -2147483648.0 && y <= 2147483647.0 &&
           static_cast<double>(static_cast<int32_t>(y)) == y;
}

bool MathIsOddInt32(double y) {
    return MathIsInt32(y) && (static_cast<int32_t>(y) & 1) != 0;
}

double MathPowValue(double x, double y) {
    // The order of these tests matters: a NaN exponent wins over every base, even 1, where the C
    // pow gives 1, and a zero exponent wins over a NaN base, so NaN to the power 0 is 1.
    if (std::isnan(y)) return JS_NaN();
    if (y == 0) return 1;
    if (std::isnan(x)) return JS_NaN();
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax > 1) return y > 0 ? kMathInfinity : 0.0;
        // A base of 1 or -1 with an infinite exponent is NaN in the script language, while the C
        // pow returns 1.
        if (ax == 1) return JS_NaN();
        return y > 0 ? 0.0 : kMathInfinity;
    }
    if (x == kMathInfinity) return y > 0 ? kMathInfinity : 0.0;
    // An odd exponent keeps the sign of the base: -Infinity to the power 3 is -Infinity, to the
    // power 2 Infinity, and to the power -3 it is -0.
    if (x == -kMathInfinity) {
        const bool odd = MathIsOddInt32(y);
        if (y > 0) return odd ? -kMathInfinity : kMathInfinity;
        return odd ? -0.0 : 0.0;
    }
    // This matches both zeros, as -0 == 0, so signbit has to tell them apart: -0 to the power -3
    // gives -Infinity, +0 gives Infinity.
    if (x == 0) {
        if (!std::signbit(x)) return y > 0 ? 0.0 : kMathInfinity;
        const bool odd = MathIsOddInt32(y);
        if (y > 0) return odd ? -0.0 : 0.0;
        return odd ? -kMathInfinity : kMathInfinity;
    }
    if (x < 0 && !MathIsInt32(y)) return JS_NaN();
    return std::pow(x, y);
}

void MathPow(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) {
        MathSet(result, JS_NaN());
        return;
    }
    double y;
    double x;
    // The exponent is converted before the base; if that stops, the base is not converted at all.
    if (!MathNumber(&args[1], &y) || !MathNumber(&args[0], &x)) return;
    MathSet(result, MathPowValue(x, y));
}

} // namespace

void JS_InitMath() {
    QFObjectBase* math = JS_NewObjectRaw();
    math->AddString("[[Class]]", "Math", 0);
    // The link is made only if the object prototype is already set, so it has to exist before this
    // runs.
    if (JS_Standard.objectPrototype != nullptr)
        math->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);

    struct Constant {
        const char* name;
        double value;
    };
    // <numbers> has no constant for the square root of one half, hence the literal for SQRT1_2.
    const Constant constants[] = {
        {"E", std::numbers::e},
        {"LN10", std::numbers::ln10},
        {"LN2", std::numbers::ln2},
        {"LOG2E", std::numbers::log2e},
        {"LOG10E", std::numbers::log10e},
        {"PI", std::numbers::pi},
        {"SQRT1_2", 0.70710678118654752440},
        {"SQRT2", std::numbers::sqrt2},
    };
    for (const Constant& c : constants)
        math->AddReal(c.name, c.value, 0);

    struct Function {
        const char* name;
        JS_NativeRoutine routine;
    };
    const Function functions[] = {
        {"abs", MathUnary<MathAbs>},
        {"acos", MathUnary<MathAcos>},
        {"asin", MathUnary<MathAsin>},
        {"atan", MathUnary<MathAtan>},
        {"atan2", MathAtan2},
        {"ceil", MathUnary<MathCeil>},
        {"cos", MathUnary<MathCos>},
        {"exp", MathUnary<MathExp>},
        {"floor", MathUnary<MathFloor>},
        {"log", MathUnary<MathLog>},
        {"max", MathMax},
        {"min", MathMin},
        {"pow", MathPow},
        {"random", JS_Math_random},
        {"round", MathUnary<MathRound>},
        {"sin", MathUnary<MathSin>},
        {"sqrt", MathUnary<MathSqrt>},
        {"tan", MathUnary<MathTan>},
    };
    for (const Function& f : functions)
        JS_AttachMethod(math, f.name, f.routine, 0, 0);

    if (Global_Object != nullptr) Global_Object->AddObject("Math", math, 0);
}
