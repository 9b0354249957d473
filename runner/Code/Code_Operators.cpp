/*
 * Computes sums, differences, products and quotients of values whose kinds are known only at run
 * time, and supplies the equality test and integer key for values. The integer forms widen their
 * operand to a double and pass it to the double forms. An operator ends by building a fresh real,
 * a joined string, or a copy of the left operand when the kinds do not fit. Only addition handles
 * strings. Value_Equal reads the shared Math_Epsilon on each comparison of reals, so a change to
 * it takes effect at once.
 */
#include "Code/Code_Operators.h"

#include "Base/Common.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstring>

double Math_Epsilon = 1e-10;

namespace {

const char kAddNumberToString[] = "unable to add a number to string";

// The left operand passes through a temporary in every member: copying it into the result
// adds one reference, and an array that had no owner is left without one.
RValue* CopyLeft(RValue* result, const RValue* left) {
    // The owner is read before the copy, since the result shares the array record and the copy may
    // leave an owner in it.
    bool ownerless = left->Kind() == VALUE_ARRAY && left->pRefArray != nullptr &&
                     left->pRefArray->owner == nullptr;
    RValue_CopyConstruct(result, left);
    if (ownerless) result->pRefArray->owner = nullptr;
    return result;
}

// Overwrites the result without releasing it, so a string or array reference still held there
// would be lost. Members with a value on the left hand on its flags; those with a plain number on
// the left pass 0.
RValue* RealResult(RValue* result, double d, uint32_t flags) {
    result->val = d;
    result->flags = flags;
    result->kind = VALUE_REAL;
    return result;
}

// The right operand read as a real. Reals and booleans hold one; integers convert; other
// kinds carry no number and read as 0.
double RightReal(const RValue* v) {
    switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->val;
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        // A double holds integers exactly only up to 2^53, so larger 64-bit values may be rounded
        // here.
        return static_cast<double>(v->v64);
    default:
        return 0.0;
    }
}

// Compares the raw kind word, while KindIsReal goes through Kind(). A real with extra bits in that
// word is therefore copied unchanged by add and subtract but still multiplied and divided.
bool KindWordIsReal(const RValue* v) {
    return v->kind == VALUE_REAL;
}
bool KindIsReal(const RValue* v) {
    return v->Kind() == VALUE_REAL;
}

bool IsNumber(const RValue* v) {
    uint32_t kind = v->Kind();
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

// Callers pass the text to strlen, which must not receive null.
const char* TextOrEmpty(const RValue* v) {
    const char* text = String_GetText(v);
    return text != nullptr ? text : "";
}

// String on the left, number on the right: reported, the left string is the result.
RValue* AddNumberToString(RValue* result, const RValue* left) {
    Runtime_Error(kAddNumberToString);
    return CopyLeft(result, left);
}

} // namespace

void RValue_ReportBadOperands(const char* operatorText, const RValue* left, const RValue* right) {
    TextBuffer leftText{};
    TextBuffer rightText{};
    // Both buffers must outlive the Runtime_Error call, because the message reads their text; they
    // are freed only afterwards.
    TextBuffer_AppendValue(&leftText, left);
    TextBuffer_AppendValue(&rightText, right);
    Runtime_Error("invalid type for %s lhs=%s, rhs=%s", operatorText, TextBuffer_Text(&leftText),
                  TextBuffer_Text(&rightText));
    TextBuffer_Free(&leftText);
    TextBuffer_Free(&rightText);
}

RValue* RValue_Add_VV(RValue* result, const RValue* left, const RValue* right) {
    if (left->kind == VALUE_STRING) {
        if (IsNumber(right)) return AddNumberToString(result, left);
        // A right operand that is neither number nor string, such as undefined or an array, leaves
        // the left string as the result with no report.
        if (right->Kind() != VALUE_STRING) return CopyLeft(result, left);
        const char* leftText = TextOrEmpty(left);
        const char* rightText = TextOrEmpty(right);
        // The lengths are added as 64-bit values so that the sum cannot wrap before the limit is
        // checked. If the check fails, both texts become empty and the result is an empty string,
        // not the left operand.
        if (!Runtime_StringFits("string concatenation (+)",
                                static_cast<uint64_t>(std::strlen(leftText)) +
                                    std::strlen(rightText)))
            leftText = rightText = "";
        char* joined = String_Concat(leftText, rightText);
        String_MakeValue(result, joined);
        MemoryManager::Free(joined);
        return result;
    }
    // With 2.5 on the left, an int32 3 gives 5.5, while a string or undefined counts as 0 and
    // gives 2.5.
    if (KindWordIsReal(left)) return RealResult(result, left->val + RightReal(right), left->flags);
    return CopyLeft(result, left);
}

RValue* RValue_Add_VI(RValue* result, const RValue* left, int32_t right) {
    return RValue_Add_VD(result, left, static_cast<double>(right));
}

RValue* RValue_Add_VD(RValue* result, const RValue* left, double right) {
    if (left->kind == VALUE_STRING) return AddNumberToString(result, left);
    if (KindWordIsReal(left)) return RealResult(result, left->val + right, left->flags);
    return CopyLeft(result, left);
}

RValue* RValue_Add_DV(RValue* result, double left, const RValue* right) {
    // There is no string case with a number on the left: 5 plus the string "abc" is 5, without a
    // report.
    return RealResult(result, left + RightReal(right), 0);
}

RValue* RValue_Sub_VV(RValue* result, const RValue* left, const RValue* right) {
    // Both sides must be plain reals, so the right operand is not converted as it is in add: 10
    // plus an int32 3 is 13, but 10 minus an int32 3 stays 10.
    if (KindWordIsReal(left) && KindWordIsReal(right))
        return RealResult(result, left->val - right->val, left->flags);
    return CopyLeft(result, left);
}

RValue* RValue_Sub_VI(RValue* result, const RValue* left, int32_t right) {
    return RValue_Sub_VD(result, left, static_cast<double>(right));
}

RValue* RValue_Sub_VD(RValue* result, const RValue* left, double right) {
    if (KindWordIsReal(left)) return RealResult(result, left->val - right, left->flags);
    return CopyLeft(result, left);
}

RValue* RValue_Sub_IV(RValue* result, int32_t left, const RValue* right) {
    return RValue_Sub_DV(result, static_cast<double>(left), right);
}

RValue* RValue_Sub_DV(RValue* result, double left, const RValue* right) {
    if (KindWordIsReal(right)) return RealResult(result, left - right->val, 0);
    return RealResult(result, left, 0);
}

RValue* RValue_Mul_VV(RValue* result, const RValue* left, const RValue* right) {
    // Only the left kind is checked. A right operand without a number reads as 0, so 4 times a
    // string is 0 and nothing is reported.
    if (KindIsReal(left)) return RealResult(result, left->val * RightReal(right), left->flags);
    RValue_ReportBadOperands("*=", left, right);
    return CopyLeft(result, left);
}

RValue* RValue_Mul_VI(RValue* result, const RValue* left, int32_t right) {
    return RValue_Mul_VD(result, left, static_cast<double>(right));
}

RValue* RValue_Mul_VD(RValue* result, const RValue* left, double right) {
    if (KindIsReal(left)) return RealResult(result, left->val * right, left->flags);
    // The report prints two values, so the plain number is wrapped in one first.
    RValue rightValue = RValue_Real(right);
    RValue_ReportBadOperands("*=", left, &rightValue);
    return CopyLeft(result, left);
}

RValue* RValue_Mul_IV(RValue* result, int32_t left, const RValue* right) {
    return RValue_Mul_DV(result, static_cast<double>(left), right);
}

RValue* RValue_Mul_DV(RValue* result, double left, const RValue* right) {
    return RealResult(result, left * RightReal(right), 0);
}

RValue* RValue_Div_VV(RValue* result, const RValue* left, const RValue* right) {
    // A right operand without a number becomes a divisor of 0: 6 divided by undefined gives
    // infinity, and 0 divided by undefined gives NaN.
    if (KindIsReal(left)) return RealResult(result, left->val / RightReal(right), left->flags);
    RValue_ReportBadOperands("/=", left, right);
    return CopyLeft(result, left);
}

RValue* RValue_Div_VD(RValue* result, const RValue* left, double right) {
    if (KindIsReal(left)) return RealResult(result, left->val / right, left->flags);
    RValue rightValue = RValue_Real(right);
    RValue_ReportBadOperands("/=", left, &rightValue);
    return CopyLeft(result, left);
}

RValue* RValue_Div_DV(RValue* result, double left, const RValue* right) {
    return RealResult(result, left / RightReal(right), 0);
}

bool Value_Equal(const RValue* a, const RValue* b) {
    uint32_t kind = a->Kind();
    // Kinds are never converted for the comparison, so a real 1 and an int32 1 are unequal.
    if (kind != b->Kind()) return false;
    switch (kind) {
    case VALUE_REAL:
        // Equality within a tolerance does not chain: with 1e-10, 0 equals 0.8e-10 and that equals
        // 1.6e-10, yet 0 does not equal 1.6e-10.
        return std::fabs(a->val - b->val) <= Math_Epsilon; // false for NaN
    case VALUE_STRING: {
        if (a->pRefString == b->pRefString) return true;
        if (a->pRefString == nullptr || b->pRefString == nullptr) return false;
        const char* x = a->pRefString->text;
        const char* y = b->pRefString->text;
        if (x == y) return true;
        if (x == nullptr || y == nullptr) return false;
        return std::strcmp(x, y) == 0;
    }
    case VALUE_ARRAY:
        if (a->pRefArray == b->pRefArray) return true;
        if (a->pRefArray == nullptr || b->pRefArray == nullptr) return false;
        return a->pRefArray->rows == b->pRefArray->rows;
    case VALUE_PTR:
    case VALUE_OBJECT:
        return a->ptr == b->ptr;
    case VALUE_INT32:
        return a->v32 == b->v32;
    case VALUE_INT64:
        return a->v64 == b->v64;
    case VALUE_UNDEFINED:
        return true;
    default:
        return false;
    }
}

int32_t Value_Hash(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL: {
        double t = std::trunc(value->val);
        // The negated range test also catches NaN, for which both comparisons are false. It must
        // come before the cast, which is undefined for a double outside the int32 range. 3.7 gives
        // 3 and -3.7 gives -3.
        if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN; // NaN too
        return static_cast<int32_t>(t);
    }
    case VALUE_STRING:
        if (value->pRefString == nullptr) return 0;
        return static_cast<int32_t>(CRC_Calc_String(value->pRefString->text));
    case VALUE_ARRAY:
        if (value->pRefArray == nullptr) return 0;
        // The key follows the address of the row table, not the elements, so it changes if the
        // table moves. On 64-bit builds only the low 32 bits are kept.
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value->pRefArray->rows));
    case VALUE_UNDEFINED: // carries no payload: every undefined value is equal
    case VALUE_INT32:
    case VALUE_INT64:
        return 0;
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(value->v64));
    }
}
