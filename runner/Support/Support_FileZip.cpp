// Extraction of zip archives (zip_unzip) through libzip.
#include "Support/Support_File.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <zip.h>

namespace {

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
        zip_int64_t got = zip_fread(entry, bytes + done, size - done);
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
    zip_t* zip = zip_open(archive, ZIP_RDONLY, &error);
    if (zip == nullptr) {
        Console_Main->Output("Unable to open %s for decompression\n", archive);
        return 0;
    }
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(zip, index, 0);
        const bool safe = SafeEntryName(name);
        const std::string path = safe ? std::string(folder) + "/" + name : std::string();
        if (names != nullptr && i < nameSlots && slotLength > 0) {
            char* slot = names + static_cast<size_t>(i) * static_cast<size_t>(slotLength);
            std::snprintf(slot, static_cast<size_t>(slotLength), "%s", path.c_str());
        }
        // An entry that would land outside the folder is not extracted.
        if (!safe || path.size() > kPathLimit) continue;
        zip_stat_t info;
        if (zip_stat_index(zip, index, 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0)
            continue;
        const zip_uint64_t size = info.size;
        if (size == 0 || size > 0x7FFFFFFFu) continue; // nothing to write / past a file length
        zip_file_t* entry = zip_fopen_index(zip, index, 0);
        if (entry == nullptr) continue;
        auto* bytes = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
        ReadEntry(entry, bytes, size);
        zip_fclose(entry);
        if (!LoadSave_WriteFile(path.c_str(), bytes, static_cast<int32_t>(size)))
            Console_Main->Output("UNZIP: Failed to write compressed file entry :o\n");
        MemoryManager::Free(bytes);
    }
    zip_close(zip);
    return static_cast<int32_t>(count);
}
