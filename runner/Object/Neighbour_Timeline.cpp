/*
 * Stores a timeline as two parallel arrays, times and tagged entries, that grow together by one
 * slot per added moment, and looks timelines up by index in a global table.
 */
#include "Object/Neighbour_Timeline.h"

#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"

TimeLineTableRecord TimeLineTable;

CTimeLine::~CTimeLine() {
    // Only untagged entries are owned events; a script entry is a number and must not be deleted.
    for (int32_t i = 0; i < m_count; ++i)
        if (m_entries[i] != 0 && !TimeLine_EntryIsScript(m_entries[i]))
            delete reinterpret_cast<CEvent*>(m_entries[i]);
    MemoryManager::Free(m_times);
    MemoryManager::Free(m_entries);
    MemoryManager::Free(name);
}

void CTimeLine::Append(int32_t time, uintptr_t entry) {
    size_t n = static_cast<size_t>(m_count + 1);
    m_times = static_cast<int32_t*>(
        MemoryManager::ReAlloc(m_times, sizeof(int32_t) * n, __FILE__, __LINE__));
    m_entries = static_cast<uintptr_t*>(
        MemoryManager::ReAlloc(m_entries, sizeof(uintptr_t) * n, __FILE__, __LINE__));
    // Nothing is sorted here, so moments keep the order of the calls.
    m_times[m_count] = time;
    m_entries[m_count] = entry;
    ++m_count;
}

void CTimeLine::AddEvent(int32_t time, CEvent* event) {
    Append(time, reinterpret_cast<uintptr_t>(event));
}

void CTimeLine::AddScript(int32_t time, int32_t index) {
    // Script 5 is stored as 11, and 11 >> 1 gives 5 back; script 0 becomes 1, distinct from the
    // empty entry 0.
    Append(time, static_cast<uintptr_t>(index) * 2 + 1);
}

uintptr_t CTimeLine::GetEvent(int32_t moment) const {
    return moment >= 0 && moment < m_count ? m_entries[moment] : 0;
}

int32_t CTimeLine::GetTime(int32_t moment) const {
    // A moment may itself have time 0, so only the count tells it from a bad index.
    return moment >= 0 && moment < m_count ? m_times[moment] : 0;
}

CTimeLine* TimeLine_Data(int32_t index) {
    if (index < 0 || index >= TimeLineTable.count || TimeLineTable.timelines == nullptr)
        return nullptr;
    return TimeLineTable.timelines[index];
}

const char* TimeLine_GetName(int32_t index) {
    CTimeLine* timeline = TimeLine_Data(index);
    return timeline != nullptr && timeline->name != nullptr ? timeline->name : "<undefined>";
}
