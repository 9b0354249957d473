/*
 * Stores variables in a hash table of chained buckets whose records are recycled through one free
 * list shared by all lists. A creator function takes a record and sets its key and hash, Add links
 * it in, and the lookups walk the one bucket that the hash selects. The hash must therefore be
 * final before Add, and a lookup must reach the same bucket as the creator did. Saving writes
 * variable names in place of ids, and loading turns them back into ids.
 */
#include "Variable/Variable_List.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Serialise.h"
#include "Code/Code_Variable.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Operators.h"
#include "Option/Option_Main.h"
#include "Code/Code_Target.h"
#include "Code/Code_Value.h"
#include "Platform/MemoryManager.h"

#include <cstring>
#include <span>

namespace {

// Freed records of every list, linked through their free link.
RVariable* g_freeList = nullptr;

// Works as a modulo because 64 is a power of two: ids 100 and 164 both fall into bucket 36. A
// negative hash also lands in 0 to 63.
constexpr int32_t kBucketMask = CVariableList::kBucketCount - 1;

// The real that a missing variable reads as when unset variables are marked.
constexpr double kUnsetMarker = 12345678.9;

void WriteRealPayload(RValue* out, double d) {
    out->val = d;
    out->kind = VALUE_REAL;
}

} // namespace

// A recycled record's old key and value can be overwritten here without a release, because
// RVariable_Free has already released them.
RVariable* RVariable_Take() {
    RVariable* record = g_freeList;
    if (record != nullptr) {
        g_freeList = record->freeLink;
    } else {
        record = static_cast<RVariable*>(
            MemoryManager::Alloc(sizeof(RVariable), "Variable_List", 0, true));
    }
    record->bucketLink = nullptr;
    record->freeLink = nullptr;
    record->key = RValue_Undefined();
    record->value = RValue_Undefined();
    record->hash = 0;
    return record;
}

RVariable* RVariable_NewById(int32_t id) {
    RVariable* entry = RVariable_Take();
    entry->key.v64 = 0;
    entry->key.v32 = id;
    entry->key.kind = VALUE_INT32;
    entry->value = RValue_Real(0.0);
    entry->hash = id & kBucketMask;
    return entry;
}

RVariable* RVariable_NewByName(const char* name) {
    RVariable* entry = RVariable_Take();
    entry->hash = static_cast<int32_t>(CRC_Calc_String(name));
    entry->value = RValue_Real(0.0);
    String_MakeValue(&entry->key, name);
    return entry;
}

RVariable* RVariable_NewByValue(const RValue* key) {
    RVariable* entry = RVariable_Take();
    entry->hash = Value_Hash(key);
    RValue_CopyConstruct(&entry->key, key);
    return entry;
}

RVariable* RVariable_InitKeyValue(RVariable* record, const RValue* key, const RValue* value) {
    record->bucketLink = nullptr;
    record->freeLink = nullptr;
    RValue_CopyConstruct(&record->key, key);
    RValue_CopyConstruct(&record->value, value);
    record->hash = Value_Hash(key);
    return record;
}

RVariable* RVariable_Clone(const RVariable* entry) {
    RVariable* copy = RVariable_Take();
    RValue_CopyConstruct(&copy->value, &entry->value);
    RValue_CopyConstruct(&copy->key, &entry->key);
    copy->hash = entry->hash;
    return copy;
}

// No bucket chain may keep the record afterwards, since RVariable_Take can hand it to another
// list. Remove ensures this by unlinking first, FreeAll by nulling the bucket head once its chain
// is freed.
void RVariable_Free(RVariable* entry) {
    entry->freeLink = g_freeList;
    g_freeList = entry;
    RValue_Release(entry->key);
    RValue_Release(entry->value);
}

CVariableList::~CVariableList() {
    Clear();
    MemoryManager::Free(buckets);
}

// Duplicate keys are not looked for: a second entry with the same key goes in front and hides the
// older one from the lookups.
RVariable* CVariableList::Add(RVariable* entry) {
    if (buckets == nullptr)
        buckets = static_cast<RVariable**>(MemoryManager::Alloc(
            sizeof(RVariable*) * kBucketCount, "Variable_List", 0, true));
    RVariable*& head = buckets[entry->hash & kBucketMask];
    entry->bucketLink = head;
    head = entry;
    ++count;
    return entry;
}

RVariable* CVariableList::Find(const char* name) const {
    if (buckets == nullptr) return nullptr;
    int32_t hash = static_cast<int32_t>(CRC_Calc_String(name));
    for (RVariable* e = Head(hash & kBucketMask); e != nullptr; e = e->bucketLink) {
        if (e->hash != hash || e->key.kind != VALUE_STRING) continue;
        const char* text = String_GetText(&e->key);
        if (text != nullptr && std::strcmp(text, name) == 0) return e;
    }
    return nullptr;
}

// Compares the key's payload and not the stored hash, which can differ for the same id: id 100 has
// hash 36 from RVariable_NewById but 100 from Deserialise. Both select bucket 36.
RVariable* CVariableList::FindByKey(int32_t id) const {
    for (RVariable* e = Head(id & kBucketMask); e != nullptr; e = e->bucketLink)
        if (e->key.v32 == id) return e;
    return nullptr;
}

RVariable* CVariableList::FindByValue(const RValue* key) const {
    int32_t hash = Value_Hash(key);
    for (RVariable* e = Head(hash & kBucketMask); e != nullptr; e = e->bucketLink)
        if (e->hash == hash && Value_Equal(&e->key, key)) return e;
    return nullptr;
}

// Both failure marks are reset first, so an older failure is not mistaken for this read's. Reading
// a missing variable does not add it to the list.
bool CVariableList::GetValue(int32_t id, int32_t arrayIndex, RValue* out) {
    Array_IndexError.failed = 0;
    Target_NotFound = false;
    if (RVariable* entry = FindByKey(id)) return Array_ReadElement(out, &entry->value, arrayIndex);
    if (Option_MarkUnsetVariables) {
        WriteRealPayload(out, kUnsetMarker);
        return false;
    }
    WriteRealPayload(out, 0.0);
    return true;
}

void CVariableList::SetValue(int32_t id, int32_t arrayIndex, const RValue* value) {
    Array_IndexError.failed = 0;
    RVariable* entry = FindByKey(id);
    // A new entry starts as the real 0, so the write below has a defined value to work on even
    // when just one element is assigned.
    if (entry == nullptr) entry = Add(RVariable_NewById(id));
    Array_WriteElement(&entry->value, value, arrayIndex);
}

void CVariableList::Remove(RVariable* entry) {
    RVariable** link = buckets != nullptr ? &buckets[entry->hash & kBucketMask] : nullptr;
    // Here link is the pointer that leads to e, either the bucket head or the previous entry's
    // bucketLink, so removing the first entry needs no special case.
    for (RVariable* e = link != nullptr ? *link : nullptr; e != nullptr;
         link = &e->bucketLink, e = *link) {
        if (e != entry) continue;
        *link = entry->bucketLink;
        --count;
        break;
    }
    RVariable_Free(entry);
}

void CVariableList::FreeAll() {
    if (buckets == nullptr) {
        count = 0;
        return;
    }
    for (RVariable*& head : std::span(buckets, kBucketCount)) {
        RVariable* e = head;
        while (e != nullptr) {
            // Read before the free, as the record then belongs to the free list and RVariable_Take
            // nulls its bucketLink.
            RVariable* next = e->bucketLink;
            RVariable_Free(e);
            e = next;
        }
        head = nullptr;
    }
    count = 0;
}

void CVariableList::Serialise(IBuffer* buffer) const {
    RValue item = RValue_Real(count);
    buffer->Write(BUFFER_S32, &item);
    for (int32_t b = 0; b < kBucketCount; ++b) {
        for (RVariable* e = Head(b); e != nullptr; e = e->bucketLink) {
            buffer->WriteString(Code_Variable_GetName(nullptr, -1, e->key.v32));
            Value_Serialise(&e->value, buffer);
        }
    }
}

void CVariableList::Deserialise(IBuffer* buffer) {
    Clear();
    RValue item = RValue_Real(0.0);
    buffer->Read(BUFFER_S32, &item);
    int32_t n = static_cast<int32_t>(item.val);
    for (int32_t i = 0; i < n; ++i) {
        if (buffer->position >= buffer->size) break; // a damaged count: nothing left to read
        char* name = buffer->ReadString();
        int32_t id = Code_Variable_FindUser(name);
        if (id == -1) {
            Console_Main->Output("WARNING: Load game failed to find variable \"%s\"\n",
                                 name != nullptr ? name : "");
            RValue skipped = RValue_Undefined();
            // The value of an unknown name must still be read, or the next ReadString would start
            // inside it.
            Value_Deserialise(&skipped, buffer);
            RValue_Release(skipped);
        } else {
            RVariable* entry = RVariable_NewById(id);
            entry->hash = id; // a read entry keeps the whole id as its hash
            RValue_Release(entry->value);
            Value_Deserialise(&entry->value, buffer);
            Add(entry);
        }
        MemoryManager::Free(name);
    }
}

void CVariableList::CopyFrom(const CVariableList& other) {
    // Without this test Clear would empty the source before it is read.
    if (&other == this) return;
    Clear();
    for (int32_t b = 0; b < kBucketCount; ++b)
        for (RVariable* e = other.Head(b); e != nullptr; e = e->bucketLink)
            Add(RVariable_Clone(e));
}
