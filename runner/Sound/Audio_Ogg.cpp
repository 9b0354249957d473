#include "Sound/Audio_Ogg.h"

#include "Code/Code_Console.h"
#include "Sound/Audio_Resource.h"

// No stream threads yet: Ogg sounds do not start.
void COggAudio::Init(int32_t, int32_t) {}
int32_t COggAudio::PlaySound(int32_t, AudioResource*, bool, float, int32_t) {
    return -1;
}
void COggAudio::StopSound(int32_t) {}
void COggAudio::SetPosition(int32_t, float) {}
void COggAudio::PauseSound(int32_t) {}
void COggAudio::ResumeSound(int32_t) {}
void COggAudio::ReleaseFinished() {}
void COggAudio::ComputeLength(AudioResource*) {}
void COggAudio::Shutdown() {}
bool COggAudio::ChannelProgress(int32_t, int32_t*, float*) {
    return false;
}
audio::BufferId DecompressOgg(AudioResource*) {
    return 0;
}
