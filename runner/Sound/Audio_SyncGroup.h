// Sync groups: several Ogg sounds decoded and mixed in step by a thread of the group's own
// into one 16-bit stream on one source of its own, each member at its sound's gain, ramped
// across each mixed block of 65536 bytes; members below gain 0.01 are not decoded and are
// put back on the group's position when they rise again. Summed samples are limited to
// -32767 .. 32767.
//
// Every operation answers its neutral value unless the new system is on and audio is
// enabled. Main thread only; the group's thread takes the requests over once a pass.
#pragma once

#include "Debug/Debug_Overlay.h"

#include <cstdint>
#include <vector>

struct AudioResource;

// The members a group holds over its life.
constexpr int32_t kSyncGroupChannels = 32;

// The new group's index (the first empty slot of the list, else a new one); -1 when the
// engine is off.
int32_t Audio_CreateSyncGroup(bool looping);
// Stops the group's thread, prints its log and frees it; its slot becomes empty.
void Audio_DestroySyncGroup(int32_t group);
// The member channel index, or -1 (printed reasons).
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
// Start (only with at least one member: every member reopens from the start), stop,
// pause and resume requests; nothing for an index without a group.
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
// Seconds: the samples of every block queued so far plus the source's sample offset, over
// channel 0's sample rate (44100 without a sound); -1 for an index without a group.
float Audio_SyncGroupGetTrackPos(int32_t group);
// The group the debug display shows (-1: none).
extern int32_t Audio_SyncDebugIndex;
// The sync-group debug display of that group (nothing when it names no group): at x 10,
// y 100 "Audio Sync Debug <index>, <members> channels, <fails> fails"; a line below, one
// 100-pixel white bar every 105 pixels per buffer queued on the group's source, the first
// with a red mark at the play position; then "<n> buffers queued" and one line per member
// (index, file name, total samples, channels, rate, sync length, group position modulo
// the sync length), green while its sound's gain is above 0.01 and red otherwise, or by
// the source's state: yellow not yet started, blue paused, magenta stopped. The layout,
// and its drawing through the debug overlay.
std::vector<DebugOverlayItem> Audio_SyncGroupDebugLayout();
void Audio_SyncGroupDebugDraw();

// The Ogg side's hand-over: posts a play of `r` to the group's next member channel; the
// member index, or -1 ("Too many sounds added to sync group, ..." past 32 members, or no
// such group).
int32_t OggSyncGroup_Add(int32_t group, AudioResource* r);
// Drops every member playing `r` from its group, under the group's lock, so that the
// record can be freed: the member's stream is closed and the group plays on without it.
// Main thread only.
void OggSyncGroup_DropSound(const AudioResource* r);
// Stops and frees every group and empties the list.
void OggSyncGroup_DestroyAll();

