// The names an object's code uses, read from the game's sources (game/objects, game/scripts):
// its code entries' bodies, and the definitions of their file they use, in turn (a family's
// table row, a shared event body, a constant), with those of the local headers the file
// includes and of the sources beside those headers (a module's routines), and the scripts
// they call. Tests use it to find the sprites an object's code sets or draws in any state,
// without playing every state.
#pragma once

#include "support/RunnerHarness.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace objectcode {

// C++ source text without its comments, texts, characters and preprocessor lines (each left
// as a space).
inline std::string PlainCode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool lineStart = true; // nothing but blanks since the line began
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n')
            lineStart = true;
        else if (c != ' ' && c != '\t')
            lineStart = lineStart && c == '#';
        if (c == '#' && lineStart) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else {
            out += c;
            ++i;
            continue;
        }
        out += ' ';
    }
    return out;
}

inline bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
inline bool IsNamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One definition at namespace level: the names it declares (each name followed by "(", "[",
// "=" or "{" outside any bracket of it) and every name it uses.
struct Definition {
    std::set<std::string> declared, used;
};

inline Definition Define(const std::string& item) {
    Definition d;
    int level = 0;
    for (size_t i = 0; i < item.size();) {
        const char c = item[i];
        if (c == '(' || c == '[' || c == '{') ++level;
        if (c == ')' || c == ']' || c == '}') --level;
        if (!IsNameStart(c) || (i > 0 && IsNamePart(item[i - 1]))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < item.size() && IsNamePart(item[end]))
            ++end;
        const std::string name = item.substr(i, end - i);
        d.used.insert(name);
        size_t after = end;
        while (after < item.size() && std::isspace(static_cast<unsigned char>(item[after])))
            ++after;
        if (level == 0 && after < item.size() &&
            std::string("([={").find(item[after]) != std::string::npos)
            d.declared.insert(name);
        i = end;
    }
    return d;
}

// The definitions at namespace level of a source; the braces of a namespace or an extern
// block hold definitions of their own level.
inline std::vector<Definition> Definitions(const std::string& text) {
    const std::string code = PlainCode(text);
    std::vector<Definition> found;
    std::vector<bool> blocks; // per open brace: a namespace's
    size_t start = 0;
    int depth = 0;
    auto close = [&](size_t end) {
        const std::string item = code.substr(start, end - start);
        if (item.find_first_not_of(" \t\r\n;") != std::string::npos) found.push_back(Define(item));
        start = end;
    };
    auto opensBlock = [&](size_t at) {
        std::istringstream head(code.substr(start, at - start));
        std::string word;
        head >> word;
        if (word == "inline") head >> word;
        return word == "namespace" || word == "extern";
    };
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            const bool block = depth == 0 && opensBlock(i);
            blocks.push_back(block);
            if (block)
                start = i + 1;
            else
                ++depth;
        } else if (c == '}' && !blocks.empty()) {
            const bool block = blocks.back();
            blocks.pop_back();
            if (block)
                start = i + 1;
            else if (--depth == 0)
                close(i + 1);
        } else if (c == ';' && depth == 0) {
            close(i + 1);
        }
    }
    return found;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The game's code (game/objects and game/scripts, by path under game/: "objects/oImp.cpp"):
// for every source, its definitions with those of the local headers it includes and of the
// sources beside them.
class GameCode {
  public:
    GameCode() {
        const std::filesystem::path game =
            std::filesystem::path(RunnerHarness::SourceTree()) / "game";
        std::map<std::string, std::string> texts;
        for (const char* folder : {"objects", "scripts"})
            for (const auto& file : std::filesystem::directory_iterator(game / folder))
                texts[std::string(folder) + "/" + file.path().filename().string()] =
                    ReadFile(file.path());
        for (const auto& [name, text] : texts) {
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".cpp") != 0) continue;
            std::vector<Definition>& pool = m_pools[name];
            pool = Definitions(text);
            for (size_t at = text.find("#include \""); at != std::string::npos;
                 at = text.find("#include \"", at + 1)) {
                const size_t from = at + 10, to = text.find('"', from);
                const std::string header = Included(name, text.substr(from, to - from), texts);
                if (header.empty()) continue;
                std::vector<std::string> parts{header};
                if (header.compare(header.size() - 2, 2, ".h") == 0)
                    parts.push_back(header.substr(0, header.size() - 2) + ".cpp");
                for (const std::string& part : parts)
                    if (part != name && texts.count(part)) {
                        const std::vector<Definition> more = Definitions(texts[part]);
                        pool.insert(pool.end(), more.begin(), more.end());
                    }
            }
            for (const Definition& d : pool)
                for (const std::string& declared : d.declared)
                    if (declared.rfind("vtl_Object_", 0) == 0 ||
                        declared.rfind("vtl_Script_", 0) == 0)
                        m_files[declared].insert(name);
        }
    }

    // Every name the code entry `entry` uses, through the definitions it reaches in its
    // sources and the scripts it calls, in turn.
    std::set<std::string> Names(const std::string& entry) const {
        std::set<std::pair<std::string, std::string>> seen, todo; // (source, name)
        auto add = [&](const std::string& file, const std::string& name,
                       std::set<std::pair<std::string, std::string>>& to) {
            if (!seen.count({file, name})) to.insert({file, name});
        };
        if (auto files = m_files.find(entry); files != m_files.end())
            for (const std::string& file : files->second)
                add(file, entry, todo);
        while (!todo.empty()) {
            seen.insert(todo.begin(), todo.end());
            std::set<std::pair<std::string, std::string>> more;
            for (const auto& [file, name] : todo)
                for (const Definition& d : m_pools.at(file)) {
                    if (!d.declared.count(name)) continue;
                    for (const std::string& used : d.used) {
                        add(file, used, more);
                        if (used.rfind("vtl_Script_", 0) != 0) continue;
                        if (auto files = m_files.find(used); files != m_files.end())
                            for (const std::string& other : files->second)
                                add(other, used, more);
                    }
                }
            todo = std::move(more);
        }
        std::set<std::string> used;
        for (const auto& [file, name] : seen)
            used.insert(name);
        return used;
    }

  private:
    // The source an #include of `header` in `name` reads: beside it, else under game/; "" none.
    static std::string Included(const std::string& name, const std::string& header,
                                const std::map<std::string, std::string>& texts) {
        const std::string folder = name.substr(0, name.rfind('/') + 1);
        for (const std::string& path : {folder + header, header}) {
            const std::string normal =
                std::filesystem::path(path).lexically_normal().generic_string();
            if (texts.count(normal)) return normal;
        }
        return "";
    }

    std::map<std::string, std::vector<Definition>> m_pools; // by source file
    std::map<std::string, std::set<std::string>> m_files;   // entry -> the sources defining it
};

} // namespace objectcode
