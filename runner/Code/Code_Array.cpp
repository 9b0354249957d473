#include "Code/Code_Array.h"

#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"

#include <cstring>

ArrayIndexErrorRecord Array_IndexError = {0, 0, 0, 0, -1};

namespace {

bool IsArray(const RValue* v) {
    return v->Kind() == VALUE_ARRAY;
}

// A bitwise copy of v holding its own reference to a string or array record (the owner is
// left alone). Writers take one of their source first: growing or releasing the
// destination may move or free the block the source lives in.
RValue Pin(const RValue* v) {
    RValue pinned = *v;
    if (pinned.Kind() == VALUE_STRING && pinned.pRefString != nullptr)
        ++pinned.pRefString->refCount;
    else if (pinned.Kind() == VALUE_ARRAY && pinned.pRefArray != nullptr)
        ++pinned.pRefArray->refCount;
    return pinned;
}

// Drops the reference that Pin took.
void Unpin(RValue* pinned) {
    uint32_t kind = pinned->Kind();
    if (kind != VALUE_STRING && kind != VALUE_ARRAY) return;
    RValue plain = *pinned;
    plain.kind = kind; // container marks would stop the release step
    RValue_Free(&plain);
}

// Releases a string or array held by v (other kinds are left as they are).
void ReleaseStringOrArray(RValue* v) {
    if (v->kind != VALUE_STRING && v->kind != VALUE_ARRAY) return;
    RValue_Free(v);
    v->v64 = 0;
}

// out := copy of source, after releasing out's string or array content.
void ReadCopy(RValue* out, const RValue* source) {
    if (out == source) return;
    RValue pinned = Pin(source);
    ReleaseStringOrArray(out);
    RValue_CopyConstruct(out, &pinned);
    Unpin(&pinned);
}

void FillIndexError(const RefArray* array, int32_t row, int32_t column) {
    Array_IndexError.failed = 1;
    Array_IndexError.row = row;
    Array_IndexError.column = column;
    Array_IndexError.rowCount = array != nullptr ? array->rowCount : 0;
    bool rowExists = array != nullptr && row >= 0 && row < array->rowCount;
    Array_IndexError.rowLength = rowExists ? array->rows[row].length : -1;
}

// Makes `block` hold at least `count` items of `itemSize` bytes. The block's capacity grows
// geometrically (at least doubling) so that filling an array one element at a time stays
// linear; items past the logical length stay zero (the allocator clears grown blocks and
// arrays never shrink), so lengthening within the capacity needs no clearing. Row tables
// and rows are tracked blocks from their start, so the capacity is read from the header.
void* Reserve(void* block, size_t count, size_t itemSize) {
    size_t needed = count * itemSize;
    size_t capacity = MemoryManager::OwnBlockSize(block);
    if (capacity >= needed) return block;
    size_t grown = capacity * 2;
    if (grown < needed) grown = needed;
    if (grown > UINT32_MAX) grown = needed; // tracked blocks record 32-bit sizes
    return MemoryManager::ReAlloc(block, grown, __FILE__, __LINE__);
}

// Grows `array` to hold (row, column) and returns the element; null with the index error
// filled when either is negative (rows past the end have been added by then). Row counts
// and lengths grow exactly to the index; only the blocks behind them keep spare room.
RValue* GrowToHold(RefArray* array, int32_t row, int32_t column) {
    if (row >= array->rowCount) {
        array->rows = static_cast<RefArrayRow*>(
            Reserve(array->rows, static_cast<size_t>(row) + 1, sizeof(RefArrayRow)));
        array->rowCount = row + 1;
    }
    if (row < 0 || column < 0) {
        FillIndexError(array, row, column);
        return nullptr;
    }
    RefArrayRow& line = array->rows[row];
    if (column >= line.length) {
        line.items = static_cast<RValue*>(
            Reserve(line.items, static_cast<size_t>(column) + 1, sizeof(RValue)));
        line.length = column + 1;
    }
    return &line.items[column];
}

// Makes the array that v holds writable by v: a new one owned by v when it holds none;
// in place when v owns it or is its only holder; else v's own private copy.
void CopyOnWrite(RValue* v) {
    RefArray* array = v->pRefArray;
    if (array == nullptr) {
        v->pRefArray = RefArray_New(v);
        return;
    }
    if (array->owner == v || array->refCount == 1) return;
    --array->refCount; // the other holders keep it alive
    v->pRefArray = RefArray_Copy(array, v);
}

} // namespace

RefArray* RefArray_New(const RValue* owner) {
    auto* array =
        static_cast<RefArray*>(MemoryManager::Alloc(sizeof(RefArray), __FILE__, __LINE__, true));
    array->refCount = 1;
    array->owner = owner;
    return array;
}

RefArray* RefArray_Copy(const RefArray* source, const RValue* owner) {
    if (source == nullptr) return nullptr;
    RefArray* copy = RefArray_New(owner);
    if (source->rowCount <= 0) return copy;
    copy->rows = static_cast<RefArrayRow*>(MemoryManager::Alloc(
        sizeof(RefArrayRow) * static_cast<size_t>(source->rowCount), __FILE__, __LINE__, true));
    copy->rowCount = source->rowCount;
    for (int32_t r = 0; r < source->rowCount; ++r) {
        const RefArrayRow& from = source->rows[r];
        RefArrayRow& to = copy->rows[r];
        to.length = from.length;
        if (from.length <= 0) continue;
        to.items = static_cast<RValue*>(MemoryManager::Alloc(
            sizeof(RValue) * static_cast<size_t>(from.length), __FILE__, __LINE__, true));
        for (int32_t i = 0; i < from.length; ++i)
            RValue_CopyConstruct(&to.items[i], &from.items[i]);
    }
    return copy;
}

// Every read but the whole real that the in-line half (Array_ReadElement) copies itself.
bool Array_ReadElementAny(RValue* out, RValue* source, int32_t index) {
    if (!IsArray(source)) {
        if (index != NO_INDEX) Runtime_Error("trying to index a variable which is not an array");
        ReadCopy(out, source);
        return true;
    }
    RefArray* array = source->pRefArray;
    if (array != nullptr && array->owner == nullptr) array->owner = source;
    if (index == NO_INDEX) {
        ReadCopy(out, source);
        return true;
    }
    int32_t row = ArrayIndex_Row(index);
    int32_t column = ArrayIndex_Column(index);
    if (array != nullptr && row >= 0 && row < array->rowCount && column >= 0 &&
        column < array->rows[row].length) {
        ReadCopy(out, &array->rows[row].items[column]);
        return true;
    }
    FillIndexError(array, row, column);
    RValue_Release(*out);
    *out = RValue_Real(0.0);
    return false;
}

RValue* RValue_ArrayElement(RValue* value, int32_t index) {
    RefArray* array = IsArray(value) ? value->pRefArray : nullptr;
    if (array == nullptr) {
        Runtime_Error("trying to index variable that is not an array");
        return value;
    }
    if (array->owner == nullptr) array->owner = value;
    int32_t row = ArrayIndex_Row(index);
    int32_t column = ArrayIndex_Column(index);
    if (row < 0 || row >= array->rowCount) {
        Runtime_Error("first index out of bounds request %d maximum size is %d", row,
                      array->rowCount);
        return nullptr;
    }
    const RefArrayRow& line = array->rows[row];
    if (column < 0 || column >= line.length) {
        Runtime_Error("second index out of bounds request %d,%d maximum size is %d", row, column,
                      line.length);
        return nullptr;
    }
    return &line.items[column];
}

void RefArray_SetElement(RValue* arrayValue, const RValue* source, int32_t index) {
    RValue pinned = Pin(source);
    RValue* element =
        GrowToHold(arrayValue->pRefArray, ArrayIndex_Row(index), ArrayIndex_Column(index));
    if (element != nullptr) {
        RValue_Release(*element);
        RValue_CopyConstruct(element, &pinned);
    }
    Unpin(&pinned);
}

void Array_WriteElement(RValue* destination, const RValue* source, int32_t index) {
    if (index == NO_INDEX) {
        if (IsArray(destination) && IsArray(source) && source->pRefArray != nullptr &&
            source->pRefArray->owner == nullptr)
            source->pRefArray->owner = source;
        RValue_Assign(destination, source);
        return;
    }
    RValue pinned = Pin(source); // source may be the destination itself
    if (!IsArray(destination)) {
        RValue_Release(*destination);
        destination->kind = VALUE_ARRAY;
        destination->pRefArray = nullptr;
    }
    CopyOnWrite(destination);
    RefArray_SetElement(destination, &pinned, index);
    Unpin(&pinned);
}

RValue* Array_ElementForPlainWrite(RValue* value, int32_t index) {
    if (!IsArray(value)) return nullptr;
    RefArray* array = value->pRefArray;
    if (array == nullptr || (array->owner != value && array->refCount != 1)) return nullptr;
    const int32_t row = ArrayIndex_Row(index);
    const int32_t column = ArrayIndex_Column(index);
    if (index == NO_INDEX || row < 0 || column < 0) return nullptr;
    return GrowToHold(array, row, column);
}

RValue* Array_ElementForWrite(RValue* value, int32_t index) {
    if (!IsArray(value) || value->pRefArray == nullptr) {
        RValue_Release(*value);
        value->kind = VALUE_ARRAY;
        value->pRefArray = RefArray_New(value);
    } else {
        CopyOnWrite(value);
    }
    return GrowToHold(value->pRefArray, ArrayIndex_Row(index), ArrayIndex_Column(index));
}
