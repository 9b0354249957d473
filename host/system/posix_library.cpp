// Shared libraries through the dynamic loader, and the heap trim and resident size of
// glibc and /proc.
#include "host/system/library.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/stat.h>

// The handle is never null, as both open functions create a record only after dlopen succeeded.
struct SystemLibrary {
    void* handle;
};

SystemLibrary* System_LibraryOpen(const std::string& path, int* error, std::string* message) {
    // Every failure of this function leaves through here, so both outputs are optional and a null
    // text becomes an empty message.
    auto fail = [&](int code, const char* text) -> SystemLibrary* {
        if (error != nullptr) *error = code;
        if (message != nullptr) *message = text != nullptr ? text : "";
        return nullptr;
    };
    if (path.empty() || path[0] != '/') return fail(EINVAL, "not an absolute path");
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return fail(errno, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail(ENOEXEC, "not a regular file");
    // RTLD_LOCAL keeps the library's symbols from resolving another library's references.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return fail(ENOEXEC, dlerror());
    if (error != nullptr) *error = 0;
    return new SystemLibrary{handle};
}

SystemLibrary* System_LibraryOpenByName(const char* fileName, std::string* message) {
    // A null name is stopped before dlopen, which would take it as a request for the main program
    // itself and succeed.
    void* handle = fileName != nullptr ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (handle == nullptr) {
        const char* text = fileName != nullptr ? dlerror() : "no file name";
        if (message != nullptr) *message = text != nullptr ? text : "";
        return nullptr;
    }
    return new SystemLibrary{handle};
}

void* System_LibrarySymbol(SystemLibrary* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return dlsym(library->handle, name);
}

// The handle is closed before its record is freed; addresses obtained from System_LibrarySymbol
// must not be used afterwards.
void System_LibraryClose(SystemLibrary* library) {
    if (library == nullptr) return;
    dlclose(library->handle);
    delete library;
}

bool System_TrimMemory() {
    // The argument 0 asks glibc to keep no extra room at the top of the heap.
    return malloc_trim(0) != 0;
}

uint64_t System_ResidentBytes() {
    FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) return 0;
    char line[256];
    uint64_t bytes = 0;
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        unsigned long long kib = 0;
        // The blank in the format matches any run of spaces or tabs. A line with 5120 kB gives
        // 5120 * 1024 = 5242880 bytes; without such a line the result stays 0.
        if (std::sscanf(line, "VmRSS: %llu kB", &kib) == 1) {
            bytes = static_cast<uint64_t>(kib) * 1024u;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}
