#include "Code/Code_Value.h"

#include "Object/Object_ScriptBase.h"
#include "Platform/FlatWalk.h"
#include "Platform/MemoryManager.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// The pool of string records (RefString_New, RefString_Delete): 16-byte slots where the
// system heap spends 32 bytes on each record, and every string value holds one. Slots are
// carved in turn from blocks of 4,096 that stay for the program's life; a freed slot is
// linked to the next free one through its first word. Strings may be made and freed on any
// thread, so a spin flag guards the pool for the few instructions of a take or a give.
// Under the address sanitizer every record is its own block, so that a use after free is
// still caught.
class RecordPool {
  public:
    // A slot, or null when memory ran out.
    void* Take() {
#if defined(__SANITIZE_ADDRESS__)
        return ::operator new(sizeof(RefString), std::nothrow);
#else
        Guard guard(m_busy);
        if (m_free != nullptr) {
            void* slot = m_free;
            m_free = *static_cast<void**>(slot);
            return slot;
        }
        if (m_carved == m_end) {
            constexpr size_t kBlockBytes = sizeof(RefString) * 4096;
            void* block = ::operator new(kBlockBytes, std::nothrow);
            if (block == nullptr) return nullptr;
            m_carved = static_cast<char*>(block);
            m_end = m_carved + kBlockBytes;
        }
        void* slot = m_carved;
        m_carved += sizeof(RefString);
        return slot;
#endif
    }
    void Give(void* slot) {
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(slot);
#else
        Guard guard(m_busy);
        *static_cast<void**>(slot) = m_free;
        m_free = slot;
#endif
    }

  private:
    struct Guard {
        explicit Guard(std::atomic_flag& flag) : m_flag(flag) {
            while (m_flag.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Guard() { m_flag.clear(std::memory_order_release); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        std::atomic_flag& m_flag;
    };

    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    void* m_free = nullptr;
    char* m_carved = nullptr;
    char* m_end = nullptr;
};
static_assert(sizeof(RefString) == 16 && sizeof(RefString) >= sizeof(void*));

// Made on first use and never destroyed: records are freed by destructors that run at exit.
RecordPool& Records() {
    static RecordPool* pool = new RecordPool;
    return *pool;
}

const char* const kValueTag = "VM_Exec";

// Releases every item of the array and frees its rows. An item that releases the last
// reference of a nested array does not free it here: FreeArray's walk frees it after this
// array, so that an array nested a million deep is freed without a million nested calls.
void ReleaseArrayRows(RefArray* array) {
    for (int32_t r = 0; r < array->rowCount; ++r) {
        RefArrayRow& row = array->rows[r];
        for (int32_t i = 0; i < row.length; ++i) {
            RValue& item = row.items[i];
            if (RValue_NeedsFree(item)) {
                RValue_Free(&item);
                RValue_SetReleased(item);
            }
        }
        MemoryManager::Free(row.items);
        row.items = nullptr;
    }
    MemoryManager::Free(array->rows);
    array->rows = nullptr;
    array->rowCount = 0;
}

// Frees an array whose last reference went, and every nested one that its release lets go.
void FreeArray(RefArray* array) {
    thread_local FlatWalk<RefArray*> frees;
    frees.Run(array, [](RefArray* next) {
        ReleaseArrayRows(next);
        MemoryManager::Free(next);
    });
}

} // namespace

void RValue_Free(RValue* v) {
    switch (v->kind & KIND_MASK) {
    case VALUE_STRING:
        if (v->pRefString != nullptr) RefString_Release(v->pRefString);
        v->pRefString = nullptr;
        break;
    case VALUE_ARRAY: {
        RefArray* array = v->pRefArray;
        if (array == nullptr) break;
        --array->refCount;
        if (array->owner == v) array->owner = nullptr;
        if (array->refCount > 0) break;
        v->pRefArray = nullptr;
        FreeArray(array);
        break;
    }
    case VALUE_PTR:
        if ((v->flags & VALUE_FLAG_OWNED) != 0 && v->ptr != nullptr)
            delete static_cast<CValueOwned*>(v->ptr);
        break;
    default:
        break;
    }
}

void RValue_CopyConstructAny(RValue* dst, const RValue* src) {
    dst->kind = src->kind;
    dst->flags = src->flags;
    switch (src->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_INT64:
    case VALUE_BOOL:
        dst->v64 = src->v64;
        break;
    case VALUE_STRING:
        dst->pRefString = src->pRefString;
        if (dst->pRefString != nullptr) ++dst->pRefString->refCount;
        break;
    case VALUE_ARRAY:
        dst->pRefArray = src->pRefArray;
        if (dst->pRefArray != nullptr) {
            ++dst->pRefArray->refCount;
            if (dst->pRefArray->owner == nullptr) dst->pRefArray->owner = dst;
        }
        break;
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_ITERATOR:
        dst->ptr = src->ptr;
        break;
    case VALUE_INT32:
        dst->v32 = src->v32;
        break;
    default:
        dst->v64 = 0; // kinds without a payload
        break;
    }
}

void RValue_Assign(RValue* dst, const RValue* src) {
    if (dst == src) return;
    if (RValue_NeedsFree(*dst)) RValue_Free(dst);
    const int64_t kept = dst->v64;
    RValue_CopyConstruct(dst, src);
    switch (src->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_STRING:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_ITERATOR:
    case VALUE_INT32:
        break;
    default:
        dst->v64 = kept; // kinds without a payload keep the destination's
        break;
    }
}

char* String_CopyWithLength(const char* text, int32_t* outLength) {
    if (text == nullptr) {
        if (outLength != nullptr) *outLength = 0;
        return nullptr;
    }
    size_t n = std::strlen(text);
    if (outLength != nullptr) *outLength = static_cast<int32_t>(n);
    auto* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, kValueTag, 0, false));
    std::memcpy(copy, text, n + 1);
    return copy;
}

void RefString_Init(RefString* record, const char* text) {
    record->text = String_CopyWithLength(text, &record->length);
    record->refCount = 1;
}

void RefString_InitSized(RefString* record, int32_t n) {
    record->text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(n) + 1,
                                                           kValueTag, 0, false));
    record->text[0] = '\0';
    record->length = n;
    record->refCount = 1;
}

const RefString* String_CursorRecords[String_CursorCount] = {};

void RefString_Release(RefString* record) {
    if (--record->refCount > 0) return;
    for (const RefString*& cursor : String_CursorRecords)
        if (record == cursor) cursor = nullptr;
    MemoryManager::Free(record->text);
    record->text = nullptr;
    record->length = 0;
    RefString_Delete(record, 1);
}

RefString* RefString_ReleasePtr(RefString* record) {
    if (record != nullptr) RefString_Release(record);
    return nullptr;
}

void RefString_Delete(RefString* record, uint32_t flags) {
    if ((flags & 1) != 0 && record != nullptr) Records().Give(record);
}

RefString* RefString_New(const char* text) {
    void* slot = Records().Take();
    if (slot == nullptr) return nullptr;
    auto* record = new (slot) RefString;
    RefString_Init(record, text);
    return record;
}

void String_MakeValue(RValue* v, const char* text) {
    v->kind = VALUE_STRING;
    v->flags = 0;
    v->pRefString = RefString_New(text);
}

void String_AssignValue(RValue* v, const char* text) {
    RValue_Release(*v);
    String_MakeValue(v, text);
}

void String_AssignRecord(RValue* v, RefString* record) {
    if (record != nullptr) ++record->refCount; // before the release: record may be v's own
    RValue_Release(*v);
    v->kind = VALUE_STRING;
    v->flags = 0;
    v->pRefString = record;
}

const char* String_GetText(const RValue* v) {
    if ((v->kind & KIND_MASK) != VALUE_STRING || v->pRefString == nullptr) return nullptr;
    return v->pRefString->text;
}

void Value_MakeObject(RValue* v) {
    v->kind = VALUE_OBJECT;
    v->flags = 0;
    v->pObj = QFObjectBase_Alloc(QFObjectBase_InstanceSlotCount());
}

const uint8_t* Value_FromTyped(RValue* v, int typeCode, const uint8_t* operand) {
    switch (typeCode) {
    case 0: {
        double d;
        std::memcpy(&d, operand, 8);
        v->val = d;
        v->kind = VALUE_REAL;
        return operand + 8;
    }
    case 1: {
        float f;
        std::memcpy(&f, operand, 4);
        v->val = f;
        v->kind = VALUE_REAL;
        return operand + 4;
    }
    case 2:
    case 4: {
        int32_t i;
        std::memcpy(&i, operand, 4);
        v->val = i;
        v->kind = typeCode == 2 ? VALUE_REAL : VALUE_BOOL;
        return operand + 4;
    }
    case 3: {
        int64_t i;
        std::memcpy(&i, operand, 8);
        v->val = static_cast<double>(i);
        v->kind = VALUE_REAL;
        return operand + 8;
    }
    case 5:
        std::memcpy(v, operand, sizeof(RValue));
        return operand + sizeof(RValue);
    case 6: {
        // The operand holds a string record pointer (pointer-sized on this build).
        RefString* record;
        std::memcpy(&record, operand, sizeof(record));
        v->pRefString = record;
        v->kind = VALUE_STRING;
        return operand + sizeof(record);
    }
    case 9:
        v->v64 = 0;
        v->kind = VALUE_UNDEFINED;
        return operand;
    default:
        return operand; // 7 and 8 carry nothing
    }
}
