/*
 * Reads a JSON manifest and the files it includes into one set of lists and single members, then
 * puts a list's items into numbered slots. Parse records the top file and hands over to ParseFile,
 * which collects that file's members and calls itself for each include. List and Single look up
 * what was collected, and Manifest_Place takes such a list. Items point into the parsed JSON
 * trees, which the ManifestFiles object owns, so they must not be used after it is destroyed.
 * Every error leaves as a ManifestError naming the place in the manifest.
 */
#include "Qfpack_ManifestFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qfpack {
namespace {

// The top-level members: lists joined over the files, and members one file carries.
const char* const kListKeys[] = {"objects", "sprites", "backgrounds", "fonts",  "sounds",
                                 "shaders", "paths",   "timelines",   "scripts", "rooms",
                                 "code",    "music",   "audio_groups", "raw_chunks", "extensions"};
const char* const kSingleKeys[] = {"header", "options", "bytecode", "chunk_order",
                                   "texture_page_size"};

// Slots beyond this are refused: an index this large is a slip, not a game.
constexpr int64_t kMaxSlot = 1 << 20;

bool IsOneOf(const char* key, const char* const* keys, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(key, keys[i]) == 0) return true;
    return false;
}

std::string FolderOf(const std::string& name) {
    const std::filesystem::path parent = std::filesystem::path(name).parent_path();
    return parent.empty() ? std::string() : parent.string();
}

// Gives different spellings of one path a common form, so "a/../b.json" and "b.json" can compare
// equal in m_seen. If the file system reports an error, the path is used as written.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

} // namespace

// Never returns. Callers rely on that and carry on after a failed check as if the condition held.
void Manifest_Fail(const std::string& where, const std::string& what) {
    throw ManifestError(where.empty() ? what : where + ": " + what);
}

std::pair<int, int> Manifest_LineColumn(const std::string& text, size_t offset) {
    int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

ManifestFiles::~ManifestFiles() {
    for (json_object* root : m_roots) json_object_put(root);
}

void ManifestFiles::Parse(const std::string& text, const std::string& name) {
    m_seen.push_back(Canonical(name));
    ParseFile(text, name, "");
}

// `from` names the including file, is empty for the top one, and serves only the error message.
void ManifestFiles::ParseFile(const std::string& text, const std::string& name,
                              const std::string& from) {
    json_tokener* tokener = json_tokener_new();
    json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
    // The extra byte is the string's terminating NUL, which tells the tokener that input has
    // ended; otherwise it could wait for more, as after a bare number.
    json_object* root =
        json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()) + 1);
    const json_tokener_error status = json_tokener_get_error(tokener);
    const size_t end = json_tokener_get_parse_end(tokener);
    json_tokener_free(tokener);
    // Until root is in m_roots nothing else would release it, so this drops it before throwing.
    auto syntax = [&](size_t offset, const std::string& what) {
        if (root != nullptr) json_object_put(root);
        const auto [line, column] = Manifest_LineColumn(text, offset);
        Manifest_Fail(name + ":" + std::to_string(line) + ":" + std::to_string(column), what);
    };
    if (root == nullptr || status != json_tokener_success)
        syntax(std::min(end, text.size()), json_tokener_error_desc(status));
    for (size_t i = std::min(end, text.size()); i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '\0')
            syntax(i, "text after the manifest's object");
    // From here the destructor releases the tree, so later failures can simply throw. The items
    // stored below borrow their values from it without taking a reference.
    m_roots.push_back(root);
    if (!json_object_is_type(root, json_type_object))
        Manifest_Fail(name, std::string("the manifest is not a JSON object") +
                                (from.empty() ? "" : " (included by " + from + ")"));

    json_object* includes = nullptr;
    json_object_object_foreach(root, key, value) {
        const std::string where = name + ": " + key;
        if (std::strcmp(key, "include") == 0) {
            // Only noted here and followed after the loop, so a file's own items precede those of
            // its includes wherever the key stands. With sprites a, b here and c in an included
            // file, the list is a, b, c.
            includes = value;
        } else if (IsOneOf(key, kListKeys, std::size(kListKeys))) {
            if (!json_object_is_type(value, json_type_array)) Manifest_Fail(where, "expected an array");
            std::vector<ManifestItem>& list = m_lists[key];
            const size_t n = json_object_array_length(value);
            for (size_t i = 0; i < n; ++i)
                list.push_back({json_object_array_get_idx(value, i),
                                where + "[" + std::to_string(i) + "]"});
        } else if (IsOneOf(key, kSingleKeys, std::size(kSingleKeys))) {
            // emplace leaves an existing entry alone, so the message can name both places.
            auto [it, added] = m_singles.emplace(key, ManifestItem{value, where});
            if (!added) Manifest_Fail(where, "given twice (also in " + it->second.where + ")");
        } else {
            Manifest_Fail(name, std::string("unknown key '") + key + "'");
        }
    }
    if (includes == nullptr) return;
    const std::string at = name + ": include";
    if (!json_object_is_type(includes, json_type_array)) Manifest_Fail(at, "expected an array");
    const size_t n = json_object_array_length(includes);
    for (size_t i = 0; i < n; ++i) {
        const std::string where = at + "[" + std::to_string(i) + "]";
        json_object* item = json_object_array_get_idx(includes, i);
        if (!json_object_is_type(item, json_type_string)) Manifest_Fail(where, "expected a file name");
        const std::string relative = json_object_get_string(item);
        const std::string folder = FolderOf(name);
        // Includes are relative to the including file, not the working directory: "sub/x.json" in
        // "data/main.json" opens "data/sub/x.json".
        const std::string path =
            folder.empty() ? relative : (std::filesystem::path(folder) / relative).string();
        const std::string canonical = Canonical(path);
        // Entries are never removed, so this stops include cycles and also refuses a file reached
        // by two separate routes. The path must be recorded before the recursion for a file that
        // includes itself to be caught.
        if (std::find(m_seen.begin(), m_seen.end(), canonical) != m_seen.end())
            Manifest_Fail(where, "'" + path + "' is included twice");
        m_seen.push_back(canonical);
        std::ifstream file(path, std::ios::binary);
        if (!file) Manifest_Fail(where, "cannot read the included file '" + path + "'");
        std::ostringstream content;
        content << file.rdbuf();
        ParseFile(content.str(), path, name);
    }
}

// An absent key and an empty array look the same to the caller.
const std::vector<ManifestItem>& ManifestFiles::List(const std::string& key) const {
    static const std::vector<ManifestItem> kNone;
    auto found = m_lists.find(key);
    return found == m_lists.end() ? kNone : found->second;
}

const ManifestItem* ManifestFiles::Single(const std::string& key) const {
    auto found = m_singles.find(key);
    return found == m_singles.end() ? nullptr : &found->second;
}

// Items with an "index" claim their slots first, then the rest fill the lowest free slots in list
// order. For A, B (index 0), C (index 3), D the result is B, A, D, C. Slots nobody fills stay as
// default items: a lone item with index 2 yields three slots, the first two empty.
std::vector<ManifestItem> Manifest_Place(const std::vector<ManifestItem>& items) {
    std::vector<ManifestItem> slots;
    std::vector<bool> taken;
    auto claim = [&](size_t slot, const ManifestItem& item) {
        if (slot >= slots.size()) {
            slots.resize(slot + 1);
            taken.resize(slot + 1, false);
        }
        slots[slot] = item;
        taken[slot] = true;
    };
    std::vector<bool> placed(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        json_object* index = nullptr;
        if (!json_object_is_type(items[i].value, json_type_object) ||
            !json_object_object_get_ex(items[i].value, "index", &index))
            continue;
        const std::string where = items[i].where + ".index";
        // An "index" of null counts as present and is refused here.
        if (!json_object_is_type(index, json_type_int)) Manifest_Fail(where, "expected an integer");
        const int64_t slot = json_object_get_int64(index);
        // Must precede claim, which grows the vectors to slot + 1 entries.
        if (slot < 0 || slot >= kMaxSlot)
            Manifest_Fail(where, "an index lies between 0 and " + std::to_string(kMaxSlot - 1));
        if (static_cast<size_t>(slot) < taken.size() && taken[static_cast<size_t>(slot)])
            Manifest_Fail(where, "slot " + std::to_string(slot) + " is taken by " +
                                     slots[static_cast<size_t>(slot)].where);
        claim(static_cast<size_t>(slot), items[i]);
        placed[i] = true;
    }
    // Slots are never released, so the search resumes where it stopped. Once no gap is left, free
    // equals the size and claim appends.
    size_t free = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (placed[i]) continue;
        while (free < taken.size() && taken[free]) ++free;
        claim(free, items[i]);
    }
    return slots;
}

} // namespace qfpack
