// Dynamic libraries and the process's memory, in the narrow form the extension layer
// calls them. Paths are UTF-8. No call throws; failures come back as null, false or 0.
#pragma once

#include <cstdint>
#include <string>

// A loaded shared library. End its record with exactly one System_LibraryClose.
struct SystemLibrary;

// Loads the shared library at an absolute path (a relative path or a bare name is refused,
// so the system's search folders are never consulted). Null on failure, with an error
// code in *error (an errno value: ENOENT when no file is there, EINVAL for a path that is
// not absolute, ENOEXEC when the file is no loadable library) and the system's text in
// *message when not null.
SystemLibrary* System_LibraryOpen(const std::string& path, int* error, std::string* message);
// Loads a library of the system by its file name (say libcurl.so.4), found through the
// loader's search path: for libraries that most games never call, loaded at their first use
// instead of linked into the program. Null on failure, with the loader's text in *message
// when not null.
SystemLibrary* System_LibraryOpenByName(const char* fileName, std::string* message);
// The address of an exported symbol, null when the library has none of that name.
void* System_LibrarySymbol(SystemLibrary* library, const char* name);
// Sets `entry` to the exported function `name`; false when the library has none.
template <typename Fn> bool System_LibraryBind(SystemLibrary* library, const char* name,
                                               Fn*& entry) {
    entry = reinterpret_cast<Fn*>(System_LibrarySymbol(library, name));
    return entry != nullptr;
}
// Unloads the library and frees the record; null does nothing.
void System_LibraryClose(SystemLibrary* library);

// Gives free heap memory back to the system; true when some was released.
bool System_TrimMemory();
// The process's resident memory in bytes (VmRSS), 0 when it cannot be read.
uint64_t System_ResidentBytes();
