// Conversion and comparison opcodes (typed rules): DoConv turns the top item into another
// type in place; DoSet compares the two top items with the maths epsilon and pushes a bool.
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Operators.h"
#include "Code/VM_Handlers.h"
#include "Platform/MemoryManager.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// DoConv and DoSet work on the interpreter's byte stack, where sp marks the top item and popping
// raises it. Both resolve a variable operand to the plain type of its kind, then choose an action
// by that type. DoConv gathers its result in a Converted, which WriteConverted stores over the old
// item. DoSet reduces its pair to a text order or a numeric difference and tests that against a
// comparison code. A string item carries one reference, which either moves into the result or is
// released.
enum : int { T_UNDEFINED = 15 };

constexpr int kSlotConv = 7;
constexpr int kSlotSet = 21;

// A null record and a record with null text both read as the empty text, so callers can parse the
// result without a null check.
const char* CompareTextOf(const RefString* s) {
    return s != nullptr && s->text != nullptr ? s->text : "";
}

// The longest prefix of leading white space, sign, digits, decimal point and exponent read
// as a decimal number; 0 when there is none.
double ParseReal(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    // Set by digits on either side of the point, so "-.5" and "5." count as numbers while "+" and
    // "." alone give 0.
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p, digits = true;
    }
    if (!digits) return 0.0;
    if (*p == 'e' || *p == 'E') {
        // The exponent is tried with a second pointer, and p follows only once a digit is seen:
        // "1.5e+" is read as 1.5, "2e3x" as 2000.
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e)))
                ++e;
            p = e;
        }
    }
    // strtod gets a copy of the scanned prefix because it would accept more on the full text:
    // "0x1F" would give 31, while the copy is "0" and gives 0.
    return std::strtod(std::string(start, p).c_str(), nullptr);
}

// Leading white space, sign and decimal digits as an integer clamped to 32 bits.
int32_t ParseInt(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Digits stop adding up once value passes 2^32, which is beyond both limits, so a long run
        // cannot overflow int64_t. "99999999999999" stops at 9999999999 and is clamped to
        // 2147483647.
        if (value <= 1LL << 32) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

RefString* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
RefString* Formatted(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return VM_NewString(buffer, static_cast<int32_t>(std::strlen(buffer)));
}

// A converted value: the target's bytes (16 for a variable target).
struct Converted {
    bool ok = false;
    double d = 0;
    float f = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
    uint32_t kind = VALUE_REAL; // variable target
};

// The source after resolution.
struct Source {
    int type;
    double d;
    float f;
    int32_t i;
    int64_t l;
    RefString* s;
    RValue value; // a variable source
};

// A bool is 1 only above 0.5, so 0.5, -3 and NaN give 0. Text comes from %g with six significant
// digits: 1234567 becomes "1.23457e+06".
void ConvertNumber(double v, int target, Converted& c, bool fromFloat) {
    c.ok = true;
    switch (target) {
    case T_DOUBLE:
        c.d = fromFloat ? static_cast<double>(VM_TruncToInt32(v)) : v;
        break;
    case T_FLOAT:
        c.f = static_cast<float>(v);
        break;
    case T_INT:
        c.i = VM_TruncToInt32(v);
        break;
    case T_LONG:
        c.l = VM_TruncToInt64(v);
        break;
    case T_BOOL:
        c.i = v > 0.5 ? 1 : 0;
        break;
    case T_VAR:
        c.d = v;
        c.kind = VALUE_REAL;
        break;
    case T_STRING:
        c.s = Formatted("%g", v);
        break;
    default:
        c.ok = false;
    }
}

// Takes both integer widths, a 32-bit source being sign-extended into v; `wide` affects only the
// text format. A bool needs v above 0, so -1 gives 0.
void ConvertInteger(int64_t v, bool wide, int target, Converted& c) {
    c.ok = true;
    switch (target) {
    case T_DOUBLE:
        c.d = static_cast<double>(v);
        break;
    case T_FLOAT:
        c.f = static_cast<float>(v);
        break;
    case T_INT:
        // Keeps the low 32 bits without clamping: 4294967301 becomes 5.
        c.i = static_cast<int32_t>(static_cast<uint32_t>(v));
        break;
    case T_LONG:
        c.l = v;
        break;
    case T_BOOL:
        c.i = v > 0 ? 1 : 0;
        break;
    case T_VAR:
        c.d = static_cast<double>(v);
        c.kind = VALUE_REAL;
        break;
    case T_STRING:
        c.s = wide ? Formatted("%lld", static_cast<long long>(v))
                   : Formatted("%d", static_cast<int32_t>(v));
        break;
    default:
        c.ok = false;
    }
}

// The one converter that gives a variable the kind VALUE_BOOL. DoConv also sends undefined and
// null variables here, so with a zero payload they become 0 or the text "false".
void ConvertBool(bool b, int target, Converted& c) {
    c.ok = true;
    switch (target) {
    case T_DOUBLE:
        c.d = b ? 1.0 : 0.0;
        break;
    case T_FLOAT:
        c.f = b ? 1.0f : 0.0f;
        break;
    case T_INT:
    case T_BOOL:
        c.i = b ? 1 : 0;
        break;
    case T_LONG:
        c.l = b ? 1 : 0;
        break;
    case T_VAR:
        c.d = b ? 1.0 : 0.0;
        c.kind = VALUE_BOOL;
        break;
    case T_STRING:
        c.s = b ? VM_NewString("true", 4) : VM_NewString("false", 5);
        break;
    default:
        c.ok = false;
    }
}

// A string source; `kept` tells whether the record became the result.
void ConvertString(RefString* s, int target, Converted& c, bool* kept) {
    const char* text = CompareTextOf(s);
    c.ok = true;
    *kept = false;
    switch (target) {
    case T_DOUBLE:
        c.d = ParseReal(text);
        break;
    case T_FLOAT:
        c.f = static_cast<float>(ParseReal(text));
        break;
    case T_INT:
        c.i = ParseInt(text);
        break;
    case T_LONG:
        c.l = ParseInt(text);
        break;
    case T_BOOL:
        // An exact match: "True" and "1" give 0.
        c.i = std::strcmp(text, "true") == 0 ? 1 : 0;
        break;
    case T_VAR:
        // The record itself moves into the variable, with no copy and no new reference. Without
        // `kept`, DoConv would release a string that the result still points to.
        c.s = s;
        c.kind = VALUE_STRING;
        *kept = true;
        break;
    case T_STRING:
        c.s = s;
        *kept = true;
        break;
    default:
        c.ok = false;
    }
}

// A variable whose kind failed to resolve: the argument getters, or its text.
void ConvertUnresolved(RValue* value, int target, Converted& c) {
    // Reached only if VM_Error returned for the variable's kind. DoConv keeps variable targets
    // away and releases the value afterwards, so it must not be released here.
    c.ok = true;
    switch (target) {
    case T_DOUBLE:
        c.d = Arg_GetReal(value, 0);
        break;
    case T_FLOAT:
        c.f = Arg_GetFloat(value, 0);
        break;
    case T_INT:
        c.i = Arg_GetInt32(value, 0);
        break;
    case T_LONG:
        c.l = Arg_GetInt64(value, 0);
        break;
    case T_BOOL:
        c.i = Arg_GetBool(value, 0) ? 1 : 0;
        break;
    case T_STRING: {
        int32_t capacity = 16;
        char* start = static_cast<char*>(MemoryManager::Alloc(16, "VM_Exec", __LINE__, true));
        // Value_ToText gets the address of start and can change it, so the text is read from, and
        // freed through, start as it stands after the call.
        char* cursor = start;
        Value_ToText(&cursor, &start, &capacity, value);
        c.s = VM_NewString(start, static_cast<int32_t>(std::strlen(start)));
        MemoryManager::Free(start);
        break;
    }
    default:
        c.ok = false;
    }
}

void WriteConverted(uint8_t* at, int target, const Converted& c) {
    switch (target) {
    case T_DOUBLE:
        VM_Write<double>(at, c.d);
        break;
    case T_FLOAT:
        VM_Write<float>(at, c.f);
        break;
    case T_INT:
    case T_BOOL:
        VM_Write<int32_t>(at, c.i);
        break;
    case T_LONG:
        VM_Write<int64_t>(at, c.l);
        break;
    case T_STRING:
        VM_Write<RefString*>(at, c.s);
        break;
    case T_VAR: {
        VM_SlotValue v(at);
        // The payload has to match the kind: a string is held as a pointer, while real and bool
        // kinds both hold a double.
        if (c.kind == VALUE_STRING)
            v->pRefString = c.s;
        else
            v->val = c.d;
        v->kind = c.kind;
        break;
    }
    default:
        break;
    }
}

// ---- Comparison ----------------------------------------------------------------------------

struct Compared {
    int type; // resolved
    double d;
    int32_t i;
    int64_t l;
    RefString* s;
};

// Resolves a comparison operand (a copy of a variable, or a string item as a string value).
Compared ResolveCompared(int given, const uint8_t* at, RValue* temp, bool right, VMFrame* frame) {
    Compared c{};
    c.type = given;
    switch (given) {
    case T_DOUBLE:
        c.d = VM_Read<double>(at);
        return c;
    case T_FLOAT:
        c.d = VM_Read<float>(at);
        return c;
    case T_INT:
    case T_BOOL:
        c.i = VM_Read<int32_t>(at);
        return c;
    case T_LONG:
        c.l = VM_Read<int64_t>(at);
        return c;
    case T_STRING:
        *temp = RValue_OfKind(VALUE_STRING);
        temp->pRefString = VM_Read<RefString*>(at);
        c.s = temp->pRefString;
        return c;
    case T_VAR:
        break;
    default:
        return c;
    }
    // A plain byte copy adds no reference. When DoSet releases temp it gives up the one the stack
    // item held, so the item itself must not be released as well.
    std::memcpy(static_cast<void*>(temp), at, sizeof(RValue));
    switch (temp->kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // Real and bool variables both compare as doubles; T_BOOL is left to operands typed as
        // bool by the instruction.
        c.type = T_DOUBLE;
        c.d = temp->val;
        break;
    case VALUE_STRING:
        c.type = T_STRING;
        c.s = temp->pRefString;
        break;
    case VALUE_INT32:
        c.type = T_INT;
        c.i = temp->v32;
        break;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
        // Identity: on this build the whole pointer, not its low 32 bits.
        c.type = T_LONG;
        c.l = temp->v64;
        break;
    case VALUE_INT64:
        c.type = T_LONG;
        c.l = temp->v64;
        break;
    case VALUE_UNDEFINED:
        c.type = T_UNDEFINED;
        c.i = static_cast<int32_t>(temp->v64 & 0xFFFFFFFF);
        break;
    default:
        // The type stays T_VAR here. If VM_Error returns, Difference finds no fitting pair and
        // DoSet answers true for code 4 alone.
        VM_Error(frame, right ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable");
        break;
    }
    return c;
}

// The difference of a numeric pair; false when the pair is not numeric.
bool Difference(const Compared& l, const Compared& r, double* d) {
    // The first fitting pair decides the arithmetic: a double turns an integer partner into a
    // double, 32-bit pairs subtract in 32 bits, and a long widens an int, so int 7 against long 10
    // gives -3. Integers are subtracted as unsigned because signed overflow would be undefined
    // behaviour.
    const int lt = l.type, rt = r.type;
    auto asDouble = [](const Compared& c) {
        return c.type == T_INT ? c.i : c.type == T_LONG ? static_cast<double>(c.l) : c.d;
    };
    if ((lt == T_DOUBLE && (rt == T_DOUBLE || rt == T_INT || rt == T_LONG)) ||
        (rt == T_DOUBLE && (lt == T_INT || lt == T_LONG))) {
        *d = asDouble(l) - asDouble(r);
    } else if ((lt == T_INT || lt == T_BOOL) && (rt == T_INT || rt == T_BOOL)) {
        *d = static_cast<int32_t>(static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i));
    } else if ((lt == T_INT || lt == T_LONG) && (rt == T_INT || rt == T_LONG)) {
        int64_t a = lt == T_INT ? l.i : l.l, b = rt == T_INT ? r.i : r.l;
        *d = static_cast<double>(
            static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
    } else if ((lt == T_DOUBLE && rt == T_BOOL) || (lt == T_BOOL && rt == T_DOUBLE)) {
        // A double against a bool counts in whole steps: 1.5 against true leaves 0.5, which
        // truncates to 0. NaN is passed on as it is, having no integer value.
        double diff = (lt == T_DOUBLE ? l.d : l.i) - (rt == T_DOUBLE ? r.d : r.i);
        *d = std::isnan(diff) ? diff : VM_TruncToInt32(diff);
    } else if (lt == T_BOOL && rt == T_STRING) {
        *d = l.i - (r.s != nullptr ? 1 : 0);
    } else if (lt == T_STRING && rt == T_BOOL) {
        *d = (l.s != nullptr ? 1 : 0) - r.i;
    } else if (lt == T_UNDEFINED && rt == T_UNDEFINED) {
        *d = static_cast<int32_t>(static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i));
    } else {
        // *d is not written on this path, so the caller may read it only after a true result.
        return false;
    }
    return true;
}

// Byte order of two texts; a null text equals the empty one, and against a non-empty text
// gives 1 whichever side it is on.
int CompareTexts(const RefString* a, const RefString* b) {
    const bool aNull = a == nullptr || a->text == nullptr;
    const bool bNull = b == nullptr || b->text == nullptr;
    if (aNull || bNull) {
        const char* other = aNull ? CompareTextOf(b) : CompareTextOf(a);
        return other[0] == '\0' ? 0 : 1;
    }
    // strcmp promises no more than a sign, so its result is brought to -1, 0 or 1.
    return std::strcmp(a->text, b->text) < 0 ? -1 : std::strcmp(a->text, b->text) > 0 ? 1 : 0;
}

// r is a three-way result, and codes 1 to 6 mean <, <=, ==, !=, >= and >. With r = -1, codes 1, 2
// and 4 are true.
bool CompareOrder(int code, int r) {
    switch (code) {
    case 1:
        return r < 0;
    case 2:
        return r <= 0;
    case 3:
        return r == 0;
    case 4:
        return r != 0;
    case 5:
        return r >= 0;
    case 6:
        return r > 0;
    default:
        return false;
    }
}

} // namespace

// A word with bit 8 or 9 set goes to the replacement rule, if one is installed. Otherwise the
// source is read in full before the result is written, since the two overlap on the stack.
uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    if ((word & 0x300u) != 0 && VM_ObjectModel.operatorRules[kSlotConv] != nullptr)
        return VM_ObjectModel.operatorRules[kSlotConv](word, sp, operand, frame);
    const int given = VM_Type1(word);
    const int target = VM_Type2(word);
    const int sourceSize = VM_OperandStackSize(given);
    const int targetSize = VM_OperandStackSize(target);
    // Old and new item end at the same address, so nothing deeper in the stack moves. A 4-byte int
    // turned into an 8-byte double puts top at sp - 4; the reverse gives sp + 4.
    uint8_t* const top = sp + sourceSize - targetSize;

    Source src{};
    src.type = given;
    switch (given) {
    case T_DOUBLE:
        src.d = VM_Read<double>(sp);
        break;
    case T_FLOAT:
        src.f = VM_Read<float>(sp);
        break;
    case T_INT:
    case T_BOOL:
        src.i = VM_Read<int32_t>(sp);
        break;
    case T_LONG:
        src.l = VM_Read<int64_t>(sp);
        break;
    case T_STRING:
        src.s = VM_Read<RefString*>(sp);
        break;
    case T_VAR:
        std::memcpy(static_cast<void*>(&src.value), sp, sizeof(RValue));
        switch (src.value.kind) {
        case VALUE_REAL:
        case VALUE_BOOL:
            src.type = T_DOUBLE;
            src.d = src.value.val;
            break;
        case VALUE_STRING:
            src.type = T_STRING;
            src.s = src.value.pRefString;
            break;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
            src.type = T_BOOL;
            src.i = static_cast<int32_t>(src.value.v64 & 0xFFFFFFFF);
            break;
        case VALUE_INT32:
            src.type = T_INT;
            src.i = src.value.v32;
            break;
        case VALUE_INT64:
            src.type = T_LONG;
            src.l = src.value.v64;
            break;
        case VALUE_ARRAY:
            // src.type is still T_VAR, so if VM_Error returns, the value goes on to
            // ConvertUnresolved, or to the execution error below when the target is a variable
            // too.
            VM_Error(frame, "DoConv :1: illegal array use");
            break;
        case VALUE_PTR:
            VM_Error(frame, "DoConv :1: illegal pointer use");
            break;
        case VALUE_UNSET:
            VM_ThrowReferenceError("DoConv :1: Could not find variable");
            return sp;
        default:
            VM_Error(frame, "DoConv :1: Malformed variable");
            break;
        }
        break;
    default:
        break;
    }

    Converted c;
    bool kept = false;
    switch (src.type) {
    case T_DOUBLE:
        ConvertNumber(src.d, target, c, false);
        break;
    case T_FLOAT:
        ConvertNumber(src.f, target, c, true);
        break;
    case T_INT:
        ConvertInteger(src.i, false, target, c);
        break;
    case T_LONG:
        ConvertInteger(src.l, true, target, c);
        break;
    case T_BOOL:
        ConvertBool(src.i != 0, target, c);
        break;
    case T_STRING:
        ConvertString(src.s, target, c, &kept);
        // The reference is dropped only after the new value has been made from the text, and not
        // at all when the record itself became the result.
        if (!kept && src.s != nullptr) RefString_Release(src.s);
        break;
    case T_VAR:
        if (target != T_VAR) {
            ConvertUnresolved(&src.value, target, c);
            RValue_Release(src.value);
        }
        break;
    default:
        break;
    }
    if (!c.ok) {
        VM_Error(frame, "DoConv :: Execution Error");
        return top;
    }
    WriteConverted(top, target, c);
    return top;
}

// The right operand was pushed last and lies at sp, with the left one just after it in memory.
// Codes from 7 up, which CompareOrder answers with false, go to the replacement rule when there is
// one.
uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    const int code = static_cast<int>((word >> 8) & 0xF);
    if (code >= 7 && VM_ObjectModel.operatorRules[kSlotSet] != nullptr)
        return VM_ObjectModel.operatorRules[kSlotSet](word, sp, operand, frame);
    const int rightType = VM_Type1(word);
    const int leftType = VM_Type2(word);
    const int rightSize = VM_OperandStackSize(rightType);
    const int leftSize = VM_OperandStackSize(leftType);
    // Both start as undefined because a plain number never fills its copy, yet both copies are
    // released at the end.
    RValue rightTemp = RValue_Undefined();
    RValue leftTemp = RValue_Undefined();
    Compared right = ResolveCompared(rightType, sp, &rightTemp, true, frame);
    Compared left = ResolveCompared(leftType, sp + rightSize, &leftTemp, false, frame);

    // A pair with neither a text order nor a difference, such as a string and a number, counts as
    // unequal: code 4 is true and the others are false.
    bool outcome;
    double d;
    if (left.type == T_STRING && right.type == T_STRING)
        outcome = CompareOrder(code, CompareTexts(left.s, right.s));
    else if (Difference(left, right, &d))
        outcome = VM_CompareOutcome(static_cast<uint32_t>(code), d);
    else
        outcome = code == 4;

    // The 4-byte result takes the deep end of the space both operands held: with 8 bytes on the
    // right and 16 on the left, top is sp + 20.
    uint8_t* top = sp + rightSize + leftSize - 4;
    // Has to follow the comparison, as left.s and right.s point to the same records as these
    // copies.
    RValue_Release(rightTemp);
    RValue_Release(leftTemp);
    VM_Write<int32_t>(top, outcome ? 1 : 0);
    return top;
}
