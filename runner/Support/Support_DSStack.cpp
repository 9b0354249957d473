/*
 * Keeps the items in one growing block where Pop only lowers the count, so a popped value stays
 * owned by its slot until a later Push overwrites it or Clear releases it.
 */
#include "Support/Support_DSStack.h"

DS_IndexTable<CDS_Stack> DS_StackTable;

CDS_Stack::~CDS_Stack() {
    Clear();
}

void CDS_Stack::Push(const RValue* value) {
    if (m_count >= m_slotCount) {
        m_slots = DS_GrowValues(m_slots, m_count + 16);
        m_slotCount = m_count + 16;
    }
    RValue_Assign(&m_slots[m_count], value);
    ++m_count;
}

RValue* CDS_Stack::Pop() {
    if (m_count == 0) return nullptr;
    return &m_slots[--m_count];
}

RValue* CDS_Stack::Top() const {
    return m_count == 0 ? nullptr : &m_slots[m_count - 1];
}

void CDS_Stack::Clear() {
    // Covers every slot, not just those below the count, because popped values above it are still
    // owned.
    DS_ReleaseValues(m_slots, m_slotCount);
    MemoryManager::Free(m_slots);
    m_slots = nullptr;
    m_count = 0;
    m_slotCount = 0;
}

void CDS_Stack::CopyFrom(const CDS_Stack* source) {
    if (source == this) return;
    Clear();
    m_slots = DS_AllocValues(source->m_slotCount);
    // Slots above the count are copied too, so this stack ends with the source's capacity.
    for (int32_t i = 0; i < source->m_slotCount; ++i)
        RValue_CopyConstruct(&m_slots[i], &source->m_slots[i]);
    m_count = source->m_count;
    m_slotCount = source->m_slotCount;
}

int32_t DS_StackAlloc() {
    return DS_StackTable.Store(new CDS_Stack());
}

CDS_Stack** DS_GetStackTable(int32_t* count) {
    *count = DS_StackTable.count;
    return DS_StackTable.slots;
}
