/*
 * Keeps the items in one block walked by two indexes: Enqueue writes at m_tail, and Dequeue
 * advances m_head and now and then shifts the rest to the front. Dequeue hands out a slot pointer,
 * not a copy, so the value must be taken before a later Enqueue overwrites or reallocates that
 * slot. The handle functions find their queue in DS_QueueTable and pass the work to its methods.
 */
#include "Support/Support_DSQueue.h"

#include "Platform/MemoryManager.h"

DS_IndexTable<CDS_Queue> DS_QueueTable;

CDS_Queue::~CDS_Queue() {
    DS_ReleaseValues(m_slots, m_allocated);
    MemoryManager::Free(m_slots);
}

void CDS_Queue::Grow(int32_t n) {
    // The block never shrinks: after Clear, the first Enqueue asks for 16 slots and reuses a block
    // of 16 or more without allocating.
    if (n > m_allocated) {
        m_slots = DS_GrowValues(m_slots, n);
        m_allocated = n;
    }
    m_slotCount = n;
}

void CDS_Queue::Enqueue(const RValue* value) {
    if (m_tail >= m_slotCount) Grow(m_tail + 16);
    RValue_Assign(&m_slots[m_tail], value);
    ++m_tail;
}

RValue* CDS_Queue::Dequeue() {
    if (m_head == m_tail) return nullptr;
    RValue* taken = &m_slots[m_head];
    ++m_head;
    // With tail 33 and head 17, 33 / 2 = 16 is below 17, so the 16 remaining items go to slots 0
    // to 15 and the returned slot 16 stays intact.
    if (m_head > 16 && m_tail / 2 < m_head) {
        // Move the remaining items to the front; the slot handed out lies past them.
        const int32_t n = m_tail - m_head;
        for (int32_t i = 0; i < n; ++i)
            RValue_Assign(&m_slots[i], &m_slots[m_head + i]);
        m_tail = n;
        m_head = 0;
    }
    return taken;
}

RValue* CDS_Queue::Head() const {
    return Empty() ? nullptr : &m_slots[m_head];
}

RValue* CDS_Queue::Tail() const {
    return Empty() ? nullptr : &m_slots[m_tail - 1];
}

void CDS_Queue::Clear() {
    // Goes by the allocated size, since CopyFrom a shorter queue lowers the slot count and leaves
    // values owned past it.
    DS_ReleaseValues(m_slots, m_allocated);
    m_head = 0;
    m_tail = 0;
    m_slotCount = 0;
}

void CDS_Queue::CopyFrom(const CDS_Queue* source) {
    if (source == this) return;
    Grow(source->m_slotCount);
    for (int32_t i = 0; i < source->m_slotCount; ++i)
        RValue_Assign(&m_slots[i], &source->m_slots[i]);
    m_tail = source->m_tail;
    m_head = source->m_head;
}

CDS_Queue** DS_GetQueueTable(int32_t* count) {
    *count = DS_QueueTable.count;
    return DS_QueueTable.slots;
}

int32_t DS_QueueCreate() {
    return DS_QueueTable.Store(new CDS_Queue());
}

void DS_QueueEnqueueValues(int32_t handle, int32_t count, const DS_QueueItem* items) {
    if (handle < 0 || count < 1) return;
    CDS_Queue* queue = DS_QueueTable.Get(handle);
    if (queue == nullptr) {
        DS_ReportMissing();
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        RValue v = RValue_Real(items[i].real);
        if (items[i].pointer != nullptr) {
            v.ptr = items[i].pointer;
            v.kind = VALUE_PTR;
        }
        queue->Enqueue(&v);
    }
}

void DS_QueueDequeue(int32_t handle, RValue* result) {
    if (handle < 0) return;
    CDS_Queue* queue = DS_QueueTable.Get(handle);
    if (queue == nullptr) {
        DS_ReportMissing();
        return;
    }
    RValue* taken = queue->Dequeue();
    // An empty queue releases the result, while a negative or missing handle leaves it untouched.
    if (taken != nullptr)
        RValue_Assign(result, taken);
    else
        RValue_Release(*result);
}

int32_t DS_QueueSize(int32_t handle) {
    if (handle < 0) return 0;
    CDS_Queue* queue = DS_QueueTable.Get(handle);
    if (queue == nullptr) {
        DS_ReportMissing();
        return 0;
    }
    return queue->Size();
}

void DS_QueueClear(int32_t handle) {
    if (handle < 0) return;
    CDS_Queue* queue = DS_QueueTable.Get(handle);
    if (queue == nullptr) {
        DS_ReportMissing();
        return;
    }
    queue->Clear();
}
