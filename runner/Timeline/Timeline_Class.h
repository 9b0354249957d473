// A timeline: moments, each a time (a step number) and one action, kept in ascending order
// of time with no two moments at the same time. An instance running a timeline moves its
// position forward every step, and the timeline stage of the frame loop runs the actions
// of the moments the position passed (FindNextMoment / FindPrevMoment choose them).
//
// An action word is 0 (the moment does nothing), the address of an owned event record
// (even: event records are at least 2-byte aligned) or a script reference, script s stored
// as 2s + 1 (odd). Main thread only.
#pragma once

#include <cstdint>

class CEvent;

// The event type under which a moment runs (event_number is then the moment's time and
// event_object the timeline's number).
constexpr int32_t kTimelineEventType = 100000;

// Whether an action word is a script reference, and the script it names.
inline bool TimeLine_EntryIsScript(uintptr_t entry) {
    return (entry & 1) != 0;
}
inline int32_t TimeLine_EntryScript(uintptr_t entry) {
    return static_cast<int32_t>(entry >> 1);
}
inline uintptr_t TimeLine_ScriptEntry(int32_t script) {
    return static_cast<uintptr_t>(static_cast<uint32_t>(script)) * 2 + 1;
}

class CTimeLine {
  public:
    CTimeLine() = default;
    virtual ~CTimeLine(); // Clear
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Reads a TMLN entry at `offset` in the game data {text name, u32 n, n moments {s32
    // time, u32 offset of an event record or 0}}, taking the moments as they are stored.
    // False when the entry or an event record does not lie inside the game data.
    bool LoadFromChunk(uint32_t offset);
    // Prepares every moment's event record (event_type, event_number set around each);
    // false at the first that fails.
    bool Prepare();

    int32_t GetCount() const { return m_count; }
    // The action word / time of moment n; 0 outside 0 to count - 1.
    uintptr_t GetEvent(int32_t n) const;
    int32_t GetTime(int32_t n) const;

    // The moment at exactly `time`; -1 when none.
    int32_t FindMoment(int32_t time) const;
    // The first moment whose time is at or after `position`; the count when none.
    int32_t FindNextMoment(double position) const;
    // The last moment whose time is at or before `position`; -1 when none.
    int32_t FindPrevMoment(double position) const;

    // Inserts a moment at `time` running script `script`, keeping the times ascending;
    // nothing when a moment already has that time.
    void InsertMoment(int32_t time, int32_t script);
    // Removes the moment at exactly `time` (releasing its action); nothing when none.
    void DeleteMoment(int32_t time);
    // Removes every moment.
    void Clear();

  private:
    void Resize(int32_t count);

    uintptr_t* m_actions = nullptr;
    int32_t* m_times = nullptr;
    int32_t m_count = 0;
};
