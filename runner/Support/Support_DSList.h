// ds_list: a growable array of values, named by a handle of the ds_list table. Items are
// owned copies and may own nested lists and maps through the marks of Support_DS.h.
#pragma once

#include "Code/Code_Value.h"
#include "Support/Support_DS.h"

#include <cstdint>

class CDS_List {
  public:
    CDS_List() = default;
    // Clears (cascade included) and frees the item array.
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    // Appends a copy; the array grows 16 slots at a time below 128, then by capacity / 8.
    void Add(const RValue* value);
    // Inserts a copy at 0 <= position <= count; other positions do nothing.
    void Insert(int32_t position, const RValue* value);
    // Stores a copy at position (a negative one does nothing), extending the list when
    // position >= count; `out`, when given, receives the item the position held before.
    void Set(int32_t position, const RValue* value, RValue* out = nullptr);
    // Replaces the item at 0 <= position < count by a copy (no cascade).
    void Replace(int32_t position, const RValue* value);
    // Removes the item at 0 <= position < count (no cascade); the vacated last slot is
    // left undefined.
    void Delete(int32_t position);
    // The item at 0 <= position < count, else null.
    RValue* GetItem(int32_t position) const;
    int32_t Size() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    int32_t Capacity() const { return m_capacity; }
    // Destroys the containers the items own, then releases every item; capacity kept.
    void Clear();
    // Becomes a copy of `source`, slot for slot, marks included; no cascade.
    void Copy(const CDS_List* source);
    // The first position whose item compares equal (Value_Compare at DS_Precision), or -1.
    int32_t FindIndex(const RValue* value) const;
    // Sorts by Value_Compare at DS_Precision into the order of an insertion sort that moves
    // each item down while its left neighbour compares above it (ascending) or not above it
    // (descending); at the default precision equal items keep their order ascending and end
    // reversed descending. In O(n log n): runs of insertion sort merged when the comparison
    // is a consistent order for the items, else each item placed by a search of the order
    // built so far; the insertion sort itself only for integers whose differences wrap
    // (32-bit ones spanning 2^31 or more, 64-bit ones 2^63).
    void Sort(bool ascending);
    // 8 x count swaps of two items drawn from the random generator.
    void Shuffle();

    // The text form (header 301, count, items); a new tracked text.
    char* WriteToString() const;
    // False (list unchanged) unless the text starts with 301; else clears and refills.
    bool ReadFromString(const char* text, bool legacy);

    bool IsBusy() const { return m_busy; }

  private:
    void EnsureCapacity(int32_t capacity);

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_items = nullptr; // m_capacity slots
    bool m_busy = false;       // its cascade is running
};

// The ds_list table.
extern DS_IndexTable<CDS_List> DS_ListTable;

// The list of a handle, or null.
CDS_List* DS_GetList(int32_t handle);
// The ds_list table's slots and, through `count`, its slot count (the debugger's view).
CDS_List** DS_GetListTable(int32_t* count);
// Stores a new list in the first free slot; returns its handle.
int32_t DS_ListAllocIndex(CDS_List* list);

// Entry points of other runner code.
int32_t DS_ListCreate();
void DS_ListClear(int32_t handle);
void DS_ListAddInt64(int32_t handle, int64_t value);
// Appends the map's handle and marks it, so the list owns the map.
void DS_ListAddMap(int32_t list, int32_t map);
