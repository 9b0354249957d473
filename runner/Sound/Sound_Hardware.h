// The sound device: opens the output device and its context for both sound systems, and
// plays the legacy system's device sounds, each on four sources in turn, with per-sound
// fades, a master volume and one music file at a time. Its tick runs every frame.
//
// While audio is disabled (-noaudio) no device is opened and every operation does nothing.
// Main thread only.
#pragma once

#include "host/audio/audio.h"

#include <cstdint>
#include <string>
#include <vector>

// One loaded legacy sound: its buffer, four sources played in turn, its gain and fade.
struct DeviceSound {
    audio::BufferId buffer = 0;
    audio::SourceId sources[4] = {};
    int32_t next = 0; // the source the next play takes, 0 .. 3
    float gain = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

// A slot of the device-sound table, named by the legacy sound's device id.
struct SoundSlot {
    bool used = false;
    int32_t kind = 0;             // a kind 3 is kept as 1 (played as music)
    DeviceSound* sound = nullptr; // owned
};

class SoundHardware {
  public:
    float masterVolume = 1.0f;

    // Opens the default output device and its context (unless audio is disabled).
    void Init();
    // Shuts the engine down and closes the device.
    void Quit();
    // A device sound from a whole WAV image, or null (the error printed).
    DeviceSound* Load(const void* bytes, int32_t size);
    void Play(DeviceSound* sound, bool loop);
    void Stop(DeviceSound* sound);
    bool Playing(DeviceSound* sound);
    void SetMasterVolume(float volume);
    // Fades a device sound to `volume` over `ms` (frames as the engine counts them).
    void SetVolume(DeviceSound* sound, float volume, int32_t ms);
    void SetMusicVolume(float volume, int32_t ms);
    void PlayMP3(const char* file, bool loop);
    void PlayMIDI(const char* file, bool loop);
    void StopMusic();
    bool PlayingMP3();
    void Tick();
};

// Made by Sound_StartSystem; null before.
extern SoundHardware* Sound_Hardware;
// The device slots of the legacy sounds.
extern std::vector<SoundSlot> Sound_Slots;
// The current music: its file name (empty without music), volume and fade.
extern std::string Sound_MusicFile;
extern float Sound_MusicVolume;
extern float Sound_MusicFadeStep;
extern int32_t Sound_MusicFadeFrames;

// The back end the device is opened with (Auto; tests choose Null).
extern audio::Backend Audio_Backend;
// The open device; null while audio is disabled or before the device is opened.
audio::Device* Audio_Device();
// Audio is disabled by -noaudio.
bool Audio_Disabled();

// Slot helpers of the legacy loader: a free or new slot of `kind`; one loaded from bytes.
int32_t SoundSlots_Add(int32_t kind);
int32_t SoundSlots_LoadData(const uint8_t* bytes, int32_t size, int32_t kind);
// A valid used slot's device sound (null for none).
DeviceSound* SoundSlots_Sound(int32_t id);
bool SoundSlots_Valid(int32_t id);
// Deletes every device sound and empties the table.
void SoundSlots_Clear();
