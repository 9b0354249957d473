/*
 * Gives the interpreter's arithmetic, bitwise, conversion and comparison instructions their
 * Javascript meaning. A handler decodes the instruction word, pops its operands as values, raises
 * a ReferenceError for an unset one, converts left before right and pushes one result. It returns
 * the new stack pointer; when an error was raised, that is the pointer with the operands gone and
 * nothing pushed. The handlers keep no state between calls. JS_InstallOperatorRules puts them and
 * the two throw functions into VM_ObjectModel, and JS_RemoveOperatorRules takes them out again.
 */
#include "Javascript/JS_Operators.h"

#include "Code/VM_Handlers.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The handler slots of the interpreter's object-model services.
enum : int {
    // The values are indexes into VM_ObjectModel.operatorRules, so they have to agree with the
    // interpreter's numbering and cannot be renumbered here. The sequence has a gap at 10.
    kOpSlotConv = 7,
    kOpSlotMul = 8,
    kOpSlotDiv = 9,
    kOpSlotMod = 11,
    kOpSlotAdd = 12,
    kOpSlotSub = 13,
    kOpSlotAnd = 14,
    kOpSlotOr = 15,
    kOpSlotXor = 16,
    kOpSlotNeg = 17,
    kOpSlotNot = 18,
    kOpSlotShl = 19,
    kOpSlotShr = 20,
    kOpSlotSet = 21,
};

// The two operands of a binary instruction, popped as values; they own what they hold.
struct OpPair {
    RValue left;
    RValue right;
    uint8_t* popped; // the stack pointer with both operands gone
    // Releasing in the destructor covers each early return of the handlers, which leave at many
    // points after an unset operand or a failed conversion.
    ~OpPair() {
        RValue_Release(left);
        RValue_Release(right);
    }
};

// The right operand was pushed last and lies at `sp`, with the left one above it, since the stack
// grows downwards. Sizes depend on the operand types in the word: if the right takes 4 bytes and
// the left 16, the left is read at sp + 4 and `popped` is sp + 20.
void OpPopPair(uint32_t word, uint8_t* sp, OpPair* pair) {
    const int rightType = VM_Type1(word);
    const int leftType = VM_Type2(word);
    const int rightSize = VM_OperandStackSize(rightType);
    VM_ItemToValue(&pair->right, rightType, sp);
    VM_ItemToValue(&pair->left, leftType, sp + rightSize);
    pair->popped = sp + rightSize + VM_OperandStackSize(leftType);
}

// The operand of a unary instruction (type in bits 16 to 19).
struct OpSingle {
    RValue value;
    uint8_t* popped;
    ~OpSingle() { RValue_Release(value); }
};

// Computes the popped pointer from the operand's type in the same way as OpPopPair, so a handler
// can return it directly on an error.
void OpPopSingle(uint32_t word, uint8_t* sp, OpSingle* single) {
    const int type = VM_Type1(word);
    VM_ItemToValue(&single->value, type, sp);
    single->popped = sp + VM_OperandStackSize(type);
}

// Unset marks a variable that was not found, which is not the same as a variable holding
// undefined. The latter passes this test and is converted as usual.
bool OpIsUnset(const RValue& v) {
    return v.Kind() == VALUE_UNSET;
}

// The unset tests of a binary instruction: true (and raised) when either operand is unset.
bool OpUnsetRaised(const OpPair& pair, const char* leftText, const char* rightText) {
    // The left operand is tested first, so when both are unset only the left text is raised.
    if (OpIsUnset(pair.left)) {
        JS_ThrowReferenceError(leftText);
        return true;
    }
    if (OpIsUnset(pair.right)) {
        JS_ThrowReferenceError(rightText);
        return true;
    }
    return false;
}

// Writes the value and its kind by memcpy at byte offsets, as `popped` is a byte pointer that need
// not be aligned for a double. The operands must be read before this, because the result is placed
// over the stack area they occupied.
uint8_t* OpPushReal(uint8_t* popped, double value) {
    uint8_t* top = popped - sizeof(RValue);
    const uint32_t kind = VALUE_REAL;
    std::memcpy(top, &value, sizeof(double));
    std::memcpy(top + offsetof(RValue, kind), &kind, sizeof(kind));
    return top;
}

// A boolean goes onto the stack as a bare 4-byte integer and not as a whole RValue, so it moves
// the pointer less than OpPushReal does. The instruction that consumes it must name the matching
// type.
uint8_t* OpPushBool(uint8_t* popped, bool value) {
    uint8_t* top = popped - sizeof(int32_t);
    VM_Write<int32_t>(top, value ? 1 : 0);
    return top;
}

uint8_t* OpPushString(uint8_t* popped, const std::string& text) {
    uint8_t* top = popped - sizeof(RValue);
    RValue v = RValue_OfKind(VALUE_STRING);
    // The length is passed explicitly, so the text need not end at its first zero byte. The new
    // string then belongs to the stack slot, which is why `v` is not released here.
    v.pRefString = VM_NewString(text.data(), static_cast<int32_t>(text.size()));
    std::memcpy(top, &v, sizeof(RValue));
    return top;
}

// The conversion of one operand by `convert` into a real; false after a throw (the
// TypeError with `failText` for a failed conversion).
using OpConversion = int (*)(RValue* result, const RValue* value);
bool OpConvert(OpConversion convert, const RValue& value, const char* failText, double* out) {
    RValue converted;
    // Three outcomes are told apart: done gives a number, failed raises `failText`, and thrown
    // means an error is already raised and must not be replaced. `converted` holds a number when
    // done, so there is nothing to release.
    const int status = convert(&converted, &value);
    if (status == JS_CONVERT_FAILED) JS_ThrowTypeError(failText);
    if (status != JS_CONVERT_DONE) return false;
    *out = converted.val;
    return true;
}

// The left operand, then the right one, by `convert`.
bool OpConvertBoth(OpConversion leftConvert, OpConversion rightConvert, const OpPair& pair,
                   const char* leftFail, const char* rightFail, double* l, double* r) {
    // The && keeps the right operand from being converted once the left has failed. The order
    // matters because converting an object may run its valueOf or toString, whose effects script
    // can observe.
    return OpConvert(leftConvert, pair.left, leftFail, l) &&
           OpConvert(rightConvert, pair.right, rightFail, r);
}

// The text of a primitive (whose conversion cannot fail).
std::string OpText(const RValue& primitive) {
    RValue text;
    if (JS_ToString(&text, &primitive) != JS_CONVERT_DONE) return "";
    const char* s = String_GetText(&text);
    // Takes the length from the string itself instead of searching for a terminator, so a zero
    // byte inside the text survives concatenation.
    std::string out =
        s != nullptr ? std::string(s, static_cast<size_t>(text.pRefString->length)) : "";
    RValue_Release(text);
    return out;
}

// ---- Addition -------------------------------------------------------------------------------

uint8_t* OpAdd(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame*) {
    OpPair pair;
    OpPopPair(word, sp, &pair);
    // Bits 8 to 11 of the word choose the form. A 1 asks for the full `+`, which may join texts;
    // other values mean plain numeric addition, where both operands go directly to numbers.
    const bool concatenating = ((word >> 8) & 0xF) == 1;
    double l = 0;
    double r = 0;
    if (!concatenating) {
        if (OpUnsetRaised(pair, "could not find variable before '+'",
                          "could not find variable after '+'"))
            return pair.popped;
        if (!OpConvertBoth(JS_ToNumber, JS_ToNumber, pair,
                           "Could not convert left-hand-side of add operator to a number # 2",
                           "Could not convert right-hand-side of add operator to a number # 2", &l,
                           &r))
            return pair.popped;
        return OpPushReal(pair.popped, l + r);
    }
    if (OpUnsetRaised(pair, "could not find variable before '+' operator",
                      "could not find variable after '+' operator"))
        return pair.popped;
    RValue lp = RValue_Undefined();
    RValue rp = RValue_Undefined();
    // Both operands become primitives before the kind of addition is chosen, because an object may
    // turn into either a string or a number. The undefined hint expresses no preference between
    // the two.
    int status = F_JS_ToPrimitive(&lp, &pair.left, VALUE_UNDEFINED);
    if (status == JS_CONVERT_FAILED)
        JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
    // The right operand is converted only if the left one succeeded, so at most one error is
    // raised.
    if (status == JS_CONVERT_DONE) {
        status = F_JS_ToPrimitive(&rp, &pair.right, VALUE_UNDEFINED);
        if (status == JS_CONVERT_FAILED)
            JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
    }
    // Starts as the "nothing pushed" answer and is replaced only when a result has been written,
    // so the error paths can share the releases at the end.
    uint8_t* top = pair.popped;
    if (status == JS_CONVERT_DONE) {
        // One string is enough to make it a concatenation: "1" + 2 gives "12", while 1 + true has
        // no string and gives 2.
        if (lp.Kind() != VALUE_STRING && rp.Kind() != VALUE_STRING) {
            // `primitives` takes over both values and releases them in its destructor. Resetting
            // lp and rp to undefined right after keeps the releases at the end of the function
            // from freeing them a second time.
            OpPair primitives{lp, rp, pair.popped};
            lp = RValue_Undefined();
            rp = RValue_Undefined();
            if (OpConvertBoth(JS_ToNumber, JS_ToNumber, primitives,
                              "Could not convert left-hand-side of add operator to a number",
                              "Could not convert right-hand-side of add operator to a number", &l,
                              &r))
                top = OpPushReal(pair.popped, l + r);
        } else {
            // Both operands are primitives by now, so neither conversion can run script and the
            // order in which the two texts are made does not matter.
            top = OpPushString(pair.popped, OpText(lp) + OpText(rp));
        }
    }
    RValue_Release(lp);
    RValue_Release(rp);
    return top;
}

// ---- Numeric binary operators ---------------------------------------------------------------

// The texts of one numeric operator: unset left / right, failed left / right conversion.
struct OpNumericTexts {
    const char* unsetLeft;
    const char* unsetRight;
    const char* failLeft;
    const char* failRight;
};

// These tables are filled by position, so the texts must keep the field order of OpNumericTexts:
// unset left, unset right, failed left, failed right.
const OpNumericTexts kSubTexts = {
    "could not find variable before '-'", "could not find variable after '-'",
    "Could not convert left-hand-side of subtraction operator to a number",
    "Could not convert right-hand-side of subtraction operator to a number"};
const OpNumericTexts kMulTexts = {"could not find lhs variable on multiply",
                                  "could not find lhs variable on multiply",
                                  "Could not convert left-hand-side of '*' operator to a number",
                                  "Could not convert right-hand-side of '*' operator to a number"};
const OpNumericTexts kDivTexts = {"could not find lhs variable on div",
                                  "could not find lhs variable on div",
                                  "Could not convert left-hand-side of '/' operator to a number",
                                  "Could not convert right-hand-side of '/' operator to a number"};
const OpNumericTexts kModTexts = {"could not find lhs variable on mod",
                                  "could not find lhs variable on mod",
                                  "Could not convert left-hand-side of '%' operator to a number",
                                  "Could not convert right-hand-side of '%' operator to a number"};

// Follows the Javascript remainder, whose result takes the sign of the dividend, as fmod does: -7
// % 3 is -1 and 5.5 % 2 is 1.5.
double OpRemainder(double l, double r) {
    // A NaN operand, an infinite dividend or a zero divisor has no remainder. Settling these here
    // yields the runtime's own NaN value instead of whichever one fmod would produce.
    if (std::isnan(l) || std::isnan(r) || std::isinf(l) || r == 0) return JS_NaN();
    // The dividend comes back unchanged, so 5 % Infinity is 5 and a negative zero keeps its sign.
    if (std::isinf(r) || l == 0) return l;
    return std::fmod(l, r);
}

using OpNumericCompute = double (*)(double l, double r);

// The common path of -, *, / and %, which differ only in their error texts and in `compute`. That
// function sees plain numbers and cannot fail, so once both conversions succeed a result is always
// pushed.
uint8_t* OpNumeric(uint32_t word, uint8_t* sp, const OpNumericTexts& texts,
                   OpNumericCompute compute) {
    OpPair pair;
    OpPopPair(word, sp, &pair);
    if (OpUnsetRaised(pair, texts.unsetLeft, texts.unsetRight)) return pair.popped;
    double l = 0;
    double r = 0;
    if (!OpConvertBoth(JS_ToNumber, JS_ToNumber, pair, texts.failLeft, texts.failRight, &l, &r))
        return pair.popped;
    return OpPushReal(pair.popped, compute(l, r));
}

uint8_t* OpSub(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpNumeric(w, sp, kSubTexts, [](double l, double r) { return l - r; });
}
uint8_t* OpMul(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpNumeric(w, sp, kMulTexts, [](double l, double r) { return l * r; });
}
// A zero divisor needs no test, as floating-point division already gives what Javascript expects:
// 1 / 0 is Infinity and 0 / 0 is NaN.
uint8_t* OpDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpNumeric(w, sp, kDivTexts, [](double l, double r) { return l / r; });
}
uint8_t* OpMod(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpNumeric(w, sp, kModTexts, OpRemainder);
}

// ---- 32-bit integer operators ---------------------------------------------------------------

// One integer operator: its texts, the conversions of its operands and the result of the
// converted values (reals holding whole 32-bit values).
struct OpIntegerRule {
    OpNumericTexts texts;
    // The conversions are set per operand because the shifts need them: >> reads its left side as
    // signed and its count as unsigned.
    OpConversion leftConvert;
    OpConversion rightConvert;
    double (*compute)(double l, double r);
};

// Goes through a 64-bit integer because a double outside the int32 range must not be cast to int32
// directly. 4294967295.0 fits 64 bits and narrows to -1.
int32_t OpInt(double d) {
    return static_cast<int32_t>(static_cast<int64_t>(d));
}
// The 64-bit step serves negative inputs here, since casting a negative double straight to an
// unsigned type is undefined. -1.0 becomes -1 and then 4294967295.
uint32_t OpUint(double d) {
    return static_cast<uint32_t>(static_cast<int64_t>(d));
}

// Works on the signed 32-bit forms, so the result is signed too: 5 & 3 is 1, and -1 & -1 stays -1
// instead of becoming 4294967295.
const OpIntegerRule kAndRule = {
    {"could not find variable before '&'", "could not find variable after '&'",
     "DoAnd - could not convert lhs expr to a number",
     "DoAnd - could not convert rhs expr to a number"},
    JS_ToInt32,
    JS_ToInt32,
    [](double l, double r) { return static_cast<double>(OpInt(l) & OpInt(r)); }};
const OpIntegerRule kOrRule = {
    {"could not find variable before '|'", "could not find variable after '|'",
     "DoOr - could not convert lhs expr to a number",
     "DoOr - could not convert rhs expr to a number"},
    JS_ToInt32,
    JS_ToInt32,
    [](double l, double r) { return static_cast<double>(OpInt(l) | OpInt(r)); }};
const OpIntegerRule kXorRule = {
    {"could not find variable before '^'", "could not find variable after '^'",
     "DoXor - could not convert lhs expr to a number",
     "DoXor - could not convert rhs expr to a number"},
    JS_ToInt32,
    JS_ToInt32,
    [](double l, double r) { return static_cast<double>(OpInt(l) ^ OpInt(r)); }};
const OpIntegerRule kShlRule = {
    {"could not find variable before '<<'", "could not find variable after '<<'",
     "DoShl - could not convert lhs expr to a number",
     "DoShl - could not convert rhs expr to a number"},
    JS_ToInt32,
    JS_ToInt32,
    [](double l, double r) {
        // The shift is done on unsigned values, where bits pushed past the top are simply dropped,
        // and the result is then read as signed: 1 << 31 gives -2147483648. The mask keeps the
        // count within 0 to 31, so 1 << 33 shifts by 1 and gives 2; a C++ shift by 32 or more
        // would be undefined.
        return static_cast<double>(static_cast<int32_t>(OpUint(l) << (OpUint(r) & 31u)));
    }};
// Shifts the signed value so that the sign bit is copied in from the left: -8 >> 1 is -4.
const OpIntegerRule kShrRule = {
    {"could not find variable before '>>'", "could not find variable after '>>'",
     "DoShr - could not convert lhs expr to a number",
     "DoShr - could not convert rhs expr to a number"},
    JS_ToInt32,
    JS_ToUint32,
    [](double l, double r) { return static_cast<double>(OpInt(l) >> (OpUint(r) & 31u)); }};
// The >>> form reads the left side as unsigned, so zeros come in from the left: -8 >>> 28 is 15
// and -1 >>> 0 is 4294967295. It copies its texts from kShrRule, which has to stay defined before
// it.
const OpIntegerRule kShrLogicalRule = {
    kShrRule.texts, JS_ToUint32, JS_ToUint32,
    [](double l, double r) { return static_cast<double>(OpUint(l) >> (OpUint(r) & 31u)); }};

// Takes the same steps as OpNumeric, but with the conversions named by the rule, so `compute`
// receives whole numbers within 32 bits. The result goes back as a real, which holds any 32-bit
// value exactly.
uint8_t* OpInteger(uint32_t word, uint8_t* sp, const OpIntegerRule& rule) {
    OpPair pair;
    OpPopPair(word, sp, &pair);
    if (OpUnsetRaised(pair, rule.texts.unsetLeft, rule.texts.unsetRight)) return pair.popped;
    double l = 0;
    double r = 0;
    if (!OpConvertBoth(rule.leftConvert, rule.rightConvert, pair, rule.texts.failLeft,
                       rule.texts.failRight, &l, &r))
        return pair.popped;
    return OpPushReal(pair.popped, rule.compute(l, r));
}

uint8_t* OpAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpInteger(w, sp, kAndRule);
}
uint8_t* OpOr(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpInteger(w, sp, kOrRule);
}
uint8_t* OpXor(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpInteger(w, sp, kXorRule);
}
uint8_t* OpShl(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    return OpInteger(w, sp, kShlRule);
}
uint8_t* OpShr(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame*) {
    // Bit 15 of the word separates >>> from >>, as both share one handler slot.
    return OpInteger(w, sp, (w & 0x8000u) != 0 ? kShrLogicalRule : kShrRule);
}

// ---- Unary operators ------------------------------------------------------------------------

uint8_t* OpNeg(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame*) {
    OpSingle single;
    OpPopSingle(word, sp, &single);
    // Bits 8 to 11 equal to 1 mean negation. Otherwise this is unary plus, which is nothing more
    // than the conversion to a number.
    const bool minus = ((word >> 8) & 0xF) == 1;
    if (OpIsUnset(single.value)) {
        JS_ThrowReferenceError(minus ? "could not find lhs variable in unary-"
                                     : "could not find lhs variable in unary - #2");
        return single.popped;
    }
    double x = 0;
    if (!OpConvert(JS_ToNumber, single.value, "Unary - could not convert expr to a number", &x))
        return single.popped;
    if (!minus) return OpPushReal(single.popped, x);
    // Subtracting from -0.0 gets the sign of zero right: 0 becomes -0 and -0 becomes 0, whereas
    // 0.0 - x would turn 0 into 0. NaN is replaced by the runtime's own NaN value.
    return OpPushReal(single.popped, std::isnan(x) ? JS_NaN() : -0.0 - x);
}

uint8_t* OpNot(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame*) {
    OpSingle single;
    OpPopSingle(word, sp, &single);
    // Selects between ! and ~, which share this handler but push different types: ! leaves a
    // 4-byte boolean, ~ a real.
    const bool logical = ((word >> 8) & 0xF) == 1;
    if (OpIsUnset(single.value)) {
        JS_ThrowReferenceError(logical ? "could not find lhs variable in logical not"
                                       : "could not find lhs variable in binary not");
        return single.popped;
    }
    // Conversion to a boolean works for every value and runs no script, so this branch has no
    // failure path.
    if (logical) return OpPushBool(single.popped, !JS_ToBoolean(&single.value));
    double x = 0;
    if (!OpConvert(JS_ToInt32, single.value, "Unary ~ could not convert expr to a number", &x))
        return single.popped;
    // Inverts the 32-bit form, which equals -x - 1: ~5 is -6 and ~0 is -1.
    return OpPushReal(single.popped, static_cast<double>(~OpInt(x)));
}

uint8_t* OpConv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame*) {
    OpSingle single;
    OpPopSingle(word, sp, &single);
    if (OpIsUnset(single.value)) {
        JS_ThrowReferenceError("could not find lhs variable on conv");
        return single.popped;
    }
    // Bit 8 of the word picks the target: set for a boolean, which cannot fail, clear for a
    // number, which can raise an error.
    if ((word & 0x100u) != 0) return OpPushBool(single.popped, JS_ToBoolean(&single.value));
    double x = 0;
    if (!OpConvert(JS_ToNumber, single.value, "DoConv - could not convert expr to a number", &x))
        return single.popped;
    return OpPushReal(single.popped, x);
}

// ---- Comparisons ----------------------------------------------------------------------------

uint8_t* OpRelational(int code, OpPair& pair) {
    if (OpUnsetRaised(pair, "could not find variable before relational operator",
                      "could not find variable after relational operator"))
        return pair.popped;
    // < and >= ask left < right; > and <= ask right < left. The left operand is converted
    // first either way.
    const bool leftFirst = code == 7 || code == 10;
    // Swapping the operands lets one "less than" routine serve all the operators. `leftFirst` goes
    // along with the call so that the routine still converts the script's left operand first, even
    // when it is passed as the second one.
    const RValue& x = leftFirst ? pair.left : pair.right;
    const RValue& y = leftFirst ? pair.right : pair.left;
    RValue r;
    if (JS_CompareLess(&r, &x, &y, leftFirst) != JS_COMPARE_DONE) return pair.popped;
    // The comparison yields undefined when a NaN is involved. This is kept apart from false
    // because <= and >= negate the answer, and NaN >= 1 must not come out true.
    const bool defined = r.Kind() != VALUE_UNDEFINED;
    const bool less = defined && r.val != 0;
    RValue_Release(r);
    // For < and > the answer is used as it is; for <= and >= it is negated. 3 >= 3 asks 3 < 3,
    // gets false and pushes true.
    const bool outcome = (code == 7 || code == 8) ? less : (defined && !less);
    return OpPushBool(pair.popped, outcome);
}

uint8_t* OpIn(OpPair& pair) {
    if (OpUnsetRaised(pair, "could not find variable before 'in'",
                      "could not find variable after 'in'"))
        return pair.popped;
    // The right side is checked before the left one is converted, so `key in 5` raises the
    // TypeError without running the key's toString.
    if (pair.right.Kind() != VALUE_OBJECT) {
        JS_ThrowTypeError("right-hand side of in operator must be an object");
        return pair.popped;
    }
    RValue key;
    const int status = JS_ToString(&key, &pair.left);
    if (status == JS_CONVERT_FAILED)
        JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
    // Covers both the failure raised just above and a throw from inside the conversion; `key`
    // holds nothing to release in either case.
    if (status != JS_CONVERT_DONE) return pair.popped;
    const char* name = String_GetText(&key);
    RValue found;
    JS_GetProperty(pair.right.pObj, &found, name != nullptr ? name : "");
    // Only unset means absent. A property that exists with the value undefined still counts as
    // present.
    const bool present = found.Kind() != VALUE_UNSET;
    RValue_Release(found);
    RValue_Release(key);
    return OpPushBool(pair.popped, present);
}

uint8_t* OpSet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame*) {
    // The code in bits 8 to 11 picks the comparison: up to 10 relational, 11 `in`, 12 ==, 13 !=,
    // 14 ===, and 15, the only value left, !==.
    const int code = static_cast<int>((word >> 8) & 0xF);
    OpPair pair;
    OpPopPair(word, sp, &pair);
    if (code <= 10) return OpRelational(code, pair);
    if (code == 11) return OpIn(pair);
    if (code == 12 || code == 13) {
        if (OpUnsetRaised(pair, "could not find variable before comparison",
                          "could not find variable after comparison"))
            return pair.popped;
        double equal = 0;
        // Loose equality may convert objects and thus throw, so its status has to be checked
        // before `equal` is used.
        if (JS_LooseEquals(&equal, &pair.left, &pair.right) != JS_COMPARE_DONE) return pair.popped;
        // Comparing with (code == 12) inverts the answer for != without a second branch: equal
        // operands give true under code 12 and false under code 13.
        return OpPushBool(pair.popped, (equal != 0) == (code == 12));
    }
    if (OpUnsetRaised(pair, "could not find variable before '==='/'!=='",
                      "could not find variable after '==='/'!=='"))
        return pair.popped;
    // Strict equality converts nothing, so it has no status to check and a result is always
    // pushed.
    const bool same = JS_StrictEquals(&pair.left, &pair.right);
    return OpPushBool(pair.popped, same == (code == 14));
}

// The rules by handler slot.
const struct {
    // The slot pairs each handler with its index, so both installing and removing can walk this
    // one table and stay in step when an operator is added.
    int slot;
    VMHandler handler;
} kOpRules[] = {
    {kOpSlotConv, OpConv}, {kOpSlotMul, OpMul}, {kOpSlotDiv, OpDiv}, {kOpSlotMod, OpMod},
    {kOpSlotAdd, OpAdd},   {kOpSlotSub, OpSub}, {kOpSlotAnd, OpAnd}, {kOpSlotOr, OpOr},
    {kOpSlotXor, OpXor},   {kOpSlotNeg, OpNeg}, {kOpSlotNot, OpNot}, {kOpSlotShl, OpShl},
    {kOpSlotShr, OpShr},   {kOpSlotSet, OpSet},
};

} // namespace

// Overwrites whatever the slots held without saving it, so removing the rules later clears the
// slots and does not bring back earlier handlers.
void JS_InstallOperatorRules() {
    VM_ObjectModel.throwTypeError = JS_ThrowTypeError;
    VM_ObjectModel.throwReferenceError = JS_ThrowReferenceError;
    for (const auto& rule : kOpRules)
        VM_ObjectModel.operatorRules[rule.slot] = rule.handler;
}

// Clears an entry only while it still holds this file's function, so a handler that replaced it in
// the meantime stays in place. For the same reason calling this twice, or without an install
// before it, changes nothing.
void JS_RemoveOperatorRules() {
    if (VM_ObjectModel.throwTypeError == JS_ThrowTypeError) VM_ObjectModel.throwTypeError = nullptr;
    if (VM_ObjectModel.throwReferenceError == JS_ThrowReferenceError)
        VM_ObjectModel.throwReferenceError = nullptr;
    for (const auto& rule : kOpRules)
        if (VM_ObjectModel.operatorRules[rule.slot] == rule.handler)
            VM_ObjectModel.operatorRules[rule.slot] = nullptr;
}
