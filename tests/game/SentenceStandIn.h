// Sentences for the tests: texts a test puts under keys, which the game's own look-up
// (`stringGet`) then answers. While a game runs, every change is written into its sentence
// map `string_map` (made when the game has none yet); texts set before the boot reach the
// game with LoadSentences(), which a fixture calls once the game runs (or in a create event
// that needs them). A key without a text is answered with "", as the game does.
#pragma once

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>

class SentenceTable {
  public:
    // One key's text: read as a std::string, written with `=`.
    class Entry {
      public:
        Entry(SentenceTable& table, std::string key) : m_table(table), m_key(std::move(key)) {}
        Entry& operator=(const std::string& text);
        operator const std::string&() const { return m_table.m_texts[m_key]; }
        const char* c_str() const { return m_table.m_texts[m_key].c_str(); }

      private:
        SentenceTable& m_table;
        std::string m_key;
    };

    Entry operator[](const std::string& key) { return Entry(*this, key); }
    SentenceTable& operator=(std::initializer_list<std::pair<const std::string, std::string>> texts);
    void clear();
    void erase(const std::string& key);
    const std::map<std::string, std::string>& Texts() const { return m_texts; }

  private:
    std::map<std::string, std::string> m_texts;
};

inline bool operator==(const std::string& text, const SentenceTable::Entry& entry) {
    return text == static_cast<const std::string&>(entry);
}
inline std::ostream& operator<<(std::ostream& out, const SentenceTable::Entry& entry) {
    return out << static_cast<const std::string&>(entry);
}

SentenceTable& Sentences();
// Writes every text of Sentences() into the running game's sentence map.
void LoadSentences();
