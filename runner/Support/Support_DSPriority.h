// ds_priority: values each with a priority (itself a value), stored unordered in two
// parallel arrays; the least or greatest priority is found by a linear scan with
// Value_Compare at DS_Precision. Removing an item moves the last item into its place.
#pragma once

#include "Code/Code_Value.h"
#include "Support/Support_DS.h"

#include <cstdint>

class CDS_Priority {
  public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue* value, const RValue* priority);
    // Gives the first item holding an equal value the new priority.
    void ChangePriority(const RValue* value, const RValue* priority);
    void DeleteValue(const RValue* value);
    // The result becomes the real 0, then a copy of the removed value (when not empty).
    void DeleteMin(RValue* result);
    void DeleteMax(RValue* result);
    // The value slot of the item of least (greatest) priority, the lowest slot among
    // equals; null when empty.
    RValue* FindMin() const;
    RValue* FindMax() const;
    // The priority slot of the first item holding an equal value, or null.
    RValue* FindPriority(const RValue* value) const;
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    void Clear();
    void CopyFrom(const CDS_Priority* source);

    // The text form (header 501, count, priorities, values); a new tracked text.
    char* WriteToString() const;
    // False (queue unchanged) unless the text starts with 501; else cleared and refilled.
    bool ReadFromString(const char* text, bool legacy);

    RValue* Values() const { return m_values; }
    RValue* Priorities() const { return m_priorities; }

  private:
    int32_t Choose(bool greatest) const;
    int32_t FindValue(const RValue* value) const;
    void RemoveAt(int32_t i);

    int32_t m_count = 0;
    int32_t m_valueSlots = 0;
    RValue* m_values = nullptr;
    int32_t m_prioritySlots = 0;
    RValue* m_priorities = nullptr;
};

// The ds_priority table.
extern DS_IndexTable<CDS_Priority> DS_PriorityTable;

// The ds_priority table's slots and, through `count`, its slot count.
CDS_Priority** DS_GetPriorityTable(int32_t* count);
