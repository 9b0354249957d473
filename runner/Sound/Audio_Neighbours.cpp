#include "Sound/Audio_Neighbours.h"

#include "Sound/Audio_Main.h"



uint32_t DebugOverlay_Flags = 0;

void MP3_Play(const char*, bool) {}
void MP3_Stop() {}
bool MP3_IsPlaying() {
    return false;
}
void MP3_SetVolume(float) {}

void CD_Init() {}
bool CD_Present() {
    return false;
}
int32_t CD_Number() {
    return 0;
}
bool CD_Playing() {
    return false;
}
bool CD_Paused() {
    return false;
}
int32_t CD_Track() {
    return 0;
}
int32_t CD_Length() {
    return 0;
}
int32_t CD_TrackLength(int32_t) {
    return 0;
}
int32_t CD_Position() {
    return 0;
}
int32_t CD_TrackPosition() {
    return 0;
}
void CD_Play(int32_t, int32_t) {}
void CD_Stop() {}
void CD_Pause() {}
void CD_Resume() {}
void CD_SetPosition(int32_t) {}
void CD_SetTrackPosition(int32_t) {}
void CD_OpenDoor() {}
void CD_CloseDoor() {}
const char* MCI_Command(const char*) {
    return "";
}
