// Arithmetic and bitwise opcodes (typed rules): operands are resolved by the types the
// instruction names (a variable by the kind of its value), each handler computes the pairs
// it knows, and the result takes the place of both operands.
#include "Code/Code_Error.h"
#include "Code/VM_Handlers.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Slot numbers index VM_ObjectModel.operatorRules directly and kTexts after subtracting 8, so a
// number changed here must also change in SelectsObjectModel, in the Do functions at the end and
// in the order of kTexts.
constexpr int kHandlerAdd = 12;

// The error texts of one handler (see the resolution table of the handlers).
struct OpTexts {
    const char* rightPrefix; // resolution errors of the right operand ("" for none)
    const char* leftPrefix;
    const char* malformed;        // reason for every other kind
    // When this is true the four string texts may be null, as in the add and mul rows, because
    // Resolve reads them only when it is false.
    bool stringsAreOperands;      // add and mul take string operands
    // With this set, a left array gives the malformed text while a right array still gives
    // "illegal array use".
    bool leftArrayMalformed;      // mul: a left array is the malformed error
    const char* stringRightVar;   // a right variable holding a string
    const char* stringRightTyped; // a right operand of type string
    const char* stringLeftVar;
    const char* stringLeftTyped;
    const char* uncomputable;
};

// The pieces are joined by literal concatenation, so the argument must itself be a string literal.
#define VM_STR(name) name " :: Execution Engine - Cannot operate on string type"
#define VM_STR1(name) name " :1: Execution Engine - Cannot operate on string type"
#define VM_STR2(name) name " :2: Execution Engine - Cannot operate on string type"

// By handler: mul div rem mod add sub and or xor shl shr (slots 8 to 20; 17 and 18 unused).
const OpTexts kTexts[] = {
    /* 8 mul */ {"", "", "Variable is malformed", true, true, nullptr, nullptr, nullptr, nullptr,
                 "DoMul :: Execution Error"},
    /* 9 div */
    {"DoDiv :1:", "DoDiv :2:", "Malformed variable", false, false, VM_STR1("DoDiv"),
     VM_STR("DoDiv"), VM_STR("DoDiv"), VM_STR("DoDiv"), "DoDiv :: Execution Error"},
    /* 10 rem */
    {"DoRem :1:", "DoRem :2:", "Malformed variable", false, false, VM_STR1("DoRem"),
     VM_STR("DoRem"), VM_STR("DoRem"), VM_STR("DoRem"), "DoRem :: Execution Error"},
    /* 11 mod */
    {"DoMod :1:", "DoMod :2:", "Malformed variable", false, false, VM_STR1("DoMod"),
     VM_STR("DoMod"), VM_STR("DoMod"), VM_STR("DoMod"), "DoMod :: Execution Error"},
    /* 12 add */
    {"DoAdd :1:", "DoAdd :2:", "Malformed variable", true, false, nullptr, nullptr, nullptr,
     nullptr, "DoAdd :: Execution Error"},
    /* 13 sub */
    {"DoSub :1:", "DoSub :2:", "Malformed variable", false, false, VM_STR("DoSub"), VM_STR("DoSub"),
     VM_STR("DoSub"), VM_STR("DoSub"), "DoSub:: Execution Error"},
    /* 14 and */
    {"DoAnd :1:", "DoAnd :2:", "Malformed variable", false, false, VM_STR1("DoAnd"),
     VM_STR("DoAnd"), VM_STR2("DoAnd"), VM_STR("DoAnd"), "DoAnd :: Execution Error"},
    /* 15 or */
    {"DoOr :1:", "DoOr :2:", "Malformed variable", false, false, VM_STR1("DoOr"), VM_STR("DoOr"),
     VM_STR2("DoOr"), VM_STR2("DoOr"), "DoOr :: Execution Error"},
    /* 16 xor */
    {"DoXor :1:", "DoXor :2:", "Malformed variable", false, false, VM_STR1("DoXor"),
     VM_STR1("DoXor"), VM_STR2("DoXor"), VM_STR2("DoXor"), "DoXor :: Execution Error"},
    /* 17 */ {},
    /* 18 */ {},
    /* 19 shl */
    {"DoShl ::", "DoShl :2:", "Malformed variable", false, false, VM_STR("DoShl"), VM_STR("DoShl"),
     VM_STR2("DoShl"), VM_STR2("DoShl"), "DoShl :: Execution Error"},
    /* 20 shr */
    {"DoShr :1:", "DoShr :2:", "Malformed variable", false, false, VM_STR1("DoShr"),
     VM_STR1("DoShr"), VM_STR2("DoShr"), VM_STR2("DoShr"), "DoShr :: Execution Error"},
};

// The slot must lie in 8 to 20: add, slot 12, reads entry 4. Slots 17 and 18 (neg and not) have
// blank entries with null texts, so their handlers pass messages to VM_Error directly.
const OpTexts& TextsOf(int slot) {
    return kTexts[slot - 8];
}

// One operand after resolution.
struct Operand {
    int type;      // resolved type code (stays T_VAR after a resolution error)
    int given;     // the type code the instruction names
    // Kept apart from the resolved type because releasing the operand and sizing the result depend
    // on what lies on the stack: a variable holding a real resolves to T_DOUBLE but still takes a
    // whole RValue slot.
    uint32_t kind; // the value's kind word for a variable operand
    // Zero for a typed operand, where it means nothing; test `given` for T_VAR before relying on
    // it.
    double d;
    int32_t i;
    int64_t l;
    RefString* s;
    // Start of the operand's bytes on the stack. It is read again by Resolve and ReleaseOperand,
    // so those bytes must stay untouched until both have run.
    uint8_t* at;
};

// Reads an operand of the instruction's type at `at`.
Operand ReadOperand(int type, uint8_t* at) {
    // Value-initialised, so fields that do not belong to the type read as zero or null.
    Operand o{};
    o.type = type;
    o.given = type;
    o.at = at;
    switch (type) {
    case T_DOUBLE:
        o.d = VM_Read<double>(at);
        break;
    case T_FLOAT:
        o.d = VM_Read<float>(at);
        break;
    case T_INT:
    case T_BOOL:
        o.i = VM_Read<int32_t>(at);
        break;
    case T_LONG:
        o.l = VM_Read<int64_t>(at);
        break;
    case T_STRING:
        o.s = VM_Read<RefString*>(at);
        break;
    case T_VAR: {
        // Just the kind is taken here; the payload is read in Resolve once the kind has told which
        // field holds it.
        o.kind = VM_Read<RValue>(at).kind;
        break;
    }
    default:
        break;
    }
    return o;
}

// Resolves a variable operand by the kind of its value; reports a kind the handler cannot
// use. `right`: the right (or only) operand.
void Resolve(Operand& o, const OpTexts& t, bool right, VMFrame* frame) {
    const char* prefix = right ? t.rightPrefix : t.leftPrefix;
    auto report = [&](const char* reason) {
        // Mul has empty prefixes, and this branch keeps its messages from starting with a space.
        if (prefix[0] != '\0')
            VM_Error(frame, "%s %s", prefix, reason);
        else
            VM_Error(frame, "%s", reason);
    };
    // A typed string is refused before the T_VAR test because its type needs no resolution. The
    // type stays T_STRING, which no numeric pair accepts.
    if (o.given == T_STRING && !t.stringsAreOperands) {
        VM_Error(frame, "%s", right ? t.stringRightTyped : t.stringLeftTyped);
        return;
    }
    // The other typed operands already carry their final type and value from ReadOperand.
    if (o.given != T_VAR) return;
    const RValue value = VM_Read<RValue>(o.at);
    const RValue* v = &value;
    switch (o.kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // A bool variable computes as a real from here on, unlike a typed T_BOOL operand, which
        // keeps its own type. Binary restores the bool kind on the result where it applies.
        o.type = T_DOUBLE;
        o.d = v->val;
        return;
    case VALUE_INT32:
        o.type = T_INT;
        o.i = v->v32;
        return;
    case VALUE_INT64:
        o.type = T_LONG;
        o.l = v->v64;
        return;
    case VALUE_STRING:
        if (t.stringsAreOperands) {
            o.type = T_STRING;
            // The pointer is borrowed from the stack slot with no reference added; it stays usable
            // because Binary releases the operands after computing.
            o.s = v->pRefString;
        } else {
            VM_Error(frame, "%s", right ? t.stringRightVar : t.stringLeftVar);
        }
        return;
    case VALUE_ARRAY:
        report(!right && t.leftArrayMalformed ? t.malformed : "illegal array use");
        return;
    case VALUE_PTR:
        report("illegal pointer use");
        return;
    case VALUE_UNDEFINED:
        report("undefined value");
        return;
    default:
        report(t.malformed);
        return;
    }
}

// A computed result.
struct Result {
    // May be set while `computed` is false: the division handlers do this on a zero divisor, so
    // that Binary can still work out the size of the result slot.
    int type = -1; // T_DOUBLE, T_INT, T_LONG, T_BOOL, T_STRING; -1 none (uncomputable)
    // WriteResult runs only when this is true, so a handler that reported an error writes no
    // value.
    bool computed = false;
    double d = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
};

void SetDouble(Result& r, double d) {
    r.type = T_DOUBLE, r.d = d, r.computed = true;
}
void SetInt(Result& r, int32_t i) {
    r.type = T_INT, r.i = i, r.computed = true;
}
void SetLong(Result& r, int64_t l) {
    r.type = T_LONG, r.l = l, r.computed = true;
}
void SetBool(Result& r, bool b) {
    r.type = T_BOOL, r.i = b ? 1 : 0, r.computed = true;
}

// Wrapping 32- and 64-bit arithmetic.
int32_t Wrap32(int64_t v) {
    // Keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and leaves as -2147483648.
    // Callers widen to 64 bits first, where the sum, difference or product of two 32-bit values
    // always fits.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}
// Goes through unsigned because signed overflow is undefined in C++, while unsigned arithmetic
// wraps.
int64_t Add64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Sub64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t Mul64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// At least one side is a double and the other is a double, int or long. T_BOOL, T_FLOAT, T_STRING
// and an unresolved T_VAR match nothing, here or in IsLongPair, which is how a failed resolution
// ends up as uncomputable.
bool IsDoublePair(int lt, int rt) {
    return (lt == T_DOUBLE && (rt == T_DOUBLE || rt == T_INT || rt == T_LONG)) ||
           (rt == T_DOUBLE && (lt == T_INT || lt == T_LONG));
}
// Two ints are left out on purpose of the caller's order: they stay 32-bit, and one long is enough
// to widen the pair.
bool IsLongPair(int lt, int rt) {
    return (lt == T_LONG && (rt == T_INT || rt == T_LONG)) || (lt == T_INT && rt == T_LONG);
}
// Call it after a pair test has passed; other types would fall through to `d`. A long beyond 2^53
// in magnitude may be rounded.
double AsDouble(const Operand& o) {
    if (o.type == T_INT) return o.i;
    if (o.type == T_LONG) return static_cast<double>(o.l);
    return o.d;
}
// Doubles are truncated toward zero, so 3.9 gives 3 and -3.9 gives -3; NaN and values out of range
// give the smallest int64.
int64_t AsLong(const Operand& o) {
    if (o.type == T_INT || o.type == T_BOOL) return o.i;
    if (o.type == T_LONG) return o.l;
    return VM_TruncToInt64(o.d);
}

// The numeric pairs shared by add, sub and mul.
template <typename FD, typename FI, typename FL>
bool Numeric(const Operand& l, const Operand& r, Result& out, FD fd, FI fi, FL fl) {
    // The result type follows the operands: int 2 with double 0.5 goes through `fd`, two ints
    // through `fi` and int with long through `fl`. False leaves `out` untouched, and Binary then
    // reports the handler's uncomputable text.
    if (IsDoublePair(l.type, r.type))
        SetDouble(out, fd(AsDouble(l), AsDouble(r)));
    else if (l.type == T_INT && r.type == T_INT)
        SetInt(out, fi(l.i, r.i));
    else if (IsLongPair(l.type, r.type))
        SetLong(out, fl(AsLong(l), AsLong(r)));
    else
        return false;
    return true;
}

// A null record and a null text both count as the empty string. LengthOf makes the same test, so
// the copies below get a valid pointer together with a matching length.
const char* TextOf(const RefString* s) {
    return s != nullptr && s->text != nullptr ? s->text : "";
}
int32_t LengthOf(const RefString* s) {
    return s != nullptr && s->text != nullptr ? s->length : 0;
}

// Strings add only to strings; a string with a number falls through to Numeric, which refuses it.
bool ComputeAdd(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    if (l.type == T_STRING && r.type == T_STRING) {
        int32_t ll = LengthOf(l.s), rl = LengthOf(r.s);
        out.type = T_STRING;
        out.computed = true;
        // The lengths are widened before adding so that the check sees the true sum. When it
        // fails, both lengths drop to 0 and the result is an empty string.
        if (!Runtime_StringFits("string concatenation (+)", static_cast<uint64_t>(ll) + rl))
            ll = rl = 0;
        // Allocated by length with no source text; the two copies and the terminator below fill
        // it. For "ab" + "cde", `ll` is 2 and `rl` is 3, so the second copy starts at offset 2 and
        // the terminator goes to offset 5.
        out.s = VM_NewString(nullptr, ll + rl);
        std::memcpy(out.s->text, TextOf(l.s), static_cast<size_t>(ll));
        std::memcpy(out.s->text + ll, TextOf(r.s), static_cast<size_t>(rl));
        out.s->text[ll + rl] = '\0';
        return true;
    }
    return Numeric(
        l, r, out, [](double a, double b) { return a + b; },
        [](int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) + b); }, Add64);
}

bool ComputeSub(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    return Numeric(
        l, r, out, [](double a, double b) { return a - b; },
        [](int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) - b); }, Sub64);
}

bool ComputeMul(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    // Repetition needs the count on the left and the string on the right, and the count must be a
    // double or an int. A long count, or the string on the left, reaches Numeric and is refused.
    if (r.type == T_STRING && (l.type == T_DOUBLE || l.type == T_INT)) {
        // A fractional count is truncated. A NaN or a count out of range becomes the smallest
        // int32, which the next lines treat as no repetition.
        int32_t count = l.type == T_INT ? l.i : VM_TruncToInt32(l.d);
        int32_t length = LengthOf(r.s);
        // Worked out in 64 bits so that a large count times a long text cannot overflow before the
        // check. Example: 2.9 * "ab" has count 2 and length 2, so total is 4 and the result is
        // "abab".
        int64_t total = count > 0 ? static_cast<int64_t>(count) * length : 0;
        out.type = T_STRING;
        out.computed = true;
        if (!Runtime_StringFits("string repetition (*)", static_cast<uint64_t>(total))) total = 0;
        // Built in a scratch buffer, then copied into the new string.
        char* scratch = static_cast<char*>(
            MemoryManager::Alloc(static_cast<size_t>(total) + 1, "VM_Exec", __LINE__, false));
        // Testing `total` as well skips the loop for an empty text or a refused length, where
        // `count` may still be large and the scratch buffer holds a single byte.
        for (int64_t k = 0; total > 0 && k < count; ++k)
            std::memcpy(scratch + k * length, TextOf(r.s), static_cast<size_t>(length));
        scratch[total] = '\0';
        out.s = VM_NewString(scratch, static_cast<int32_t>(total));
        MemoryManager::Free(scratch);
        return true;
    }
    return Numeric(
        l, r, out, [](double a, double b) { return a * b; },
        [](int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) * b); }, Mul64);
}

bool ComputeDiv(const Operand& l, const Operand& r, Result& out, VMFrame* frame) {
    if (IsDoublePair(l.type, r.type)) {
        // No zero test here: double division follows the floating-point rules, so 1.0 / 0 gives
        // infinity and 0.0 / 0 gives NaN, with no error.
        SetDouble(out, AsDouble(l) / AsDouble(r));
        return true;
    }
    if (l.type == T_INT && r.type == T_INT) {
        // Two ints give an int, truncated toward zero: 7 / 2 is 3 and -7 / 2 is -3. The type is
        // set before the zero test so that the result slot is sized correctly either way.
        out.type = T_INT;
        if (r.i == 0)
            VM_Error(frame, "DoDiv :: Divide by zero");
        else
            SetInt(out, r.i == -1 ? Wrap32(-static_cast<int64_t>(l.i)) : l.i / r.i);
        return true;
    }
    if (IsLongPair(l.type, r.type)) {
        // Both sides are widened first, so an int with a long divides in 64 bits. A divisor of -1
        // is handled as a wrapping negation, because the smallest value divided by -1 does not fit
        // and is undefined in C++.
        int64_t a = AsLong(l), b = AsLong(r);
        out.type = T_LONG;
        if (b == 0)
            VM_Error(frame, "DoDiv :: Divide by zero");
        else
            SetLong(out, b == -1 ? Sub64(0, a) : a / b);
        return true;
    }
    return false;
}

// Yields the whole quotient, with both operands truncated to integers first: 7.9 and 2.0 give 7 /
// 2 = 3. The result type still follows the operand types, so this pair gives 3.0.
bool ComputeRem(const Operand& l, const Operand& r, Result& out, VMFrame* frame) {
    const int lt = l.type, rt = r.type;
    if ((lt == T_DOUBLE && (rt == T_DOUBLE || rt == T_INT || rt == T_LONG)) ||
        (lt == T_LONG && rt == T_DOUBLE)) {
        // The zero test applies to the truncated divisor, so 0.5 counts as zero here and raises
        // the error.
        int64_t a = AsLong(l), b = AsLong(r);
        out.type = T_DOUBLE;
        if (b == 0)
            VM_Error(frame, "DoRem :: Divide by zero");
        else
            SetDouble(out, static_cast<double>(b == -1 ? Sub64(0, a) : a / b));
        return true;
    }
    // An int on the left with a double is computed in 32 bits. A divisor outside the int32 range
    // therefore becomes the smallest int32, not its 64-bit value.
    if (lt == T_INT && rt == T_DOUBLE) {
        int32_t b = VM_TruncToInt32(r.d);
        out.type = T_DOUBLE;
        if (b == 0)
            VM_Error(frame, "DoRem :: Divide by zero");
        else
            SetDouble(out, b == -1 ? -static_cast<double>(l.i) : l.i / b);
        return true;
    }
    if (lt == T_INT && rt == T_INT) {
        out.type = T_INT;
        if (r.i == 0)
            VM_Error(frame, "DoRem :: Divide by zero");
        else
            SetInt(out, r.i == -1 ? Wrap32(-static_cast<int64_t>(l.i)) : l.i / r.i);
        return true;
    }
    if (IsLongPair(lt, rt)) {
        int64_t a = AsLong(l), b = AsLong(r);
        out.type = T_LONG;
        if (b == 0)
            VM_Error(frame, "DoRem :: Divide by zero");
        else
            SetLong(out, b == -1 ? Sub64(0, a) : a / b);
        return true;
    }
    return false;
}

bool ComputeMod(const Operand& l, const Operand& r, Result& out, VMFrame* frame) {
    constexpr double kSmallestDivisor = 1e-10;
    if (IsDoublePair(l.type, r.type)) {
        double b = AsDouble(r);
        out.type = T_DOUBLE;
        // A double divisor closer to zero than 1e-10 counts as zero; an int or long divisor must
        // be exactly zero. NaN fails the comparison and goes on to fmod, which returns NaN.
        bool zero = r.type == T_DOUBLE ? std::fabs(b) < kSmallestDivisor : b == 0;
        if (zero)
            VM_Error(frame, "DoMod :: Divide by zero");
        else
            SetDouble(out, std::fmod(AsDouble(l), b));
        return true;
    }
    if (l.type == T_INT && r.type == T_INT) {
        out.type = T_INT;
        if (r.i == 0)
            VM_Error(frame, "DoMod :: Divide by zero");
        else
            SetInt(out, r.i == -1 ? 0 : l.i % r.i);
        return true;
    }
    if (IsLongPair(l.type, r.type)) {
        int64_t a = AsLong(l), b = AsLong(r);
        out.type = T_LONG;
        if (b == 0)
            VM_Error(frame, "DoMod :: Divide by zero");
        else
            SetLong(out, b == -1 ? 0 : a % b);
        return true;
    }
    return false;
}

// And, or and xor: `op` on 64 bits, `boolOp` on the two bools.
template <typename Op, typename BoolOp>
bool ComputeBits(const Operand& l, const Operand& r, Result& out, bool boolWithDouble, Op op,
                 BoolOp boolOp) {
    const int lt = l.type, rt = r.type;
    // A bool variable has been resolved to T_DOUBLE, so this extra case lets it meet a typed
    // T_BOOL operand. And and or allow it; xor does not and reports such a pair as uncomputable.
    if (IsDoublePair(lt, rt) || (boolWithDouble && ((lt == T_DOUBLE && rt == T_BOOL) ||
                                                    (lt == T_BOOL && rt == T_DOUBLE)))) {
        // The work is done on truncated 64-bit integers and the result goes back to double: 6.9
        // and 3 under `&` become 6 & 3 = 2, stored as 2.0.
        SetDouble(out, static_cast<double>(op(AsLong(l), AsLong(r))));
    } else if (lt == T_INT && rt == T_INT) {
        // The ints are sign-extended to 64 bits for `op`; and, or and xor work bit by bit, so the
        // low 32 bits equal the 32-bit result.
        SetInt(out, static_cast<int32_t>(op(l.i, r.i)));
    } else if (IsLongPair(lt, rt)) {
        SetLong(out, op(AsLong(l), AsLong(r)));
    } else if (lt == T_BOOL && rt == T_BOOL) {
        // Two typed bools use the logical operation and stay a 4-byte bool, while a bool with an
        // int or long matches nothing and is uncomputable.
        SetBool(out, boolOp(l.i, r.i));
    } else {
        return false;
    }
    return true;
}

// For two bools, and and or count a value as true when it is exactly 1, whereas xor accepts any
// nonzero value.
bool ComputeAnd(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    return ComputeBits(
        l, r, out, true, [](int64_t a, int64_t b) { return a & b; },
        [](int32_t a, int32_t b) { return a == 1 && b == 1; });
}
bool ComputeOr(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    return ComputeBits(
        l, r, out, true, [](int64_t a, int64_t b) { return a | b; },
        [](int32_t a, int32_t b) { return a == 1 || b == 1; });
}
bool ComputeXor(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    return ComputeBits(
        l, r, out, false, [](int64_t a, int64_t b) { return a ^ b; },
        [](int32_t a, int32_t b) { return (a != 0) != (b != 0); });
}

// 64-bit shifts by the low 8 bits of the count.
int64_t ShiftLeft64(int64_t v, int64_t count) {
    // The count wraps at 256, not at 64: 64 gives 0, 256 leaves the value as it is, and -1 becomes
    // 255 and gives 0. The test for 64 and more is required because C++ does not define such a
    // shift.
    uint32_t n = static_cast<uint32_t>(count) & 0xFF;
    return n >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(v) << n);
}
int64_t ShiftRight64(int64_t v, int64_t count) {
    uint32_t n = static_cast<uint32_t>(count) & 0xFF;
    // Large counts fill with the sign, so a negative value ends at -1 and any other at 0.
    return n >= 64 ? (v < 0 ? -1 : 0) : (v >> n);
}
// An int on the left with a double is missing from this set; both shift handlers treat that pair
// in 32 bits instead.
bool IsDoubleShiftPair(int lt, int rt) {
    return (lt == T_DOUBLE && (rt == T_DOUBLE || rt == T_INT || rt == T_LONG)) ||
           (lt == T_LONG && rt == T_DOUBLE);
}

bool ComputeShl(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    const int lt = l.type, rt = r.type;
    if (IsDoubleShiftPair(lt, rt)) {
        SetDouble(out, static_cast<double>(ShiftLeft64(AsLong(l), AsLong(r))));
    } else if (lt == T_INT && rt == T_DOUBLE) {
        // 32-bit shifts use the low 5 bits of the count, so int 1 by 33.0 shifts by 1 and gives
        // 2.0, while a long 1 by 33 gives 8589934592.
        uint32_t n = static_cast<uint32_t>(AsLong(r)) & 31;
        SetDouble(out, static_cast<int32_t>(static_cast<uint32_t>(l.i) << n));
    } else if (lt == T_INT && rt == T_INT) {
        // Shifting as unsigned keeps bits moving into or past the sign bit well defined.
        SetInt(out, static_cast<int32_t>(static_cast<uint32_t>(l.i) << (r.i & 31)));
    } else if (IsLongPair(lt, rt)) {
        SetLong(out, ShiftLeft64(AsLong(l), AsLong(r)));
    } else {
        return false;
    }
    return true;
}

bool ComputeShr(const Operand& l, const Operand& r, Result& out, bool unsignedFlag) {
    // Both variants shift with sign fill; the flag then clears just the top bit of the result. For
    // int -8 by 1, the plain variant gives -4 and the flagged one gives 0x7FFFFFFC, which is
    // 2147483644.
    const uint32_t mask32 = unsignedFlag ? 0x7FFFFFFFu : 0xFFFFFFFFu;
    const uint64_t mask64 = unsignedFlag ? 0x7FFFFFFFFFFFFFFFull : ~0ull;
    const int lt = l.type, rt = r.type;
    if (IsDoubleShiftPair(lt, rt)) {
        uint64_t bits = static_cast<uint64_t>(ShiftRight64(AsLong(l), AsLong(r))) & mask64;
        SetDouble(out, static_cast<double>(bits));
    } else if (lt == T_INT && rt == T_DOUBLE) {
        uint32_t n = static_cast<uint32_t>(AsLong(r)) & 31;
        SetDouble(out, static_cast<double>(static_cast<uint32_t>(l.i >> n) & mask32));
    } else if (lt == T_INT && rt == T_INT) {
        SetInt(out, static_cast<int32_t>(static_cast<uint32_t>(l.i >> (r.i & 31)) & mask32));
    } else if (IsLongPair(lt, rt)) {
        SetLong(out, static_cast<int64_t>(
                         static_cast<uint64_t>(ShiftRight64(AsLong(l), AsLong(r))) & mask64));
    } else {
        return false;
    }
    return true;
}

bool ComputeShrSigned(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    return ComputeShr(l, r, out, false);
}
bool ComputeShrUnsigned(const Operand& l, const Operand& r, Result& out, VMFrame*) {
    return ComputeShr(l, r, out, true);
}

using Compute = bool (*)(const Operand& l, const Operand& r, Result& out, VMFrame* frame);

// Whether the variant field (bits 8-11) selects the object model's rules for a slot.
bool SelectsObjectModel(int slot, uint32_t word) {
    // The accepted values differ by operator: a field of 2 selects the object model for add, neg,
    // not and the bitwise and shift operators, but not for mul, div, mod or sub.
    const uint32_t v = (word >> 8) & 0xF;
    switch (slot) {
    case kHandlerAdd:
    case 17: // neg
    case 18: // not
        return v == 1 || v == 2;
    case 8:  // mul
    case 9:  // div
    case 11: // mod
    case 13: // sub
        return v == 1;
    case 14: // and
    case 15: // or
    case 16: // xor
    case 19: // shl
    case 20: // shr
        return v != 0;
    // Rem (slot 10) ends here, so it uses the typed rules whatever the field holds.
    default:
        return false;
    }
}

// Writes a result of `size` bytes at `at`; a 16-byte result gets its payload and kind.
void WriteResult(uint8_t* at, int size, const Result& r, bool boolKind) {
    if (size == 16) {
        VM_SlotValue v(at);
        switch (r.type) {
        case T_DOUBLE:
            v->val = r.d;
            // The bool kind changes the tag alone; the payload stays the computed double, so a
            // bool variable holding 1 plus 2.0 is stored as 3.0 with kind VALUE_BOOL.
            v->kind = boolKind ? VALUE_BOOL : VALUE_REAL;
            break;
        case T_INT:
        case T_BOOL:
            // Clears the whole payload first, so that no bytes of the old operand remain beside
            // the 32-bit value.
            v->v64 = 0;
            v->v32 = r.i;
            v->kind = VALUE_INT32;
            break;
        case T_LONG:
            v->v64 = r.l;
            v->kind = VALUE_INT64;
            break;
        case T_STRING:
            // Hands over the new string's reference to the stack slot, so it is not released here.
            v->pRefString = r.s;
            v->kind = VALUE_STRING;
            break;
        default:
            break;
        }
        return;
    }
    switch (r.type) {
    case T_DOUBLE:
        VM_Write<double>(at, r.d);
        break;
    case T_INT:
    case T_BOOL:
        VM_Write<int32_t>(at, r.i);
        break;
    case T_LONG:
        VM_Write<int64_t>(at, r.l);
        break;
    case T_STRING:
        VM_Write<RefString*>(at, r.s);
        break;
    default:
        break;
    }
}

// Must match the widths WriteResult uses for typed results. A type of -1, left by an uncomputable
// pair, falls into the 8-byte default.
int ResultSize(int type) {
    switch (type) {
    case T_INT:
    case T_BOOL:
        return 4;
    case T_STRING:
        return sizeof(RefString*);
    default:
        return 8;
    }
}

// Releases a popped operand that the result did not take over.
void ReleaseOperand(const Operand& o) {
    if (o.given == T_STRING) {
        // A typed string operand may be a null pointer, which the readers above treat as empty
        // text.
        if (o.s != nullptr) RefString_Release(o.s);
    } else if (o.given == T_VAR) {
        RValue v;
        // A bitwise copy adds no reference of its own, so the release below gives back the one the
        // stack slot held.
        std::memcpy(static_cast<void*>(&v), o.at, sizeof(RValue));
        RValue_Release(v);
    }
}

// The typed rules of every binary handler.
uint8_t* Binary(int slot, Compute compute, uint32_t word, uint8_t* sp, const uint8_t* operand,
                VMFrame* frame) {
    // Tested before anything is read, so the object model's rule receives the stack as the
    // instruction found it. With no rule installed for the slot, the typed rules below apply.
    if (SelectsObjectModel(slot, word) && VM_ObjectModel.operatorRules[slot] != nullptr)
        return VM_ObjectModel.operatorRules[slot](word, sp, operand, frame);
    const OpTexts& texts = TextsOf(slot);
    const int rightType = VM_Type1(word);
    const int leftType = VM_Type2(word);
    const int rightSize = VM_OperandStackSize(rightType);
    const int leftSize = VM_OperandStackSize(leftType);
    // The right operand was pushed last and lies at `sp`; the left one follows at the higher
    // address.
    Operand right = ReadOperand(rightType, sp);
    Operand left = ReadOperand(leftType, sp + rightSize);
    // The right operand is resolved first, so when both are unusable its error is reported first.
    Resolve(right, texts, true, frame);
    Resolve(left, texts, false, frame);

    Result result;
    if (!compute(left, right, result, frame)) VM_Error(frame, "%s", texts.uncomputable);
    const bool variable = rightType == T_VAR || leftType == T_VAR;
    // One variable operand is enough to make the result a full 16-byte value; otherwise the result
    // has the width of its own type.
    const int size = variable ? 16 : ResultSize(result.type);
    // The left operand decides the kind when it is a variable, otherwise the right one does. A
    // real variable plus a bool variable is therefore a real, and the reverse order gives a bool
    // kind.
    const Operand& deciding = leftType == T_VAR ? left : right;
    const bool boolKind = deciding.given == T_VAR && deciding.kind == VALUE_BOOL;

    // Release comes after computing, which reads the operands' texts, and before WriteResult,
    // whose slot can overlap the operand bytes that ReleaseOperand reads.
    ReleaseOperand(right);
    ReleaseOperand(left);
    // The result ends where the left operand ended, so both are popped in one step. With a 4-byte
    // int on the right and an 8-byte double on the left, an 8-byte result goes to sp + 4 + 8 - 8 =
    // sp + 4.
    uint8_t* top = sp + rightSize + leftSize - size;
    if (result.computed) WriteResult(top, size, result, boolKind);
    return top;
}

// A unary handler's operand resolution: the resolved type, or -1 after a report.
int ResolveUnary(const char* name, bool isNot, uint32_t kind, VMFrame* frame) {
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // A bool variable is handled through its double payload, as in Resolve.
        return T_DOUBLE;
    case VALUE_INT32:
        return T_INT;
    case VALUE_INT64:
        return T_LONG;
    case VALUE_STRING:
        if (isNot)
            VM_Error(frame, "DoNot :: Execution Engine - Cannot operate on string type");
        else
            VM_Error(frame, "%s :1: Execution Engine - Cannot operate on string type", name);
        return -1;
    case VALUE_ARRAY:
        VM_Error(frame, isNot ? "DoNot :: illegal array use" : "DoNeg :1: illegal array use");
        return -1;
    case VALUE_PTR:
        VM_Error(frame, isNot ? "DoNot :: Malformed variable" : "DoNeg :1: illegal pointer use");
        return -1;
    case VALUE_UNDEFINED:
        VM_Error(frame, isNot ? "DoNot :: Malformed variable" : "DoNeg :1: undefined value");
        return -1;
    default:
        VM_Error(frame, isNot ? "DoNot :: Malformed variable" : "DoNeg :1: Malformed variable");
        return -1;
    }
}

} // namespace

int64_t VM_TruncToInt64(double d) {
    double t = std::trunc(d);
    // Written as a negated range test so that NaN also takes this path. The upper bound is
    // exclusive because 2^63 is a valid double but does not fit in an int64, and converting an
    // unfitting double is undefined in C++.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(t);
}

int32_t VM_TruncToInt32(double d) {
    double t = std::trunc(d);
    // Both limits are exact as doubles, so the upper one may be included. Truncating first lets
    // 2147483647.9 through as 2147483647.
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

uint8_t* DoAdd(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(12, ComputeAdd, w, sp, o, f);
}
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(13, ComputeSub, w, sp, o, f);
}
// Slot numbers follow the handler table, not the order of these functions: mul is 8 although add,
// at 12, comes first.
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(8, ComputeMul, w, sp, o, f);
}
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(9, ComputeDiv, w, sp, o, f);
}
uint8_t* DoRem(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(10, ComputeRem, w, sp, o, f);
}
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(11, ComputeMod, w, sp, o, f);
}
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(14, ComputeAnd, w, sp, o, f);
}
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(15, ComputeOr, w, sp, o, f);
}
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(16, ComputeXor, w, sp, o, f);
}
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    return Binary(19, ComputeShl, w, sp, o, f);
}
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t* o, VMFrame* f) {
    // Bit 15 picks the flagged variant; it lies outside the variant field in bits 8 to 11, so it
    // does not affect the object-model choice.
    return Binary(20, (w & 0x8000u) ? ComputeShrUnsigned : ComputeShrSigned, w, sp, o, f);
}

// Works in place: operand and result have the same size, so `sp` comes back unchanged.
uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    if (SelectsObjectModel(17, word) && VM_ObjectModel.operatorRules[17] != nullptr)
        return VM_ObjectModel.operatorRules[17](word, sp, operand, frame);
    switch (VM_Type1(word)) {
    case T_DOUBLE:
        // Subtracting from -0.0 also negates zero correctly: 0.0 becomes -0.0, whereas 0.0 - 0.0
        // would stay positive.
        VM_Write<double>(sp, -0.0 - VM_Read<double>(sp));
        break;
    case T_FLOAT:
        VM_Write<float>(sp, -0.0f - VM_Read<float>(sp));
        break;
    case T_INT:
    case T_BOOL:
        // Unsigned subtraction wraps, so the smallest int stays itself instead of overflowing. A
        // bool is negated as its integer, so 1 becomes -1.
        VM_Write<int32_t>(sp, static_cast<int32_t>(0u - VM_Read<uint32_t>(sp)));
        break;
    case T_LONG:
        VM_Write<int64_t>(sp, static_cast<int64_t>(0ull - VM_Read<uint64_t>(sp)));
        break;
    case T_STRING:
        VM_Error(frame, "DoNeg :: Execution Engine - Cannot operate on string type");
        break;
    case T_VAR: {
        VM_SlotValue v(sp);
        // After a reported error this is -1, which matches no case, and the value keeps its
        // contents. On success the payload alone changes and the kind stays.
        switch (ResolveUnary("DoNeg", false, v->kind, frame)) {
        case T_DOUBLE:
            v->val = -0.0 - v->val;
            break;
        case T_INT:
            v->v32 = static_cast<int32_t>(0u - static_cast<uint32_t>(v->v32));
            break;
        case T_LONG:
            v->v64 = static_cast<int64_t>(0ull - static_cast<uint64_t>(v->v64));
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return sp;
}

uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    if (SelectsObjectModel(18, word) && VM_ObjectModel.operatorRules[18] != nullptr)
        return VM_ObjectModel.operatorRules[18](word, sp, operand, frame);
    switch (VM_Type1(word)) {
    case T_DOUBLE:
        // The bits are flipped on the truncated 64-bit integer, so 5.7 becomes 5, then -6, stored
        // as -6.0.
        VM_Write<double>(sp, static_cast<double>(~VM_TruncToInt64(VM_Read<double>(sp))));
        break;
    case T_FLOAT:
        // A float goes through 32 bits, so its usable range is narrower than that of a double.
        VM_Write<float>(sp, static_cast<float>(~VM_TruncToInt32(VM_Read<float>(sp))));
        break;
    case T_INT:
        VM_Write<int32_t>(sp, ~VM_Read<int32_t>(sp));
        break;
    case T_LONG:
        VM_Write<int64_t>(sp, ~VM_Read<int64_t>(sp));
        break;
    case T_BOOL:
        // A typed bool is negated logically, giving 0 or 1, unlike the bitwise complement of the
        // other types.
        VM_Write<int32_t>(sp, VM_Read<int32_t>(sp) == 0 ? 1 : 0);
        break;
    case T_STRING:
        VM_Error(frame, "DoNot :: Execution Engine - Cannot operate on string type");
        break;
    case T_VAR: {
        VM_SlotValue v(sp);
        switch (ResolveUnary("DoNot", true, v->kind, frame)) {
        case T_DOUBLE:
            // Bool variables come here too, since ResolveUnary maps them to T_DOUBLE, and their
            // payload gets the bitwise complement.
            v->val = static_cast<double>(~VM_TruncToInt64(v->val));
            break;
        case T_INT:
            v->v32 = ~v->v32;
            break;
        case T_LONG:
            v->v64 = ~v->v64;
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return sp;
}

uint8_t* DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    // Words whose top byte is 0xFF belong to VM_Break. They must be caught before the type field
    // is decoded, since they are not pops.
    if (word >= 0xFF000000u) return VM_Break(word, word, sp, operand, frame, true);
    switch (VM_Type1(word)) {
    case T_DOUBLE:
    case T_LONG:
        return sp + 8;
    case T_FLOAT:
    case T_INT:
    case T_BOOL:
        return sp + 4;
    case T_STRING: {
        RefString* record = VM_Read<RefString*>(sp);
        // Dropping the value gives up the stack's reference, so the string must be released before
        // the pointer is popped.
        if (record != nullptr) RefString_Release(record);
        return sp + sizeof(RefString*);
    }
    case T_VAR: {
        VM_SlotValue v(sp);
        // Discarding a value is still a use of it, so an unset variable is reported even though
        // nothing reads the result.
        if (v->kind == VALUE_UNSET) VM_ThrowReferenceError("DoPopNull : Could not find variable");
        RValue_Release(v.value);
        return sp + sizeof(RValue);
    }
    default:
        // An unlisted type pops nothing.
        return sp;
    }
}
