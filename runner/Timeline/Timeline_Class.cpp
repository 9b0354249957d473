/*
 * Keeps a timeline's moments in two parallel arrays: slot i of m_times and slot i of m_actions
 * describe the same moment, so every edit shifts both alike. LoadFromChunk fills them from the
 * game data with event records this object owns, and Prepare then compiles those records.
 * InsertMoment adds script references, which Prepare skips. Records are released on deletion or in
 * Clear, which also runs before a load and on destruction.
 */
#include "Timeline/Timeline_Class.h"

#include "Code/Code_ErrorContext.h"
#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"

#include <cstring>

namespace {

constexpr uint32_t kEntryHeader = 8; // name, moment count
constexpr uint32_t kEntryMoment = 8; // time, event record offset

// Destroys an event record; a script reference or 0 holds nothing.
void ReleaseAction(uintptr_t action) {
    // Script 3 is stored as 7, which is no address, so the parity test has to come before the
    // cast.
    if (action != 0 && !TimeLine_EntryIsScript(action)) delete reinterpret_cast<CEvent*>(action);
}

} // namespace

CTimeLine::~CTimeLine() {
    Clear();
}

// Leaves m_count alone and new slots unset; the caller fills them before counting them.
void CTimeLine::Resize(int32_t count) {
    size_t n = static_cast<size_t>(count);
    m_actions = static_cast<uintptr_t*>(
        MemoryManager::ReAlloc(m_actions, sizeof(uintptr_t) * n, __FILE__, __LINE__));
    m_times = static_cast<int32_t*>(
        MemoryManager::ReAlloc(m_times, sizeof(int32_t) * n, __FILE__, __LINE__));
}

void CTimeLine::Clear() {
    for (int32_t i = 0; i < m_count; ++i)
        ReleaseAction(m_actions[i]);
    MemoryManager::Free(m_actions);
    MemoryManager::Free(m_times);
    m_actions = nullptr;
    m_times = nullptr;
    m_count = 0;
}

bool CTimeLine::LoadFromChunk(uint32_t offset) {
    Clear();
    const uint8_t* entry = GameData_At(offset, kEntryHeader);
    if (entry == nullptr) return false;
    uint32_t count = GameData_U32(entry + 4);
    // Keeps count * kEntryMoment from wrapping in 32 bits: a count of 0x20000000 would give a
    // length of 0.
    if (count > GameData_Size / kEntryMoment) return false;
    const uint8_t* moments = GameData_At(offset + kEntryHeader, count * kEntryMoment);
    if (moments == nullptr) return false;
    if (count == 0) return true;
    Resize(static_cast<int32_t>(count));
    bool intact = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* moment = moments + i * kEntryMoment;
        uint32_t record = GameData_U32(moment + 4);
        CEvent* event = new CEvent();
        // A moment without a record is an event without code.
        if (record != 0 && !event->Load(record)) intact = false;
        m_times[i] = GameData_S32(moment);
        m_actions[i] = reinterpret_cast<uintptr_t>(event);
        // Counted only once both slots are filled, so Clear never meets an unset action word.
        m_count = static_cast<int32_t>(i + 1);
    }
    return intact;
}

bool CTimeLine::Prepare() {
    event_type = kTimelineEventType;
    for (int32_t i = 0; i < m_count; ++i) {
        // Set before compiling, so after a failure event_number still holds the time of the moment
        // that failed.
        event_number = m_times[i];
        uintptr_t action = m_actions[i];
        if (action == 0 || TimeLine_EntryIsScript(action)) continue;
        if (!reinterpret_cast<CEvent*>(action)->Compile()) return false;
    }
    return true;
}

uintptr_t CTimeLine::GetEvent(int32_t n) const {
    return n >= 0 && n < m_count ? m_actions[n] : 0;
}

int32_t CTimeLine::GetTime(int32_t n) const {
    return n >= 0 && n < m_count ? m_times[n] : 0;
}

int32_t CTimeLine::FindMoment(int32_t time) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_times[i] == time) return i;
    return -1;
}

int32_t CTimeLine::FindNextMoment(double position) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (position <= static_cast<double>(m_times[i])) return i;
    return m_count;
}

// With times 10, 20, 30, position 20 gives 1 here and in FindNextMoment; position 25 gives 1 here
// and 2 there.
int32_t CTimeLine::FindPrevMoment(double position) const {
    for (int32_t i = m_count - 1; i >= 0; --i)
        if (static_cast<double>(m_times[i]) <= position) return i;
    return -1;
}

void CTimeLine::InsertMoment(int32_t time, int32_t script) {
    if (FindMoment(time) >= 0) return;
    // After the last moment whose time is below the new one (times read from the game
    // data are taken as stored, so this is not the first later moment).
    int32_t at = m_count;
    // Inserting 25 into 10, 20, 30 stops at slot 2, leaving one later moment to move up.
    while (at > 0 && !(m_times[at - 1] < time))
        --at;
    Resize(m_count + 1);
    size_t later = static_cast<size_t>(m_count - at);
    std::memmove(m_times + at + 1, m_times + at, sizeof(int32_t) * later);
    std::memmove(m_actions + at + 1, m_actions + at, sizeof(uintptr_t) * later);
    m_times[at] = time;
    m_actions[at] = TimeLine_ScriptEntry(script);
    ++m_count;
}

void CTimeLine::DeleteMoment(int32_t time) {
    int32_t at = FindMoment(time);
    if (at < 0) return;
    // Released before the shift below overwrites the only pointer to the record.
    ReleaseAction(m_actions[at]);
    size_t later = static_cast<size_t>(m_count - at - 1);
    std::memmove(m_times + at, m_times + at + 1, sizeof(int32_t) * later);
    std::memmove(m_actions + at, m_actions + at + 1, sizeof(uintptr_t) * later);
    --m_count;
}
