#include "Code/Code_Serialise.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"

#include "Buffer/Buffer.h"
#include "Platform/MemoryManager.h"

#include <algorithm>

namespace {

void WriteS32(IBuffer* buffer, int32_t v) {
    RValue item = RValue_Real(v);
    buffer->Write(BUFFER_S32, &item);
}

int32_t ReadS32(IBuffer* buffer) {
    RValue item = RValue_Real(0.0);
    buffer->Read(BUFFER_S32, &item);
    return static_cast<int32_t>(item.val);
}

// The most items a damaged count can still describe: every saved item takes at least 4
// bytes, so a count past the bytes left cannot be right and is cut to what could fit.
int32_t PlausibleCount(IBuffer* buffer, int32_t count) {
    int32_t left = std::max(buffer->size - buffer->position, 0);
    return std::clamp(count, 0, left / 4);
}

// The deepest the saved layout goes into arrays inside arrays, written or read (each level
// is a nested call). Past it a value is written as undefined, and a read stops taking bytes,
// with a run-time error once for each outermost value.
constexpr int32_t kSavedNestingLimit = 1000;
int32_t g_nesting = 0;
bool g_tooDeep = false;

// The nesting of one value's walk, and its check against the bound.
class NestingLevel {
  public:
    NestingLevel() {
        if (g_nesting++ == 0) g_tooDeep = false;
    }
    ~NestingLevel() { --g_nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    // False past the bound (the error reported the first time).
    static bool Allowed(const char* operation) {
        if (g_nesting <= kSavedNestingLimit) return true;
        if (!g_tooDeep) {
            g_tooDeep = true;
            Runtime_Error("%s: an array is nested more than %d arrays deep", operation,
                          kSavedNestingLimit);
        }
        return false;
    }
};

} // namespace

void Value_Serialise(const RValue* value, IBuffer* buffer) {
    NestingLevel level;
    if (value->kind == VALUE_ARRAY && !NestingLevel::Allowed("game_save")) {
        WriteS32(buffer, VALUE_UNDEFINED);
        return;
    }
    WriteS32(buffer, static_cast<int32_t>(value->kind));
    switch (value->kind) {
    case VALUE_REAL:
        buffer->Write(BUFFER_F64, value);
        break;
    case VALUE_STRING:
        buffer->WriteString(String_GetText(value));
        break;
    case VALUE_ARRAY: {
        // An array value without a record still saves its row count (0), so that a reader
        // of kind 2 stays in step.
        const RefArray* array = value->pRefArray;
        int32_t rows = array != nullptr && array->rows != nullptr ? array->rowCount : 0;
        WriteS32(buffer, rows);
        for (int32_t r = 0; r < rows; ++r) {
            const RefArrayRow& row = array->rows[r];
            WriteS32(buffer, row.length);
            for (int32_t i = 0; i < row.length; ++i)
                Value_Serialise(&row.items[i], buffer);
        }
        break;
    }
    default:
        break;
    }
}

void Value_Deserialise(RValue* value, IBuffer* buffer) {
    NestingLevel level;
    RValue_Release(*value);
    value->kind = static_cast<uint32_t>(ReadS32(buffer));
    if (value->kind == VALUE_ARRAY && !NestingLevel::Allowed("game_load")) {
        value->kind = VALUE_UNDEFINED;
        buffer->position = buffer->size; // the rest cannot be read in step
        return;
    }
    switch (value->kind) {
    case VALUE_REAL: {
        RValue real = RValue_Real(0.0);
        buffer->Read(BUFFER_F64, &real);
        value->val = real.val;
        break;
    }
    case VALUE_STRING: {
        char* text = buffer->ReadString();
        value->pRefString = nullptr;
        String_AssignValue(value, text);
        MemoryManager::Free(text);
        break;
    }
    case VALUE_ARRAY: {
        RefArray* array = RefArray_New(value);
        value->pRefArray = array;
        int32_t rows = PlausibleCount(buffer, ReadS32(buffer));
        if (rows > 0) {
            array->rows = static_cast<RefArrayRow*>(MemoryManager::Alloc(
                sizeof(RefArrayRow) * static_cast<size_t>(rows), __FILE__, __LINE__, true));
        }
        for (int32_t r = 0; r < rows; ++r) {
            RefArrayRow& row = array->rows[r];
            int32_t length = PlausibleCount(buffer, ReadS32(buffer));
            row.length = length;
            if (length > 0)
                row.items = static_cast<RValue*>(MemoryManager::Alloc(
                    sizeof(RValue) * static_cast<size_t>(length), __FILE__, __LINE__, true));
            array->rowCount = r + 1;
            for (int32_t i = 0; i < length; ++i)
                Value_Deserialise(&row.items[i], buffer);
        }
        break;
    }
    default:
        break;
    }
}
