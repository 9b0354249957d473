// Timelines as the event dispatcher runs them: the least form of the timeline module's
// record (moments in ascending time, each a CEvent or a tagged script index) and its table.
// The timeline module replaces it when it is joined.
#pragma once

#include <cstdint>

class CEvent;

class CTimeLine {
  public:
    CTimeLine() = default;
    ~CTimeLine(); // deletes the moments' events
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // Appends a moment at `time` running `event` (owned).
    void AddEvent(int32_t time, CEvent* event);
    // Appends a moment at `time` running script `index`.
    void AddScript(int32_t time, int32_t index);
    int32_t GetCount() const { return m_count; }
    // The moment's entry: a CEvent pointer (even) or script index * 2 + 1 (odd); 0 outside
    // 0 to count - 1.
    uintptr_t GetEvent(int32_t moment) const;
    // The moment's time in steps, 0 outside the range.
    int32_t GetTime(int32_t moment) const;

    char* name = nullptr; // tracked copy

  private:
    void Append(int32_t time, uintptr_t entry);

    int32_t m_count = 0;
    int32_t* m_times = nullptr;
    uintptr_t* m_entries = nullptr;
};

// A moment entry holding a script index.
inline bool TimeLine_EntryIsScript(uintptr_t entry) {
    return (entry & 1) != 0;
}
inline int32_t TimeLine_EntryScript(uintptr_t entry) {
    return static_cast<int32_t>(entry >> 1);
}

struct TimeLineTableRecord {
    int32_t count = 0;
    CTimeLine** timelines = nullptr;
};
extern TimeLineTableRecord TimeLineTable;

CTimeLine* TimeLine_Data(int32_t index); // null when the index names no timeline
// The name, "<undefined>" when the index names no timeline.
const char* TimeLine_GetName(int32_t index);
