#include "Support/Support_DSPriority.h"

#include <cstring>

DS_IndexTable<CDS_Priority> DS_PriorityTable;

CDS_Priority::~CDS_Priority() {
    Clear();
}

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    if (m_count >= m_valueSlots) {
        m_values = DS_GrowValues(m_values, m_count + 16);
        m_priorities = DS_GrowValues(m_priorities, m_count + 16);
        m_valueSlots = m_prioritySlots = m_count + 16;
    }
    RValue_Assign(&m_values[m_count], value);
    RValue_Assign(&m_priorities[m_count], priority);
    ++m_count;
}

int32_t CDS_Priority::Choose(bool greatest) const {
    if (m_count == 0) return -1;
    int32_t chosen = 0;
    for (int32_t i = 1; i < m_count; ++i) {
        int r = Value_Compare(&m_priorities[i], &m_priorities[chosen], DS_Precision);
        if (greatest ? r > 0 : r < 0) chosen = i;
    }
    return chosen;
}

int32_t CDS_Priority::FindValue(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Value_Compare(&m_values[i], value, DS_Precision) == 0) return i;
    return -1;
}

void CDS_Priority::RemoveAt(int32_t i) {
    RValue_Release(m_values[i]);
    RValue_Release(m_priorities[i]);
    const int32_t last = m_count - 1;
    if (i != last) {
        // Move the last item into the freed slot; the vacated slot keeps no reference.
        std::memcpy(static_cast<void*>(&m_values[i]), &m_values[last], sizeof(RValue));
        std::memcpy(static_cast<void*>(&m_priorities[i]), &m_priorities[last], sizeof(RValue));
        RValue_SetReleased(m_values[last]);
        RValue_SetReleased(m_priorities[last]);
    }
    m_count = last;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    int32_t i = FindValue(value);
    if (i >= 0) RValue_Assign(&m_priorities[i], priority);
}

void CDS_Priority::DeleteValue(const RValue* value) {
    int32_t i = FindValue(value);
    if (i >= 0) RemoveAt(i);
}

void CDS_Priority::DeleteMin(RValue* result) {
    RValue_Release(*result);
    *result = RValue_Real(0);
    int32_t i = Choose(false);
    if (i < 0) return;
    RValue_Assign(result, &m_values[i]);
    RemoveAt(i);
}

void CDS_Priority::DeleteMax(RValue* result) {
    RValue_Release(*result);
    *result = RValue_Real(0);
    int32_t i = Choose(true);
    if (i < 0) return;
    RValue_Assign(result, &m_values[i]);
    RemoveAt(i);
}

RValue* CDS_Priority::FindMin() const {
    int32_t i = Choose(false);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindMax() const {
    int32_t i = Choose(true);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindPriority(const RValue* value) const {
    int32_t i = FindValue(value);
    return i < 0 ? nullptr : &m_priorities[i];
}

void CDS_Priority::Clear() {
    DS_ReleaseValues(m_values, m_valueSlots);
    DS_ReleaseValues(m_priorities, m_prioritySlots);
    MemoryManager::Free(m_values);
    MemoryManager::Free(m_priorities);
    m_values = m_priorities = nullptr;
    m_count = m_valueSlots = m_prioritySlots = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source) {
    if (source == this) return;
    Clear();
    m_values = DS_AllocValues(source->m_valueSlots);
    m_priorities = DS_AllocValues(source->m_prioritySlots);
    for (int32_t i = 0; i < source->m_valueSlots; ++i)
        RValue_CopyConstruct(&m_values[i], &source->m_values[i]);
    for (int32_t i = 0; i < source->m_prioritySlots; ++i)
        RValue_CopyConstruct(&m_priorities[i], &source->m_priorities[i]);
    m_count = source->m_count;
    m_valueSlots = source->m_valueSlots;
    m_prioritySlots = source->m_prioritySlots;
}

CDS_Priority** DS_GetPriorityTable(int32_t* count) {
    *count = DS_PriorityTable.count;
    return DS_PriorityTable.slots;
}
