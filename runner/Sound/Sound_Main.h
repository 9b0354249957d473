// The legacy sound system: CSound records read from SOND and AUDO when the game data does
// not select the new engine (and sounds added at run time), loaded on demand into device
// sounds of the sound device (Sound_Hardware.h). Sounds whose file is an MP3 or a MIDI
// name play as music. The sound device is made in every game: it opens the output device
// that the new engine uses too. Main thread only.
#pragma once

#include <cstdint>

class CStream;

struct CSound {
    int32_t kind = -1;           // -1 after a reset; 0 and 2 loaded, 1 and 3 played as music
    char* extension = nullptr;   // owned, for example ".wav"
    char* fileName = nullptr;    // owned
    CStream* loadedFile = nullptr; // the whole file of a sound added at run time, owned
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t deviceId = -1;       // the device slot, -1 until loaded
    const uint8_t* data = nullptr; // the AUDO entry (u32 length, bytes) or null
    int32_t audioIndex = 0;
};

// The number of slots of the legacy list.
int32_t Sound_Number();
bool Sound_Exists(int32_t index);
// "<undefined>" when there is no record.
const char* Sound_GetName(int32_t index);
// The first index whose name is exactly `name`, else -1.
int32_t Sound_Find(const char* name);
CSound* Sound_Data(int32_t index);

// Makes the sound device, opens the output device, empties the slots, starts the engine.
void Sound_StartSystem();
// Closes the sound device (end of a run).
void Sound_EndSystem();

// SOND and AUDO readers of the legacy system ("Sound_Init()", "Wave_Init()"). False when an
// entry or a text lies outside the game data.
bool Sound_Init(const uint8_t* body, uint32_t size, const uint8_t* start);
bool Wave_Init(const uint8_t* body, uint32_t size, const uint8_t* start);
// Loads every sound marked for preloading; always true.
bool Sound_Prepare();
// The game's sound preparation: device and engine start, legacy preloads, new-engine
// preparation. Always true.
bool Sound_PrepareGame();

// Run-time sounds: the new index (-1 when the file cannot be loaded; the slot stays);
// whether the slot was refilled; whether a record was deleted.
int32_t Sound_Add(const char* file, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
// Empties the list (records deleted).
void Sound_ClearAll();

// The device id, loading the sound first when it has none.
int32_t Sound_GetHardwareId(CSound* sound);
void Sound_Load(CSound* sound);
// Forgets the device id (the slot is not given back).
void Sound_Discard(CSound* sound);
void Sound_Reset(CSound* sound);

// The glue of the sound_* built-ins: music by name, else the device slot `id`.
void Sound_PlayNamed(const char* name, int32_t id, bool loop);
void Sound_StopNamed(const char* name, int32_t id);
bool Sound_IsPlayingNamed(const char* name, int32_t id);
void Sound_StopAll();
void Sound_SetVolume(int32_t id, float volume, int32_t ms);
