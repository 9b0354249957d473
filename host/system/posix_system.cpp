// The system host layer on POSIX.
#include "host/system/system.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <pwd.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string System_CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    // Only ERANGE, a buffer too small, is worth another try. The size doubles from PATH_MAX, and a
    // failure with more than 1 MiB gives up: starting at 4096, the last size tried is 2 MiB.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
        buffer.resize(buffer.size() * 2);
    }
    std::string dir(buffer.data());
    // The root folder "/" keeps its only separator.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string System_ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "";
    // readlink writes no terminating null, so the text is built from the returned length.
    return std::string(buffer.data(), static_cast<size_t>(n));
}

bool System_GetEnv(const char* name, std::string* value) {
    const char* text = std::getenv(name);
    if (text == nullptr) return false;
    *value = text;
    return true;
}

// An empty HOME counts as not set. The password entry's strings lie in scratch, so the folder is
// copied into the result before that buffer goes away.
std::string System_HomeDirectory() {
    std::string home;
    if (System_GetEnv("HOME", &home) && !home.empty()) return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> scratch(16384);
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr)
        return found->pw_dir;
    return "";
}

namespace {

// A folder from an environment variable, or `fallback` below the home folder.
std::string UserFolder(const char* variable, const char* fallback) {
    std::string folder;
    if (System_GetEnv(variable, &folder) && !folder.empty() && folder[0] == '/') {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    std::string home = System_HomeDirectory();
    if (home.empty()) return "";
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home + fallback;
}

} // namespace

std::string System_DataFolder(bool roaming) {
    return roaming ? UserFolder("XDG_CONFIG_HOME", "/.config")
                   : UserFolder("XDG_DATA_HOME", "/.local/share");
}

std::string System_CacheFolder() {
    return UserFolder("XDG_CACHE_HOME", "/.cache");
}

std::string System_RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result itself, which has to be released with free.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string result(resolved);
    std::free(resolved);
    return result;
}

SystemFileKind System_FileKind(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return SystemFileKind::None;
    if (S_ISREG(info.st_mode)) return SystemFileKind::File;
    if (S_ISDIR(info.st_mode)) return SystemFileKind::Directory;
    return SystemFileKind::Other;
}

bool System_MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0) return true;
    // An existing folder counts as success, also when another process made it just before or when
    // the path is a link to a folder; an existing file does not.
    return errno == EEXIST && System_FileKind(path) == SystemFileKind::Directory;
}

bool System_DeleteFile(const std::string& path) {
    // The test follows links, so a link to a folder is refused too. A link to a file, or one that
    // leads nowhere, passes, and unlink then removes the link and not its target.
    if (System_FileKind(path) == SystemFileKind::Directory) return false;
    return unlink(path.c_str()) == 0;
}

// The record holds only the id, and the running thread never touches it, so it can be freed while
// the thread still runs.
struct SystemThread {
    pthread_t id;
};

namespace {

// What a new thread needs to start; the thread takes it over and frees it, so the
// caller's record never has to outlive the start.
struct ThreadStartPacket {
    SystemThreadEntry entry;
    void* argument;
};

void* PosixThreadEntry(void* raw) {
    // The packet is copied and freed before the entry runs, so it is released even if the entry
    // ends the thread itself.
    ThreadStartPacket packet = *static_cast<ThreadStartPacket*>(raw);
    delete static_cast<ThreadStartPacket*>(raw);
    // The entry's int32_t result is dropped; System_ThreadJoin has no way to report it.
    packet.entry(packet.argument);
    return nullptr;
}

} // namespace

SystemThread* System_ThreadStart(SystemThreadEntry entry, void* argument, uint32_t* error) {
    auto* thread = new (std::nothrow) SystemThread{};
    auto* packet = new (std::nothrow) ThreadStartPacket{entry, argument};
    // Either allocation may have failed alone, and deleting null does nothing, so both are deleted
    // without asking which one it was.
    if (thread == nullptr || packet == nullptr) {
        delete thread;
        delete packet;
        if (error != nullptr) *error = ENOMEM;
        return nullptr;
    }
    int code = pthread_create(&thread->id, nullptr, PosixThreadEntry, packet);
    if (code != 0) {
        // No thread was started, so the packet still belongs to this function. After a successful
        // start it must not be touched here, as the new thread may already have freed it.
        delete packet;
        delete thread;
        if (error != nullptr) *error = static_cast<uint32_t>(code);
        return nullptr;
    }
    return thread;
}

void System_ThreadJoin(SystemThread* thread) {
    if (thread == nullptr) return;
    // Join and detach each give up the id, so a record goes through only one of the two functions
    // and is invalid afterwards.
    pthread_join(thread->id, nullptr);
    delete thread;
}

void System_ThreadRelease(SystemThread* thread) {
    if (thread == nullptr) return;
    pthread_detach(thread->id);
    delete thread;
}

void System_Sleep(uint32_t milliseconds) {
    // Sleeps the whole time even when a signal interrupts it.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells about the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__. The
// feature test is nested because a compiler without __has_feature could not parse it in one
// condition.
#define QF_HOST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QF_HOST_ASAN 1
#endif

bool System_UnderSanitizer() {
#ifdef QF_HOST_ASAN
    return true;
#else
    return false;
#endif
}
