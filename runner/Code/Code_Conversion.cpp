#include "Code/Code_Conversion.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool NoObjectToString(QFObjectBase*, RValue*) {
    return false;
}

// Print pass guard: every Value_ToText call takes a new stamp; the outermost call's stamp
// is the pass's base. An array or object is entered only when its stamp is below the base
// and is then stamped, so each is printed once per pass and cycles end.
uint32_t g_printStamp = 0;
uint32_t g_printBase = 0;
int32_t g_printDepth = 0;
// The script objects the pass has printed.
std::vector<QFObjectBase*> g_printedObjects;

// The deepest a print enters arrays inside arrays: past it the print reports a run-time
// error once and enters no further array (each level is a few nested calls of the print).
constexpr int32_t kPrintNestingLimit = 1000;
bool g_printTooDeep = false;

const char* BuiltinName() {
    return Builtin_Current != nullptr ? Builtin_Current->name : "";
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Truncation toward zero; NaN and reals outside the 64-bit range give INT64_MIN, as the
// processor's conversion does.
int64_t TruncToInt64(double d) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

const char* SkipSpaceAndSign(const char* p, bool* negative) {
    while (IsSpace(*p))
        ++p;
    *negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    return p;
}

// The magnitude (below 2^64, else `overflow`) of the digits at p in `base`.
uint64_t ScanUnsigned(const char* p, int base, bool* overflow) {
    uint64_t value = 0;
    *overflow = false;
    for (int digit; (digit = HexDigit(*p)) >= 0 && digit < base; ++p) {
        if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            *overflow = true;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return value;
}

// A signed magnitude saturated to the 64-bit range.
int64_t Saturate(uint64_t magnitude, bool negative, bool overflow) {
    constexpr uint64_t kLimit = static_cast<uint64_t>(INT64_MAX);
    if (!negative)
        return overflow || magnitude > kLimit ? INT64_MAX : static_cast<int64_t>(magnitude);
    if (overflow || magnitude > kLimit + 1) return INT64_MIN;
    return magnitude == kLimit + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
}

// The integer at the start of text: white space, a sign, then digits in `base` (base 16
// also takes a 0x or 0X first); 0 when there are none; saturating.
int64_t ParseLeadingInteger(const char* text, int base) {
    bool negative;
    const char* p = SkipSpaceAndSign(text, &negative);
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
    bool overflow;
    uint64_t magnitude = ScanUnsigned(p, base, &overflow);
    return Saturate(magnitude, negative, overflow);
}

// The decimal number at the start of text: white space, a sign, digits with an optional
// fraction, then an optional exponent; the longest such prefix, 0 when there is none.
// Independent of the C locale's decimal point.
double ParseLeadingReal(const char* text) {
    bool negative;
    const char* mantissa = SkipSpaceAndSign(text, &negative);
    const char* p = mantissa;
    while (IsDigit(*p))
        ++p;
    bool hasDigits = p != mantissa;
    if (*p == '.') {
        const char* q = p + 1;
        while (IsDigit(*q))
            ++q;
        if (hasDigits || q != p + 1) {
            hasDigits = true;
            p = q;
        }
    }
    if (!hasDigits) return 0.0;
    const char* end = p;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q))
                ++q;
            end = q;
        }
    }
    double value = 0.0;
    std::from_chars_result r = std::from_chars(mantissa, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell them apart by the decimal magnitude.
        const char* digit = mantissa;
        long point = 0; // digits before the decimal point from the first non-zero one
        long zeros = 0; // zeros after the point before the first non-zero digit
        while (*digit == '0')
            ++digit;
        while (IsDigit(*digit))
            ++digit, ++point;
        if (point == 0 && *digit == '.') {
            ++digit;
            while (*digit == '0')
                ++digit, ++zeros;
        }
        const char* e = std::strpbrk(mantissa, "eE");
        long exponent = e != nullptr && e < end ? std::strtol(e + 1, nullptr, 10) : 0;
        long magnitude = point > 0 ? point + exponent : exponent - zeros;
        value = magnitude > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

void AppendFormattedReal(char** cursor, char** start, int32_t* capacity, double d) {
    if (std::isnan(d)) {
        TextCursor_Append(cursor, start, capacity, "NaN");
        return;
    }
    int64_t whole = TruncToInt64(d);
    if (static_cast<double>(whole) == d) {
        char scratch[256];
        std::snprintf(scratch, sizeof(scratch), "%lld", static_cast<long long>(whole));
        TextCursor_Append(cursor, start, capacity, scratch);
        return;
    }
    char scratch[512];
    std::snprintf(scratch, sizeof(scratch), "%.2f", d);
    TextCursor_Append(cursor, start, capacity, scratch);
}

void AppendArray(char** cursor, char** start, int32_t* capacity, RefArray* array) {
    TextCursor_Append(cursor, start, capacity, "{ ");
    if (array != nullptr && g_printDepth > kPrintNestingLimit && !g_printTooDeep) {
        g_printTooDeep = true;
        const char* name = BuiltinName();
        Runtime_Error("%s: the array is nested more than %d arrays deep",
                      *name != '\0' ? name : "string conversion", kPrintNestingLimit);
    }
    if (array != nullptr && array->visitStamp < g_printBase && !g_printTooDeep) {
        array->visitStamp = g_printStamp;
        for (int32_t r = 0; r < array->rowCount; ++r) {
            TextCursor_Append(cursor, start, capacity, "{ ");
            const RefArrayRow& row = array->rows[r];
            for (int32_t i = 0; i < row.length; ++i) {
                if (i > 0) TextCursor_Append(cursor, start, capacity, ",");
                Value_ToText(cursor, start, capacity, &row.items[i]);
            }
            TextCursor_Append(cursor, start, capacity, " }, ");
        }
    }
    TextCursor_Append(cursor, start, capacity, " }");
}

void AppendObject(char** cursor, char** start, int32_t* capacity, QFObjectBase* object) {
    if (object == nullptr) {
        TextCursor_Append(cursor, start, capacity, "null");
        return;
    }
    // Once per pass (cycles end). The pass keeps its own list: the collector's stamp of an
    // object is the collector's alone, and a print's stamp there would pass the object over
    // in the next collections' marking, which would free it while it is held.
    if (std::find(g_printedObjects.begin(), g_printedObjects.end(), object) !=
        g_printedObjects.end())
        return;
    g_printedObjects.push_back(object);
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNSET;
    if (!Value_ObjectToString(object, &result)) return;
    if (result.Kind() == VALUE_STRING && String_GetText(&result) != nullptr)
        TextCursor_Append(cursor, start, capacity, String_GetText(&result));
    RValue_Release(result);
}

} // namespace

ObjectToStringFn Value_ObjectToString = NoObjectToString;

void TextCursor_Append(char** cursor, char** start, int32_t* capacity, const char* text) {
    size_t length = std::strlen(text);
    size_t used = *start != nullptr ? static_cast<size_t>(*cursor - *start) : 0;
    size_t need = length + used + 1;
    // A text past the strings' limit is refused (the game ends; a game that returns keeps
    // the text made so far), and the block never grows past what its int32 size holds.
    if (!Runtime_StringFits("string conversion", need - 1)) return;
    if (static_cast<size_t>(*capacity) < need) {
        size_t grown =
            std::min(2 * static_cast<size_t>(*capacity), MemoryManager::kMaxScriptRequest + 1);
        if (grown < need + 1) grown = need + 1;
        *start = static_cast<char*>(MemoryManager::ReAlloc(*start, grown, __FILE__, __LINE__));
        *capacity = static_cast<int32_t>(grown);
        *cursor = *start + used;
    }
    std::memcpy(*cursor, text, length + 1);
    *cursor += length;
}

void Value_ToText(char** cursor, char** start, int32_t* capacity, const RValue* value) {
    ++g_printStamp;
    if (g_printDepth == 0) {
        g_printBase = g_printStamp;
        g_printTooDeep = false;
        g_printedObjects.clear();
    }
    ++g_printDepth;
    char scratch[256];
    switch (value->Kind()) {
    case VALUE_REAL:
        AppendFormattedReal(cursor, start, capacity, value->val);
        break;
    case VALUE_STRING:
        if (const char* text = String_GetText(value))
            TextCursor_Append(cursor, start, capacity, text);
        break;
    case VALUE_ARRAY:
        AppendArray(cursor, start, capacity, value->pRefArray);
        break;
    case VALUE_PTR:
        std::snprintf(scratch, sizeof(scratch), "%p", value->ptr);
        TextCursor_Append(cursor, start, capacity, scratch);
        break;
    case VALUE_UNDEFINED:
        TextCursor_Append(cursor, start, capacity, "undefined");
        break;
    case VALUE_OBJECT:
        AppendObject(cursor, start, capacity, value->pObj);
        break;
    case VALUE_INT32:
        std::snprintf(scratch, sizeof(scratch), "%d", value->v32);
        TextCursor_Append(cursor, start, capacity, scratch);
        break;
    case VALUE_INT64:
        std::snprintf(scratch, sizeof(scratch), "%lld", static_cast<long long>(value->v64));
        TextCursor_Append(cursor, start, capacity, scratch);
        break;
    case VALUE_BOOL:
        TextCursor_Append(cursor, start, capacity, value->val == 0.0 ? "0" : "1");
        break;
    default:
        break; // vec3, vec4, matrix, accessor, null, iterator and unset print nothing
    }
    --g_printDepth;
}

void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* value) {
    int32_t scratchCapacity = 256;
    char* scratch =
        static_cast<char*>(MemoryManager::Alloc(scratchCapacity, __FILE__, __LINE__, true));
    char* cursor = scratch;
    Value_ToText(&cursor, &scratch, &scratchCapacity, value);
    auto n = static_cast<int32_t>(cursor - scratch);
    if (buffer->capacity - 1 - buffer->length < n + 1) {
        int32_t base = buffer->capacity != 0 ? buffer->capacity : n + 1;
        int32_t grown = (base * 3) / 2;
        if (grown < buffer->length + n + 1) grown = ((buffer->length + n + 1) * 3) / 2;
        auto* data = static_cast<char*>(MemoryManager::Alloc(grown, __FILE__, __LINE__, true));
        if (buffer->data != nullptr) std::memcpy(data, buffer->data, buffer->length);
        MemoryManager::Free(buffer->data);
        buffer->data = data;
        buffer->capacity = grown;
    }
    std::memcpy(buffer->data + buffer->length, scratch, static_cast<size_t>(n) + 1);
    buffer->length += n;
    MemoryManager::Free(scratch);
}

void TextBuffer_Free(TextBuffer* buffer) {
    MemoryManager::Free(buffer->data);
    *buffer = TextBuffer{};
}

double Value_ToReal(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
        return value->val;
    case VALUE_STRING: {
        const char* text = String_GetText(value);
        return text != nullptr ? ParseLeadingReal(text) : 0.0;
    }
    case VALUE_PTR:
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value->ptr));
    case VALUE_INT32:
        return value->v32;
    case VALUE_INT64: {
        auto d = static_cast<double>(value->v64);
        if (d >= 9223372036854775808.0 || static_cast<int64_t>(d) != value->v64)
            Runtime_Error("%s conversion results in loss of data", BuiltinName());
        return d;
    }
    default:
        Runtime_Error("%s argument incorrect type", BuiltinName());
        return 0.0;
    }
}

int32_t Value_ToPointer(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
        return static_cast<int32_t>(TruncToInt64(value->val));
    case VALUE_STRING: {
        const char* text = String_GetText(value);
        return text != nullptr ? static_cast<int32_t>(ParseLeadingInteger(text, 16)) : 0;
    }
    case VALUE_PTR:
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value->ptr));
    case VALUE_INT32:
        return value->v32;
    case VALUE_INT64:
        return static_cast<int32_t>(value->v64);
    default:
        Runtime_Error("%s argument incorrect type", BuiltinName());
        return 0;
    }
}

int64_t Value_ToInt64(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
        return TruncToInt64(value->val);
    case VALUE_STRING: {
        const char* text = String_GetText(value);
        return text != nullptr ? ParseLeadingInteger(text, 10) : 0;
    }
    case VALUE_PTR:
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(value->ptr));
    case VALUE_INT32:
        return value->v32;
    case VALUE_INT64:
        return value->v64;
    default:
        Runtime_Error("%s argument incorrect type", BuiltinName());
        return 0;
    }
}
