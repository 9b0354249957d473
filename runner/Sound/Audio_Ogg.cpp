#include "Sound/Audio_Ogg.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Base/Common.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Timing.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Audio_SyncGroup.h"
#include "Sound/Sound_Hardware.h"
#include "Support/Support_Thread.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using audio::SourceInt;
using audio::SourceState;

constexpr size_t kOggPathSize = 4096;
constexpr ogg_int64_t kOggHole = -131; // the decoder's "not seekable / no total" answer
constexpr int32_t kPassMs = 16;

size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<OggMemoryReader*>(source);
    size_t n = size * count;
    const size_t left = r->length - r->position;
    if (n > left) n = left;
    std::memcpy(out, r->data + r->position, n);
    r->position += static_cast<uint32_t>(n);
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<OggMemoryReader*>(source);
    ogg_int64_t position;
    switch (whence) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = r->position + offset; break;
    case SEEK_END: position = r->length + offset; break;
    default: return -1;
    }
    if (position < 0) return -1;
    if (position > r->length) {
        r->position = r->length;
        return -1;
    }
    r->position = static_cast<uint32_t>(position);
    return 0;
}

int MemoryClose(void*) {
    return 0;
}

long MemoryTell(void* source) {
    return static_cast<OggMemoryReader*>(source)->position;
}

const ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// One stream thread: its channels (channel i serves pool source index + threads x i), the
// commands it took over in the current pass, and its log.
struct OggStreamThread {
    OggLog log;
    std::atomic<bool> quit{false};
    bool created = false;
    SOggChannel* channels = nullptr; // owned array
    int32_t channelCount = 0;
    int32_t threadIndex = -1;
    uint8_t* commandCopies = nullptr; // 8 bytes per channel; byte 0 the command taken over
    Mutex* mutex = nullptr;           // "OggMutex"
    Thread thread;
    ThreadPause pause; // between passes; cut short by a quit or a sound being dropped
    std::atomic<uint32_t> passes{0}; // passes ended: what the thread read in them it let go
};

std::unique_ptr<OggStreamThread[]> g_threads;
int32_t g_threadCount = 0;
int32_t g_channelTotal = 0;

// Takes every buffer off a source (a stopped source has processed them all).
void UnqueueAll(audio::Device* device, audio::SourceId source) {
    const int32_t queued = device->GetInt(source, SourceInt::BuffersQueued);
    if (queued <= 0) return;
    audio::BufferId taken[64];
    int32_t left = queued;
    while (left > 0) {
        const int32_t n = device->UnqueueBuffers(source, left < 64 ? left : 64, taken);
        if (n <= 0) break;
        left -= n;
    }
}

// The thread's passes until quit: take the commands over, act on them, keep every open
// channel fed, sleep out the rest of the 16 ms.
int32_t StreamThreadRun(Thread* thread) {
    auto* st = static_cast<OggStreamThread*>(thread->data);
    audio::Device* device = Audio_Device();
    for (;;) {
        const int64_t t0 = Timing_Time();
        st->mutex->Lock();
        for (int32_t i = 0; i < st->channelCount; ++i) {
            SOggChannel& ch = st->channels[i];
            const uint8_t c = ch.command.exchange(0);
            st->commandCopies[8 * i] = c;
            if (c & kOggPlay) ch.soundBeingRead = ch.soundToPlay.load();
            ch.seekTime = static_cast<int32_t>(ch.startPosition.load() * 1000.0f);
        }
        const bool quit = st->quit.load();
        st->mutex->Unlock();
        if (quit) {
            for (int32_t i = 0; i < st->channelCount; ++i) {
                st->channels[i].Close();
                st->channels[i].active = false;
            }
            return 0;
        }
        for (int32_t i = 0; i < st->channelCount; ++i) {
            SOggChannel& ch = st->channels[i];
            const uint8_t c = st->commandCopies[8 * i];
            if (c == 0 && !ch.IsOpen()) continue;
            // A stop is the whole byte when posted; a seek posted after it in the same
            // frame adds its bit but must not bring the stopped sound back.
            if (c & kOggStop) {
                ch.Close();
                ch.active = false;
                continue;
            }
            if (c & kOggPlay) {
                ch.Close();
                // The play owns the channel again even if the previous sound's end
                // cleared the flag after the play was posted.
                ch.active = true;
                ch.Open((c & kOggLoop) != 0, (c & kOggSeek) ? ch.seekTime : 0, st->log);
                if ((c & kOggStartPaused) && ch.IsOpen()) device->Pause(ch.source);
            } else if (c & kOggSeek) {
                ch.Seek(ch.seekTime, st->log);
            }
            if (ch.IsOpen()) ch.Service(ch.openState == kOggOpenLooping, st->log);
        }
        st->passes.fetch_add(1);
        const int64_t elapsed = (Timing_Time() - t0) / 1000;
        st->pause.Wait(static_cast<int32_t>(kPassMs - elapsed));
    }
}

void FreeThreadParts(OggStreamThread& st) {
    for (int32_t i = 0; i < st.channelCount; ++i) st.channels[i].Free();
    delete[] st.channels;
    st.channels = nullptr;
    st.channelCount = 0;
    delete st.mutex;
    st.mutex = nullptr;
    std::free(st.commandCopies);
    st.commandCopies = nullptr;
}

// Makes thread t's channels and starts it; false (printed) when the thread cannot start.
bool StartThread(int32_t t) {
    OggStreamThread& st = g_threads[static_cast<size_t>(t)];
    st.channelCount = g_channelTotal / g_threadCount;
    st.channels = new SOggChannel[static_cast<size_t>(st.channelCount)];
    for (int32_t i = 0; i < st.channelCount; ++i) {
        const int32_t index = t + g_threadCount * i;
        Audio_CheckError("SOggChannel before alGenBuffers");
        st.channels[i].Make(Audio_Source(index), index);
        Audio_CheckError("SOggChannel alGenBuffers");
    }
    st.commandCopies = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(st.channelCount), 8));
    st.mutex = new Mutex("OggMutex");
    st.threadIndex = t;
    st.quit = false;
    if (st.thread.Start(StreamThreadRun, &st)) {
        st.created = true;
        return true;
    }
    Console_Main->Output("Error %d creating ogg thread\n", static_cast<int32_t>(st.thread.lastError));
    FreeThreadParts(st);
    return false;
}

void StopThread(OggStreamThread& st) {
    if (!st.created) return;
    st.mutex->Lock();
    st.quit = true;
    st.mutex->Unlock();
    st.pause.Wake();
    st.thread.Wait();
    st.log.Flush("(%d): ", st.threadIndex);
    FreeThreadParts(st);
    st.created = false;
}

// The channel of pool source `source`; its thread is made first when `create` is set and
// it does not exist. Null when there is none.
SOggChannel* ChannelOf(int32_t source, bool create) {
    if (source < 0 || g_threadCount <= 0 || source >= g_channelTotal) return nullptr;
    OggStreamThread& st = g_threads[static_cast<size_t>(source % g_threadCount)];
    if (!st.created && (!create || !StartThread(source % g_threadCount))) return nullptr;
    const int32_t index = source / g_threadCount;
    return index < st.channelCount ? &st.channels[index] : nullptr;
}

} // namespace

void OggLog::Log(const char* format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t room = sizeof(m_text) - 1 - m_length;
    const size_t n = std::min(std::strlen(message), room);
    std::memcpy(m_text + m_length, message, n);
    m_length += n;
    m_text[m_length] = '\0';
    m_pending = true;
}

void OggLog::Flush(const char* prefix, int32_t index) {
    if (!m_pending.load()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (prefix != nullptr) Console_Main->Output(prefix, index);
    Console_Main->Output("%s", m_text);
    m_length = 0;
    m_text[0] = '\0';
    m_pending = false;
}

bool SOggChannel::Make(audio::SourceId s, int32_t index) {
    audio::Device* device = Audio_Device();
    if (device == nullptr) return false;
    source = s;
    sourceIndex = index;
    buffersMade = device->GenBuffers(2, buffers);
    block = static_cast<uint8_t*>(std::malloc(2 * kOggHalfBytes));
    if (block == nullptr) return false;
    half[0] = block;
    half[1] = block + kOggHalfBytes;
    return buffersMade;
}

void SOggChannel::Free() {
    audio::Device* device = Audio_Device();
    if (buffersMade && device != nullptr) device->DeleteBuffers(2, buffers);
    buffersMade = false;
    std::free(block);
    block = half[0] = half[1] = nullptr;
}

void SOggChannel::PostPlay(AudioResource* r, bool loop, float start) {
    uint8_t c = loop ? (kOggPlay | kOggLoop) : kOggPlay;
    if (start > 0.0f) c |= kOggSeek;
    startPosition = start > 0.0f ? start : 0.0f;
    soundToPlay = r;
    active = true;
    buffersPlayed = 0;
    command = c;
}

bool SOggChannel::OpenStream(OggLog& log) {
    AudioResource* r = soundBeingRead;
    if (r == nullptr) return false;
    if (r->streamed) {
        const char* path = r->streamPath != nullptr ? r->streamPath : "";
        FILE* f = std::fopen(path, "rb");
        if (f == nullptr) {
            log.Log("Could not open Ogg file %s\n", path);
            return false;
        }
        if (int error = ov_open(f, &file, nullptr, 0); error != 0) {
            log.Log("ov_open error %d\n", error);
            std::fclose(f);
            return false;
        }
        return true;
    }
    reader.data = r->oggData;
    reader.length = r->oggLength > 0 ? static_cast<uint32_t>(r->oggLength) : 0;
    reader.position = 0;
    if (reader.data == nullptr) reader.length = 0;
    if (int error = ov_open_callbacks(&reader, &file, nullptr, 0, kMemoryCallbacks); error != 0) {
        log.Log("ov_open_callbacks error %d\n", error);
        return false;
    }
    return true;
}

void SOggChannel::Open(bool loop, int32_t seekMs, OggLog& log) {
    audio::Device* device = Audio_Device();
    if (device == nullptr || block == nullptr || !OpenStream(log)) {
        active = false;
        return;
    }
    openState = loop ? kOggOpenLooping : kOggOpen;
    info = ov_info(&file, -1);
    buffersPlayed = 0;
    device->SetInt(source, SourceInt::Buffer, 0);
    if (int32_t error = device->TakeError(); error != 0)
        log.Log("AL Error %x detaching buffer", static_cast<unsigned>(error));
    device->SetInt(source, SourceInt::Looping, 0);
    if (int32_t error = device->TakeError(); error != 0)
        log.Log("AL Error %x set looping to false", static_cast<unsigned>(error));
    if (seekMs > 0) ov_time_seek(&file, seekMs);
    currentHalf = 0;
    if (Fill(buffers[0], loop, log) == 0) {
        Close();
        active = false;
        return;
    }
    const int32_t queued = Fill(buffers[1], loop, log) > 0 ? 2 : 1;
    device->QueueBuffers(source, queued, buffers);
    device->Play(source);
}

int32_t SOggChannel::Decode(bool loop, OggLog& log, bool* failed) {
    *failed = false;
    char* out = reinterpret_cast<char*>(half[currentHalf]);
    int32_t count = 0;
    int section = 0;
    while (count < kOggHalfBytes) {
        const long n = ov_read(&file, out + count, kOggHalfBytes - count, &section);
        if (n > 0) {
            count += static_cast<int32_t>(n);
        } else if (n < 0) {
            log.Log("ov_read error: %d\n", static_cast<int>(n));
            *failed = true;
            return count;
        } else {
            if (!loop) break;
            if (int error = ov_raw_seek(&file, 0); error != 0) {
                log.Log("ov_raw_seek error %d\n", error);
                break;
            }
        }
    }
    return count;
}

int32_t SOggChannel::Fill(audio::BufferId buffer, bool loop, OggLog& log) {
    bool failed = false;
    const int32_t count = Decode(loop, log, &failed);
    if (failed) {
        currentHalf ^= 1;
        return 0;
    }
    if (count > 0) {
        audio::Device* device = Audio_Device();
        const int32_t channels = info != nullptr && info->channels == 1 ? 1 : 2;
        const int32_t rate = info != nullptr ? static_cast<int32_t>(info->rate) : 0;
        device->BufferData(buffer, channels, 16, half[currentHalf], count, rate);
    }
    currentHalf ^= 1;
    return count;
}

void SOggChannel::Seek(int32_t ms, OggLog& log) {
    audio::Device* device = Audio_Device();
    if (!IsOpen() || device == nullptr) return;
    const bool paused = device->State(source) == SourceState::Paused;
    device->Stop(source);
    UnqueueAll(device, source);
    buffersPlayed = 0;
    // A position past the end of the stream is refused by the decoder: the sound ends
    // there rather than going on from where it was.
    if (ov_time_seek(&file, ms) != 0) {
        Close();
        active = false;
        return;
    }
    currentHalf = 0;
    const bool loop = openState == kOggOpenLooping;
    if (Fill(buffers[0], loop, log) == 0) {
        Close();
        active = false;
        return;
    }
    const int32_t queued = Fill(buffers[1], loop, log) > 0 ? 2 : 1;
    device->QueueBuffers(source, queued, buffers);
    device->Play(source);
    device->SetInt(source, SourceInt::SampleOffset, 0);
    if (paused) device->Pause(source);
}

void SOggChannel::Service(bool loop, OggLog& log) {
    audio::Device* device = Audio_Device();
    if (device == nullptr) return;
    int32_t processed = device->GetInt(source, SourceInt::BuffersProcessed);
    while (processed-- > 0) {
        audio::BufferId buffer = 0;
        if (device->UnqueueBuffers(source, 1, &buffer) != 1) break;
        ++buffersPlayed;
        if (Fill(buffer, loop, log) == 0) openState = kOggEnded;
        else device->QueueBuffers(source, 1, &buffer);
    }
    if (device->State(source) != SourceState::Stopped) return;
    if (openState == kOggEnded) {
        Close();
        active = false;
    } else {
        device->Play(source);
    }
}

void SOggChannel::Close() {
    if (!IsOpen()) return;
    if (audio::Device* device = Audio_Device(); device != nullptr && sourceIndex >= 0) {
        device->Stop(source);
        UnqueueAll(device, source);
    }
    ov_clear(&file);
    openState = kOggClosed;
    buffersPlayed = 0;
}

void Audio_ResolveStreamPath(AudioResource* r) {
    if (!r->streamed || r->streamPath != nullptr || r->fileName == nullptr) return;
    char path[kOggPathSize] = {};
    LoadSave_GetReadPath(path, sizeof(path), r->fileName);
    if (path[0] != '\0' && LoadSave_FileExists(r->fileName)) r->streamPath = String_Duplicate(path);
}

void COggAudio::Init(int32_t threads, int32_t sources) {
    if (g_threads != nullptr) Shutdown();
    // A program that ends without shutting the audio down (a test, an end from inside the
    // game) stops the stream threads before any static object goes: a handler registered
    // after the statics were made runs before they are torn down.
    static const bool stopAtExit = std::atexit([] { COggAudio::Shutdown(); }) == 0;
    (void)stopAtExit;
    g_threadCount = threads;
    g_channelTotal = threads * ((threads + sources - 1) / threads);
    g_threads = std::make_unique<OggStreamThread[]>(static_cast<size_t>(threads));
}

int32_t COggAudio::PlaySound(int32_t source, AudioResource* r, bool loop, float start,
                             int32_t syncGroup) {
    if (r == nullptr) return -1;
    if (r->streamed && r->streamPath == nullptr) {
        Console_Main->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                             r->fileName != nullptr ? r->fileName : "");
        return -1;
    }
    if (syncGroup != -1) return OggSyncGroup_Add(syncGroup, r);
    SOggChannel* ch = ChannelOf(source, true);
    if (ch == nullptr) return -1;
    ch->PostPlay(r, loop, start);
    return source / g_threadCount;
}

void COggAudio::StopSound(int32_t source) {
    if (SOggChannel* ch = ChannelOf(source, true)) ch->command = kOggStop;
}

void COggAudio::DropSound(const AudioResource* r) {
    if (r == nullptr) return;
    for (int32_t t = 0; t < g_threadCount; ++t) {
        OggStreamThread& st = g_threads[static_cast<size_t>(t)];
        if (!st.created) continue;
        bool used = false;
        for (int32_t i = 0; i < st.channelCount; ++i) {
            SOggChannel& ch = st.channels[i];
            if (ch.soundToPlay.load() != r && ch.soundBeingRead.load() != r) continue;
            // Only the thread clears `active`: a channel neither active nor told anything
            // has closed the sound's stream and reads it no more.
            if (!ch.active.load() && ch.command.load() == 0) continue;
            ch.command = kOggStop;
            used = true;
        }
        if (!used) continue;
        // The pass under way may still read the sound; the one after it has taken the stop
        // over and closed the channel. The thread is woken for them rather than waited out.
        const uint32_t pass = st.passes.load();
        while (st.passes.load() - pass < 2) {
            st.pause.Wake();
            Thread_Sleep(1);
        }
    }
}

void COggAudio::SetPosition(int32_t source, float seconds) {
    SOggChannel* ch = ChannelOf(source, true);
    if (ch == nullptr) return;
    ch->startPosition = seconds;
    ch->command |= kOggSeek;
}

void COggAudio::PauseSound(int32_t source) {
    SOggChannel* ch = ChannelOf(source, true);
    audio::Device* device = Audio_Device();
    if (ch == nullptr || device == nullptr) return;
    const SourceState state = device->State(ch->source);
    if (state == SourceState::Playing) {
        device->Pause(ch->source);
    } else if (state != SourceState::Paused) {
        uint8_t c = ch->command.load();
        while ((c & kOggPlay) && !ch->command.compare_exchange_weak(c, c | kOggStartPaused)) {
        }
    }
}

void COggAudio::ResumeSound(int32_t source) {
    SOggChannel* ch = ChannelOf(source, true);
    audio::Device* device = Audio_Device();
    if (ch == nullptr || device == nullptr) return;
    const SourceState state = device->State(ch->source);
    if (state == SourceState::Paused) {
        device->Play(ch->source);
    } else if (state != SourceState::Playing) {
        uint8_t c = ch->command.load();
        while ((c & kOggPlay) &&
               !ch->command.compare_exchange_weak(c, static_cast<uint8_t>(c & ~kOggStartPaused))) {
        }
    }
}

void COggAudio::ReleaseFinished() {
    for (int32_t t = 0; t < g_threadCount; ++t) {
        OggStreamThread& st = g_threads[static_cast<size_t>(t)];
        if (!st.created) continue;
        st.log.Flush("(%d): ", st.threadIndex);
        for (int32_t i = 0; i < st.channelCount; ++i) {
            SOggChannel& ch = st.channels[i];
            if (ch.sourceIndex >= static_cast<int32_t>(Audio_Voices.size())) break;
            AudioVoice* v = Audio_Voices[static_cast<size_t>(ch.sourceIndex)];
            // A command still pending belongs to a newer play of the voice.
            if (v->active && v->ogg && !ch.active.load() && ch.command.load() == 0)
                Audio_ReleaseVoice(v);
        }
    }
}

void COggAudio::Shutdown() {
    for (int32_t t = 0; t < g_threadCount; ++t) StopThread(g_threads[static_cast<size_t>(t)]);
    g_threads.reset();
    g_threadCount = 0;
    OggSyncGroup_DestroyAll();
}

bool COggAudio::ChannelProgress(int32_t source, int32_t* buffersPlayed, float* startPosition) {
    SOggChannel* ch = ChannelOf(source, false);
    if (ch == nullptr) return false;
    *buffersPlayed = ch->buffersPlayed.load();
    *startPosition = ch->startPosition.load();
    return true;
}

void COggAudio::ComputeLength(AudioResource* r) {
    Audio_ResolveStreamPath(r);
    OggVorbis_File file;
    OggMemoryReader reader;
    if (r->streamed) {
        if (r->streamPath == nullptr) {
            char path[kOggPathSize] = {};
            LoadSave_GetReadPath(path, sizeof(path), r->fileName);
            Console_Main->Output("can't find file for %s at %s\n",
                                 r->fileName != nullptr ? r->fileName : "", path);
            return;
        }
        FILE* f = std::fopen(r->streamPath, "rb");
        if (f == nullptr) return;
        if (ov_open(f, &file, nullptr, 0) != 0) {
            std::fclose(f);
            return;
        }
    } else {
        if (r->oggData == nullptr || r->oggLength <= 0) return;
        reader.data = r->oggData;
        reader.length = static_cast<uint32_t>(r->oggLength);
        if (ov_open_callbacks(&reader, &file, nullptr, 0, kMemoryCallbacks) != 0) return;
    }
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    vorbis_info* info = ov_info(&file, -1);
    if (info != nullptr && info->rate > 0) {
        r->length = total == kOggHole ? 0.0f
                                      : static_cast<float>(static_cast<double>(total) / info->rate);
        r->sampleRate = static_cast<int32_t>(info->rate);
        r->channels = info->channels;
        r->totalSamples = total;
    }
    ov_clear(&file);
}

audio::BufferId DecompressOgg(AudioResource* r) {
    audio::Device* device = Audio_Device();
    if (r->oggData == nullptr || r->oggLength <= 0 || device == nullptr) return 0;
    const char* name = r->fileName != nullptr ? r->fileName : "";
    Console_Main->Output("Decoding ogg %s ...\n", name);
    OggMemoryReader reader{r->oggData, static_cast<uint32_t>(r->oggLength), 0};
    OggVorbis_File file;
    if (int error = ov_open_callbacks(&reader, &file, nullptr, 0, kMemoryCallbacks); error != 0) {
        Console_Main->Output("Error %d opening ogg stream for %s\n", error, name);
        return 0;
    }
    vorbis_info* info = ov_info(&file, -1);
    const int32_t channels = info != nullptr && info->channels == 1 ? 1 : 2;
    const long rate = info != nullptr ? info->rate : 0;
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    const ogg_int64_t expected = total > 0 ? total * channels * 2 : 0;
    // A size past what one buffer can hold is refused like a failed allocation.
    auto* block = expected > 0 && expected < 0x7FFFFFFF
                      ? static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(expected),
                                                                __FILE__, __LINE__, false))
                      : nullptr;
    if (block == nullptr) {
        Console_Main->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n",
                             static_cast<int32_t>(expected), name);
        ov_clear(&file);
        return 0;
    }
    ogg_int64_t done = 0;
    int section = 0;
    while (done < expected) {
        const long n = ov_read(&file, block + done, static_cast<int>(expected - done), &section);
        if (n < 0) Console_Main->Output("ov_read error: %d\n", static_cast<int>(n));
        if (n <= 0) break;
        done += n;
    }
    if (done != expected)
        Console_Main->Output("Ogg unexpected decompressed size: %d (expected: %d)\n",
                             static_cast<int32_t>(done), static_cast<int32_t>(expected));
    audio::BufferId buffer = 0;
    if (device->GenBuffers(1, &buffer))
        device->BufferData(buffer, channels, 16, block, static_cast<int32_t>(done),
                           static_cast<int32_t>(rate));
    Audio_CheckError("DecompressOgg: alBufferData");
    MemoryManager::Free(block);
    ov_clear(&file);
    return buffer;
}
