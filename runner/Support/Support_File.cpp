/*
 * Splits path texts into their parts, tests, makes and deletes folders through the System_ calls,
 * and looks after one temporary folder for the whole process. The splitting routines work on the
 * text alone and hand back new blocks. Directory_Create builds on them, walking up through
 * File_GetDirectory until it meets a folder that exists. The temporary folder is held in two
 * globals without a lock: TempDirectory_Init fills them, TempDirectory_Get reads the path and
 * TempDirectory_Delete clears the flag.
 */
#include "Support/Support_File.h"

#include "Base/Common.h"
#include "Base/UTF8.h"
#include "Platform/MemoryManager.h"
#include "host/system/system.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kDeleteTreeMaxCharacters = 1024;

std::string g_tempDirectory;
// True only while g_tempDirectory names a folder that TempDirectory_Init really made. It keeps
// TempDirectory_Delete away from the fallback path.
bool g_tempDirectoryMade = false;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The last separator: the last backslash, else the last slash; null when neither.
const char* LastSeparator(const char* path) {
    // The backslash wins even when a slash comes later: "a\b/c" splits into "a" and "b/c".
    const char* found = Path_FindLastChar(path, '\\');
    return found != nullptr ? found : Path_FindLastChar(path, '/');
}

// Copies the text from begin up to but not including end; equal pointers give "".
char* CopyRange(const char* begin, const char* end) {
    size_t n = static_cast<size_t>(end - begin);
    auto* text = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(text, begin, n);
    text[n] = '\0';
    return text;
}

// The part after the drive and the folders, as the C library's path splitting takes it:
// after the last separator of either kind.
const char* NamePart(const char* path) {
    const char* name = path;
    // The test of path[0] keeps path[1] from being read past the end of an empty text.
    if (path[0] != '\0' && path[1] == ':') name = path + 2;
    for (const char* p = name; *p != '\0'; ++p)
        if (IsSeparator(*p)) name = p + 1;
    return name;
}

} // namespace

// ---- Names ------------------------------------------------------------------------------

const char* Path_FindLastChar(const char* text, char character) {
    if (text == nullptr) return nullptr;
    const char* p = text + std::strlen(text);
    while (p > text) {
        --p;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes are compared.
        // The test p > text stops the scan at the start even when the text begins with such a
        // byte.
        while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
            --p; // back to the lead byte of the character
        if (*p == character) return p;
    }
    return nullptr;
}

// "/saves" gives "", the same as a name without a separator. A caller that must tell the two apart
// has to look at the path itself, as Directory_Create does.
char* File_GetDirectory(const char* path) {
    if (path == nullptr) return nullptr;
    const char* separator = LastSeparator(path);
    return separator != nullptr ? CopyRange(path, separator) : String_Duplicate("");
}

char* File_GetName(const char* path) {
    if (path == nullptr) return nullptr;
    const char* separator = LastSeparator(path);
    return String_Duplicate(separator != nullptr ? separator + 1 : path);
}

char* File_GetDrive(const char* path) {
    if (path == nullptr) return nullptr;
    if (path[0] != '\0' && path[1] == ':') return CopyRange(path, path + 2);
    return String_Duplicate("");
}

char* File_GetExtension(const char* path) {
    if (path == nullptr) return nullptr;
    // Searching only the name part keeps a dot in a folder name out: "dir.x/file" gives "",
    // "a.tar.gz" gives ".gz".
    const char* dot = std::strrchr(NamePart(path), '.');
    return String_Duplicate(dot != nullptr ? dot : "");
}

void Path_StripTrailingBackslash(char* text) {
    if (text == nullptr) return;
    size_t n = std::strlen(text);
    // The minimum of 2 keeps a lone "/" intact, while "C:\" becomes "C:".
    if (n >= 2 && IsSeparator(text[n - 1])) text[n - 1] = '\0';
}

// ---- Files and folders -------------------------------------------------------------------

char* File_GetCurrentDirectory() {
    return String_Duplicate(System_CurrentDirectory().c_str());
}

bool File_Exists(const char* path) {
    return path != nullptr && *path != '\0' && System_FileKind(path) == SystemFileKind::File;
}

bool Directory_Exists(const char* path) {
    return path != nullptr && *path != '\0' && System_FileKind(path) == SystemFileKind::Directory;
}

bool Directory_CreateOne(const char* path) {
    return path != nullptr && *path != '\0' && System_MakeDirectory(path);
}

// Makes the folder after making its parent; a drive name ("C:") counts as made. The parent of a
// folder directly below the root
// ("/saves") is the root, which exists; a name without any separator has no parent and is
// refused.
bool Directory_Create(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    std::string text(path);
    Path_StripTrailingBackslash(text.data());
    // The strip only writes a NUL inside the string. Without the resize, "C:\" would keep size 3
    // and the drive test below would fail.
    text.resize(std::strlen(text.c_str()));
    bool drive = text.size() == 2 && text[1] == ':';
    // Ends the recursion. For "/x/y/z" with only "/x" present, the calls go up to "/x", then "/y"
    // and "/z" are made on the way back.
    if (drive || Directory_Exists(text.c_str())) return true;
    char* parent = File_GetDirectory(text.c_str());
    bool ok;
    // An empty parent means either a folder directly below the root or a name without a separator;
    // the first character decides. In the second case the recursive call gets "" and returns
    // false.
    if (parent[0] == '\0' && IsSeparator(text[0]))
        ok = Directory_CreateOne(text.c_str());
    else if (text != parent)
        ok = Directory_Create(parent) && Directory_CreateOne(text.c_str());
    else
        ok = false;
    MemoryManager::Free(parent);
    return ok;
}

void Directory_CreateForFile(const char* path) {
    if (path == nullptr) return;
    const char* separator = LastSeparator(path);
    if (separator == nullptr) return;
    char* folder = CopyRange(path, separator);
    // Empty for a file directly below the root, where there is nothing to make. The result is
    // dropped, so this routine does not report a failure.
    if (folder[0] != '\0') Directory_Create(folder);
    MemoryManager::Free(folder);
}

bool Directory_DeleteTree(const char* path) {
    // The limit counts UTF-8 characters, not bytes, and exactly 1024 still passes. A refusal comes
    // before anything is deleted.
    if (path == nullptr || *path == '\0' || UTF8_Length(path) > kDeleteTreeMaxCharacters)
        return false;
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return System_DeleteTree(text);
}

// ---- The runner's temporary folder --------------------------------------------------------

void TempDirectory_Init() {
    if (g_tempDirectoryMade) return;
    std::string base = System_TempFolder();
    std::string made = System_MakePrivateDirectory(base, "vt_ttt_");
    // An empty name means the folder could not be made; the path then falls back to the bare
    // prefix and the flag stays false.
    g_tempDirectoryMade = !made.empty();
    g_tempDirectory = g_tempDirectoryMade ? made : base + "/vt_ttt_";
}

// The pointer belongs to the global string, so do not free it or keep it across a
// TempDirectory_Init that makes a new folder.
const char* TempDirectory_Get() {
    return g_tempDirectory.c_str();
}

void TempDirectory_Delete() {
    if (!g_tempDirectoryMade) return;
    System_DeleteTree(g_tempDirectory);
    // A second delete now does nothing, and a later TempDirectory_Init makes a new folder.
    g_tempDirectoryMade = false;
}
