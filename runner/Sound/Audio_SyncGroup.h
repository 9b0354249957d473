// Sync groups: several Ogg sounds decoded and mixed in step by a thread of the group's own
// into one 16-bit stream on one source of its own, each member at its sound's gain.
#pragma once

#include <cstdint>

// The new group's index.
int32_t Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int32_t group);
// The member channel index, or -1 (printed reasons).
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
// Seconds, or -1 for an index without a group.
float Audio_SyncGroupGetTrackPos(int32_t group);
// The group the debug display shows (-1: none).
extern int32_t Audio_SyncDebugIndex;
