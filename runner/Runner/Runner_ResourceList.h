// Resource lists: every kind of resource (sprites, backgrounds, fonts, paths, timelines,
// legacy sounds) lives in a table of owned records indexed by resource number, with a name
// beside each record. Chunk readers fill a list, the built-ins and the drawing code look
// resources up by number or by name, and run-time operations add, duplicate, assign and
// delete them.
//
// The rules every list shares:
// - slot i holds resource i and its name; an empty slot has neither;
// - a number outside 0 to count - 1 names no resource; the lookups answer it with their
//   neutral value (null, false, -1 or "<undefined>") and print nothing;
// - a resource number never changes and is never reused: deleting leaves an empty slot,
//   and an addition always takes number count (the timeline list is the exception: deleting
//   a timeline moves every later one down by one number);
// - names are found byte for byte (case matters), the lowest number first.
//
// What differs by kind is one row of kResourceKinds. The record operations (how a record is
// released, copied, or told its own number) belong to the record's module and are handed
// to the list it keeps. A list is released by its module's FreeAll or shutdown routine,
// never by a destructor (lists are program-wide and outlive the modules their records
// touch). Main thread only.
#pragma once

#include "Base/Common.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// The name that lookups give for a number that names no resource.
inline constexpr const char* kUndefinedResourceName = "<undefined>";

struct ResourceKind {
    const char* kind;      // the kind's name, for messages
    const char* addedName; // printf format of an added resource's name (%d: its number);
                           // null: the caller names each addition
    int32_t growth;        // slots added to the tables when an addition finds them full
    bool renumberOnDelete; // deleting moves every later resource down by one number
};

enum ResourceKindId : int32_t {
    RESOURCE_SPRITE,
    RESOURCE_BACKGROUND,
    RESOURCE_FONT,
    RESOURCE_PATH,
    RESOURCE_TIMELINE,
    RESOURCE_LEGACY_SOUND,
    RESOURCE_KIND_COUNT
};

// One row per kind, in ResourceKindId order: {kind, name of an added resource, growth,
// renumbering on delete}. Sprites, backgrounds, paths and timelines grow by one slot per
// addition (a reallocation each time), fonts by five; a legacy sound is named after the
// file it was added from.
inline constexpr ResourceKind kResourceKinds[RESOURCE_KIND_COUNT] = {
    {"sprite", "__newsprite%d", 1, false},    {"background", "__newbackground%d", 1, false},
    {"font", "__newfont%d", 5, false},        {"path", "__newpath%d", 1, false},
    {"timeline", "__newtimeline%d", 1, true}, {"sound", nullptr, 1, false},
};

template <typename Record> class ResourceList {
  public:
    // Releases a record that leaves the list (null: `delete`).
    using ReleaseFn = void (*)(Record* record);
    // Tells a record the number and name of the slot it was just put into (sprites keep
    // both); null when the kind's records keep neither.
    using PlaceFn = void (*)(Record* record, int32_t index, const char* name);
    // Makes `to` a copy of `from` (the record module's assign).
    using CopyFn = void (*)(Record* to, const Record* from);

    constexpr explicit ResourceList(ResourceKindId kind, ReleaseFn release = nullptr,
                                    PlaceFn place = nullptr)
        : m_kind(&kResourceKinds[kind]), m_release(release), m_place(place) {}
    ResourceList(const ResourceList&) = delete;
    ResourceList& operator=(const ResourceList&) = delete;

    // ---- Lookups -------------------------------------------------------------------------

    // The number of slots.
    int32_t Number() const { return m_count; }
    // The slots the tables hold; at least Number() (more only for kinds growing by more
    // than one).
    int32_t Capacity() const { return m_capacity; }
    bool Exists(int32_t index) const { return Data(index) != nullptr; }
    // The record; null outside 0 to count - 1 and for an empty slot.
    Record* Data(int32_t index) const {
        return index >= 0 && index < m_count ? m_slots[index].record : nullptr;
    }
    // The name when the resource exists ("" for one that was given none), else
    // "<undefined>".
    const char* GetName(int32_t index) const {
        if (!Exists(index)) return kUndefinedResourceName;
        return m_slots[index].name != nullptr ? m_slots[index].name : "";
    }
    // The lowest number whose slot holds a resource named exactly `name`; -1 when none.
    int32_t Find(const char* name) const {
        if (name == nullptr) return -1;
        for (int32_t i = 0; i < m_count; ++i) {
            const Slot& slot = m_slots[i];
            if (slot.record != nullptr && slot.name != nullptr && std::strcmp(slot.name, name) == 0)
                return i;
        }
        return -1;
    }

    // ---- Filling and emptying ------------------------------------------------------------

    // Releases every record and owned name and frees the tables; count and capacity 0.
    void FreeAll() {
        for (int32_t i = 0; i < m_count; ++i)
            ClearSlot(m_slots[i]);
        MemoryManager::Free(m_slots);
        m_slots = nullptr;
        m_count = 0;
        m_capacity = 0;
    }
    // Releases what the list held and makes it `n` empty slots (a chunk reader's start).
    void Reset(int32_t n) {
        FreeAll();
        if (n <= 0) return;
        Reserve(n);
        m_count = n;
    }
    // Releases every record, leaving empty slots: the names and the count stay.
    void ReleaseRecords() {
        for (int32_t i = 0; i < m_count; ++i) {
            Slot& slot = m_slots[i];
            if (slot.record != nullptr) Release(slot.record);
            slot.record = nullptr;
        }
    }
    // Puts `record` and its name into slot `index` (0 to count - 1), releasing what the
    // slot held first. With `copyName` the list keeps a tracked copy of the name; without,
    // it keeps the pointer, which must outlive the slot (a name inside the game data).
    void Put(int32_t index, Record* record, const char* name, bool copyName = true) {
        if (index < 0 || index >= m_count) return;
        Slot& slot = m_slots[index];
        ClearSlot(slot);
        slot.record = record;
        slot.owned = copyName && name != nullptr;
        slot.name = slot.owned ? String_Duplicate(name) : const_cast<char*>(name);
        if (m_place != nullptr && record != nullptr) m_place(record, index, slot.name);
    }

    // ---- Run-time changes ----------------------------------------------------------------

    // Appends a slot holding `record`, named from the kind's added-resource format with the
    // new number; returns the number.
    int32_t Add(Record* record) {
        char name[64];
        std::snprintf(name, sizeof(name), m_kind->addedName != nullptr ? m_kind->addedName : "%d",
                      m_count);
        return AddNamed(record, name);
    }
    // Appends a slot holding `record` and a copy of `name`; returns the number.
    int32_t AddNamed(Record* record, const char* name) {
        if (m_count == m_capacity) Reserve(m_capacity + m_kind->growth);
        int32_t index = m_count++;
        Put(index, record, name);
        return index;
    }
    // The record of slot `index` (0 to count - 1); an empty slot first gets a new record
    // named as Add names one. Null outside the list.
    Record* Refill(int32_t index) {
        if (index < 0 || index >= m_count) return nullptr;
        if (m_slots[index].record == nullptr) {
            char name[64];
            std::snprintf(name, sizeof(name),
                          m_kind->addedName != nullptr ? m_kind->addedName : "%d", index);
            Put(index, new Record(), name);
        }
        return m_slots[index].record;
    }
    // Gives up the last slot when it is slot `index` (an addition that failed): its record
    // and name are released and the count goes back by one. False for any other number.
    bool RemoveLast(int32_t index) {
        if (index < 0 || index != m_count - 1) return false;
        ClearSlot(m_slots[index]);
        --m_count;
        return true;
    }
    // False when the number names no resource. Otherwise the record and its name are
    // released; the slot stays empty (the count is unchanged), or, for a kind that
    // renumbers, every later slot moves down by one and the last one becomes empty.
    bool Delete(int32_t index) {
        if (!Exists(index)) return false;
        ClearSlot(m_slots[index]);
        if (m_kind->renumberOnDelete) {
            for (int32_t i = index; i + 1 < m_count; ++i) {
                m_slots[i] = m_slots[i + 1];
                if (m_place != nullptr && m_slots[i].record != nullptr)
                    m_place(m_slots[i].record, i, m_slots[i].name);
            }
            m_slots[m_count - 1] = Slot{};
        }
        return true;
    }
    // Appends a new record named as Add names it and makes it a copy of resource `index`;
    // returns the new number, or -1 (nothing added) when `index` names no resource.
    int32_t Duplicate(int32_t index, CopyFn copy) {
        Record* source = Data(index);
        if (source == nullptr) return -1;
        Record* record = new Record();
        int32_t added = Add(record);
        copy(record, source);
        if (m_place != nullptr) m_place(record, added, m_slots[added].name);
        return added;
    }
    // Makes resource `destination` a copy of resource `source`: false (nothing changes)
    // when either number lies outside the list or the source slot is empty. An empty
    // destination slot first gets a new record; the destination keeps its own name.
    bool Assign(int32_t destination, int32_t source, CopyFn copy) {
        const Record* from = Data(source);
        if (from == nullptr || destination < 0 || destination >= m_count) return false;
        Slot& slot = m_slots[destination];
        if (slot.record == nullptr) slot.record = new Record();
        if (slot.record != from) copy(slot.record, from);
        if (m_place != nullptr) m_place(slot.record, destination, slot.name);
        return true;
    }

  private:
    struct Slot {
        Record* record = nullptr;
        char* name = nullptr;
        bool owned = false; // the name is the list's own tracked copy
    };

    void Release(Record* record) {
        if (m_release != nullptr)
            m_release(record);
        else
            delete record;
    }
    void ClearSlot(Slot& slot) {
        if (slot.record != nullptr) Release(slot.record);
        if (slot.owned) MemoryManager::Free(slot.name);
        slot = Slot{};
    }
    // Grows both tables to `capacity` slots; the new slots are empty.
    void Reserve(int32_t capacity) {
        if (capacity <= m_capacity) return;
        m_slots = static_cast<Slot*>(MemoryManager::ReAlloc(
            m_slots, sizeof(Slot) * static_cast<size_t>(capacity), __FILE__, __LINE__));
        for (int32_t i = m_capacity; i < capacity; ++i)
            m_slots[i] = Slot{};
        m_capacity = capacity;
    }

    const ResourceKind* m_kind;
    ReleaseFn m_release;
    PlaceFn m_place;
    Slot* m_slots = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};

// Reads a chunk's entry list into `list` (reset to the list's count): every entry whose name
// text lies inside the game data becomes a record made by `load(entry offset)`, which returns
// the record and sets `intact` false when the record's own data is damaged. An entry list that
// does not fit the chunk gives false with nothing read; a damaged entry is skipped and makes
// the result false. Names are copied unless `copyNames` is false (they then stay in the game
// data, which must outlive the list).
template <typename Record, typename LoadFn>
bool ResourceList_LoadChunk(ResourceList<Record>& list, uint8_t* data, uint32_t length,
                            LoadFn load, bool copyNames = true) {
    GameDataList entries;
    if (!GameData_ReadList(data, length, &entries)) return false;
    list.Reset(static_cast<int32_t>(entries.count));
    bool intact = true;
    for (uint32_t i = 0; i < entries.count; ++i) {
        const uint32_t entry = GameData_ListEntry(entries, i);
        if (entry == 0) continue;
        const uint8_t* name = GameData_At(entry, 4);
        if (name == nullptr || !GameData_TextValid(GameData_U32(name))) {
            intact = false;
            continue;
        }
        Record* record = load(entry, intact);
        list.Put(static_cast<int32_t>(i), record, GameData_Text(GameData_U32(name)), copyNames);
    }
    return intact;
}
