// Audio groups: sounds of a group other than 0 get their data from the file
// audiogroup<n>.dat, loaded on a thread on request and unloaded again.
#pragma once

#include <cstdint>

// Whether any audio group exists (the AGRP chunk named at least one).
bool AudioGroup_Any();
// Whether group `group`'s sounds can play: group 0 always, others once loaded.
bool AudioGroup_IsLoaded(int32_t group);

class AudioGroupTable {
  public:
    // Finishes loads whose threads have ended (once a frame).
    static void Poll();
    // Lists each group's sounds (after the sounds are read).
    static void BuildSoundLists();
    // Stops loads and frees every group.
    static void Destroy();
    // Starts loading audiogroup<id>.dat; false when the group cannot load now.
    static bool LoadGroup(int32_t id);
    // Starts unloading a loaded group; false otherwise.
    static bool UnloadGroup(int32_t id);
    // Percent loaded, 0 .. 100.
    static double GetProgress(int32_t id);
    // The group's name, "<undefined>" for none.
    static const char* GetName(int32_t id);
};

// Reads the AGRP chunk ("AudioGroup_Load()"); false when it does not fit the game data.
bool AudioGroup_Load(const uint8_t* body, uint32_t size, const uint8_t* start);
// Some active voice plays a sound of the group.
bool Audio_GroupInUse(int32_t id);
// Sets (or fades) the gain of every sound of the group.
void Audio_SetGroupGain(int32_t id, float gain, int32_t ms);
// Stops (deferred) every active voice of the group's sounds.
void Audio_StopGroup(int32_t id);
