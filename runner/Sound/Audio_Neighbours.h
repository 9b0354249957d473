// Services of the audio modules that are written elsewhere (emitters and the listener,
// buffer sounds and play queues with recording, MP3 music through the media player), in
// the least form the engine needs meanwhile. Each declaration carries the name and the
// arguments its owning module gives it; this header and its source are dropped as those
// modules join, and the engine then includes theirs.
//
// Least forms: no emitter, listener record, buffer sound, queue or recorder is ever made
// (creation answers -1, queries their neutral values), so the engine's per-frame walks over
// them find nothing; there is no media player, so music never plays, and no CD drive, so
// every CD query answers "no disc".
#pragma once

#include <cstdint>

struct AudioEmitter;
struct AudioVoice;

// ---- Emitters and the listener ------------------------------------------------------------

// The emitter's gain and pitch factors (1 for none).
float AudioEmitter_GetGain(const AudioEmitter* emitter);
float AudioEmitter_GetPitch(const AudioEmitter* emitter);
// Takes the voice out of its emitter's voice list and unlinks it.
void AudioEmitter_RemoveVoice(AudioVoice* voice);
// Empties every emitter's voice list (the voices are about to be deleted).
void Audio_ClearEmitterVoices();
// Makes the listener record when there is none.
void Audio_CreateListener();
// Uploads the listener when it exists (first steps of the tick).
void Audio_UploadListener();
// Positions the voices of every active emitter (the tick's emitter step).
void Audio_UpdateEmitters();

// The emitter and listener built-ins' operations (emitter index, listener index).
int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t emitter);
bool Audio_EmitterExists(int32_t emitter);
void Audio_SetEmitterPosition(int32_t emitter, float x, float y, float z);
void Audio_SetEmitterVelocity(int32_t emitter, float x, float y, float z);
void Audio_SetEmitterGain(int32_t emitter, float gain);
void Audio_SetEmitterPitch(int32_t emitter, float pitch);
void Audio_SetEmitterFalloff(int32_t emitter, float reference, float maximum, float factor);
double Audio_GetEmitterGain(int32_t emitter);
double Audio_GetEmitterPitch(int32_t emitter);
// The emitter's position or velocity into x, y, z (0 each for none).
void Audio_GetEmitterPosition(int32_t emitter, double* x, double* y, double* z);
void Audio_GetEmitterVelocity(int32_t emitter, double* x, double* y, double* z);
uint32_t Audio_GetEmitterListenerMask(int32_t emitter);
void Audio_SetEmitterListenerMask(int32_t emitter, uint32_t mask);
// A play on an emitter: the voice id, 0 or -1 as the simple play answers.
int32_t Audio_PlaySound(int32_t emitter, int32_t soundId, int32_t loop, float priority);
void Audio_SetFalloffModel(int32_t model);
void Audio_SetListenerPosition(int32_t listener, float x, float y, float z);
void Audio_SetListenerVelocity(int32_t listener, float x, float y, float z);
void Audio_SetListenerOrientation(int32_t listener, float atX, float atY, float atZ, float upX,
                                  float upY, float upZ);
void Audio_SetMasterGain(int32_t listener, float gain);
double Audio_GetMasterGain(int32_t listener);
// A new ds_map describing the listener, or -1.
int32_t Audio_GetListenerData(int32_t listener);
int32_t Audio_GetListenerInfo(int32_t listener);

// ---- Buffer sounds, play queues and recording ----------------------------------------------

// Takes the processed buffers off a voice's source; with `shutdown` the queue is emptied.
// Harmless for a source that plays a static buffer.
void Audio_UnqueueProcessed(AudioVoice* voice, int32_t soundId, bool shutdown);
// The capture step of the recorders.
void Audio_TickRecorders();
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t dataType, int32_t rate, int32_t offset,
                                int32_t length, int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels);
int32_t Audio_FreePlayQueue(int32_t queue);
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
int32_t Audio_GetRecorderCount();
// A new ds_map describing the recording device, or -1.
int32_t Audio_GetRecorderInfo(int32_t device);

// ---- Debug overlay --------------------------------------------------------------------------

// The debug overlay's flag word: 0x10 the audio display, 0x20 the sync-group display.
#include "Debug/Debug_Overlay.h"

// ---- MP3 music through the media player ----------------------------------------------------

void MP3_Play(const char* file, bool loop);
void MP3_Stop();
bool MP3_IsPlaying();
// Volume 0 .. 1 (sent unlimited).
void MP3_SetVolume(float volume);

// ---- CD audio and the media control interface ------------------------------------------------

// The cd_* built-ins' operations; positions and lengths in milliseconds.
void CD_Init();
bool CD_Present();
int32_t CD_Number();
bool CD_Playing();
bool CD_Paused();
int32_t CD_Track();
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
int32_t CD_TrackPosition();
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t ms);
void CD_SetTrackPosition(int32_t ms);
void CD_OpenDoor();
void CD_CloseDoor();
// Sends a command string; the reply text ("" when there is none).
const char* MCI_Command(const char* command);
