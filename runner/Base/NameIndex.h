#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// The first position of each name in a table that is searched by name far more often than it
// changes (built-in functions, scripts, variable names). The owner records every entry as it
// is appended and clears the index with the table; a name already present keeps its earlier
// position, so a lookup answers exactly what a walk from the front comparing whole names
// (case-sensitive, byte for byte) would.
class NameIndex {
  public:
    // Records `position` for `name` unless an earlier entry already holds that name.
    void Add(const char* name, int32_t position) {
        if (name == nullptr) return;
        m_positions.try_emplace(std::string(name), position);
    }

    // The first position recorded for `name`, -1 when none.
    int32_t Find(const char* name) const {
        if (name == nullptr) return -1;
        auto it = m_positions.find(std::string_view(name));
        return it != m_positions.end() ? it->second : -1;
    }

    void Clear() { m_positions.clear(); }
    void Reserve(size_t count) { m_positions.reserve(count); }
    size_t Size() const { return m_positions.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> m_positions;
};
