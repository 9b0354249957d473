// Extraction of zip archives (zip_unzip) through libzip.
#include "Support/Support_File.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <string>
#include <zip.h>

int32_t Unzip_ToFolder(const char* archive, const char* folder) {
    if (archive == nullptr || folder == nullptr) return 0;
    int error = 0;
    zip_t* zip = zip_open(archive, ZIP_RDONLY, &error);
    if (zip == nullptr) {
        Console_Main->Output("Unable to open %s for decompression\n", archive);
        return 0;
    }
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t info;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &info) != 0 ||
            (info.valid & ZIP_STAT_NAME) == 0)
            continue;
        std::string name = info.name;
        if (name.empty() || name.back() == '/') continue; // a folder entry: made with its files
        zip_uint64_t size = (info.valid & ZIP_STAT_SIZE) != 0 ? info.size : 0;
        if (size > 0x7FFFFFFFu) continue; // past what a 32-bit file length can carry
        zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (entry == nullptr) continue;
        auto* bytes = static_cast<uint8_t*>(
            MemoryManager::Alloc(size > 0 ? size : 1, __FILE__, __LINE__, false));
        zip_int64_t got = zip_fread(entry, bytes, size);
        zip_fclose(entry);
        if (got >= 0) {
            std::string path = std::string(folder) + "/" + name;
            LoadSave_WriteFile(path.c_str(), bytes, static_cast<int32_t>(got));
        }
        MemoryManager::Free(bytes);
    }
    zip_close(zip);
    return static_cast<int32_t>(count);
}
