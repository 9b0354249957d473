// ds_stack: a last-in first-out list of values named by a handle of the ds_stack table.
// Slot 0 holds the bottom item, slot count - 1 the top.
#pragma once

#include "Code/Code_Value.h"
#include "Support/Support_DS.h"

#include <cstdint>

class CDS_Stack {
  public:
    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    // Stores a copy on top; the array grows 16 slots at a time.
    void Push(const RValue* value);
    // The top item, removed (the caller copies it out before the next push), or null.
    RValue* Pop();
    // The top slot, or null when empty.
    RValue* Top() const;
    int32_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    // Releases every item and frees the slots.
    void Clear();
    void CopyFrom(const CDS_Stack* source);

    // The text form (header 101, count, items bottom first); a new tracked text.
    char* WriteToString() const;
    // False (stack unchanged) unless the text starts with 101; else cleared and refilled.
    bool ReadFromString(const char* text, bool legacy);

    // Items 0 .. Size() - 1, bottom first (the debugger's view).
    RValue* Items() const { return m_slots; }

  private:
    int32_t m_count = 0;
    int32_t m_slotCount = 0;
    RValue* m_slots = nullptr;
};

// The ds_stack table.
extern DS_IndexTable<CDS_Stack> DS_StackTable;

// Takes a ds_stack slot and stores a new empty stack in it; returns the handle.
int32_t DS_StackAlloc();
// The ds_stack table's slots and, through `count`, its slot count.
CDS_Stack** DS_GetStackTable(int32_t* count);
