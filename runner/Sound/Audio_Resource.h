// The sounds of the audio engine: one AudioResource per playable sound, held in four lists
// (sound assets from the game data, buffer sounds, play queues and streams) and named by a
// sound id whose range picks the list:
//
//   0 ..             sound assets (SOND), slot = id
//   100000 ..        buffer sounds, slot = id - 100000
//   200000 .. 299999 play queues, slot = id - 200000
//   300000 .. 399999 streams, slot = id - 300000
//   400000 ..        voices (Audio_Main.h), never a sound
//
// Assets are read from the SOND chunk, get their data from an AUDO table (the game data's,
// or a loaded audio-group file's) and their sample buffer when prepared. Main thread only.
#pragma once

#include "host/audio/audio.h"

#include <cstdint>
#include <vector>

struct AudioVoice;

constexpr int32_t kAudioBufferSoundBase = 100000;
constexpr int32_t kAudioQueueBase = 200000;
constexpr int32_t kAudioStreamBase = 300000;
constexpr int32_t kAudioVoiceBase = 400000;

struct AudioResource {
    char* fileName = nullptr;      // owned; assets: the SOND file name, streams: the full path
    float gain = 1.0f;             // the SOND volume for assets; stored whole (sync groups read it)
    float pitch = 1.0f;
    const uint8_t* data = nullptr; // the AUDO entry: u32 byte length, then the bytes; or null
    int32_t byteBuffer = 0;        // buffer sounds: the byte buffer they were made from
    int32_t audioIndex = 0;        // the entry's index in the AUDO table
    int32_t buffer = -1;           // sample buffer: -1 constructed, 0 read, else the buffer
    float fadeStep = 0.0f;         // gain per frame while a fade runs
    int32_t fadeFrames = 0;        // frames of the fade left
    bool streamed = false;         // Ogg Vorbis file decoded while it plays
    bool compressed = false;       // Ogg Vorbis in memory decoded while it plays
    bool decompressOnLoad = false; // Ogg Vorbis in memory decoded whole when prepared
    const uint8_t* oggData = nullptr;
    int32_t oggLength = 0;         // bytes
    char* streamPath = nullptr;    // owned; a streamed sound's resolved file, null until known
    float length = 0.0f;           // seconds; -1 unknown (assets until asked)
    int32_t sampleRate = 0;        // samples a second, 0 until known
    int32_t channels = 1;
    int64_t totalSamples = 0;      // per channel, from the Ogg stream
    float startPosition = 0.0f;    // seconds: where later plays start
    int32_t group = 0;             // audio group
    int32_t queueDataType = 0;     // play queues: 1 (u8) or 4 (s16)
    int32_t queueChannels = 0;     // play queues: 0 mono, 1 stereo, 2 three-dimensional
    AudioVoice* queueVoice = nullptr;
    bool isPlayQueue = false;
};

// The four lists (slots may be empty) and the asset names (one per asset slot, may be
// null). Emptied with their records by Audio_ClearResources.
extern std::vector<AudioResource*> Audio_Assets;
extern std::vector<char*> Audio_AssetNames;
extern std::vector<AudioResource*> Audio_BufferSounds;
extern std::vector<AudioResource*> Audio_Queues;
extern std::vector<AudioResource*> Audio_Streams;

inline bool Audio_IsQueueId(int32_t id) {
    return id >= kAudioQueueBase && id < kAudioStreamBase;
}
inline bool Audio_IsStreamId(int32_t id) {
    return id >= kAudioStreamBase && id < kAudioVoiceBase;
}

// Reads the SOND chunk (new system): "Audio_Load()" on the main console, then one record and
// one name per slot. False when an entry or one of its texts lies outside the game data.
bool Audio_Load(const uint8_t* body, uint32_t size, const uint8_t* start);
// Binds the data of every asset of group `group` from an AUDO table. `start` is the file
// the entry offsets count from (the game data, or an audio-group file) and `fileSize` its
// length: an entry whose length word or bytes do not lie inside the file binds no data.
// False (nothing bound) when the table itself does not fit the body.
bool Audio_WAVs(const uint8_t* body, uint32_t size, const uint8_t* start, uint32_t fileSize,
                int32_t group);
// Prepares every asset of group 0 once the game data is read.
void Audio_PrepareSounds();
// Makes the sample buffer (or the Ogg fields) of one asset of group `group`.
void Audio_PrepareSound(AudioResource* r, int32_t group);

// The record of a sound id, or null.
AudioResource* Audio_GetResource(int32_t id);
inline bool Audio_IsOgg(const AudioResource* r) {
    return r->streamed || r->compressed;
}
// The highest asset index whose name is exactly `name`, else -1.
int32_t Audio_FindSound(const char* name);
int32_t Audio_GetSoundCount();
// The asset's name, or null out of range.
const char* Audio_GetSoundName(int32_t index);

// "<undefined>" unless the new system is on; a voice id names its sound.
const char* Audio_GetName(int32_t id);
// 1 streamed, 0 other, -1 no record (voice ids too) and while audio is disabled.
int32_t Audio_GetType(int32_t id);
// Seconds, computed once per record; -1 when it cannot be known.
float Audio_GetLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
float Audio_GetTrackPos(int32_t id);

// Opens a stream on a file of the save area or beside the program: its id, or -1.
int32_t Audio_CreateStream(const char* name);
// 1, or -1 for an id that is no stream or an empty slot.
int32_t Audio_DestroyStream(int32_t id);

// Frees a record's texts and its sample buffer (the record itself stays).
void Audio_ReleaseResource(AudioResource* r);
void AudioResource_DeleteBuffer(AudioResource* r);
// Releases and deletes every record of the four lists and the names; the lists are empty.
void Audio_ClearResources();
