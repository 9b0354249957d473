// Sounds made from byte buffers of raw PCM (unsigned 8-bit or signed 16-bit little-endian,
// left-right interleaved for stereo), play queues that play such chunks back to back, and
// recording from capture devices into byte buffers. Finished queue chunks reach the game
// as audio-playback events ({"queue_id", "buffer_id", "queue_shutdown"}), recorded data as
// audio-recording events ({"buffer_id", "channel_index", "data_len"}).
//
// Data types: 1 (buffer_u8) and 4 (buffer_s16). Channels: 0 mono, 1 stereo, 2 3-D (played
// as mono). Format and channel errors are run-time errors; every other problem prints and
// answers -1 (0 for the frees). Main thread only.
#pragma once

#include <cstdint>

struct AudioVoice;

// A buffer sound of `length` bytes from `offset` of byte buffer `buffer` (length 0: the
// rest of the used data) at `rate` samples a second (limited to 1000 .. 48000): its id
// (100000 + slot) or -1. It holds one use of the byte buffer until freed.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t dataType, int32_t rate, int32_t offset,
                                int32_t length, int32_t channels);
// Stops its voices at once and frees it: 1, or 0 for an id without one.
int32_t Audio_FreeBufferSound(int32_t id);
// A play queue (id 200000 + slot) or -1.
int32_t Audio_CreatePlayQueue(int32_t dataType, int32_t rate, int32_t channels);
// Frees the queue; chunks still queued each post an event with "queue_shutdown" 1. 1, or 0.
int32_t Audio_FreePlayQueue(int32_t queue);
// Queues a chunk of a byte buffer on the queue's voice (taken on the first chunk): the
// voice id or -1.
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
// Takes the played chunks off a play queue's voice, frees their buffer sounds and posts
// one event each (`shutdown` sets "queue_shutdown"). Nothing for other sounds' voices.
void Audio_UnqueueProcessed(AudioVoice* voice, int32_t soundId, bool shutdown);

// The capture devices, listed again from the device (until asked, the list is empty).
int32_t Audio_GetRecorderCount();
// A new ds_map describing capture device `device`, or -1.
int32_t Audio_GetRecorderInfo(int32_t device);
// Starts recording from capture device `device` (16000 Hz, 16-bit mono): the recorder
// index, or -1.
int32_t Audio_StartRecording(int32_t device);
// Stops and closes the recorder: 0, or -1 when it is not recording.
int32_t Audio_StopRecording(int32_t recorder);
// Once a frame: every recorder with more than a tenth of a second waiting hands it over in
// a new byte buffer with an audio-recording event.
void Audio_TickRecorders();
// Closes every recorder and forgets the device list (the engine's shutdown).
void Audio_CloseRecorders();
