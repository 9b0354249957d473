// The audio engine: a pool of sources and one AudioVoice per source that has been used.
// Every play of a sound takes a voice (free, finished, new, or stolen from a sound of lower
// priority), binds the sound to the voice's source and hands out a voice id (400001 and up,
// never reused) that names that one playing instance. Audio_Tick, once a frame, advances
// fades, completes deferred stops and uploads gains.
//
// Every operation does nothing (and answers its neutral value) unless Audio_NewSystem is
// set, and nothing at all while audio is disabled (-noaudio). Main thread only.
#pragma once

#include "Debug/Debug_Overlay.h"
#include "Sound/Audio_Resource.h"

#include <cstdint>
#include <vector>

class SoundHardware;
struct AudioEmitter;

// The game data selects the new system (the options reader sets it; Audio_Init clears it
// while audio is disabled).
extern bool Audio_NewSystem;

struct AudioVoice {
    bool looping = false;
    bool active = false;         // from a successful start until released
    int32_t stopCountdown = 0;   // 1 after a deferred stop, advanced by Audio_Tick
    bool ogg = false;            // plays through the Ogg stream channels
    bool finished = false;       // stopped immediately; cleared on the next start or release
    int32_t sourceIndex = -1;    // position in the voice list and the source pool
    int32_t voiceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;       // -1000000000 while a deferred stop is pending
    float pitch = 1.0f;
    float gain = 1.0f;
    float fadeStep = 0.0f;       // gain per frame
    int32_t fadeFrames = 0;
    uint32_t listenerMask = 1;
    AudioEmitter* emitter = nullptr;
};

constexpr int32_t kAudioDefaultSources = 128;
constexpr float kAudioStoppingPriority = -1000000000.0f;

// The pool size (the voice limit) and the voices, voice i owning source i.
extern int32_t Audio_SourceCount;
extern std::vector<AudioVoice*> Audio_Voices;
// The default listener mask of new plays.
extern uint32_t Audio_DefaultListenerMask;

// The next voice id (each play takes one).
int32_t Audio_NextVoiceId();
// The source of pool slot i.
audio::SourceId Audio_Source(int32_t index);

void Audio_Init(SoundHardware* hardware);
void Audio_CreateSources(int32_t count);
AudioVoice* Audio_ChooseVoice(int32_t soundId, float priority);
bool Audio_StartVoice(AudioResource* r, AudioVoice* v);

// Plays: the voice id; 0 for a sound that does not exist (and, for Audio_PlaySoundAt, a
// group that is not loaded); -1 when the group is not loaded, no voice can be had or a
// queue already plays.
int32_t Audio_PlaySimpleSound(int32_t soundId, float priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t soundId, float x, float y, float z, float reference,
                          float maximum, float factor, int32_t loop, float priority);

void Audio_StopVoice(AudioVoice* v, bool immediately);
void Audio_ReleaseVoice(AudioVoice* v);
// A voice id stops that voice, a sound id every unfinished voice of it (both deferred).
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediately);
void Audio_PauseVoice(AudioVoice* v);
void Audio_ResumeVoice(AudioVoice* v);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();

// Gains: `ms` 0 sets at once, else fades over ms / (1000 / room speed) frames (at least 1).
void Audio_SetGain(int32_t id, float gain, int32_t ms);
double Audio_GetGain(int32_t id);
void Audio_SetVoiceGain(AudioVoice* v, float gain, int32_t ms);
void Audio_UpdateVoiceGain(AudioVoice* v);
void Audio_UpdateSoundGain(int32_t soundId);
// The frames a fade of `ms` milliseconds lasts at the current room's speed (30 without a
// room): ms / (1000 / speed), integer divisions, each at least 1.
int32_t Audio_FadeFrames(int32_t ms);

// Pitch is clamped to 0.0039 .. 256.
void Audio_SetPitch(int32_t id, float pitch);
double Audio_GetPitch(int32_t id);

// The voice that plays `voiceId`: null once it was stopped (stopping, or finished while its
// stream ends).
AudioVoice* Audio_FindVoice(int32_t voiceId);
AudioVoice* Audio_FindQueueVoice(int32_t queueId);
bool Audio_VoiceIsLive(AudioVoice* v);
bool Audio_VoiceIsPaused(AudioVoice* v);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
bool Audio_Exists(int32_t id);

void Audio_SetChannelCount(int32_t count);
void Audio_Shutdown();
void Audio_Tick();
// The frame loop's audio step: the legacy device's tick, then Audio_Tick (a profiled
// section of its own).
void SoundTick();

// The audio debug display: for every source of the pool that is playing, one row from
// y 100 down, a debug-font line apart: the source, its attached buffer, its processed and
// queued buffer counts, its gain x 65536 and its sample offset (hexadecimal), then one
// 100-pixel white bar every 105 pixels per queued buffer, numbered, the first with a red
// mark at the play position. The layout, and its drawing through the debug overlay.
std::vector<DebugOverlayItem> Audio_DebugLayout();
void Audio_DebugDraw();

// Prints a pending library error: "OpenAL error: %d (%s)" with the label, or without one.
void Audio_CheckError(const char* label);
