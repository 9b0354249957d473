/*
 * Keeps the table of audio groups and moves each one through unloaded, loading, loaded and
 * unloading. AudioGroup_Load builds the table and BuildSoundLists then attaches the sounds; until
 * both have run, LoadGroup finds nothing to load. LoadGroup reads and checks the file and starts
 * the group's thread, and Poll notices the thread's end and posts the event. UnloadGroup only
 * stops the voices; Poll frees the file once none of them is active. The state field belongs to
 * the main thread, while the loading thread reports its progress through two atomics.
 */
#include "Sound/Audio_Group.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Support/Support_Thread.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The four states index kStateNames, so these numbers and the order of the names must change
// together.
constexpr int32_t kUnloaded = 0;
constexpr int32_t kLoading = 1;
constexpr int32_t kLoaded = 2;
constexpr int32_t kUnloading = 3;
constexpr int32_t kSaveLoadEvent = 72;
constexpr uint32_t kGroupFileHeader = 16; // container tag and length, chunk tag and length

const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

// One group. It owns fileData, name, loader and the sounds array, but not the AudioResource
// records the array points to.
struct AudioGroupState {
    int32_t state = kUnloaded;
    int32_t groupId = 0;
    // Counted first by BuildSoundLists; soundsListed then climbs towards it as the array fills.
    int32_t soundCount = 0;
    int32_t soundsListed = 0;
    std::atomic<int32_t> soundsLoaded{0}; // written by the loading thread
    std::atomic<int32_t> progress{0};     // percent, written by the loading thread
    uint8_t* fileData = nullptr;          // the whole group file while loaded
    char* name = nullptr;
    Thread* loader = nullptr; // made at the first load and kept
    AudioResource** sounds = nullptr; // soundCount entries, slot order
};

std::vector<AudioGroupState*> g_audioGroups;

AudioGroupState* AudioGroupOf(int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(g_audioGroups.size())) return nullptr;
    return g_audioGroups[static_cast<size_t>(id)];
}

void SetGroupState(AudioGroupState* g, int32_t state) {
    g->state = state;
    Console_Main->Output("Audio group %d -> %s\n", g->groupId, kStateNames[state]);
}

// Copies the bytes because p need not be aligned; the value is read in the machine's own byte
// order.
uint32_t GroupReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The loading thread: prepares every sound of the group in slot order.
int32_t AudioGroup_LoadSounds(Thread* thread) {
    auto* g = static_cast<AudioGroupState*>(thread->data);
    for (int32_t i = 0; i < g->soundsListed; ++i) {
        AudioResource* r = g->sounds[i];
        if (r == nullptr || r->group != g->groupId) continue;
        Audio_PrepareSound(r, g->groupId);
        const int32_t loaded = g->soundsLoaded.fetch_add(1) + 1;
        // Whole percent, rounded down: 1 of 3 sounds gives 33 and 2 give 66.
        g->progress = g->soundCount > 0 ? loaded * 100 / g->soundCount : 100;
    }
    return 0;
}

// Forgets the group file: the sounds' data, buffers and Ogg pointers go with it.
void ReleaseGroupData(AudioGroupState* g) {
    for (int32_t i = 0; i < g->soundsListed; ++i) {
        AudioResource* r = g->sounds[i];
        if (r == nullptr) continue;
        AudioResource_DeleteBuffer(r);
        r->data = nullptr;
        r->oggData = nullptr;
        r->oggLength = 0;
    }
    MemoryManager::Free(g->fileData);
    g->fileData = nullptr;
}

// Waits for each loading thread before freeing what that thread reads. It also writes through the
// sounds arrays, so the AudioResource records must still exist when this runs.
void DestroyTable() {
    for (AudioGroupState*& g : g_audioGroups) {
        if (g == nullptr) continue;
        if (g->loader != nullptr) {
            g->loader->Wait();
            delete g->loader;
        }
        for (int32_t i = 0; i < g->soundsListed; ++i) {
            if (AudioResource* r = g->sounds[i]) r->data = r->oggData = nullptr;
        }
        delete[] g->sounds;
        MemoryManager::Free(g->fileData);
        MemoryManager::Free(g->name);
        delete g;
        g = nullptr;
    }
    g_audioGroups.clear();
}

} // namespace

bool AudioGroup_Any() {
    return !g_audioGroups.empty();
}

bool AudioGroup_IsLoaded(int32_t group) {
    if (group == 0) return true;
    AudioGroupState* g = AudioGroupOf(group);
    return g != nullptr && g->state == kLoaded;
}

// Makes every group before reading any name, so a group's id equals its entry's place even where
// the offset is 0 and the name stays null. On a false answer the groups made so far stay in the
// table.
bool AudioGroup_Load(const uint8_t* body, uint32_t size, const uint8_t*) {
    Console_Main->Output("AudioGroup_Load()\n");
    DestroyTable();
    GameDataList list;
    if (!GameData_ReadList(body, size, &list)) return false;
    for (uint32_t i = 0; i < list.count; ++i) {
        auto* g = new AudioGroupState();
        g->groupId = static_cast<int32_t>(i);
        g_audioGroups.push_back(g);
    }
    for (uint32_t i = 0; i < list.count; ++i) {
        const uint32_t offset = GameData_ListEntry(list, i);
        if (offset == 0) continue;
        const uint8_t* entry = GameData_At(offset, 4);
        if (entry == nullptr || !GameData_TextValid(GameData_U32(entry))) return false;
        const char* name = GameData_Text(GameData_U32(entry));
        if (name != nullptr) g_audioGroups[i]->name = String_Duplicate(name);
    }
    return true;
}

// Two passes: the first counts, so that the second can allocate each array once at its exact size.
// The counts add up on the group records, so this is to run once for each table that
// AudioGroup_Load makes.
void AudioGroupTable::BuildSoundLists() {
    if (g_audioGroups.empty()) return;
    for (AudioResource* r : Audio_Assets)
        if (AudioGroupState* g = r != nullptr ? AudioGroupOf(r->group) : nullptr) ++g->soundCount;
    for (AudioResource* r : Audio_Assets) {
        AudioGroupState* g = r != nullptr ? AudioGroupOf(r->group) : nullptr;
        if (g == nullptr || g->soundsListed >= g->soundCount) continue;
        if (g->sounds == nullptr) g->sounds = new AudioResource*[g->soundCount]();
        g->sounds[g->soundsListed++] = r;
    }
}

bool AudioGroupTable::LoadGroup(int32_t id) {
    AudioGroupState* g = id > 0 ? AudioGroupOf(id) : nullptr;
    if (g == nullptr || g->soundCount <= 0 || g->state != kUnloaded) return false;
    char name[32];
    std::snprintf(name, sizeof(name), "audiogroup%d.dat", id);
    int32_t size = 0;
    uint8_t* file = LoadSave_ReadFile(name, &size);
    if (file == nullptr) {
        Console_Main->Output("Failed to load %s\n", name);
        return false;
    }
    // The chunk must be an AUDO chunk of some length that lies inside the file, and its
    // entry table must fit the chunk.
    const uint32_t fileSize = static_cast<uint32_t>(size);
    // The length is read only when the file holds the 16 header bytes. The same test, first in the
    // condition below, keeps fileSize - kGroupFileHeader from wrapping. A file of 1000 bytes may
    // thus claim a chunk of at most 984.
    const uint32_t chunkLength = fileSize >= kGroupFileHeader ? GroupReadU32(file + 12) : 0;
    if (fileSize < kGroupFileHeader || std::memcmp(file + 8, "AUDO", 4) != 0 || chunkLength == 0 ||
        chunkLength > fileSize - kGroupFileHeader ||
        !Audio_WAVs(file + kGroupFileHeader, chunkLength, file, fileSize, id)) {
        Console_Main->Output("Format error loading %s\n", name);
        MemoryManager::Free(file);
        return false;
    }
    // The file and the zeroed counters are in place before Start, since the thread may run at
    // once.
    g->fileData = file;
    g->soundsLoaded = 0;
    g->progress = 0;
    if (g->loader == nullptr) g->loader = new Thread();
    g->loader->Wait(); // the previous load's system thread, long finished
    if (!g->loader->Start(AudioGroup_LoadSounds, g)) {
        // Without its thread the group's sounds would never be prepared: the load is
        // refused rather than reported as done.
        Console_Main->Output("Failed to load %s\n", name);
        // The state is still kUnloaded here, so the same group can be loaded by a later call.
        ReleaseGroupData(g);
        return false;
    }
    SetGroupState(g, kLoading);
    return true;
}

bool AudioGroupTable::UnloadGroup(int32_t id) {
    AudioGroupState* g = id > 0 ? AudioGroupOf(id) : nullptr;
    if (g == nullptr || g->state != kLoaded) return false;
    SetGroupState(g, kUnloading);
    // The stop is deferred: the voices stay active for now and may still read the group's data, so
    // freeing it is left to Poll.
    Audio_StopGroup(id);
    return true;
}

void AudioGroupTable::Poll() {
    for (size_t i = 1; i < g_audioGroups.size(); ++i) {
        AudioGroupState* g = g_audioGroups[i];
        if (g == nullptr) continue;
        if (g->state == kUnloading && !Audio_GroupInUse(g->groupId)) {
            ReleaseGroupData(g);
            SetGroupState(g, kUnloaded);
        } else if (g->state == kLoading && g->loader != nullptr && !g->loader->running.load()) {
            // The thread is waited for before its sounds count as playable. The event is created
            // after the state change, so whoever handles it finds the group loaded.
            g->loader->Wait();
            SetGroupState(g, kLoaded);
            const int32_t map = Async_MapCreate();
            Async_MapAddString(map, "type", "audiogroup_load");
            Async_MapAddReal(map, "group_id", g->groupId);
            Async_CreateRequest(map, kSaveLoadEvent);
        }
    }
}

void AudioGroupTable::Destroy() {
    DestroyTable();
}

// A group that is unloading answers 0, although its data may still be in memory.
double AudioGroupTable::GetProgress(int32_t id) {
    if (id == 0) return 100.0;
    AudioGroupState* g = AudioGroupOf(id);
    if (g == nullptr) return 0.0;
    if (g->state == kLoaded) return 100.0;
    if (g->state == kLoading) return g->loader != nullptr ? g->progress.load() : 0.0;
    return 0.0;
}

const char* AudioGroupTable::GetName(int32_t id) {
    AudioGroupState* g = AudioGroupOf(id);
    if (g == nullptr) return "<undefined>";
    return g->name != nullptr ? g->name : "";
}

// A voice being stopped counts for as long as it is active, which keeps Poll from freeing data
// under a stream that has not ended yet.
bool Audio_GroupInUse(int32_t id) {
    for (AudioVoice* v : Audio_Voices) {
        if (!v->active) continue;
        AudioResource* r = Audio_GetResource(v->soundId);
        if (r != nullptr && r->group == id) return true;
    }
    return false;
}

// The position in Audio_Assets is the sound id, so sounds kept in the other lists are not reached.
void Audio_SetGroupGain(int32_t id, float gain, int32_t ms) {
    for (size_t i = 0; i < Audio_Assets.size(); ++i)
        if (Audio_Assets[i] != nullptr && Audio_Assets[i]->group == id)
            Audio_SetGain(static_cast<int32_t>(i), gain, ms);
}

// Matches voices by the sound's current group, just as Audio_GroupInUse does, so the voices
// stopped are the ones Poll waits for.
void Audio_StopGroup(int32_t id) {
    for (AudioVoice* v : Audio_Voices) {
        if (!v->active) continue;
        AudioResource* r = Audio_GetResource(v->soundId);
        if (r != nullptr && r->group == id) Audio_StopVoice(v, false);
    }
}
