#include "IO/IO_LoadSave.h"

#include "Base/Common.h"
#include "Base/UTF8.h"
#include "Code/Code_Console.h"
#include "IO/IO_Roots.h"
#include "Platform/MemoryManager.h"
#include "host/system/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include <atomic>
#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

PathAllowList ReadAllowList;
PathAllowList SaveAllowList;

namespace {

constexpr size_t kWholeFilePathSize = 2048;
constexpr size_t kReadStreamBuffer = 32768;

// The folder relative names are taken from: the game's folder, so that a name means the
// same file whatever folder the program was started from (the current directory only when
// no game folder is known).
std::string BaseFolder() {
    const char* program = Runner_GetProgramDirectory();
    if (program != nullptr && program[0] == '/') return program;
    return System_CurrentDirectory();
}

// The absolute, normalised form of a name: backslashes become "/", a relative name is taken
// from the game's folder, empty and "." components go and ".." removes the component
// before it (never above the root). No trailing "/" except for the root itself.
std::string FullPath(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] != '/') text = BaseFolder() + "/" + text;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts)
        full += "/" + part;
    return full.empty() ? "/" : full;
}

// True when `path` is `root` or lies below it, comparing whole components; the part after
// the root (without its leading "/") goes to *remainder.
bool Within(const std::string& root, const std::string& path, std::string* remainder) {
    if (root.empty()) return false;
    if (root == "/") {
        if (path.empty() || path[0] != '/') return false;
        if (remainder != nullptr) *remainder = path.substr(1);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() == root.size()) {
        if (remainder != nullptr) remainder->clear();
        return true;
    }
    if (path[root.size()] != '/') return false;
    if (remainder != nullptr) *remainder = path.substr(root.size() + 1);
    return true;
}

// A root folder text ("…/") in the normalised form Within compares.
std::string RootOf(const char* folder) {
    if (folder == nullptr || *folder == '\0') return "";
    return FullPath(folder);
}

std::string Join(const std::string& root, const std::string& remainder) {
    if (remainder.empty()) return root;
    return root == "/" ? "/" + remainder : root + "/" + remainder;
}

// Where a normalised full path really leads: the deepest part that exists with its links
// resolved, followed by the components that do not exist yet.
std::string RealLocation(const std::string& full) {
    std::string existing = full;
    std::string rest;
    for (;;) {
        std::string real = System_RealPath(existing);
        if (!real.empty()) return rest.empty() ? real : Join(real, rest);
        if (existing == "/") return full;
        size_t slash = existing.find_last_of('/');
        std::string last = existing.substr(slash + 1);
        rest = rest.empty() ? last : last + "/" + rest;
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
}

// True when `path`, links followed, still lies inside `root`, links followed.
bool StaysWithin(const std::string& root, const std::string& path) {
    return Within(RealLocation(root), RealLocation(path), nullptr);
}

// Code points compared without letter case.
bool EqualNoCase(const char* a, const char* b) {
    while (*a != '\0' && *b != '\0') {
        uint32_t ca = UTF8_Decode(&a);
        uint32_t cb = UTF8_Decode(&b);
        if (ca != cb &&
            std::towlower(static_cast<wint_t>(ca)) != std::towlower(static_cast<wint_t>(cb)))
            return false;
    }
    return *a == '\0' && *b == '\0';
}

bool EntryMatches(const PathAllowEntry* entry, const std::string& full) {
    if (entry->prefix != 0) return Within(entry->path, full, nullptr);
    return EqualNoCase(entry->path, full.c_str());
}

// The allow-listed location that admits `full` outside the save area: exact entries admit
// the file itself; prefix entries admit it when it stays inside the entry's folder.
bool AllowedOutside(const std::string& full) {
    for (const PathAllowEntry* e = SaveAllowList.head; e != nullptr; e = e->next) {
        if (!EntryMatches(e, full)) continue;
        if (e->prefix == 0 || StaysWithin(e->path, full)) return true;
    }
    return false;
}

void Deliver(char* destination, size_t size, const std::string& result) {
    if (destination == nullptr || size == 0) return;
    if (result.size() + 1 > size) {
        destination[0] = '\0';
        return;
    }
    std::memcpy(destination, result.c_str(), result.size() + 1);
}

std::string ReadPath(const char* name) {
    if (name == nullptr) return "";
    std::string full = FullPath(name);
    std::string programDir = RootOf(Runner_GetProgramDirectory());
    std::string remainder;
    if (Within(programDir, full, nullptr)) return full;
    if (Within(FullPath(System_CurrentDirectory()), full, &remainder)) {
        if (Within(programDir, full, nullptr)) return full;
        return Join(programDir, remainder);
    }
    if (Within(RootOf(Runner_GetWorkingDirectory()), full, &remainder))
        return Join(programDir, remainder);
    return PathAllowList_Contains(&ReadAllowList, full.c_str()) ? full : "";
}

// The place in the save area that the full path `full` maps to: the first root that holds
// the path maps it into the save area, the game's folder first, so that a game's files land
// in one place whatever the current directory. When that root also holds the save area (a
// home folder as the current directory does), a path already inside the save area stays as
// it is instead of being nested into it a second time. "" when no root holds it (or there is
// no save area). Links are not followed.
std::string SaveAreaPlace(const std::string& full, const std::string& prefix) {
    if (prefix.empty()) return "";
    std::string roots[] = {RootOf(Runner_GetProgramDirectory()),
                           FullPath(System_CurrentDirectory()),
                           RootOf(Runner_GetWorkingDirectory()), prefix};
    for (const std::string& root : roots) {
        std::string remainder;
        if (!Within(root, full, &remainder)) continue;
        if (Within(root, prefix, nullptr) && Within(prefix, full, &remainder)) return full;
        return Join(prefix, remainder);
    }
    return "";
}

std::string SavePath(const char* name) {
    if (name == nullptr) return "";
    std::string full = FullPath(name);
    std::string prefix = RootOf(Runner_GetSavePrefix());
    bool allowed = PathAllowList_Contains(&SaveAllowList, full.c_str());

    const std::string place = SaveAreaPlace(full, prefix);
    if (!place.empty()) {
        if (StaysWithin(prefix, place)) {
            if (allowed)
                Console_Main->Output("Warning! Save location - redirected to: '%s'\n",
                                     place.c_str());
            return place;
        }
    } else if (allowed && AllowedOutside(full)) {
        return full;
    }
    // A place in the save area that a link leads out of is named as that place.
    Console_Main->Output("Error! not allowing save with filename '%s'\n",
                         place.empty() ? full.c_str() : place.c_str());
    return "";
}

// The folder of the program's own that holds a normalised full path: the save area or the
// cache folder ("" when neither does). Files there are read and written only as themselves,
// never through a link.
std::string OwnFolderOf(const std::string& full) {
    for (const char* folder : {Runner_PeekSavePrefix(), Runner_GetCacheFolder()}) {
        const std::string root = RootOf(folder);
        if (Within(root, full, nullptr)) return root;
    }
    return "";
}

bool Openable(const std::string& fullPath) {
    FILE* f = LoadSave_OpenRead(fullPath.c_str());
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Makes every missing folder above the file at `fullPath`.
void MakeFoldersFor(const std::string& fullPath) {
    size_t slash = fullPath.find('/', 1);
    while (slash != std::string::npos) {
        std::string folder = fullPath.substr(0, slash);
        if (System_FileKind(folder) != SystemFileKind::Directory) System_MakeDirectory(folder);
        slash = fullPath.find('/', slash + 1);
    }
}

} // namespace

void PathAllowList_Add(PathAllowList* list, const char* path, bool prefix) {
    if (list == nullptr || path == nullptr) return;
    auto* entry = static_cast<PathAllowEntry*>(
        MemoryManager::Alloc(sizeof(PathAllowEntry), __FILE__, __LINE__, true));
    entry->path = String_Duplicate(FullPath(path).c_str());
    entry->prefix = prefix ? 1 : 0;
    entry->next = list->head;
    list->head = entry;
}

bool PathAllowList_Contains(const PathAllowList* list, const char* fullPath) {
    if (list == nullptr || fullPath == nullptr) return false;
    for (const PathAllowEntry* e = list->head; e != nullptr; e = e->next)
        if (EntryMatches(e, fullPath)) return true;
    return false;
}

bool PathAllowList_ContainsPrefix(const PathAllowList* list, const char* fullPath) {
    if (list == nullptr || fullPath == nullptr) return false;
    for (const PathAllowEntry* e = list->head; e != nullptr; e = e->next)
        if (e->prefix != 0 && Within(e->path, fullPath, nullptr)) return true;
    return false;
}

void LoadSave_GetReadPath(char* destination, size_t size, const char* name) {
    Deliver(destination, size, ReadPath(name));
}

void LoadSave_GetSavePath(char* destination, size_t size, const char* name) {
    Deliver(destination, size, SavePath(name));
}

uint8_t* LoadSave_ReadWholeFile(const char* fullPath, int32_t* outSize) {
    FILE* f = LoadSave_OpenRead(fullPath);
    if (f == nullptr) return nullptr;
    std::setvbuf(f, nullptr, _IOFBF, kReadStreamBuffer);
    std::fseek(f, 0, SEEK_END);
    long end = std::ftell(f);
    int32_t size = end > 0 ? static_cast<int32_t>(static_cast<uint32_t>(end)) : 0;
    if (size < 0) size = 0; // a file past 2 GiB does not fit a 32-bit length
    std::fseek(f, 0, SEEK_SET);
    auto* block = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<size_t>(size > 0 ? size : 1), __FILE__, __LINE__, false));
    size_t got = std::fread(block, 1, static_cast<size_t>(size), f);
    if (got < static_cast<size_t>(size)) std::memset(block + got, 0, size - got);
    std::fclose(f);
    if (outSize != nullptr) *outSize = size;
    return block;
}

uint8_t* LoadSave_ReadFile(const char* name, int32_t* outSize) {
    char path[kWholeFilePathSize];
    LoadSave_GetReadPath(path, sizeof(path), name);
    return LoadSave_ReadWholeFile(path, outSize);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize) {
    char path[kWholeFilePathSize];
    LoadSave_GetSavePath(path, sizeof(path), name);
    return LoadSave_ReadWholeFile(path, outSize);
}

namespace {
long WriteToFile(int fd, const void* bytes, unsigned long size) {
    return static_cast<long>(::write(fd, bytes, size));
}

// Numbers the temporary files of this process.
std::atomic<uint32_t> g_temporaryCount{0};

// A temporary's name: this start, the writer's process id, "-" and the writer's count.
constexpr char kTemporaryStart[] = ".write-";

// True when `name` in the open folder is the file open as `fd` (not gone, not another file).
bool NameIsFile(int folder, const char* name, int fd) {
    struct stat named;
    struct stat open;
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Creates a new temporary file in the open folder, as a file of its own (never through a
// link, never one that is there already): its name, short whatever the final name's length,
// goes to *name. -1 with errno when none can be made.
//
// The writer holds an exclusive lock on its temporary (flock: the lock belongs to the open
// file, and every process that opens the file sees it, whatever its process id means there)
// from here until the temporary is renamed or removed; the start-up clean-up removes only a
// temporary whose lock it can take. A temporary the clean-up locked first (between the
// create and the lock), and perhaps removed, is left to it and another one is made. Where
// the file system has no locks the write goes on unlocked: nobody can lock there, so the
// clean-up keeps every temporary.
int CreateTemporary(int folder, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = kTemporaryStart + std::to_string(::getpid()) + "-" +
                std::to_string(g_temporaryCount.fetch_add(1));
        const int fd = ::openat(folder, name->c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        int locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR)
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        if (locked != 0 && errno != EWOULDBLOCK) return fd;
        if (locked == 0 && NameIsFile(folder, name->c_str(), fd)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Writes every byte through LoadSave_WriteCall, then to the disk; false with errno.
bool WriteAll(int fd, const void* bytes, size_t size) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    size_t left = bytes != nullptr ? size : 0;
    while (left > 0) {
        const long done = LoadSave_WriteCall(fd, at, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = ENOSPC;
            return false;
        }
        at += done;
        left -= static_cast<size_t>(done);
    }
    return ::fsync(fd) == 0;
}

// The whole-file write; false with errno, the file as it was.
bool WriteWhole(const std::string& fullPath, const void* bytes, size_t size) {
    const size_t slash = fullPath.rfind('/');
    if (fullPath.empty() || fullPath[0] != '/' || slash == std::string::npos) {
        errno = EINVAL;
        return false;
    }
    const std::string folderPath = slash == 0 ? "/" : fullPath.substr(0, slash);
    const std::string name = fullPath.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }
    if (!LoadSave_NameFits(fullPath)) {
        errno = ENAMETOOLONG;
        return false;
    }
    // A folder of the program's own is written only where it really is: a link on the way
    // that leads out of it is refused.
    const std::string area = OwnFolderOf(FullPath(fullPath));
    if (!area.empty() && !StaysWithin(area, folderPath)) {
        errno = EACCES;
        return false;
    }
    MakeFoldersFor(fullPath);
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    std::string temporary;
    const int fd = CreateTemporary(folder, &temporary);
    if (fd < 0) {
        const int error = errno;
        ::close(folder);
        errno = error;
        return false;
    }
    // A second descriptor of the open file keeps its lock through the rename, after the
    // write's own descriptor is closed (its close reports what the write left undone).
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    bool written = held >= 0 && WriteAll(fd, bytes, size);
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // The rename puts the new file in the name's place whatever is there (a file, a link, a
    // pipe); it fails on a folder, which stays as it is.
    if (written && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) ::unlinkat(folder, temporary.c_str(), 0);
    if (held >= 0) ::close(held);
    ::close(folder);
    errno = error;
    return written;
}

} // namespace

long (*LoadSave_WriteCall)(int fd, const void* bytes, unsigned long size) = WriteToFile;

FILE* LoadSave_OpenRead(const char* fullPath) {
    if (fullPath == nullptr || *fullPath == '\0') return nullptr;
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (!OwnFolderOf(FullPath(fullPath)).empty()) flags |= O_NOFOLLOW;
    const int fd = ::open(fullPath, flags);
    if (fd < 0) return nullptr;
    // Only a regular file is read: a pipe or a device would block or never end.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) ::close(fd);
    return stream;
}

bool LoadSave_NameFits(const std::string& fullPath) {
    if (fullPath.size() >= PATH_MAX) return false;
    size_t start = 0;
    while (start <= fullPath.size()) {
        size_t end = fullPath.find('/', start);
        if (end == std::string::npos) end = fullPath.size();
        if (end - start > NAME_MAX) return false;
        start = end + 1;
    }
    return true;
}

bool LoadSave_WritePath(const std::string& fullPath, const void* bytes, size_t size) {
    if (fullPath.empty()) return false;
    if (WriteWhole(fullPath, bytes, size)) return true;
    const int error = errno;
    Console_Main->Output("Unable to write file %s: %s\n", fullPath.c_str(), std::strerror(error));
    errno = error;
    return false;
}

bool LoadSave_WriteFile(const char* name, const void* bytes, int32_t size) {
    char path[kWholeFilePathSize];
    LoadSave_GetSavePath(path, sizeof(path), name);
    if (path[0] == '\0') return false;
    return LoadSave_WritePath(path, bytes, size > 0 ? static_cast<size_t>(size) : 0);
}

bool LoadSave_FileExists(const char* name) {
    char path[kWholeFilePathSize];
    LoadSave_GetReadPath(path, sizeof(path), name);
    return Openable(path);
}

bool LoadSave_SaveFileExists(const char* name) {
    char path[kWholeFilePathSize];
    LoadSave_GetSavePath(path, sizeof(path), name);
    return Openable(path);
}

bool LoadSave_DeleteFile(const char* name) {
    char path[kWholeFilePathSize];
    LoadSave_GetSavePath(path, sizeof(path), name);
    if (path[0] == '\0') return false;
    return System_DeleteFile(path);
}

std::string LoadSave_SaveAreaPath(const char* name) {
    if (name == nullptr) return "";
    return SaveAreaPlace(FullPath(name), RootOf(Runner_PeekSavePrefix()));
}

bool LoadSave_LeadsOutOfSaveArea(const char* name) {
    const std::string place = LoadSave_SaveAreaPath(name);
    return !place.empty() && !StaysWithin(RootOf(Runner_PeekSavePrefix()), place);
}

namespace {

// The deepest folder below the save area or the cache folder that the clean-up looks into.
constexpr int kMostCleanedDepth = 32;

// True when `name` is a temporary's (".write-PID-N", both decimal numbers, the process id one
// that fits a process id).
bool IsTemporaryName(const char* name) {
    if (std::strncmp(name, kTemporaryStart, sizeof kTemporaryStart - 1) != 0) return false;
    const char* at = name + sizeof kTemporaryStart - 1;
    const char* const digits = at;
    pid_t pid = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (pid > (INT_MAX - 9) / 10) return false;
        pid = pid * 10 + (*at - '0');
    }
    if (at == digits || *at != '-') return false;
    const char* const count = ++at;
    while (*at >= '0' && *at <= '9')
        ++at;
    return at != count && *at == '\0';
}

// Removes the temporary `name` of the open folder when its writer is gone: when its lock can
// be taken at once (a live writer holds it until its rename, whatever process-id namespace
// it runs in; the process id in the name is not asked, as another namespace's ids name other
// processes here). The name is removed while the lock is held, and only while it still is
// the file locked.
void RemoveIfUnlocked(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    int locked = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR)
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
    }
    if (locked == 0 && NameIsFile(folder, name, fd)) ::unlinkat(folder, name, 0);
    ::close(fd);
}

// Removes the temporaries of gone writers in the open folder `folder` (closed here) and in
// the folders below it, never through a link.
void RemoveLeftTemporaries(int folder, int depth) {
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    std::vector<std::string> left;
    std::vector<std::string> below;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat info;
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth < kMostCleanedDepth) below.emplace_back(name);
        } else if (S_ISREG(info.st_mode) && IsTemporaryName(name)) {
            left.emplace_back(name);
        }
    }
    for (const std::string& name : left)
        RemoveIfUnlocked(folder, name.c_str());
    for (const std::string& name : below) {
        const int sub =
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) RemoveLeftTemporaries(sub, depth + 1);
    }
    ::closedir(listing);
}

} // namespace

void LoadSave_RemoveLeftTemporaries() {
    for (const char* area : {Runner_PeekSavePrefix(), Runner_GetCacheFolder()}) {
        if (area == nullptr || *area == '\0') continue;
        const int folder = ::open(area, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) RemoveLeftTemporaries(folder, 0);
    }
}

void LoadSave_Init() {}
