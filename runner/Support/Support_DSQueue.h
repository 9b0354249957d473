// ds_queue: a first-in first-out list of values named by a handle of the ds_queue table.
// Items are slots head to tail - 1, oldest first. Slots outside that range keep what they
// held last (and still own it); the text form and copies include them.
#pragma once

#include "Code/Code_Value.h"
#include "Support/Support_DS.h"

#include <cstdint>

class CDS_Queue {
  public:
    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    // Stores a copy at tail; the array grows to tail + 16 slots when full.
    void Enqueue(const RValue* value);
    // The slot of the item taken (still holding it), or null when empty. When head has
    // moved past 16 and past half of tail, the remaining items move to the front.
    RValue* Dequeue();
    RValue* Head() const;
    RValue* Tail() const;
    int32_t Size() const { return m_tail - m_head; }
    bool Empty() const { return m_head == m_tail; }
    // head = tail = 0, every slot released to undefined, slot count 0; the array is kept.
    void Clear();
    void CopyFrom(const CDS_Queue* source);

    // The text form (header 201, tail, head, slot count, every slot); tracked text.
    char* WriteToString() const;
    // False (queue unchanged) unless the text starts with 201; else cleared and refilled.
    bool ReadFromString(const char* text, bool legacy);

    int32_t HeadIndex() const { return m_head; }
    int32_t TailIndex() const { return m_tail; }
    int32_t SlotCount() const { return m_slotCount; }
    RValue* Slots() const { return m_slots; }

  private:
    // Gives the queue n slots; slots past the old count keep what the block held.
    void Grow(int32_t n);

    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_slotCount = 0;
    RValue* m_slots = nullptr;
    int32_t m_allocated = 0; // slots in the block; all of them own their values
};

// The ds_queue table.
extern DS_IndexTable<CDS_Queue> DS_QueueTable;

// The ds_queue table's slots and, through `count`, its slot count.
CDS_Queue** DS_GetQueueTable(int32_t* count);

// One value for DS_QueueEnqueueValues: a pointer value when `pointer` is not null, else
// the real.
struct DS_QueueItem {
    double real;
    void* pointer;
};

// Entry points of runner code; they go through the built-ins, so a handle of 0 or more
// that names no queue reports the built-in's error.
int32_t DS_QueueCreate();
void DS_QueueEnqueueValues(int32_t handle, int32_t count, const DS_QueueItem* items);
void DS_QueueDequeue(int32_t handle, RValue* result);
int32_t DS_QueueSize(int32_t handle);
void DS_QueueClear(int32_t handle);
