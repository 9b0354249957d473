#include "Sound/Audio_SyncGroup.h"

int32_t Audio_SyncDebugIndex = -1;

// No sync-group threads yet: no group is ever made.
int32_t Audio_CreateSyncGroup(bool) {
    return -1;
}
void Audio_DestroySyncGroup(int32_t) {}
int32_t Audio_PlayInSyncGroup(int32_t, int32_t) {
    return -1;
}
void Audio_StartSyncGroup(int32_t) {}
void Audio_StopSyncGroup(int32_t) {}
void Audio_PauseSyncGroup(int32_t) {}
void Audio_ResumeSyncGroup(int32_t) {}
bool Audio_SyncGroupIsPlaying(int32_t) {
    return false;
}
float Audio_SyncGroupGetTrackPos(int32_t) {
    return -1.0f;
}
