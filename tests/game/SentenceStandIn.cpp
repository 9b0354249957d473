/*
 * Keeps the tests' texts in a std::map and mirrors each change into the game's string_map while
 * Run_Running is 1. A change goes to the std::map first, so texts set earlier are still there for
 * LoadSentences to copy.
 */
#include "SentenceStandIn.h"

#include "Run/Run_Main.h"
#include "support/BuiltinByName.h"
#include "vtl.h"

namespace {

const vtl::Var string_map("string_map");
constexpr int32_t kMapKind = 1; // ds_exists: a map

bool GameRuns() {
    return Run_Running == 1;
}

// The game's sentence map, made when there is none yet.
vtl::Value GameMap() {
    const vtl::Value map = string_map(vtl::global);
    // An id left over from a map that no longer exists fails this test and is replaced by a new
    // map.
    if (map.IsReal() && vtl::ds_exists(nullptr, nullptr, map, kMapKind)) return map;
    string_map(vtl::global) = vtl::ds_map_create(nullptr, nullptr);
    return string_map(vtl::global);
}

void Write(const std::string& key, const std::string& text) {
    if (GameRuns()) vtl::ds_map_replace(nullptr, nullptr, GameMap(), key.c_str(), text.c_str());
}

} // namespace

SentenceTable::Entry& SentenceTable::Entry::operator=(const std::string& text) {
    m_table.m_texts[m_key] = text;
    Write(m_key, text);
    return *this;
}

SentenceTable& SentenceTable::operator=(
    std::initializer_list<std::pair<const std::string, std::string>> texts) {
    // Clearing first removes keys that the new list lacks, from the running game's map too.
    clear();
    for (const auto& [key, text] : texts) (*this)[key] = text;
    return *this;
}

void SentenceTable::clear() {
    m_texts.clear();
    if (GameRuns()) vtl::ds_map_clear(nullptr, nullptr, GameMap());
}

void SentenceTable::erase(const std::string& key) {
    m_texts.erase(key);
    // Stops before GameMap, which would otherwise make a map with no game running.
    if (!GameRuns()) return;
    const vtl::Value map = GameMap();
    // The built-in's arguments are released after the call: the key's text is handed over.
    vtl::Value name(key.c_str());
    const RValue text = name.Raw();
    // The string now travels in text, so name gives up its claim and does not release it a second
    // time.
    RValue_SetReleased(name.Raw());
    RValue gone = CallBuiltinByName("ds_map_delete", {map.Raw(), text});
    RValue_Release(gone);
}

SentenceTable& Sentences() {
    static SentenceTable table;
    return table;
}

void LoadSentences() {
    // Called for its effect: the game gets a map even when there are no texts to write.
    GameMap();
    for (const auto& [key, text] : Sentences().Texts()) Write(key, text);
}
