// Ogg Vorbis sounds decoded while they play: streamed files and compressed data in
// memory. Stream threads (four, each made on the first command for one of its sources)
// own one channel per source they serve (source s: thread s mod 4, channel s / 4); each
// pass, every 16 ms, a thread takes over the commands the main thread posted, decodes
// with the integer decoder and keeps two buffers queued on every playing source.
//
// The main thread posts commands and reads the channels' flags; only a channel's thread
// opens, fills and closes its stream. The fields both sides touch are atomic and each is
// written whole; a post writes its data before its command byte, and the thread takes the
// byte over (and clears it) before it reads the data.
#pragma once

#include "host/audio/audio.h"

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <mutex>

struct AudioResource;

// Bytes of one decode half and of one queued buffer's data.
constexpr int32_t kOggHalfBytes = 65536;

// Command bits of a channel (a stop is the whole byte).
constexpr uint8_t kOggPlay = 0x01;
constexpr uint8_t kOggLoop = 0x02;
constexpr uint8_t kOggStartPaused = 0x04;
constexpr uint8_t kOggStop = 0x08;
constexpr uint8_t kOggSeek = 0x10;

// Open states of a channel.
constexpr int32_t kOggClosed = 0;
constexpr int32_t kOggOpen = 1;
constexpr int32_t kOggOpenLooping = 2;
constexpr int32_t kOggEnded = 3; // the stream is at its end; the last buffers still play

// The text a decoding thread leaves for the main thread: messages of at most 255
// characters appended up to 2047 characters; the main thread prints and empties it. The
// text has a lock of its own so that no message is lost or cut mid-line.
class OggLog {
  public:
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Prints the pending text on the main console after `prefix` (printf form with one %d:
    // `index`; null for none) and empties it.
    void Flush(const char* prefix, int32_t index);

  private:
    std::mutex m_mutex;
    char m_text[2048] = {};
    size_t m_length = 0;
    std::atomic<bool> m_pending{false};
};

// The decoder's view of Ogg data in memory: the bytes, their length and the read position.
struct OggMemoryReader {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

// One decoding channel: a stream, two decode halves and two buffers for one source (or
// one member of a sync group, source index -1).
struct SOggChannel {
    OggVorbis_File file{};
    vorbis_info* info = nullptr;
    uint8_t* block = nullptr; // 2 x kOggHalfBytes from the C heap
    uint8_t* half[2] = {nullptr, nullptr};
    int32_t currentHalf = 0;
    audio::BufferId buffers[2] = {0, 0};
    audio::SourceId source = 0;
    int32_t sourceIndex = -1;
    std::atomic<AudioResource*> soundBeingRead{nullptr}; // the sound of the open stream
    OggMemoryReader reader;                  // a compressed sound's data while open
    int32_t openState = kOggClosed;
    bool buffersMade = false;
    std::atomic<bool> active{false};
    std::atomic<uint8_t> command{0};
    std::atomic<AudioResource*> soundToPlay{nullptr};
    std::atomic<int32_t> buffersPlayed{0}; // kOggHalfBytes buffers since the start or seek
    int32_t seekTime = 0;                  // milliseconds, taken over each pass
    std::atomic<float> startPosition{0.0f}; // seconds: the last start or seek
    std::atomic<float> lastGain{1.0f};      // sync groups: the gain the last block ended at
    std::atomic<int64_t> syncLength{INT64_MAX}; // sync groups: the stream's samples

    // Makes the two buffers and the decode block for `source` (pool slot `index`, -1 in a
    // sync group); false when they cannot be had (nothing is kept then).
    bool Make(audio::SourceId source, int32_t index);
    // Deletes the buffers and frees the block (the stream must be closed).
    void Free();
    // Posts a play: the command last, after its data.
    void PostPlay(AudioResource* r, bool loop, float start);
    // Opens soundBeingRead's stream (a file, or its data in memory); false, logged, when it
    // does not open.
    bool OpenStream(OggLog& log);
    // Opens the stream and starts the source on its first two buffers; a stream that
    // cannot be opened or gives nothing clears `active`.
    void Open(bool loop, int32_t seekMs, OggLog& log);
    // Decodes up to kOggHalfBytes into the current half (from the start again at the end
    // of a looping stream): the bytes decoded; *failed on a read error.
    int32_t Decode(bool loop, OggLog& log, bool* failed);
    // Decodes into the current half and uploads it to `buffer`: the bytes (0 at the end
    // or on an error); the current half is switched.
    int32_t Fill(audio::BufferId buffer, bool loop, OggLog& log);
    // Restarts decoding at `ms`; a paused source stays paused; a position the stream does
    // not reach ends the sound.
    void Seek(int32_t ms, OggLog& log);
    // Refills the processed buffers and restarts a source that ran dry; closes the channel
    // once the end has played out.
    void Service(bool loop, OggLog& log);
    // Stops the source, takes every buffer off it and closes the stream (no-op closed).
    void Close();
    bool IsOpen() const { return openState != kOggClosed; }
};

class COggAudio {
  public:
    // Makes the thread records (not their threads) for `sources` sources.
    static void Init(int32_t threads, int32_t sources);
    // Posts a play on source `source`'s channel: the channel index, or -1 (a streamed sound
    // without a file, a thread that cannot start). A sync group other than -1 takes the
    // sound into that group instead: the member index or -1.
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
    // Before a sound's record is freed: every stream thread's channel that plays the sound,
    // or is about to, is stopped, and the caller waits until the thread has closed it (the
    // pass under way may still read the record).
    static void DropSound(const AudioResource* r);
    // Stops and frees every stream thread and every sync group.
    static void Shutdown();
    // The progress of a source's channel: buffers of 65536 bytes played since its last
    // start or seek, and the position (seconds) of that start or seek. False when the
    // source's thread does not exist.
    static bool ChannelProgress(int32_t source, int32_t* buffersPlayed, float* startPosition);
};

// Decodes a sound's Ogg data whole into a new buffer; 0 on failure (printed).
audio::BufferId DecompressOgg(AudioResource* r);
// Resolves a streamed sound's file through the read path (left null when it does not
// exist).
void Audio_ResolveStreamPath(AudioResource* r);
