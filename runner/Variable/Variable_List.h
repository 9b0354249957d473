// Variable lists: the named properties of a script object beyond its own-variable slots.
//
// A list is a fixed table of 64 buckets; an entry goes into bucket (hash & 63) and each
// bucket chains its entries newest first. The table is allocated with the list's first
// entry (most instances never hold a property) and kept until the list is destroyed. Entries are keyed by a variable id (an int32
// value), by a name (a string value) or, for script-object properties, by any value.
// Entry records come from one runner-wide free list and are never returned to the heap.
// A list owns its entries and, through them, one reference to every string and array held
// in a key or a value; a pointer value flagged as owned (flags bit 8) is deleted with its
// entry. Main thread only.
//
// Enumeration order (copies and clears): bucket 0 to 63, each bucket from its head.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class IBuffer;

struct RVariable {
    RVariable* bucketLink; // next (older) entry of the same bucket
    RVariable* freeLink;   // next record of the free list while the record is free
    RValue key;            // int32 variable id, string name, or any value
    RValue value;          // flags word: property attributes (1 enumerable, 2 configurable,
                           // 4 writable) in the script object model
    int32_t hash;          // the bucket is hash & 63
};

class CVariableList {
  public:
    static constexpr int32_t kBucketCount = 64;

    CVariableList() = default;
    ~CVariableList(); // same as Clear
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    // Links an unlinked entry at the head of its bucket; returns it.
    RVariable* Add(RVariable* entry);
    // The newest entry keyed by exactly this name (case-sensitive), or null.
    RVariable* Find(const char* name) const;
    // The newest entry whose key's 32-bit payload equals id (the key's kind is not tested).
    RVariable* FindByKey(int32_t id) const;
    bool Exists(int32_t id) const { return FindByKey(id) != nullptr; }
    // The newest entry whose key equals `key` by Value_Equal, or null.
    RVariable* FindByValue(const RValue* key) const;

    // Reads variable id (NO_INDEX: the whole value, else an element) into `out`. A missing
    // variable writes only the payload and kind of `out`: the real 0 with result true, or
    // 12345678.9 with result false when Option_MarkUnsetVariables is set. An element out
    // of range gives the real 0, false and the details in Array_IndexError.
    bool GetValue(int32_t id, int32_t arrayIndex, RValue* out);
    // Writes variable id (whole value or element), creating the entry (real 0) first.
    void SetValue(int32_t id, int32_t arrayIndex, const RValue* value);

    // Unlinks an entry of this list and frees it.
    void Remove(RVariable* entry);
    // Frees every entry; every bucket becomes empty and the count 0.
    void FreeAll();
    void Clear() { FreeAll(); }
    // Writes the saved-game form: s32 the entry count, then per entry in enumeration order
    // the name of its variable id (a string item) and its value (Value_Serialise).
    void Serialise(IBuffer* buffer) const;
    // Replaces the list with one read from Serialise's form; a name that no user variable
    // has is skipped after a console warning.
    void Deserialise(IBuffer* buffer);
    // Makes this list a copy of `other` (each bucket's order reversed by the re-adding).
    void CopyFrom(const CVariableList& other);

    // The newest entry of bucket b (0 .. 63), or null.
    RVariable* Head(int32_t b) const { return buckets != nullptr ? buckets[b] : nullptr; }

    RVariable** buckets = nullptr; // kBucketCount heads, or null before the first Add
    int32_t count = 0;
};
// Every script object and instance carries one (in its block for an instance): no table of
// virtual functions, nothing beyond the bucket table's pointer and the count.
static_assert(sizeof(CVariableList) == 16, "a list is its bucket pointer and its count");

// Unlinked entries (the caller links them with CVariableList::Add).
// Keyed by the variable id (hash id & 63), value the real 0.
RVariable* RVariable_NewById(int32_t id);
// Keyed by a string copy of the name (hash its CRC-32), value the real 0.
RVariable* RVariable_NewByName(const char* name);
// Keyed by a reference copy of `key` (hash Value_Hash); the value is left undefined for the
// caller to set.
RVariable* RVariable_NewByValue(const RValue* key);
// Fills a record the caller took: key and value reference copies, hash Value_Hash (key),
// links null.
RVariable* RVariable_InitKeyValue(RVariable* record, const RValue* key, const RValue* value);
// An unlinked copy (key and value reference copies, the same hash).
RVariable* RVariable_Clone(const RVariable* entry);
// Releases key and value (left undefined) and puts the record on the free list.
void RVariable_Free(RVariable* entry);
// A record from the free list, else a new one from the heap; links null, key and value
// undefined.
RVariable* RVariable_Take();
