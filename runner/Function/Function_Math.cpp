/*
 * Registers the type-test, array, random, maths, conversion and string built-ins in a single pass
 * over one constant table. InitMathFunctions hands each row to Function_Add in table order, then
 * marks the entry just added if its routine is in the short list of argument readers. The routines
 * themselves come from the MathRoutines namespace; only their names, argument counts and flags are
 * decided here. Since a row's place becomes part of the built-in's index, inserting, removing or
 * sorting rows shifts every later one.
 */
#include "Function/Function_Math.h"

#include "Function/Function_Math_Routines.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace MathRoutines;

// One row of the table. Several names may share a routine with different counts: min takes any
// number of arguments and min3 exactly 3, yet both use F_Min. The flag goes to Function_Add
// unchanged and is true only for clamp and lerp.
struct MathFunction {
    const char* name;
    TRoutine routine;
    int argCount; // -1 for any number
    bool flag;
};

// The maths group: name, routine, argument count, flag. The order fixes each built-in's
// index in the table and must not change.
const MathFunction kMathFunctions[] = {
    {"is_bool", F_IsBool, 1, false},
    {"is_real", F_IsReal, 1, false},
    {"is_string", F_IsString, 1, false},
    {"is_array", F_IsArray, 1, false},
    {"is_undefined", F_IsUndefined, 1, false},
    {"is_int32", F_IsInt32, 1, false},
    {"is_int64", F_IsInt64, 1, false},
    {"is_ptr", F_IsPtr, 1, false},
    {"is_vec3", F_IsVec3, 1, false},
    {"is_vec4", F_IsVec4, 1, false},
    {"is_matrix", F_IsMatrix, 1, false},
    {"array_length_1d", F_ArrayLength1D, 1, false},
    {"array_length_2d", F_ArrayLength2D, 2, false},
    {"array_height_2d", F_ArrayHeight2D, 1, false},
    {"array_get", F_ArrayGet, 2, false},
    {"array_set", F_ArraySet, 3, false},
    {"array_set_pre", F_ArraySetPre, 3, false},
    {"array_set_post", F_ArraySetPost, 3, false},
    {"array_get_2D", F_ArrayGet2D, 3, false},
    {"array_set_2D", F_ArraySet2D, 4, false},
    {"array_set_2D_pre", F_ArraySet2DPre, 4, false},
    {"array_set_2D_post", F_ArraySet2DPost, 4, false},
    {"random", F_Random, 1, false},
    {"random_range", F_RandomRange, 2, false},
    {"irandom", F_IRandom, 1, false},
    {"irandom_range", F_IRandomRange, 2, false},
    {"random_use_old_version", F_RandomUseOldVersion, 1, false},
    {"random_set_seed", F_RandomSetSeed, 1, false},
    {"random_get_seed", F_RandomGetSeed, 0, false},
    {"randomize", F_Randomize, 0, false},
    {"abs", F_Abs, 1, false},
    {"round", F_Round, 1, false},
    {"floor", F_Floor, 1, false},
    {"ceil", F_Ceil, 1, false},
    {"sign", F_Sign, 1, false},
    {"frac", F_Frac, 1, false},
    {"sqrt", F_Sqrt, 1, false},
    {"sqr", F_Sqr, 1, false},
    {"exp", F_Exp, 1, false},
    {"ln", F_Ln, 1, false},
    {"log2", F_Log2, 1, false},
    {"log10", F_Log10, 1, false},
    {"sin", F_Sin, 1, false},
    {"cos", F_Cos, 1, false},
    {"tan", F_Tan, 1, false},
    {"arcsin", F_ArcSin, 1, false},
    {"arccos", F_ArcCos, 1, false},
    {"arctan", F_ArcTan, 1, false},
    {"arctan2", F_ArcTan2, 2, false},
    {"dsin", F_DSin, 1, false},
    {"dcos", F_DCos, 1, false},
    {"dtan", F_DTan, 1, false},
    {"darcsin", F_DArcSin, 1, false},
    {"darccos", F_DArcCos, 1, false},
    {"darctan", F_DArcTan, 1, false},
    {"darctan2", F_DArcTan2, 2, false},
    {"degtorad", F_DegToRad, 1, false},
    {"radtodeg", F_RadToDeg, 1, false},
    {"power", F_Power, 2, false},
    {"logn", F_LogN, 2, false},
    {"min", F_Min, -1, false},
    {"max", F_Max, -1, false},
    {"min3", F_Min, 3, false},
    {"max3", F_Max, 3, false},
    {"mean", F_Mean, -1, false},
    {"median", F_Median, -1, false},
    {"choose", F_Choose, -1, false},
    {"clamp", F_Clamp, 3, true},
    {"lerp", F_Lerp, 3, true},
    {"real", F_Real, 1, false},
    {"string", F_String, 1, false},
    {"int64", F_Int64, 1, false},
    {"ptr", F_Ptr, 1, false},
    {"string_format", F_StringFormat, 3, false},
    {"chr", F_Chr, 1, false},
    {"ansi_char", F_AnsiChar, 1, false},
    {"ord", F_Ord, 1, false},
    {"string_length", F_StringLength, 1, false},
    {"string_pos", F_StringPos, 2, false},
    {"string_copy", F_StringCopy, 3, false},
    {"string_char_at", F_StringCharAt, 2, false},
    {"string_ord_at", F_StringOrdAt, 2, false},
    {"string_byte_length", F_StringByteLength, 1, false},
    {"string_byte_at", F_StringByteAt, 2, false},
    {"string_set_byte_at", F_StringSetByteAt, 3, false},
    {"string_delete", F_StringDelete, 3, false},
    {"string_insert", F_StringInsert, 3, false},
    {"string_lower", F_StringLower, 1, false},
    {"string_upper", F_StringUpper, 1, false},
    {"string_repeat", F_StringRepeat, 2, false},
    {"string_letters", F_StringLetters, 1, false},
    {"string_digits", F_StringDigits, 1, false},
    {"string_lettersdigits", F_StringLettersDigits, 1, false},
    {"string_replace", F_StringReplace, 3, false},
    {"string_replace_all", F_StringReplaceAll, 3, false},
    {"string_count", F_StringCount, 2, false},
    {"point_distance", F_PointDistance, 4, false},
    {"point_direction", F_PointDirection, 4, false},
    {"lengthdir_x", F_LengthDirX, 2, false},
    {"lengthdir_y", F_LengthDirY, 2, false},
    {"point_distance_3d", F_PointDistance3D, 6, false},
    {"dot_product", F_DotProduct, 4, false},
    {"dot_product_normalised", F_DotProductNormalised, 4, false},
    {"dot_product_3d", F_DotProduct3D, 6, false},
    {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6, false},
    {"math_set_epsilon", F_MathSetEpsilon, 1, false},
    {"math_get_epsilon", F_MathGetEpsilon, 0, false},
    {"angle_difference", F_AngleDifference, 2, false},
};

// The routines that only read their arguments (BuiltinFunctionEntry::readsOnly).
const TRoutine kArgumentReaders[] = {F_Ord,          F_StringLength, F_StringPos,
                                     F_StringCharAt, F_StringOrdAt,  F_StringByteLength,
                                     F_StringByteAt};

} // namespace

// Indexes continue from whatever was registered earlier, so the place of this call among the other
// groups matters as much as the row order within it.
void InitMathFunctions() {
    for (const MathFunction& f : kMathFunctions) {
        // Function_Add's return value is used as the number of entries after the addition, so the
        // new entry sits one below it: a return of 41 means index 40.
        const int count = Function_Add(f.name, f.routine, f.argCount, f.flag);
        // The match is by routine, not by name, so a second name for a listed routine would be
        // marked too. std::find returns the end position when nothing matches, and the entry then
        // keeps the readsOnly value it already had. A routine belongs in the list only if it does
        // nothing beyond reading its arguments and giving a result.
        if (std::find(std::begin(kArgumentReaders), std::end(kArgumentReaders), f.routine) !=
            std::end(kArgumentReaders))
            Function_Entry(count - 1)->readsOnly = 1;
    }
}
