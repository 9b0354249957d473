// The system host layer on POSIX: folder listings, attributes, tree deletion, private
// temporary folders and the search for executables.
#include "host/system/system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exactly one of the directory, archive and system bits is set, and read-only and hidden are added
// to it. A regular file ".profile" with mode 0444 gives 32 + 1 + 2 = 35. Read-only looks at the
// owner's write bit alone, whoever the caller is.
uint32_t AttributesOf(const struct stat& info, const char* name) {
    uint32_t bits = 0;
    if (S_ISDIR(info.st_mode))
        bits |= kSystemAttrDirectory;
    else if (S_ISREG(info.st_mode))
        bits |= kSystemAttrArchive;
    else
        bits |= kSystemAttrSystem;
    if ((info.st_mode & S_IWUSR) == 0) bits |= kSystemAttrReadOnly;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        bits |= kSystemAttrHidden;
    return bits;
}

bool IsDotEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Opens the folder `name` below `parentFd` for listing without following a link in its
// place. A folder the owner cannot read is given read, write and search permission first.
int OpenFolderNoFollow(int parentFd, const char* name) {
    // O_NOFOLLOW makes the open fail when a link stands in the folder's place, and O_CLOEXEC keeps
    // the descriptor out of child processes.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(parentFd, name, flags);
    if (fd < 0 && errno == EACCES) {
        struct stat info;
        // Permissions are changed only on a real folder; anything else keeps its mode and the open
        // fails.
        if (fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            return -1;
        if (fchmodat(parentFd, name, (info.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
            return -1;
        fd = openat(parentFd, name, flags);
    }
    return fd;
}

// Deletes the folder `name` below `parentFd` with everything in it. Entries are examined
// without following links: a link is unlinked, a real folder is entered.
bool DeleteTreeAt(int parentFd, const char* name) {
    int fd = OpenFolderNoFollow(parentFd, name);
    if (fd < 0) return false;
    struct stat self;
    // Removing an entry needs write and search permission on the folder that holds it. Mode 0555
    // becomes 0755 here. A refused change isn't checked, as the first removal that fails reports
    // it.
    if (fstat(fd, &self) == 0 && (self.st_mode & S_IRWXU) != S_IRWXU)
        fchmod(fd, (self.st_mode & 07777) | S_IRWXU); // entries of a read-only folder
    // On success the stream owns fd and closedir closes it; only the failure path may close it
    // directly.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    // All names are read before the first removal, because what readdir returns from a folder that
    // is changing is unspecified.
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir))
        if (!IsDotEntry(entry->d_name)) names.emplace_back(entry->d_name);

    bool ok = true;
    // Entries are reached relative to this descriptor, which stays valid until closedir, so it
    // must stay open through the loop.
    int dfd = dirfd(dir);
    for (const std::string& entryName : names) {
        struct stat info;
        if (fstatat(dfd, entryName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that vanished since the listing counts as removed.
            if (errno == ENOENT) continue;
            ok = false;
            break;
        }
        bool removed = S_ISDIR(info.st_mode) ? DeleteTreeAt(dfd, entryName.c_str())
                                             : unlinkat(dfd, entryName.c_str(), 0) == 0;
        // The first failure ends the work at this level and, through the false result, at the
        // levels above; what was already deleted stays deleted.
        if (!removed) {
            ok = false;
            break;
        }
    }
    closedir(dir);
    // The folder itself goes last, since the system removes only empty ones.
    return ok && unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

// Found entries are appended, so what the caller's vector already holds stays in front of them.
bool System_ListDirectory(const std::string& path, std::vector<SystemDirEntry>* entries) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return false;
    int dfd = dirfd(dir);
    while (struct dirent* entry = readdir(dir)) {
        if (IsDotEntry(entry->d_name)) continue;
        struct stat info;
        uint32_t bits =
            fstatat(dfd, entry->d_name, &info, 0) == 0 ? AttributesOf(info, entry->d_name) : 0;
        entries->push_back(SystemDirEntry{entry->d_name, bits});
    }
    closedir(dir);
    return true;
}

uint32_t System_FileAttributes(const std::string& path) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return 0;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return AttributesOf(info, name.c_str());
}

bool System_DeleteTree(const std::string& path) {
    struct stat info;
    // lstat looks at the path itself, so a link to a folder isn't taken for one.
    if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return DeleteTreeAt(AT_FDCWD, path.c_str());
}

std::string System_TempFolder() {
    std::string folder;
    if (System_GetEnv("TMPDIR", &folder) && !folder.empty() && folder[0] == '/') {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    return "/tmp";
}

std::string System_MakePrivateDirectory(const std::string& base, const std::string& prefix) {
    std::string pattern = base + "/" + prefix + "XXXXXX";
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    // mkdtemp overwrites the six X characters in place, hence the writable, null-terminated copy.
    if (mkdtemp(text.data()) == nullptr) return "";
    return std::string(text.data());
}

std::string System_FindExecutable(const std::string& name) {
    auto runnable = [](const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               access(path.c_str(), X_OK) == 0;
    };
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return runnable(name) ? name : "";
    std::string folders;
    if (!System_GetEnv("PATH", &folders)) folders = "/bin:/usr/bin";
    size_t start = 0;
    // The <= lets an empty last entry count: for "/bin:" the second round starts at 5, equal to
    // the size, and tries "./name". An empty entry means the current folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (runnable(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}
