/*
 * Keeps the highscore table in one global array and converts it to and from its file image. Places
 * are numbered from 1 in the calls that set and read entries, while the array and lastAdded count
 * from 0. Names are heap copies owned by the table, so replacing an entry must free the old name,
 * and moving entries moves the ownership with them. An inserted score raises the changed flag,
 * which decides whether the exit step writes the file. Loading overwrites entries in place, so
 * defaults set beforehand remain wherever the file gives nothing.
 */
#include "Support/Support_Highscore.h"

#include "Base/Common.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <cstring>
#include <vector>

const char* const Highscore_DefaultName = "<nobody>";
HighscoreTable Highscore_Table;

namespace {

constexpr char kMagic[4] = {'H', 'I', 'S', 'C'};
constexpr char kFileName[] = "hiscore.dat";
constexpr uint32_t kMaxNameLength = 256;
constexpr uint8_t kPadding = 0xF0;
constexpr size_t kPathSize = 2048;

// The outer remainder turns 4 into 0 for a length that is already a multiple of 4: 5 gives 3, 8
// gives 0.
uint32_t PaddingOf(uint32_t n) {
    return (4 - n % 4) % 4;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The stored name has no terminator, so one is added to the copy.
char* CopyName(const uint8_t* bytes, uint32_t n) {
    auto* name = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(name, bytes, n);
    name[n] = '\0';
    return name;
}

// Takes over `name`, which must be a tracked allocation or null.
void SetName(HighscoreEntry& entry, char* name) {
    MemoryManager::Free(entry.name);
    entry.name = name;
}

void FillDefaults() {
    for (int32_t place = 1; place <= kHighscoreEntries; ++place)
        Highscore_SetEntry(place, Highscore_DefaultName, 0);
}

bool ValidPlace(int32_t place) {
    return place >= 1 && place <= kHighscoreEntries;
}

void SavePathOf(char* path, size_t size) {
    LoadSave_GetSavePath(path, size, kFileName);
}

} // namespace

void Highscore_Init() {
    FillDefaults();
}

void Highscore_Startup() {}

void Highscore_Clear() {
    FillDefaults();
}

void Highscore_SetEntry(int32_t place, const char* name, int32_t value) {
    if (!ValidPlace(place)) return;
    HighscoreEntry& entry = Highscore_Table.entries[place - 1];
    // The copy is made before SetName frees the old name, so passing an entry its own name works.
    SetName(entry, String_Duplicate(name != nullptr ? name : ""));
    entry.value = value;
}

int32_t Highscore_GetValue(int32_t place) {
    return ValidPlace(place) ? Highscore_Table.entries[place - 1].value : 0;
}

const char* Highscore_GetName(int32_t place) {
    return ValidPlace(place) ? Highscore_Table.entries[place - 1].name : nullptr;
}

void Highscore_Add(const char* name, int32_t value) {
    HighscoreEntry* entries = Highscore_Table.entries;
    int32_t place = 0;
    // Equal values are passed, so the older score keeps the better rank: adding 30 to 50, 30, 30,
    // 10 puts it at index 3.
    while (place < kHighscoreEntries && entries[place].value >= value)
        ++place;
    if (place == kHighscoreEntries) return;
    MemoryManager::Free(entries[kHighscoreEntries - 1].name);
    // After the move the slot at `place` still holds a pointer that now belongs to the next entry,
    // or one already freed when it is the last slot. It is therefore overwritten below and not
    // freed.
    std::memmove(&entries[place + 1], &entries[place],
                 sizeof(HighscoreEntry) * static_cast<size_t>(kHighscoreEntries - 1 - place));
    entries[place].name = String_Duplicate(name != nullptr ? name : "");
    entries[place].value = value;
    Highscore_Table.lastAdded = place;
    Highscore_Table.changed = true;
}

void Highscore_Show() {}

void Highscore_LoadAtStart() {
    char path[kPathSize];
    SavePathOf(path, sizeof(path));
    Highscore_Load(path);
}

void Highscore_SaveAtExit() {
    if (!Highscore_Table.changed) return;
    char path[kPathSize];
    SavePathOf(path, sizeof(path));
    Highscore_Save(path);
}

void Highscore_Load(const char* path) {
    int32_t size = 0;
    uint8_t* data = path != nullptr && *path != '\0' ? LoadSave_ReadSaveFile(path, &size) : nullptr;
    if (data == nullptr) return;
    uint32_t end = static_cast<uint32_t>(size);
    // The 8 header bytes must be there before the magic and length are read. Bytes beyond the
    // stored length do not cause a refusal.
    if (end >= 8 && std::memcmp(data, kMagic, 4) == 0 && GetU32(data + 4) <= end) {
        uint32_t at = 8;
        for (HighscoreEntry& entry : Highscore_Table.entries) {
            if (end - at < 4) break;
            uint32_t n = GetU32(data + at);
            if (n > kMaxNameLength) break;
            uint32_t stored = n > 0 ? n + PaddingOf(n) : 0;
            // With n = 5 the name takes 8 bytes with padding, so 12 must follow the length field.
            // The limit on n keeps this sum from overflowing, and checking before SetName leaves a
            // cut-off entry untouched.
            if (end - at - 4 < stored + 4) break; // the entry runs past the end of the data
            at += 4;
            SetName(entry, n > 0 ? CopyName(data + at, n) : nullptr);
            at += stored;
            entry.value = static_cast<int32_t>(GetU32(data + at));
            at += 4;
        }
    }
    MemoryManager::Free(data);
    // Also reached when the header is refused; a file that cannot be read returns earlier and
    // leaves the flag alone.
    Highscore_Table.changed = false;
}

void Highscore_Save(const char* path) {
    Highscore_Table.changed = false;
    if (path == nullptr || *path == '\0') return;
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, 0); // the length, filled in below
    for (const HighscoreEntry& entry : Highscore_Table.entries) {
        uint32_t n = entry.name != nullptr ? static_cast<uint32_t>(std::strlen(entry.name)) : 0;
        PutU32(out, n);
        out.insert(out.end(), entry.name, entry.name + n);
        out.insert(out.end(), PaddingOf(n), kPadding);
        PutU32(out, static_cast<uint32_t>(entry.value));
    }
    // The length counts the 8 header bytes: ten default entries take 16 bytes each, which gives
    // 168.
    uint32_t length = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    LoadSave_WriteFile(path, out.data(), static_cast<int32_t>(length));
}
