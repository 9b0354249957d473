/*
 * Compares script values for ordering, loose equality and default sorting. Operands are first
 * brought to a common form through the conversion routines, which may run script code and so may
 * fail or throw; the status returned is separate from the answer, except in the sort comparator,
 * which packs both into one int. Converted values are temporaries owned here and released on the
 * way out, on failure paths too. Ordering converts both operands once, whereas equality converts
 * one operand at a time and starts over with the new pair.
 */
#include "Javascript/JS_Compare.h"

#include "Code/Code_Error.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Text.h"

#include <cmath>
#include <cstring>

namespace {

// A value without text compares as the empty string, so the callers never hand null to the C
// string functions.
const char* CompareTextOf(const RValue* v) {
    const char* text = String_GetText(v);
    return text != nullptr ? text : "";
}

// An empty prefix matches every text, and equal texts are prefixes of each other.
bool CompareIsPrefix(const char* prefix, const char* text) {
    return std::strncmp(prefix, text, std::strlen(prefix)) == 0;
}

// The number of a primitive (every primitive converts).
double ComparePrimitiveNumber(const RValue* v) {
    RValue n = RValue_Real(0);
    // A failed conversion becomes NaN, which JS_CompareLess turns into an undefined result.
    if (JS_ToNumber(&n, v) != JS_CONVERT_DONE) return JS_NaN();
    return n.val;
}

// The loose equality with both operands given; conversions make new operands and start
// again.
int LooseEqualsStep(double* result, const RValue* x, const RValue* y) {
    *result = 0.0;
    const uint32_t kx = x->Kind();
    const uint32_t ky = y->Kind();
    const bool nx = JS_IsNumberKind(kx);
    const bool ny = JS_IsNumberKind(ky);
    // This comes before the test for equal kinds so that an integer 3 and a real 3.0, whose kinds
    // differ, still compare by value.
    if (nx && ny) {
        const double a = JS_NumberOfKind(x);
        const double b = JS_NumberOfKind(y);
        *result = (!std::isnan(a) && !std::isnan(b) && a == b) ? 1.0 : 0.0;
        return JS_COMPARE_DONE;
    }
    if (kx == ky) {
        *result = JS_StrictEquals(x, y) ? 1.0 : 0.0;
        return JS_COMPARE_DONE;
    }
    const bool undefinedOrNullX = kx == VALUE_UNDEFINED || kx == VALUE_NULL;
    const bool undefinedOrNullY = ky == VALUE_UNDEFINED || ky == VALUE_NULL;
    if (undefinedOrNullX && undefinedOrNullY) {
        *result = 1.0;
        return JS_COMPARE_DONE;
    }
    // Picks the one operand to convert in this round; the order of the tests matters. With true
    // and an object whose primitive is "1", the boolean goes first (1), then the object ("1"),
    // then the string (1), and the last round finds 1 == 1.
    enum { kNone, kNumberX, kNumberY, kPrimitiveX, kPrimitiveY } step = kNone;
    if (nx && ky == VALUE_STRING)
        step = kNumberY;
    else if (kx == VALUE_STRING && ny)
        step = kNumberX;
    else if (kx == VALUE_BOOL)
        step = kNumberX;
    else if (ky == VALUE_BOOL)
        step = kNumberY;
    else if ((kx == VALUE_STRING || nx) && ky == VALUE_OBJECT)
        step = kPrimitiveY;
    else if (kx == VALUE_OBJECT && (ky == VALUE_STRING || ny))
        step = kPrimitiveX;
    // Pairs with no conversion are unequal, with the 0.0 set at the top. For null == false, false
    // becomes 0, and null against 0 ends here.
    if (step == kNone) return JS_COMPARE_DONE;

    const bool onX = step == kNumberX || step == kPrimitiveX;
    const bool toNumber = step == kNumberX || step == kNumberY;
    RValue converted = RValue_OfKind(VALUE_UNSET);
    const int status = toNumber ? JS_ToNumber(&converted, onX ? x : y)
                                : F_JS_ToPrimitive(&converted, onX ? x : y, VALUE_REAL);
    // The exception is already pending from the conversion, so no TypeError is thrown over it.
    if (status == JS_CONVERT_THROWN) {
        RValue_Release(converted);
        return JS_COMPARE_THROWN;
    }
    if (status != JS_CONVERT_DONE) {
        RValue_Release(converted);
        if (toNumber)
            JS_ThrowTypeError(onX ? "Failed to convert left-hand-side of == to a number."
                                  : "Failed to convert right-hand-side of == to a number.");
        else
            JS_ThrowTypeError(onX ? "Failed to convert left-hand-side of == to a primitive."
                                  : "Failed to convert right-hand-side of == to a primitive.");
        return JS_COMPARE_FAILED;
    }
    // The recursion borrows the converted operand, so it can be released only after the inner
    // round returns.
    const int inner =
        onX ? LooseEqualsStep(result, &converted, y) : LooseEqualsStep(result, x, &converted);
    RValue_Release(converted);
    return inner;
}

} // namespace

int JS_CompareLess(RValue* result, const RValue* x, const RValue* y, bool leftFirst) {
    *result = RValue_Real(0.0);
    RValue px = RValue_OfKind(VALUE_UNSET);
    RValue py = RValue_OfKind(VALUE_UNSET);
    // The order is visible to scripts, since a "valueOf" can have side effects. To compute a > b
    // as b < a and still convert a first, a caller passes leftFirst as false.
    const RValue* sources[2] = {leftFirst ? x : y, leftFirst ? y : x};
    RValue* targets[2] = {leftFirst ? &px : &py, leftFirst ? &py : &px};
    for (int i = 0; i < 2; ++i) {
        const int status = F_JS_ToPrimitive(targets[i], sources[i], VALUE_REAL);
        if (status == JS_CONVERT_DONE) continue;
        // Both are released because the first operand may already hold its primitive when the
        // second one fails.
        RValue_Release(px);
        RValue_Release(py);
        if (status == JS_CONVERT_THROWN) return JS_COMPARE_THROWN;
        JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
        return JS_COMPARE_FAILED;
    }
    // Text order applies only when both sides are strings: "10" < "9" is true because '1' is below
    // '9', but "10" < 9 compares 10 with 9 and is false.
    if (px.Kind() == VALUE_STRING && py.Kind() == VALUE_STRING) {
        const char* a = CompareTextOf(&px);
        const char* b = CompareTextOf(&py);
        bool less;
        // Also catches equal strings, which are not less. "abc" < "ab" stops here with false, and
        // "ab" < "abc" at the next test with true.
        if (CompareIsPrefix(b, a)) {
            less = false;
        } else if (CompareIsPrefix(a, b)) {
            less = true;
        } else {
            // Neither text is a prefix of the other now, so the first differing code point
            // decides.
            Utf8Reader ra(a);
            Utf8Reader rb(b);
            less = true;
            for (;;) {
                const uint32_t ca = ra.Next();
                const uint32_t cb = rb.Next();
                if (ca == 0 || cb == 0) {
                    Runtime_Error("I don't think we should get here...");
                    less = true;
                    break;
                }
                if (ca != cb) {
                    less = ca < cb;
                    break;
                }
            }
        }
        result->val = less ? 1.0 : 0.0;
    } else {
        const double nx = ComparePrimitiveNumber(&px);
        const double ny = ComparePrimitiveNumber(&py);
        // Undefined rather than 0 keeps NaN apart from a plain "not less"; a caller that negates
        // the answer to get <= or >= must check for it first.
        if (std::isnan(nx) || std::isnan(ny)) {
            *result = RValue_Undefined();
        } else if (nx == ny) {
            result->val = 0.0;
        } else if (nx == INFINITY) {
            result->val = 0.0;
        } else if (ny == INFINITY) {
            result->val = 1.0;
        } else if (ny == -INFINITY) {
            result->val = 0.0;
        } else if (nx == -INFINITY) {
            result->val = 1.0;
        } else {
            result->val = nx < ny ? 1.0 : 0.0;
        }
    }
    RValue_Release(px);
    RValue_Release(py);
    return JS_COMPARE_DONE;
}

int JS_LooseEquals(double* result, const RValue* x, const RValue* y) {
    return LooseEqualsStep(result, x, y);
}

// Numbers are ordered as text too: 10 sorts before 9. Undefined operands are settled before any
// conversion, so they never reach JS_ToString.
int JS_SortCompareDefault(void*, const RValue* x, const RValue* y) {
    const bool ux = x->Kind() == VALUE_UNDEFINED;
    const bool uy = y->Kind() == VALUE_UNDEFINED;
    if (ux && uy) return 0;
    if (ux) return 1;
    if (uy) return -1;
    RValue sx;
    int status = JS_ToString(&sx, x);
    if (status != JS_CONVERT_DONE) {
        RValue_Release(sx);
        return status == JS_CONVERT_THROWN ? JS_SORT_THROWN : JS_SORT_FAILED;
    }
    RValue sy;
    status = JS_ToString(&sy, y);
    if (status != JS_CONVERT_DONE) {
        RValue_Release(sx);
        RValue_Release(sy);
        return status == JS_CONVERT_THROWN ? JS_SORT_THROWN : JS_SORT_FAILED;
    }
    const int order = std::strcmp(CompareTextOf(&sx), CompareTextOf(&sy)); // unsigned bytes
    RValue_Release(sx);
    RValue_Release(sy);
    // strcmp may return any negative number, including the values of the JS_SORT_ abort codes, so
    // the result is cut down to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
