/*
 * Calls the math, random and geometry built-ins by name through the global function table and
 * checks values, kinds and error reports. The fixture empties and refills that table before each
 * of its tests, so names resolve and indices start at 0. Calls that print an error run in a child
 * process, which does its own setup and sends result and report back as one line of output. The
 * random tests share one generator, so a test that needs a known sequence sets the seed first.
 * Some checks bypass the table and call the C++ functions directly.
 */
#include "BuiltinCall.h"

#include "Code/Code_Console.h"
#include "Function/Function_Math.h"
#include "Linux/Linux_CommandLine.h"
#include "Support/Support_Random.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

class MathBuiltins : public ::testing::Test {
  protected:
    // The table is global and filling it appends, so it is emptied first; leftovers would shift
    // the indices that the registration test relies on.
    void SetUp() override {
        Function_FreeAll();
        InitMathFunctions();
    }
    void TearDown() override { Function_FreeAll(); }

    // These shortcuts reduce the result to a double, which loses its kind. Tests that care about
    // the kind or the text record call CallBuiltin and keep the OwnedValue.
    double Call1(const char* name, double x) { return CallBuiltin(name, Real(x)).Real(); }
    double Call2(const char* name, double a, double b) {
        return CallBuiltin(name, Real(a), Real(b)).Real();
    }
    double Call4(const char* name, double a, double b, double c, double d) {
        return CallBuiltin(name, Real(a), Real(b), Real(c), Real(d)).Real();
    }
};

// Runs one built-in in a child with the error console captured; hands back the result
// and everything the error path printed.
struct ReportedCall {
    // NAN when the child failed or printed no bar. NAN equals nothing, so a comparison with 0 then
    // fails, and report holds the child's whole output to explain why.
    double result;
    std::string report;
};
ReportedCall CallReportingError(const char* name, double argument) {
    // The headless option, the console pointer and the table are changed inside the child, so the
    // test process keeps its own. The capture console is local to the lambda, so its text has to
    // be printed before the lambda ends.
    ChildResult child = RunInChild([&] {
        Runner_Options.headless = true;
        TErrStreamConsole capture;
        Console_Debug = &capture;
        Function_FreeAll();
        InitMathFunctions();
        OwnedValue result = CallBuiltin(name, Real(argument));
        // 17 significant digits are enough to bring a double back unchanged through text. The
        // number can't contain a bar, so the first bar is the separator even if the report has
        // more of them.
        std::printf("%.17g|%s", result.Real(), capture.Text());
    });
    size_t bar = child.output.find('|');
    if (child.exitCode != 0 || bar == std::string::npos) return {NAN, child.output};
    return {std::stod(child.output.substr(0, bar)), child.output.substr(bar + 1)};
}

// ---- registration ----

TEST_F(MathBuiltins, RegistersTheWholeGroupInOrder) {
    // The position in this list is the expected table index, so a built-in added or moved has to
    // be added or moved here too, along with the total of 108 and the indices 60 to 63 used at the
    // end of the test.
    const char* order[] = {"is_bool",
                           "is_real",
                           "is_string",
                           "is_array",
                           "is_undefined",
                           "is_int32",
                           "is_int64",
                           "is_ptr",
                           "is_vec3",
                           "is_vec4",
                           "is_matrix",
                           "array_length_1d",
                           "array_length_2d",
                           "array_height_2d",
                           "array_get",
                           "array_set",
                           "array_set_pre",
                           "array_set_post",
                           "array_get_2D",
                           "array_set_2D",
                           "array_set_2D_pre",
                           "array_set_2D_post",
                           "random",
                           "random_range",
                           "irandom",
                           "irandom_range",
                           "random_use_old_version",
                           "random_set_seed",
                           "random_get_seed",
                           "randomize",
                           "abs",
                           "round",
                           "floor",
                           "ceil",
                           "sign",
                           "frac",
                           "sqrt",
                           "sqr",
                           "exp",
                           "ln",
                           "log2",
                           "log10",
                           "sin",
                           "cos",
                           "tan",
                           "arcsin",
                           "arccos",
                           "arctan",
                           "arctan2",
                           "dsin",
                           "dcos",
                           "dtan",
                           "darcsin",
                           "darccos",
                           "darctan",
                           "darctan2",
                           "degtorad",
                           "radtodeg",
                           "power",
                           "logn",
                           "min",
                           "max",
                           "min3",
                           "max3",
                           "mean",
                           "median",
                           "choose",
                           "clamp",
                           "lerp",
                           "real",
                           "string",
                           "int64",
                           "ptr",
                           "string_format",
                           "chr",
                           "ansi_char",
                           "ord",
                           "string_length",
                           "string_pos",
                           "string_copy",
                           "string_char_at",
                           "string_ord_at",
                           "string_byte_length",
                           "string_byte_at",
                           "string_set_byte_at",
                           "string_delete",
                           "string_insert",
                           "string_lower",
                           "string_upper",
                           "string_repeat",
                           "string_letters",
                           "string_digits",
                           "string_lettersdigits",
                           "string_replace",
                           "string_replace_all",
                           "string_count",
                           "point_distance",
                           "point_direction",
                           "lengthdir_x",
                           "lengthdir_y",
                           "point_distance_3d",
                           "dot_product",
                           "dot_product_normalised",
                           "dot_product_3d",
                           "dot_product_3d_normalised",
                           "math_set_epsilon",
                           "math_get_epsilon",
                           "angle_difference"};
    // Expected argument counts, grouped by name. A name found in none of the sets is expected to
    // take one argument, so a new built-in with another count needs an entry here.
    const std::set<std::string> count0 = {"random_get_seed", "randomize", "math_get_epsilon"};
    const std::set<std::string> count2 = {
        "array_length_2d", "array_get",       "random_range",  "irandom_range", "arctan2",
        "darctan2",        "power",           "logn",          "string_pos",    "string_char_at",
        "string_ord_at",   "string_byte_at",  "string_repeat", "string_count",  "lengthdir_x",
        "lengthdir_y",     "angle_difference"};
    const std::set<std::string> count3 = {"array_set",
                                          "array_set_pre",
                                          "array_set_post",
                                          "array_get_2D",
                                          "min3",
                                          "max3",
                                          "clamp",
                                          "lerp",
                                          "string_format",
                                          "string_copy",
                                          "string_set_byte_at",
                                          "string_delete",
                                          "string_insert",
                                          "string_replace",
                                          "string_replace_all"};
    const std::set<std::string> count4 = {
        "array_set_2D",    "array_set_2D_pre", "array_set_2D_post",     "point_distance",
        "point_direction", "dot_product",      "dot_product_normalised"};
    const std::set<std::string> count6 = {"point_distance_3d", "dot_product_3d",
                                          "dot_product_3d_normalised"};
    // These accept a varying number of arguments, which the table records as -1.
    const std::set<std::string> countAny = {"min", "max", "mean", "median", "choose"};

    // An assertion, not an expectation: the loop below reads 108 entries and makes no sense with
    // another count.
    ASSERT_EQ(Function_Count(), 108);
    for (int i = 0; i < 108; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // -2 is no valid expectation, so an argument count that Function_GetInfo leaves unwritten
        // is noticed. The flag starts as true for the same reason, since nearly all entries expect
        // false.
        int argCount = -2;
        bool flag = true;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        std::string n = name;
        EXPECT_EQ(n, order[i]) << i;
        int expected = count0.count(n)     ? 0
                       : count2.count(n)   ? 2
                       : count3.count(n)   ? 3
                       : count4.count(n)   ? 4
                       : count6.count(n)   ? 6
                       : countAny.count(n) ? -1
                                           : 1;
        EXPECT_EQ(argCount, expected) << n;
        // The flag is expected to be set for clamp and lerp and clear for the rest.
        EXPECT_EQ(flag, n == "clamp" || n == "lerp") << n;
        EXPECT_NE(routine, nullptr) << n;
    }
    // Function_GetInfo fills four outputs at once; this keeps the routine and drops the others, so
    // that two entries can be compared by address.
    auto routineOf = [](int index) {
        const char* name;
        TRoutine routine = nullptr;
        int argCount;
        bool flag;
        Function_GetInfo(index, &name, &routine, &argCount, &flag);
        return routine;
    };
    EXPECT_EQ(routineOf(62), routineOf(60)); // min3 runs min
    EXPECT_EQ(routineOf(63), routineOf(61)); // max3 runs max
}

// ---- rounding, powers, logarithms ----

TEST_F(MathBuiltins, RoundIsHalfToEvenWithinThe32BitRange) {
    struct Case {
        double x, expected;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {-7.6, -8},
                 {2147483647.4, 2147483647},
                 {1e10, -2147483648.0},
                 {-1e10, -2147483648.0},
                 {-2147483648.0, -2147483648.0}};
    for (const Case& c : cases) {
        double r = Call1("round", c.x);
        EXPECT_EQ(r, c.expected) << c.x;
        // The comparison above treats -0 and 0 as equal, so the sign bit is checked apart from it.
        // The row with -0.5 is where a negative zero could appear.
        EXPECT_FALSE(std::signbit(r) && r == 0) << c.x; // never -0
    }
}

TEST_F(MathBuiltins, SimpleNumericTable) {
    // Negative inputs show the direction: floor takes -1.5 down to -2, ceil up to -1, and frac
    // keeps the sign, -2.75 giving -0.75. The degree conversions are built on MATH_PI_SINGLE, so
    // 180 degrees gives that constant and not M_PI.
    struct Case {
        const char* name;
        double x, expected;
    } cases[] = {
        {"abs", -3.5, 3.5},
        {"floor", -1.5, -2},
        {"ceil", -1.5, -1},
        {"floor", 2.7, 2},
        {"sign", -0.1, -1},
        {"sign", 0, 0},
        {"sign", 4, 1},
        {"frac", -2.75, -0.75},
        {"frac", 2.75, 0.75},
        {"sqr", -3, 9},
        {"sqrt", 16, 4},
        {"exp", 0, 1},
        {"ln", 1, 0},
        {"log10", 1000, 3},
        {"log2", 8, 3},
        {"degtorad", 180, MATH_PI_SINGLE},
        {"radtodeg", MATH_PI_SINGLE, 180},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which logarithms and powers may need.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Call1(c.name, c.x), c.expected) << c.name << " " << c.x;
    EXPECT_DOUBLE_EQ(Call2("logn", 2, 8), 3); // the base first
    EXPECT_DOUBLE_EQ(Call2("power", 2, 10), 1024);
    // NaN is neither zero nor positive and comes out as -1.
    EXPECT_EQ(Math_Sign(NAN), -1);
    // No floating-point number is exactly half of pi, so the true cosine here is tiny but not 0;
    // an exact 0 shows that the result is snapped.
    EXPECT_EQ(Math_Cos(MATH_PI_SINGLE / 2), 0.0);
    // Cutting the fraction off would give 0 here; floor has to go down to -1.
    EXPECT_EQ(Math_FloorFloat(-0.5f), -1.0f);
}

// Uses no fixture, because the table is filled inside the child. The degree forms report under the
// name of the radian ones: darcsin of -2 names arcsin().
TEST(MathErrors, DomainErrorsAreReportedAndGiveZero) {
    struct Case {
        const char* name;
        double x;
        const char* message;
    } cases[] = {{"sqrt", -1, "Cannot apply sqrt to negative number."},
                 {"arcsin", 1.5, "Error in function arcsin()."},
                 {"darcsin", -2, "Error in function arcsin()."},
                 {"arccos", 2, "Error in function arccos()."},
                 {"darccos", -1.01, "Error in function arccos()."}};
    for (const Case& c : cases) {
        ReportedCall call = CallReportingError(c.name, c.x);
        EXPECT_EQ(call.result, 0.0) << c.name;
        // Looks for the message as a part of the report, which may hold more text around it.
        EXPECT_NE(call.report.find(c.message), std::string::npos) << c.name << ": " << call.report;
    }
    EXPECT_EQ(CallReportingError("sqrt", 0).report, ""); // 0 is allowed
}

// ---- trigonometry ----

TEST_F(MathBuiltins, TrigResultsAreSnappedSingles) {
    // The comparison is exact because the results are snapped and rounded. Near-zero results
    // become 0, as with arcsin of 1e-6, and rounding to single precision absorbs the last-digit
    // error of the double sine, so dsin of 30 is exactly 0.5.
    struct Case {
        const char* name;
        double x, expected;
    } cases[] = {
        {"dsin", 180, 0},    {"dcos", 90, 0},
        {"dsin", 90, 1},     {"dcos", 180, -1},
        {"dsin", 360, 0},    {"dcos", 270, 0},
        {"dtan", 180, 0},    {"sin", 0, 0},
        {"cos", 0, 1},       {"sin", MATH_PI_SINGLE, 0},
        {"darcsin", 1, 90},  {"darccos", -1, 180},
        {"darccos", 1, 0},   {"darctan", 1, 45},
        {"arcsin", 1e-6, 0}, {"dsin", 30, static_cast<float>(0.5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call1(c.name, c.x), c.expected) << c.name << " " << c.x;
    // Results are 32-bit floats widened.
    double s = Call1("sin", 1);
    EXPECT_EQ(s, static_cast<double>(static_cast<float>(std::sin(1.0))));
    // The y value comes first: y = 1, x = -1 lies in the second quadrant, at 135 degrees. With the
    // arguments swapped the answer would be -45.
    EXPECT_EQ(Call2("darctan2", 1, -1), 135);
    EXPECT_EQ(Call2("arctan2", 0, -1), static_cast<float>(M_PI));
}

// ---- averages and ranges ----

TEST_F(MathBuiltins, AveragesAndRanges) {
    // Sorted, the values are 1, 2, 3, 4, and the element at index 4 / 2 = 2 is 3. An even count
    // takes that element and does not average the middle two, which would give 2.5.
    EXPECT_EQ(CallBuiltin("median", Real(4), Real(1), Real(3), Real(2)).Real(), 3); // upper middle
    EXPECT_EQ(CallBuiltin("median", Real(9), Real(1), Real(5)).Real(), 5);
    EXPECT_EQ(CallBuiltin("median").Real(), 0);
    EXPECT_EQ(CallBuiltin("mean", Real(1), Real(2), Real(6)).Real(), 3);
    // With no arguments there is nothing to divide by, and the result is 0, as for median.
    EXPECT_EQ(CallBuiltin("mean").Real(), 0);
    // With low = 10 above high = 0 the upper limit wins, so 5 comes out as 0 and not as 10.
    EXPECT_EQ(CallBuiltin("clamp", Real(5), Real(10), Real(0)).Real(), 0); // reversed: high
    EXPECT_EQ(CallBuiltin("clamp", Real(5), Real(0), Real(10)).Real(), 5);
    EXPECT_EQ(CallBuiltin("clamp", Real(-5), Real(0), Real(10)).Real(), 0);
    // 10 + (20 - 10) * 1.5 = 25, past the end value of 20.
    EXPECT_EQ(CallBuiltin("lerp", Real(10), Real(20), Real(1.5)).Real(), 25); // t not limited
}

TEST_F(MathBuiltins, MinAndMaxReturnTheWinningArgumentItself) {
    OwnedValue three = Real(3);
    // The same number as oneAgain but of another kind, so the kind of the result tells which of
    // the two tied arguments was returned.
    OwnedValue one = OfKind(VALUE_INT32, 1);
    OwnedValue oneAgain = Real(1);
    OwnedValue r = CallBuiltin("min", three, one, oneAgain); // tie keeps the earlier one
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_INT32));
    EXPECT_EQ(r.value.v32, 1);

    // The result has to stay a 64-bit integer: the winner is handed back as it came, not converted
    // to a real for the comparison.
    OwnedValue big = OfKind(VALUE_INT64, 1000);
    OwnedValue largest = CallBuiltin("max", three, big, oneAgain);
    EXPECT_EQ(largest.Kind(), static_cast<uint32_t>(VALUE_INT64));
    EXPECT_EQ(largest.value.v64, 1000);

    OwnedValue flag = Bool(1);
    OwnedValue single = CallBuiltin("max", flag);
    EXPECT_EQ(single.Kind(), static_cast<uint32_t>(VALUE_BOOL));
    EXPECT_EQ(CallBuiltin("min3", Real(2), Real(-1), Real(0)).Real(), -1);
    EXPECT_EQ(CallBuiltin("max3", Real(2), Real(-1), Real(7)).Real(), 7);
    // Without arguments there is no winner to copy, so the result is a plain real 0.
    OwnedValue none = CallBuiltin("min");
    EXPECT_EQ(none.Kind(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(none.Real(), 0);

    // The helper form for compiled code.
    RValue* values[] = {&three.value, &one.value, &oneAgain.value};
    RValue out;
    Math_MaxValue(&out, 3, values);
    EXPECT_EQ(out.kind, static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(out.val, 3);
    RValue_Release(out);
}

// ---- geometry ----

TEST_F(MathBuiltins, PointDirectionQuadrants) {
    // y grows downward, as on a screen, while angles run counter-clockwise: a target above, (0,
    // -1), is at 90 and one at the lower right, (1, 1), is at 315. Two equal points have no
    // direction and give 0.
    struct Case {
        double x2, y2, expected;
    } cases[] = {{1, 1, 315}, {0, -1, 90},   {0, 1, 270},  {-1, 0, 180}, {0, 0, 0},
                 {1, 0, 0},   {-1, -1, 135}, {-1, 1, 225}, {1, -1, 45}};
    for (const Case& c : cases)
        EXPECT_EQ(Call4("point_direction", 0, 0, c.x2, c.y2), c.expected) << c.x2 << "," << c.y2;
    // The offset from (5, 5) to (6, 4) is (1, -1), so this matches the last table row: the
    // difference counts, not the position.
    EXPECT_EQ(Call4("point_direction", 5, 5, 6, 4), 45);
    EXPECT_EQ(Math_PointDirection(10, 10, 10, 10), 0.0f);
}

TEST_F(MathBuiltins, LengthDirSnapsOneSided) {
    // The cosine of 90 degrees comes out of floating-point math as a tiny number, not 0; snapping
    // removes it, and the next check makes sure that no negative zero is left.
    EXPECT_EQ(Call2("lengthdir_x", 10, 90), 0);
    EXPECT_FALSE(std::signbit(Call2("lengthdir_x", 10, 90)));
    // The y part is negated because y grows downward, so 90 degrees points up and gives -10.
    EXPECT_EQ(Call2("lengthdir_y", 10, 90), -10);
    EXPECT_EQ(Call2("lengthdir_x", 10, 180), -10);
    EXPECT_EQ(Call2("lengthdir_y", 10, 270), 10);
    EXPECT_EQ(Call2("lengthdir_x", 3.00004, 0), 3); // fraction below 0.0001: dropped
    EXPECT_EQ(Call2("lengthdir_x", 2.99996, 0), static_cast<float>(2.99996)); // stays
    EXPECT_EQ(Call2("lengthdir_x", -3.00004, 0), -3);
    EXPECT_EQ(Math_LengthDirY(5, 0), 0.0f);
}

TEST_F(MathBuiltins, AngleDifferenceSigns) {
    // The difference a - b is brought into the range from -180 up to but not including 180: 10 -
    // 350 = -340 becomes 20, and 720 - 10 = 710 becomes -10. Exactly half a turn gives -180 in
    // both directions.
    struct Case {
        double a, b, expected;
    } cases[] = {{10, 350, 20}, {350, 10, -20}, {0, 180, -180}, {180, 0, -180}, {90, 0, 90},
                 {0, 90, -90},  {720, 10, -10}, {-30, 30, -60}, {45, 45, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Call2("angle_difference", c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST_F(MathBuiltins, DistancesAndDotProducts) {
    EXPECT_EQ(Call4("point_distance", 0, 0, 3, 4), 5);
    EXPECT_EQ(Call4("point_distance", 1, 1, 1, 1), 0);
    EXPECT_EQ(CallBuiltin("point_distance_3d", Real(0), Real(0), Real(0), Real(1), Real(2), Real(2))
                  .Real(),
              3);
    // The arguments are two vectors one after the other, (1, 2) and (3, 4): 1 * 3 + 2 * 4 = 11.
    // The 3D form takes them three by three: 4 + 10 + 18 = 32.
    EXPECT_EQ(Call4("dot_product", 1, 2, 3, 4), 11);
    EXPECT_EQ(
        CallBuiltin("dot_product_3d", Real(1), Real(2), Real(3), Real(4), Real(5), Real(6)).Real(),
        32);
    EXPECT_EQ(Call4("dot_product_normalised", 1, 0, 0, 1), 0);
    EXPECT_EQ(Call4("dot_product_normalised", 3, 0, -2, 0), -1);
    // A zero vector has length 0, so normalising divides 0 by 0. The NaN is passed on, and isnan
    // is needed because NaN equals nothing.
    EXPECT_TRUE(std::isnan(Call4("dot_product_normalised", 0, 0, 1, 0))); // no error
    EXPECT_EQ(CallBuiltin("dot_product_3d_normalised", Real(0), Real(0), Real(2), Real(0), Real(0),
                          Real(5))
                  .Real(),
              1);
}

// ---- random ----

TEST_F(MathBuiltins, SeededDrawsRepeatAndSeedReadsBackUnsigned) {
    // The seed is kept as 32 bits, so -1 reads back as 2^32 - 1.
    CallBuiltin("random_set_seed", Real(-1));
    EXPECT_EQ(CallBuiltin("random_get_seed").Real(), 4294967295.0);
    std::vector<double> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Call1("random", 100));
    // Setting the same seed again restarts the sequence, so the 20 draws must match exactly, not
    // just closely.
    CallBuiltin("random_set_seed", Real(-1));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Call1("random", 100), first[i]);

    // irandom draws the low word first, then the high word without its top bit.
    CallBuiltin("random_set_seed", Real(0));
    // The bound is included, so the 63-bit draw is taken modulo 3 + 1, which gives 1. The seed is
    // set again before each of these checks because a draw moves the generator on.
    EXPECT_EQ(Call1("irandom", 3), 1563157054603261997ull % 4);
    CallBuiltin("random_set_seed", Real(0));
    // A negative bound uses its size plus one, here 7, and negates the remainder 5 to -5.
    EXPECT_EQ(Call1("irandom", -6), -static_cast<double>(1563157054603261997ull % 7));
    CallBuiltin("random_set_seed", Real(0));
    // Random_Int64 leaves its bound out: -7 is taken modulo 7, where irandom needs -6 for the same
    // modulus.
    EXPECT_EQ(Random_Int64(-7), -static_cast<int64_t>(1563157054603261997ull % 7));

    OwnedValue seed = CallBuiltin("randomize");
    // randomize returns its seed as a signed number, while random_get_seed gives it unsigned.
    // Going through int32_t and then uint32_t brings a negative seed to the unsigned form.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(seed.Real())),
              CallBuiltin("random_get_seed").Real());
    EXPECT_EQ(CallBuiltin("random_use_old_version", Real(1)).Real(), 0);
    // Switches the setting back, so that it does not stay on after this test.
    CallBuiltin("random_use_old_version", Real(0));
}

TEST_F(MathBuiltins, RandomRangesCoverTheirBounds) {
    // With a fixed seed the 400 draws are the same on each run, so the coverage checks below can't
    // pass one time and fail another.
    CallBuiltin("random_set_seed", Real(99));
    std::set<double> zero, negative, up, down;
    for (int i = 0; i < 400; ++i) {
        zero.insert(Call1("irandom", 0));
        negative.insert(Call1("irandom", -3));
        up.insert(Call2("irandom_range", 2, 5));
        down.insert(Call2("irandom_range", 5, 2));
        // Reversed bounds are put in order: the smaller one may be drawn, the larger one may not,
        // also when both are negative.
        double r = Call2("random_range", 4, 1);
        EXPECT_GE(r, 1);
        EXPECT_LT(r, 4);
        double n = Call2("random_range", -2, -6);
        EXPECT_GE(n, -6);
        EXPECT_LT(n, -2);
        // For a negative limit the range is mirrored: 0 may come up, -10 may not.
        double x = Call1("random", -10);
        EXPECT_LE(x, 0);
        EXPECT_GT(x, -10);
        double whole = Call1("irandom", -1);
        EXPECT_FALSE(std::signbit(whole) && whole == 0); // a whole 0 is never -0
    }
    // Comparing whole sets catches both a value outside the bounds and a bound that is never
    // drawn.
    EXPECT_EQ(zero, (std::set<double>{0}));
    EXPECT_EQ(negative, (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(up, (std::set<double>{2, 3, 4, 5}));
    EXPECT_EQ(down, up);
    // A range that crosses zero: both bounds and the 0 between them have to come up.
    std::set<double> mixed;
    for (int i = 0; i < 400; ++i)
        mixed.insert(Call2("irandom_range", -2, 1));
    EXPECT_EQ(mixed, (std::set<double>{-2, -1, 0, 1}));
}

TEST_F(MathBuiltins, ChooseCopiesOneArgument) {
    EXPECT_EQ(CallBuiltin("choose").Real(), 0);
    OwnedValue a = Str("a");
    OwnedValue b = Str("b");
    OwnedValue c = Str("c");
    CallBuiltin("random_set_seed", Real(0));
    OwnedValue chosen = CallBuiltin("choose", a, b, c); // first word % 3 is 1
    EXPECT_EQ(chosen.Text(), "b");
    EXPECT_EQ(chosen.value.pRefString, b.value.pRefString); // shares the record
    // One reference belongs to b and one to chosen. A higher count would mean that the call kept a
    // reference to its arguments.
    EXPECT_EQ(b.value.pRefString->refCount, 2);
    std::set<std::string> seen;
    // The temporary result is released at the end of each statement, so the repeated draws don't
    // pile up references.
    for (int i = 0; i < 100; ++i)
        seen.insert(CallBuiltin("choose", a, b, c).Text());
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
