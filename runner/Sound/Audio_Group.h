// Audio groups: group 0 is the game data's own and always loaded; the data of every other
// group lies in the file audiogroup<n>.dat beside the game. Loading reads the file on the
// main thread and prepares the group's sounds on a thread of the group's own; the frame
// after that thread ends the group is loaded and an asynchronous event of kind 72
// ({"type": "audiogroup_load", "group_id": n}) is posted. Unloading stops the group's
// voices and frees its buffers once none of them plays any more.
//
// Every state change prints "Audio group %d -> %s". Main thread only, except the loading
// threads, which write only their group's progress and its sounds' buffers.
#pragma once

#include <cstdint>

// Whether any audio group exists (the AGRP chunk named at least one).
bool AudioGroup_Any();
// Whether group `group`'s sounds can play: group 0 always, others once loaded.
bool AudioGroup_IsLoaded(int32_t group);

class AudioGroupTable {
  public:
    // Frees the buffers of unloading groups no voice plays any more, and finishes loads
    // whose threads have ended (posting their events). Once a frame, first step of the tick.
    static void Poll();
    // Lists each group's sounds in slot order (after the sounds are read).
    static void BuildSoundLists();
    // Waits for the loading threads and frees every group.
    static void Destroy();
    // Starts loading audiogroup<id>.dat; false (and nothing changes) for group 0, an id
    // out of range, a group without sounds, a group not unloaded, a missing file ("Failed
    // to load %s") or a file that is no audio-group file ("Format error loading %s").
    static bool LoadGroup(int32_t id);
    // Starts unloading a loaded group (its voices stop); false otherwise.
    static bool UnloadGroup(int32_t id);
    // Percent loaded, 0 .. 100 (100 for group 0 and for a loaded group).
    static double GetProgress(int32_t id);
    // The group's name, "<undefined>" for none.
    static const char* GetName(int32_t id);
};

// Reads the AGRP chunk ("AudioGroup_Load()"): one group per entry, entry 0 the default
// group; false when the chunk does not fit the game data.
bool AudioGroup_Load(const uint8_t* body, uint32_t size, const uint8_t* start);
// Some active voice plays a sound of the group.
bool Audio_GroupInUse(int32_t id);
// Sets (or fades) the gain of every sound of the group.
void Audio_SetGroupGain(int32_t id, float gain, int32_t ms);
// Stops (deferred) every active voice of the group's sounds.
void Audio_StopGroup(int32_t id);
