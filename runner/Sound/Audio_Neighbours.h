// Services of the audio modules that are written elsewhere (buffer sounds and play queues with recording, MP3 music through the media player), in
// the least form the engine needs meanwhile. Each declaration carries the name and the
// arguments its owning module gives it; this header and its source are dropped as those
// modules join, and the engine then includes theirs.
//
// Least forms: no buffer sound, queue or recorder is ever made
// (creation answers -1, queries their neutral values), so the engine's per-frame walks over
// them find nothing; there is no media player, so music never plays, and no CD drive, so
// every CD query answers "no disc".
#pragma once

#include <cstdint>

struct AudioVoice;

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
extern uint32_t DebugOverlay_Flags;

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
