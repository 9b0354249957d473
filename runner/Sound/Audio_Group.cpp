#include "Sound/Audio_Group.h"

// No audio groups yet: only group 0 exists.
bool AudioGroup_Any() {
    return false;
}
bool AudioGroup_IsLoaded(int32_t group) {
    return group == 0;
}
void AudioGroupTable::Poll() {}
void AudioGroupTable::BuildSoundLists() {}
void AudioGroupTable::Destroy() {}
bool AudioGroupTable::LoadGroup(int32_t) {
    return false;
}
bool AudioGroupTable::UnloadGroup(int32_t) {
    return false;
}
double AudioGroupTable::GetProgress(int32_t id) {
    return id == 0 ? 100.0 : 0.0;
}
const char* AudioGroupTable::GetName(int32_t) {
    return "<undefined>";
}
bool AudioGroup_Load(const uint8_t*, uint32_t, const uint8_t*) {
    return true;
}
bool Audio_GroupInUse(int32_t) {
    return false;
}
void Audio_SetGroupGain(int32_t, float, int32_t) {}
void Audio_StopGroup(int32_t) {}
