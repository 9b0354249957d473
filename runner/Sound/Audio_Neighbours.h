// Services of the audio modules that are written elsewhere (MP3 music through the media
// player, the debug overlay's flags), in the least form the engine needs meanwhile. Each declaration carries the name and the
// arguments its owning module gives it; this header and its source are dropped as those
// modules join, and the engine then includes theirs.
//
// Least forms: there is no media player, so music never plays, and no CD drive, so
// every CD query answers "no disc".
#pragma once

#include <cstdint>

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
