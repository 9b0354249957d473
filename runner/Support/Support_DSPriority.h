// ds_priority: values each with a priority (itself a value), stored unordered in two
// parallel arrays; the least or greatest priority is the one a scan from slot 0 with
// Value_Compare at DS_Precision chooses. Removing an item moves the last item into its place.
//
// A large queue also keeps its priorities in order (CDS_PriorityOrder), which answers the
// least and greatest without the scan whenever Value_Compare orders the priorities as
// numbers: then the scan's choice is the lowest slot among the items of the extreme
// priority, the order's first item of that priority. Otherwise the scan runs as before.
#pragma once

#include "Code/Code_Value.h"
#include "Support/Support_DS.h"

#include <cstdint>
#include <memory>

class CDS_PriorityOrder;

class CDS_Priority {
  public:
    CDS_Priority();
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

    // The queues from this size on keep their priorities in order once searched.
    static constexpr int32_t kOrderFrom = 32;

  private:
    int32_t Choose(bool greatest) const;
    int32_t Scan(bool greatest) const;
    // Keeps the order (when there is one) in step with slot `i`'s priority: Forget before
    // the slot's priority changes or leaves the slot, Learn after it is in place.
    void Forget(int32_t i);
    void Learn(int32_t i);
    int32_t FindValue(const RValue* value) const;
    void RemoveAt(int32_t i);

    int32_t m_count = 0;
    int32_t m_valueSlots = 0;
    RValue* m_values = nullptr;
    int32_t m_prioritySlots = 0;
    RValue* m_priorities = nullptr;
    mutable std::unique_ptr<CDS_PriorityOrder> m_order; // null until a large queue is searched
};

// The ds_priority table.
extern DS_IndexTable<CDS_Priority> DS_PriorityTable;

// The ds_priority table's slots and, through `count`, its slot count.
CDS_Priority** DS_GetPriorityTable(int32_t* count);
