// Ogg Vorbis sounds decoded while they play: streamed files and compressed data in
// memory. Stream threads (four, each made on the first command for one of its sources)
// own one channel per source they serve (source s: thread s mod 4, channel s / 4); each
// pass, every 16 ms, a thread takes over the commands the main thread posted, decodes
// with the integer decoder and keeps two buffers queued on every playing source.
//
// The main thread posts commands and reads the channels' flags; only a channel's thread
// opens, fills and closes its stream.
#pragma once

#include "host/audio/audio.h"

#include <cstdint>

struct AudioResource;

class COggAudio {
  public:
    // Makes the thread records (not their threads) for `sources` sources.
    static void Init(int32_t threads, int32_t sources);
    // Posts a play on source `source`'s channel: the channel index, or -1 (a streamed sound
    // without a file). A sync group other than -1 takes the sound into that group.
    static int32_t PlaySound(int32_t source, AudioResource* r, bool loop, float start,
                             int32_t syncGroup);
    static void StopSound(int32_t source);
    static void SetPosition(int32_t source, float seconds);
    static void PauseSound(int32_t source);
    static void ResumeSound(int32_t source);
    // Prints the threads' logs and releases the voices whose channels have ended.
    static void ReleaseFinished();
    // Fills the record's length, sample rate, channels and total samples from its stream.
    static void ComputeLength(AudioResource* r);
    // Stops and frees every stream thread and every sync group.
    static void Shutdown();
    // The progress of a source's channel: buffers of 65536 bytes played since its last
    // start or seek, and the position (seconds) of that start or seek. False when the
    // source's thread does not exist.
    static bool ChannelProgress(int32_t source, int32_t* buffersPlayed, float* startPosition);
};

// Decodes a sound's Ogg data whole into a new buffer; 0 on failure (printed).
audio::BufferId DecompressOgg(AudioResource* r);
