/*
 * Lets the user pick a game data file through the installed dialog back end, whose UTF-8 answer
 * becomes UTF-16 in the caller's buffer and then 8-bit text for the runner.
 */
#include "Option/Option_GameFile.h"

#include "Base/Common.h"
#include "Base/UTF8.h"
#include "Platform/MemoryManager.h"

#include <vector>

OpenFileDialogFn Dialog_OpenFileBackend = nullptr;

namespace {

constexpr size_t kGameFilePathSize = 2048;

} // namespace

bool Dialog_OpenFile(void* owner, const char* filterName, const char* pattern, char16_t* path,
                     size_t pathSize) {
    (void)owner;
    if (path == nullptr || pathSize == 0) return false;
    path[0] = u'\0';
    if (Dialog_OpenFileBackend == nullptr) return false;
    // A UTF-8 path takes at most 3 bytes for each UTF-16 unit that holds it.
    std::vector<char> chosen(pathSize * 3 + 1, '\0');
    if (!Dialog_OpenFileBackend(filterName, pattern, chosen.data(), chosen.size())) return false;
    const char* cursor = chosen.data();
    size_t n = 0;
    // One unit stays free for the terminator, so a longer path is cut: with pathSize 4, at most
    // three units are stored, and the result is still true.
    while (*cursor != '\0' && n + 1 < pathSize)
        path[n++] = static_cast<char16_t>(UTF8_Decode(&cursor));
    path[n] = u'\0';
    return true;
}

char* Runner_ChooseGameFile() {
    std::vector<char16_t> path(kGameFilePathSize, u'\0');
    if (!Dialog_OpenFile(nullptr, "All Files (*.*)", "*.*", path.data(), path.size()))
        return nullptr;
    return Text_NarrowFromUTF16(path.data());
}

void Game_OnDataLoaded(const void* data) {
    (void)data;
}
