#include "Code/Code_Interim.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"

#include <cmath>
#include <cstring>

ArrayIndexErrorRecord Array_IndexError = {};
double Math_Epsilon = 1e-10;

namespace {

const char* const kArrayTag = "Code_Array";

void FillIndexError(const RefArray* array, int32_t row, int32_t column) {
    Array_IndexError.failed = 1;
    Array_IndexError.row = row;
    Array_IndexError.column = column;
    Array_IndexError.rowCount = array != nullptr ? array->rowCount : 0;
    Array_IndexError.rowLength =
        (array != nullptr && row >= 0 && row < array->rowCount) ? array->rows[row].length : -1;
}

RefArray* NewArray(const RValue* owner) {
    auto* array =
        static_cast<RefArray*>(MemoryManager::Alloc(sizeof(RefArray), kArrayTag, 0, true));
    array->refCount = 1;
    array->owner = owner;
    return array;
}

RefArray* CopyArray(const RefArray* source, const RValue* owner) {
    RefArray* array = NewArray(owner);
    array->rowCount = source->rowCount;
    if (source->rowCount > 0) {
        array->rows = static_cast<RefArrayRow*>(MemoryManager::Alloc(
            sizeof(RefArrayRow) * static_cast<size_t>(source->rowCount), kArrayTag, 0, true));
    }
    for (int32_t r = 0; r < source->rowCount; ++r) {
        const RefArrayRow& from = source->rows[r];
        RefArrayRow& to = array->rows[r];
        to.length = from.length;
        if (from.length == 0) continue;
        to.items = static_cast<RValue*>(MemoryManager::Alloc(
            sizeof(RValue) * static_cast<size_t>(from.length), kArrayTag, 0, true));
        for (int32_t i = 0; i < from.length; ++i)
            RValue_CopyConstruct(&to.items[i], &from.items[i]);
    }
    return array;
}

void CopyIntoOut(RValue* out, const RValue* source) {
    if (out == source) return;
    RValue_Release(*out);
    RValue_CopyConstruct(out, source);
}

void SetElement(RValue* arrayValue, const RValue* source, int32_t index) {
    RefArray* array = arrayValue->pRefArray;
    int32_t row = index / ARRAY_ROW_SPAN;
    int32_t column = index % ARRAY_ROW_SPAN;
    if (row >= array->rowCount) {
        array->rows = static_cast<RefArrayRow*>(MemoryManager::ReAlloc(
            array->rows, sizeof(RefArrayRow) * static_cast<size_t>(row + 1), kArrayTag, 0));
        array->rowCount = row + 1;
    }
    if (row < 0 || column < 0) {
        FillIndexError(array, row, column);
        return;
    }
    RefArrayRow& target = array->rows[row];
    if (column >= target.length) {
        target.items = static_cast<RValue*>(MemoryManager::ReAlloc(
            target.items, sizeof(RValue) * static_cast<size_t>(column + 1), kArrayTag, 0));
        target.length = column + 1;
    }
    RValue copy;
    RValue_CopyConstruct(&copy, source);
    RValue_Release(target.items[column]);
    target.items[column] = copy;
}

} // namespace

bool Array_ReadElement(RValue* out, RValue* source, int32_t index) {
    if (source->Kind() == VALUE_ARRAY) {
        RefArray* array = source->pRefArray;
        if (array != nullptr && array->owner == nullptr) array->owner = source;
        if (index != NO_INDEX) {
            int32_t row = index / ARRAY_ROW_SPAN;
            int32_t column = index % ARRAY_ROW_SPAN;
            if (array == nullptr || row < 0 || row >= array->rowCount || column < 0 ||
                column >= array->rows[row].length) {
                FillIndexError(array, row, column);
                RValue_Release(*out);
                *out = RValue_Real(0.0);
                return false;
            }
            CopyIntoOut(out, &array->rows[row].items[column]);
            return true;
        }
    } else if (index != NO_INDEX) {
        Runtime_Error("trying to index a variable which is not an array");
    }
    CopyIntoOut(out, source);
    return true;
}

void Array_WriteElement(RValue* destination, const RValue* source, int32_t index) {
    if (index == NO_INDEX) {
        if (destination->Kind() == VALUE_ARRAY && source->Kind() == VALUE_ARRAY &&
            source->pRefArray != nullptr && source->pRefArray->owner == nullptr)
            source->pRefArray->owner = source;
        RValue_Assign(destination, source);
        return;
    }
    if (destination->Kind() != VALUE_ARRAY) {
        RValue_Release(*destination);
        destination->kind = VALUE_ARRAY;
        destination->pRefArray = nullptr;
    }
    RefArray* array = destination->pRefArray;
    if (array == nullptr) {
        destination->pRefArray = NewArray(destination);
    } else if (array->owner != destination && array->refCount != 1) {
        --array->refCount;
        destination->pRefArray = CopyArray(array, destination);
    }
    // The stored copy is taken before the write, so that a[i] := a works on the old array.
    RValue copy;
    RValue_CopyConstruct(&copy, source);
    SetElement(destination, &copy, index);
    RValue_Release(copy);
}

bool Value_Equal(const RValue* a, const RValue* b) {
    if (a->Kind() != b->Kind()) return false;
    switch (a->Kind()) {
    case VALUE_REAL:
        return std::fabs(a->val - b->val) <= Math_Epsilon;
    case VALUE_STRING:
        if (a->pRefString == b->pRefString) return true;
        if (a->pRefString == nullptr || b->pRefString == nullptr) return false;
        if (a->pRefString->text == nullptr || b->pRefString->text == nullptr)
            return a->pRefString->text == b->pRefString->text;
        return std::strcmp(a->pRefString->text, b->pRefString->text) == 0;
    case VALUE_ARRAY:
        if (a->pRefArray == b->pRefArray) return true;
        if (a->pRefArray == nullptr || b->pRefArray == nullptr) return false;
        return a->pRefArray->rows == b->pRefArray->rows;
    case VALUE_PTR:
    case VALUE_OBJECT:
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
        if (std::isnan(t) || t < -2147483648.0 || t > 2147483647.0) return INT32_MIN;
        return static_cast<int32_t>(t);
    }
    case VALUE_STRING:
        return value->pRefString != nullptr
                   ? static_cast<int32_t>(CRC_Calc_String(value->pRefString->text))
                   : 0;
    case VALUE_ARRAY:
        return value->pRefArray != nullptr
                   ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(value->pRefArray->rows))
                   : 0;
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
        return 0;
    default:
        return static_cast<int32_t>(static_cast<uint64_t>(value->v64));
    }
}

void RuntimeError_Show(const char* text, bool fatal) {
    Console_Debug->Output("ERROR!!! :: %s\n", text != nullptr ? text : "");
}
