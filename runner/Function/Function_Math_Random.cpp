// The random built-ins and their helper forms. Every draw is its own statement so the
// order of draws is the order written here.
#include "Function/Function_Math.h"
#include "Function/Function_Math_Routines.h"

#include "Run/Run_Timing.h"
#include "Support/Support_Random.h"

namespace {

// |m| of a 64-bit integer as an unsigned number (2^63 for the most negative).
uint64_t Magnitude(int64_t m) {
    return m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
}

// The non-negative 63-bit number R: the first draw is the low word, the second the high
// word with its top bit cleared.
uint64_t Random_R() {
    uint64_t low = Random_Next32();
    uint64_t high = Random_Next32() & 0x7FFFFFFFu;
    return (high << 32) | low;
}

// R mod bound for an unsigned bound; a bound of 0 (2^64 after a wrap) gives R itself.
uint64_t Random_Below(uint64_t bound) {
    uint64_t r = Random_R();
    return bound != 0 ? r % bound : r;
}

// s * (R mod (|n| + 1)), s the sign of n (1 for 0): a whole number from 0 to n.
double IRandom(int64_t n) {
    uint64_t value = Random_Below(Magnitude(n) + 1);
    double whole = static_cast<double>(value);
    return n < 0 && value != 0 ? -whole : whole; // a whole 0 is +0, as in integer arithmetic
}

} // namespace

double Random_UpTo(double x) {
    return Random_Real(1.0) * x;
}

double Random_Range(double a, double b) {
    double low = a < b ? a : b;
    double high = a < b ? b : a;
    double u = Random_Real(1.0);
    return low + u * (high - low);
}

double Random_Integer(int32_t n) {
    return IRandom(n);
}

int64_t Random_Int64(int64_t m) {
    uint64_t bound = Magnitude(m);
    uint64_t r = Random_R();
    if (bound == 0) return 0;
    uint64_t value = r % bound;
    return m < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

void Math_ChooseValue(RValue* result, int count, RValue** values) {
    if (count <= 0) {
        *result = RValue_Real(0.0);
        return;
    }
    int32_t index = Random_Int(count);
    RValue_CopyConstruct(result, values[index]);
}

namespace MathRoutines {

MATH_ROUTINE(F_Random) {
    double x = Arg_GetReal(args, 0);
    Math_SetReal(result, Random_UpTo(x));
}

MATH_ROUTINE(F_RandomRange) {
    double a = Arg_GetReal(args, 0);
    double b = Arg_GetReal(args, 1);
    Math_SetReal(result, Random_Range(a, b));
}

MATH_ROUTINE(F_IRandom) {
    Math_SetReal(result, IRandom(Arg_GetInt64(args, 0)));
}

MATH_ROUTINE(F_IRandomRange) {
    int64_t a = Arg_GetInt64(args, 0);
    int64_t b = Arg_GetInt64(args, 1);
    int64_t low = a < b ? a : b;
    int64_t high = a < b ? b : a;
    // |b - a| + 1 in unsigned arithmetic: the whole 64-bit span wraps to 0, which
    // Random_Below takes as no limit.
    uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    uint64_t offset = Random_Below(span);
    Math_SetReal(result,
                 static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(low) + offset)));
}

MATH_ROUTINE(F_RandomUseOldVersion) {
    Random_SetOldVersion(Arg_GetInt32(args, 0) > 0);
    Math_SetReal(result, 0.0);
}

MATH_ROUTINE(F_RandomSetSeed) {
    Random_SetSeed(Arg_GetInt32(args, 0));
    Math_SetReal(result, 0.0);
}

MATH_ROUTINE(F_RandomGetSeed) {
    Math_SetReal(result, Random_Seed());
}

MATH_ROUTINE(F_Randomize) {
    // A seed from the clock: the time since start-up plus the start stamp, its two 32-bit
    // halves mixed in wrap-around arithmetic.
    int64_t t = Timing_Time() + Timing_StartStamp();
    uint32_t lo = static_cast<uint32_t>(t);
    uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32);
    uint32_t seed = (hi + lo) ^ ((lo >> 16) & 0xFFFFu) ^ (lo << 16);
    int32_t signedSeed = Random_SetSeed(static_cast<int32_t>(seed));
    Math_SetReal(result, signedSeed);
}

MATH_ROUTINE(F_Choose) {
    if (argc <= 0) {
        Math_SetReal(result, 0.0);
        return;
    }
    int32_t index = Random_Int(argc);
    RValue_CopyConstruct(&result, &args[index]);
}

} // namespace MathRoutines
