// MP3 music and CD audio through the media control interface (host/media): command strings
// sent synchronously from the main thread. One MP3 file is open at a time under the alias
// MediaFile<n>; CD commands go to the device "cdaudio". This machine has no disc, so the
// CD queries answer 0 or false and the CD actions do nothing. MP3 command errors are
// printed on the console and the sequence goes on; nothing reaches the game.
#pragma once

#include <cstdint>

namespace media {
class Interface;
}

// Plays an MP3 file (a name not starting with a slash or backslash is taken from the
// program's folder), looping when asked, at the music volume.
void MP3_Play(const char* file, bool loop);
// Stops and closes the open file while it plays or is paused.
void MP3_Stop();
bool MP3_IsPlaying();
// Playing or paused.
bool MP3_IsActive();
// Volume 0 .. 1, sent as 0 .. 1000 (truncated).
void MP3_SetVolume(float volume);
// The alias counter n of MediaFile<n> (0: no file open).
int32_t MP3_AliasNumber();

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
// Sends a command string; the reply text ("" when there is none), valid until the next call.
const char* MCI_Command(const char* command);

// The interface the commands go to: made on first use on the audio device (tests may put
// their own; null restores the default). Closing it (MCI_Close) forgets every alias.
void MCI_SetInterface(media::Interface* mci);
void MCI_Close();
