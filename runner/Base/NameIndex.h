#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The first position of each name in a table that is searched by name far more often than it
// changes (built-in functions, scripts, variable names, a shader's uniforms). The owner
// records every entry as it is appended and clears the index with the table; a name already
// present keeps its earlier position, so a lookup answers exactly what a walk from the front
// comparing whole names (case-sensitive, byte for byte) would.
//
// Open addressing with linear probing in a power-of-two table kept at most half full: a
// lookup hashes the name as it finds its end (one pass over the bytes), then compares the
// names of the slots whose hash and length match.
class NameIndex {
  public:
    // Records `position` for `name` unless an earlier entry already holds that name.
    void Add(const char* name, int32_t position) {
        if (name == nullptr) return;
        size_t length = 0;
        const uint32_t hash = HashOf(name, &length);
        if (FindHashed(name, length, hash) >= 0) return;
        if ((m_entries.size() + 1) * 2 > m_slots.size()) Rehash(m_entries.size() + 1);
        m_entries.push_back(Entry{std::string(name, length), position, hash});
        Place(static_cast<int32_t>(m_entries.size() - 1));
    }

    // The first position recorded for `name`, -1 when none.
    int32_t Find(const char* name) const {
        if (name == nullptr || m_entries.empty()) return -1;
        size_t length = 0;
        const uint32_t hash = HashOf(name, &length);
        const int32_t entry = FindHashed(name, length, hash);
        return entry >= 0 ? m_entries[static_cast<size_t>(entry)].position : -1;
    }

    void Clear() {
        m_entries.clear();
        std::fill(m_slots.begin(), m_slots.end(), kEmpty);
    }
    void Reserve(size_t count) {
        m_entries.reserve(count);
        if (count * 2 > m_slots.size()) Rehash(count);
    }
    size_t Size() const { return m_entries.size(); }

  private:
    static constexpr int32_t kEmpty = -1;

    struct Entry {
        std::string name;
        int32_t position;
        uint32_t hash;
    };

    // FNV-1a over the bytes before the NUL, whose count goes to *length.
    static uint32_t HashOf(const char* name, size_t* length) {
        uint32_t hash = 2166136261u;
        const char* p = name;
        for (; *p != '\0'; ++p)
            hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
        *length = static_cast<size_t>(p - name);
        return hash;
    }

    size_t Home(uint32_t hash) const { return (hash ^ (hash >> 15)) & (m_slots.size() - 1); }

    // The entry holding `name` (its `length` bytes), -1 when none.
    int32_t FindHashed(const char* name, size_t length, uint32_t hash) const {
        if (m_slots.empty()) return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Home(hash);; i = (i + 1) & mask) {
            const int32_t entry = m_slots[i];
            if (entry == kEmpty) return -1;
            const Entry& e = m_entries[static_cast<size_t>(entry)];
            if (e.hash == hash && e.name.size() == length &&
                std::memcmp(e.name.data(), name, length) == 0)
                return entry;
        }
    }

    void Place(int32_t entry) {
        const size_t mask = m_slots.size() - 1;
        size_t i = Home(m_entries[static_cast<size_t>(entry)].hash);
        while (m_slots[i] != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = entry;
    }

    // A table of at least 16 slots and twice `count`, every entry placed again.
    void Rehash(size_t count) {
        size_t size = 16;
        while (size < count * 2)
            size *= 2;
        m_slots.assign(size, kEmpty);
        for (size_t e = 0; e < m_entries.size(); ++e)
            Place(static_cast<int32_t>(e));
    }

    std::vector<Entry> m_entries; // in the order they were added
    std::vector<int32_t> m_slots; // entry numbers, kEmpty for a free slot
};
