#include "Sound/Audio_Neighbours.h"

#include "Sound/Audio_Main.h"

float AudioEmitter_GetGain(const AudioEmitter*) {
    return 1.0f;
}
float AudioEmitter_GetPitch(const AudioEmitter*) {
    return 1.0f;
}
void AudioEmitter_RemoveVoice(AudioVoice* voice) {
    voice->emitter = nullptr;
}
void Audio_ClearEmitterVoices() {}
void Audio_CreateListener() {}
void Audio_UploadListener() {}
void Audio_UpdateEmitters() {}

void Audio_UnqueueProcessed(AudioVoice*, int32_t, bool) {}
void Audio_TickRecorders() {}


void MP3_Play(const char*, bool) {}
void MP3_Stop() {}
bool MP3_IsPlaying() {
    return false;
}
void MP3_SetVolume(float) {}

int32_t Audio_CreateEmitter() {
    return -1;
}
void Audio_FreeEmitter(int32_t) {}
bool Audio_EmitterExists(int32_t) {
    return false;
}
void Audio_SetEmitterPosition(int32_t, float, float, float) {}
void Audio_SetEmitterVelocity(int32_t, float, float, float) {}
void Audio_SetEmitterGain(int32_t, float) {}
void Audio_SetEmitterPitch(int32_t, float) {}
void Audio_SetEmitterFalloff(int32_t, float, float, float) {}
double Audio_GetEmitterGain(int32_t) {
    return 0.0;
}
double Audio_GetEmitterPitch(int32_t) {
    return 0.0;
}
void Audio_GetEmitterPosition(int32_t, double* x, double* y, double* z) {
    *x = *y = *z = 0.0;
}
void Audio_GetEmitterVelocity(int32_t, double* x, double* y, double* z) {
    *x = *y = *z = 0.0;
}
uint32_t Audio_GetEmitterListenerMask(int32_t) {
    return 0;
}
void Audio_SetEmitterListenerMask(int32_t, uint32_t) {}
int32_t Audio_PlaySound(int32_t, int32_t, int32_t, float) {
    return 0;
}
void Audio_SetFalloffModel(int32_t) {}
void Audio_SetListenerPosition(int32_t, float, float, float) {}
void Audio_SetListenerVelocity(int32_t, float, float, float) {}
void Audio_SetListenerOrientation(int32_t, float, float, float, float, float, float) {}
void Audio_SetMasterGain(int32_t, float) {}
double Audio_GetMasterGain(int32_t) {
    return 1.0;
}
int32_t Audio_GetListenerData(int32_t) {
    return -1;
}
int32_t Audio_GetListenerInfo(int32_t) {
    return -1;
}

int32_t Audio_CreateBufferSound(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return -1;
}
int32_t Audio_FreeBufferSound(int32_t) {
    return -1;
}
int32_t Audio_CreatePlayQueue(int32_t, int32_t, int32_t) {
    return -1;
}
int32_t Audio_FreePlayQueue(int32_t) {
    return -1;
}
int32_t Audio_QueueSound(int32_t, int32_t, int32_t, int32_t) {
    return -1;
}
int32_t Audio_StartRecording(int32_t) {
    return -1;
}
int32_t Audio_StopRecording(int32_t) {
    return 0;
}
int32_t Audio_GetRecorderCount() {
    return 0;
}
int32_t Audio_GetRecorderInfo(int32_t) {
    return -1;
}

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
