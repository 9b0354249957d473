// The file search of file_find_first and the attributes of file_attributes.
#include "Support/Support_File.h"

#include "Base/Common.h"
#include "Platform/MemoryManager.h"
#include "host/system/system.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Letters are compared byte by byte, so letters of several bytes in UTF-8 must be equal as they
// stand. The casts keep bytes above 127 from reaching tolower as negative values, for which it is
// undefined.
bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// A folder passes when the folder bit was asked for. Another entry passes when no other bit was
// asked for, or when it shares at least one with the request; asking for the folder bit alone
// therefore gives plain files as well as folders.
bool Takes(uint32_t entryBits, int32_t attributes) {
    if (entryBits & FILE_ATTR_DIRECTORY) return (attributes & FILE_ATTR_DIRECTORY) != 0;
    if ((attributes & ~FILE_ATTR_DIRECTORY) == 0) return true;
    return (static_cast<int32_t>(entryBits & FILE_ATTR_MASK) & attributes) != 0;
}

// Adds the entries of one pattern's folder that match its last component.
void CollectPattern(FileFindList* list, const char* pattern, int32_t attributes) {
    if (pattern == nullptr || *pattern == '\0') return;
    std::string text(pattern);
    for (char& c : text)
        if (c == '\\') c = '/';
    size_t slash = text.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string(1, '/')
                                                    : text.substr(0, slash);
    std::string namePattern = slash == std::string::npos ? text : text.substr(slash + 1);

    std::vector<SystemDirEntry> entries;
    if (!System_ListDirectory(folder, &entries)) return;
    // Sorting by byte value makes the result independent of the order in which the system lists
    // the folder.
    std::sort(entries.begin(), entries.end(),
              [](const SystemDirEntry& a, const SystemDirEntry& b) { return a.name < b.name; });
    for (const SystemDirEntry& entry : entries)
        if (FileFind_Matches(namePattern.c_str(), entry.name.c_str()) &&
            Takes(entry.attributes, attributes))
            FileFind_AddName(list, entry.name.c_str());
}

} // namespace

int32_t File_GetAttributes(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    return static_cast<int32_t>(System_FileAttributes(path) & FILE_ATTR_MASK);
}

void FileFind_Clear(FileFindList* list) {
    for (int32_t i = 0; i < list->count; ++i)
        MemoryManager::Free(list->names[i]);
    MemoryManager::Free(list->names);
    list->names = nullptr;
    list->count = 0;
}

// The test for a name already held is case-sensitive, unlike the pattern match: "A.txt" and
// "a.txt" are both kept.
void FileFind_AddName(FileFindList* list, const char* name) {
    if (name == nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
    for (int32_t i = 0; i < list->count; ++i)
        if (std::strcmp(list->names[i], name) == 0) return;
    MemoryManager::SetLength(reinterpret_cast<void**>(&list->names),
                             sizeof(char*) * static_cast<size_t>(list->count + 1), __FILE__,
                             __LINE__);
    list->names[list->count++] = String_Duplicate(name);
}

// The save area goes first, so its names lead the list, and a name found in both places appears
// once, at its save position.
void FileFind_Collect(FileFindList* list, const char* savePattern, const char* readPattern,
                      int32_t attributes) {
    CollectPattern(list, savePattern, attributes);
    CollectPattern(list, readPattern, attributes);
}

// Glob matching with backtracking to the last "*".
bool FileFind_Matches(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr) return false;
    // Taken apart from the general matching, which would demand a dot in the name.
    if (std::strcmp(pattern, "*.*") == 0) return true;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && (*pattern == '?' || SameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // The last star takes one more character and the rest of the pattern is tried again.
            // With "*ab" and "aab", the "b" fails at the second "a", so resume moves to index 1
            // and "ab" then matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match the empty text, so "a*" takes "a".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}
