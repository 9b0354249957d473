// The manifest's files: the JSON texts of a manifest and of the files it includes, the
// lists of one kind joined over all of them, and list entries placed into their slots.
#pragma once

#include <json-c/json.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qfpack {

// A manifest error: the message names the place (file and manifest path, or file, line and
// column for a JSON syntax error) and the reason.
struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Manifest_Fail(const std::string& where, const std::string& what);

// One list entry or top-level member: its JSON value (null for an empty slot) and where it
// stands ("objects.json: objects[3]").
struct ManifestItem {
    json_object* value = nullptr;
    std::string where;
};

// The JSON documents of a manifest, in include order: the including file's own lists come
// before those of the files it includes, which follow in the order of its "include" list.
class ManifestFiles {
public:
    ManifestFiles() = default;
    ~ManifestFiles();
    ManifestFiles(const ManifestFiles&) = delete;
    ManifestFiles& operator=(const ManifestFiles&) = delete;

    // Parses `text` as the file `name` (includes are relative to its folder) and, in turn,
    // every file it includes. Throws ManifestError.
    void Parse(const std::string& text, const std::string& name);

    // The entries of a list key over every file, in include order.
    const std::vector<ManifestItem>& List(const std::string& key) const;
    // A member that only one file may carry (null when none does).
    const ManifestItem* Single(const std::string& key) const;

private:
    void ParseFile(const std::string& text, const std::string& name, const std::string& from);

    std::vector<json_object*> m_roots;
    std::vector<std::string> m_seen; // the files read, as canonical paths
    std::map<std::string, std::vector<ManifestItem>> m_lists;
    std::map<std::string, ManifestItem> m_singles;
};

// Places the entries of a list into slots: an entry with "index": N takes slot N, the others
// fill the free slots from 0 in their order. Gaps stay empty items (value null, no place).
// Two entries claiming one slot are an error naming both.
std::vector<ManifestItem> Manifest_Place(const std::vector<ManifestItem>& items);

// The line and column (both from 1) of byte `offset` of a text.
std::pair<int, int> Manifest_LineColumn(const std::string& text, size_t offset);

} // namespace qfpack
