// Extraction of zip archives (zip_unzip) through libzip, loaded on the first extraction:
// few games unzip anything, and the library pulls in a cryptography library that would
// otherwise load with every game.
#include "Support/Support_File.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "host/system/library.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <zip.h>

namespace {

struct ZipApi {
    zip_t* (*openArchive)(const char* path, int flags, int* error);
    zip_int64_t (*getNumEntries)(zip_t* archive, zip_flags_t flags);
    const char* (*getName)(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
    int (*statIndex)(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* out);
    zip_file_t* (*fopenIndex)(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
    zip_int64_t (*readEntry)(zip_file_t* file, void* out, zip_uint64_t bytes);
    int (*closeEntry)(zip_file_t* file);
    int (*closeArchive)(zip_t* archive);
    SystemLibrary* library; // kept for the process's life
};
ZipApi g_zip = {};

// The library and its entry points, loaded once and kept; false when it cannot be loaded
// (no archive opens then).
bool ZipLoaded() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        SystemLibrary* library = System_LibraryOpenByName("libzip.so.4", nullptr);
        if (library == nullptr) return;
        g_zip.library = library;
        loaded = System_LibraryBind(library, "zip_open", g_zip.openArchive) &&
                 System_LibraryBind(library, "zip_get_num_entries", g_zip.getNumEntries) &&
                 System_LibraryBind(library, "zip_get_name", g_zip.getName) &&
                 System_LibraryBind(library, "zip_stat_index", g_zip.statIndex) &&
                 System_LibraryBind(library, "zip_fopen_index", g_zip.fopenIndex) &&
                 System_LibraryBind(library, "zip_fread", g_zip.readEntry) &&
                 System_LibraryBind(library, "zip_fclose", g_zip.closeEntry) &&
                 System_LibraryBind(library, "zip_close", g_zip.closeArchive);
    });
    return loaded;
}

constexpr size_t kPathLimit = 1023; // characters of a written file's path

// Whether an entry name stays below the folder it is extracted to: relative, and made of
// non-empty components none of which is "..". Both slashes separate components, as they do
// in the save-area paths the file is written through.
bool SafeEntryName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\') return false;
    const char* start = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            size_t length = static_cast<size_t>(p - start);
            if (length == 0 || (length == 2 && start[0] == '.' && start[1] == '.')) return false;
            if (*p == '\0') return true;
            start = p + 1;
        }
    }
}

// Reads the whole entry into `bytes` (size bytes, zero-filled beforehand) by repeated reads.
void ReadEntry(zip_file_t* entry, uint8_t* bytes, zip_uint64_t size) {
    zip_uint64_t done = 0;
    while (done < size) {
        zip_int64_t got = g_zip.readEntry(entry, bytes + done, size - done);
        if (got <= 0) break;
        if (static_cast<zip_uint64_t>(got) < size - done)
            std::fputs("read underflow detected\n", stdout);
        done += static_cast<zip_uint64_t>(got);
    }
}

} // namespace

int32_t Unzip_ToFolder(const char* archive, const char* folder, int32_t nameSlots,
                       int32_t slotLength, char* names) {
    if (archive == nullptr || folder == nullptr) return 0;
    int error = 0;
    zip_t* zip = ZipLoaded() ? g_zip.openArchive(archive, ZIP_RDONLY, &error) : nullptr;
    if (zip == nullptr) {
        Console_Main->Output("Unable to open %s for decompression\n", archive);
        return 0;
    }
    zip_int64_t count = g_zip.getNumEntries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* name = g_zip.getName(zip, index, 0);
        const bool safe = SafeEntryName(name);
        const std::string path = safe ? std::string(folder) + "/" + name : std::string();
        if (names != nullptr && i < nameSlots && slotLength > 0) {
            char* slot = names + static_cast<size_t>(i) * static_cast<size_t>(slotLength);
            std::snprintf(slot, static_cast<size_t>(slotLength), "%s", path.c_str());
        }
        // An entry that would land outside the folder is not extracted.
        if (!safe || path.size() > kPathLimit) continue;
        zip_stat_t info;
        if (g_zip.statIndex(zip, index, 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0)
            continue;
        const zip_uint64_t size = info.size;
        if (size == 0 || size > 0x7FFFFFFFu) continue; // nothing to write / past a file length
        zip_file_t* entry = g_zip.fopenIndex(zip, index, 0);
        if (entry == nullptr) continue;
        auto* bytes = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
        ReadEntry(entry, bytes, size);
        g_zip.closeEntry(entry);
        if (!LoadSave_WriteFile(path.c_str(), bytes, static_cast<int32_t>(size)))
            Console_Main->Output("UNZIP: Failed to write compressed file entry :o\n");
        MemoryManager::Free(bytes);
    }
    g_zip.closeArchive(zip);
    return static_cast<int32_t>(count);
}
