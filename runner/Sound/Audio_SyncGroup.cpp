/*
 * Runs groups of Ogg sounds that must stay in step by mixing their decoded blocks into one stream
 * on one source. The main thread makes a group, adds members, then starts it; starting, stopping,
 * pausing and resuming only set atomic flags, which the group's thread takes at its next pass. A
 * pass holds the group's mutex while it decodes, mixes, uploads and queues, so whoever holds the
 * mutex knows that no stream is in use. One sample position per group drives all members, and each
 * member's place is worked out from it. Two buffers rotate through the source: each one played out
 * is refilled with the next mixed block and queued again.
 */
#include "Sound/Audio_SyncGroup.h"

#include "Code/Code_Console.h"
#include "Run/Run_Timing.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"
#include "Support/Support_Thread.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// At -1 the group lookup finds nothing, so the debug layout comes back empty.
int32_t Audio_SyncDebugIndex = -1;

namespace {

using audio::SourceFloat;
using audio::SourceInt;
using audio::SourceState;

// The target length of one pass of the thread, work and waiting together.
constexpr int32_t kSyncPassMs = 16;
// A member at exactly this gain is still decoded and mixed; only a lower gain counts as silent.
constexpr float kSyncSilentGain = 0.01f;
constexpr int32_t kSyncDefaultRate = 44100;
constexpr size_t kSyncListGrowth = 8;

// Shared by the main thread and the group's thread. The main thread counts members and posts
// requests; mixing, position, currentHalf and formatRate are changed by the thread once it runs.
// Fields that both sides touch without the mutex are atomic.
struct OggSyncGroup {
    OggLog log;
    std::atomic<bool> quit{false};
    // True once the thread has started. While it is false after a failed creation, channels and
    // mutex are null, so code that locks the mutex tests this first.
    bool created = false;
    SOggChannel* channels = nullptr; // owned array; member k uses channel k
    int32_t channelCount = 0;
    // Counts every attempt to add and never goes down, so it can exceed channelCount.
    int32_t members = 0;
    int32_t groupIndex = -1;
    std::atomic<int64_t> reportedPosition{0}; // samples, published for readers
    int64_t position = 0;                     // samples of every block queued (thread)
    std::atomic<int32_t> fails{0};
    uint8_t* commandCopies = nullptr;
    Mutex* mutex = nullptr; // "OggMutex"
    Thread thread;
    ThreadPause pause; // between passes; cut short by a quit
    // Each flag is set by the main thread and cleared by the exchange that reads it, so several
    // equal requests between two passes act as one.
    std::atomic<bool> stopRequest{false}, startRequest{false};
    std::atomic<bool> pauseRequest{false}, resumeRequest{false};
    bool looping = false;
    // Follows the last start or stop request, not the state of the source; a pause leaves it as it
    // is.
    std::atomic<bool> playing{false};
    bool isSyncGroup = true;
    uint8_t* mixBlock = nullptr; // two halves of kOggHalfBytes
    // Point into mixBlock and are not freed on their own.
    uint8_t* mixHalf[2] = {nullptr, nullptr};
    audio::BufferId buffers[2] = {0, 0};
    audio::SourceId source = 0;
    bool sourceMade = false;
    int32_t currentHalf = 0;
    // Thread only: the channels being mixed (0 until a start) and channel 0's format.
    int32_t mixing = 0;
    std::atomic<int32_t> formatChannels{2}; // read by the debug display too
    int32_t formatRate = kSyncDefaultRate;
};

// A group's index is its place here, so a destroyed group leaves a null slot instead of shifting
// the others. Every walk over the list has to expect nulls.
std::vector<OggSyncGroup*> g_syncGroups;

audio::Device* SyncEngine() {
    if (Audio_Disabled() || !Audio_NewSystem) return nullptr;
    return Audio_Device();
}

// A negative index, one past the end and an emptied slot all give null, so callers need a single
// test.
OggSyncGroup* SyncGroupOf(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(g_syncGroups.size())) return nullptr;
    return g_syncGroups[static_cast<size_t>(index)];
}

// The member's sound gain, which the main thread may change at any time.
float GainOf(const SOggChannel& ch) {
    // A channel whose sound was dropped has no record and so counts as silent.
    AudioResource* r = ch.soundBeingRead;
    if (r == nullptr) return 0.0f;
    return std::atomic_ref<float>(r->gain).load(std::memory_order_relaxed);
}

// Samples of one block of channel 0's format.
int64_t BlockSamples(const OggSyncGroup& g) {
    // A sample here is one 16-bit value per channel: a block of 65536 bytes holds 16384 samples in
    // stereo and 32768 in mono.
    return kOggHalfBytes / (g.formatChannels * 2);
}

// Decodes one block of a member and adds it into `mix`, its gain ramped linearly from the
// gain the last block ended at to the sound's gain now; sums are limited to +-32767. The
// bytes decoded (0 at the end or on an error).
int32_t DecodeAndMix(OggSyncGroup& g, SOggChannel& ch, uint8_t* mix, bool loop) {
    bool failed = false;
    int32_t m = ch.Decode(loop, g.log, &failed);
    // A failed decode is treated like the end of the stream, so the caller closes the member.
    if (failed) m = 0;
    if (m > 0) {
        const auto* decoded = reinterpret_cast<const int16_t*>(ch.half[ch.currentHalf]);
        auto* out = reinterpret_cast<int16_t*>(mix);
        // Counts single 16-bit values, so a stereo pair counts twice: 65536 bytes give 32768 steps
        // of the ramp.
        const int32_t samples = m / 2;
        const float g0 = ch.lastGain.load();
        const float g1 = GainOf(ch);
        for (int32_t i = 0; i < samples; ++i) {
            // With gains going from 0 to 1 over 4 values, the factors are 0, 0.25, 0.5 and 0.75.
            // The target itself is reached by the first value of the next block, so consecutive
            // blocks join without a step.
            const float gain = g0 + (g1 - g0) * static_cast<float>(i) / static_cast<float>(samples);
            // Limited before the conversion (a game may give any gain); the truncation of
            // a value inside the range is the same either way.
            float value = gain * decoded[i] + out[i];
            // For example 30000 at gain 1 added to 10000 already in the mix gives 40000, which
            // becomes 32767. The limit applies after each member, so the order of members can
            // matter once a sum is cut.
            if (value > 32767.0f) value = 32767.0f;
            if (value < -32767.0f) value = -32767.0f;
            out[i] = static_cast<int16_t>(value);
        }
        // Kept as the start of the next ramp; GainOf is read once per block, so a change made
        // meanwhile is picked up in the next one.
        ch.lastGain = g1;
    }
    ch.currentHalf ^= 1;
    return m;
}

// Mixes the next block of channels 0 .. mixing - 1 into `mix` at the group's position:
// audible members are first put on that position (modulo their own length), silent ones
// are skipped, and a member whose stream has ended is closed.
void MixNextBlock(OggSyncGroup& g, uint8_t* mix) {
    for (int32_t k = 0; k < g.mixing; ++k) {
        SOggChannel& ch = g.channels[k];
        // Members of different lengths wrap on their own: at group position 50000 a member of
        // 40000 samples belongs at 10000. Without a known length the group position is used
        // directly.
        const int64_t p = ch.syncLength > 0 ? g.position % ch.syncLength : g.position;
        const float gain = GainOf(ch);
        if (gain >= kSyncSilentGain && ch.active.load() && ch.IsOpen()) {
            ++ch.buffersPlayed;
            // A member decoded without a gap is normally there already and needs no seek. One that
            // was skipped while silent has fallen behind and is moved forward here.
            if (ov_pcm_tell(&ch.file) != p) ov_pcm_seek(&ch.file, p);
            // Only marks the member; the shared test below does the closing.
            if (DecodeAndMix(g, ch, mix, g.looping) == 0) ch.openState = kOggEnded;
        } else if (gain < kSyncSilentGain) {
            // A silent member fades in from silence when it rises again.
            ch.lastGain = gain;
        }
        if (ch.openState == kOggEnded) {
            ch.Close();
            // An inactive member fails the test above, so later blocks pass over it while the rest
            // of the group plays on.
            ch.active = false;
        }
    }
}

void SyncUpload(OggSyncGroup& g, audio::Device* device, audio::BufferId buffer, const uint8_t* half) {
    device->BufferData(buffer, g.formatChannels, 16, half, kOggHalfBytes, g.formatRate);
}

// A start request: every member reopens from the start, the first two blocks are mixed
// and queued, and the source plays at full gain.
void StartMixing(OggSyncGroup& g, audio::Device* device) {
    // Mixing adds to what the block holds, so both halves must begin as silence.
    std::memset(g.mixBlock, 0, 2 * kOggHalfBytes);
    g.position = 0;
    int32_t n = 0;
    // Finds the highest channel with a sound, plus one: sounds in channels 0 and 2 give 3, and
    // channel 1 is visited as a silent gap.
    for (int32_t k = 0; k < g.channelCount; ++k)
        if (g.channels[k].soundToPlay.load() != nullptr) n = k + 1;
    g.mixing = n;
    for (int32_t k = 0; k < n; ++k) {
        SOggChannel& ch = g.channels[k];
        // The old stream is closed before the channel is pointed at its new record.
        ch.Close();
        ch.soundBeingRead = ch.soundToPlay.load();
        // Starting the ramp at the current gain makes the first block's gain flat rather than a
        // fade in.
        ch.lastGain = GainOf(ch);
        if (!ch.OpenStream(g.log)) continue;
        ch.openState = kOggOpenLooping;
        ch.info = ov_info(&ch.file, -1);
        ch.buffersPlayed = 0;
        ch.syncLength = ov_pcm_total(&ch.file, -1);
        ch.currentHalf = 0;
        // A silent member keeps its stream open, so a later block can seek it to the group's
        // position once its gain rises.
        if (ch.lastGain.load() < kSyncSilentGain) continue;
        if (DecodeAndMix(g, ch, g.mixHalf[0], true) == 0) {
            ch.Close();
            ch.active = false;
        }
    }
    // The stream format is channel 0's; when its stream did not open, the first member
    // whose stream did gives it, so that the others still play as they are.
    const vorbis_info* first = nullptr;
    for (int32_t k = 0; k < n && first == nullptr; ++k)
        if (g.channels[k].IsOpen()) first = g.channels[k].info;
    // Settled before the uploads and BlockSamples, which both depend on it. Anything but a mono
    // stream gives stereo.
    g.formatChannels = first != nullptr && first->channels == 1 ? 1 : 2;
    g.formatRate = first != nullptr ? static_cast<int32_t>(first->rate) : kSyncDefaultRate;
    SyncUpload(g, device, g.buffers[0], g.mixHalf[0]);
    g.currentHalf = 1;
    // Moves on by one block, so the second half is mixed from where the first one ended: sample
    // 16384 in stereo.
    g.position += BlockSamples(g);
    MixNextBlock(g, g.mixHalf[1]);
    SyncUpload(g, device, g.buffers[1], g.mixHalf[1]);
    g.position += BlockSamples(g);
    device->QueueBuffers(g.source, 2, g.buffers);
    g.reportedPosition = g.position;
    device->Play(g.source);
    // The source was made with gain 0. Member gains are already applied in the mix, so from here
    // it stays at 1.
    device->SetFloat(g.source, SourceFloat::Gain, 1.0f);
    // Buffer 0 is played out first, so half 0 is the first to be reused.
    g.currentHalf = 0;
}

// Mixes a new block into every buffer the source has played out and queues it again.
void SyncRefill(OggSyncGroup& g, audio::Device* device) {
    int32_t processed = device->GetInt(g.source, SourceInt::BuffersProcessed);
    while (processed-- > 0) {
        audio::BufferId buffer = 0;
        if (device->UnqueueBuffers(g.source, 1, &buffer) != 1) break;
        // The new position is published before the block is mixed, but g.position moves only
        // afterwards, because MixNextBlock needs the block's first sample.
        const int64_t next = g.position + BlockSamples(g);
        g.reportedPosition = next;
        uint8_t* half = g.mixHalf[g.currentHalf];
        // Clears the old block. If every member is silent or closed, the block stays silent and is
        // still queued, so the group's position keeps advancing.
        std::memset(half, 0, kOggHalfBytes);
        MixNextBlock(g, half);
        SyncUpload(g, device, buffer, half);
        g.currentHalf ^= 1;
        g.position = next;
        device->QueueBuffers(g.source, 1, &buffer);
    }
}

// Takes buffers off in batches of up to eight, counting down by the number really returned. A call
// that returns none ends the loop, so it can't spin forever.
void SyncUnqueueAll(audio::Device* device, audio::SourceId source) {
    int32_t left = device->GetInt(source, SourceInt::BuffersQueued);
    audio::BufferId taken[8];
    while (left > 0) {
        const int32_t n = device->UnqueueBuffers(source, left < 8 ? left : 8, taken);
        if (n <= 0) break;
        left -= n;
    }
}

// The thread's body, one pass per turn of the loop until quit is seen. The mutex is released
// before the wait, which gives the main thread its chance to drop a sound.
int32_t SyncGroupRun(Thread* thread) {
    auto* g = static_cast<OggSyncGroup*>(thread->data);
    audio::Device* device = Audio_Device();
    for (;;) {
        const int64_t t0 = Timing_Time();
        g->mutex->Lock();
        const bool quit = g->quit.load();
        const bool stop = g->stopRequest.exchange(false);
        const bool start = g->startRequest.exchange(false);
        const bool pause = g->pauseRequest.exchange(false);
        const bool resume = g->resumeRequest.exchange(false);
        for (int32_t k = 0; k < g->channelCount; ++k) {
            SOggChannel& ch = g->channels[k];
            g->commandCopies[8 * k] = ch.command.exchange(0);
            // Scales by 1000, so a start position of 1.5 becomes 1500.
            ch.seekTime = static_cast<int32_t>(ch.startPosition.load() * 1000.0f);
        }
        if (quit) {
            g->mutex->Unlock();
            break;
        }
        // The pass works under the lock: the main thread drops a member whose sound is
        // being freed only between passes.
        SourceState state = device->State(g->source);
        if (start) {
            StartMixing(*g, device);
            // Read again because StartMixing has just set the source playing; the tests below must
            // not act on the state from before.
            state = device->State(g->source);
        }
        bool ranDry = false;
        if (stop) {
            device->Stop(g->source);
            SyncUnqueueAll(device, g->source);
            // With nothing being mixed, a source stopped on request is not taken below for one
            // that ran dry.
            g->mixing = 0;
        } else if (g->mixing > 0 && state == SourceState::Stopped) {
            // The source stopped without a request, so it played out its queue before a pass could
            // refill it.
            ranDry = true;
        }
        // A paused source gets no refill, so the group's position stands still until it resumes.
        if (g->mixing > 0 && (state == SourceState::Playing || ranDry)) {
            SyncRefill(*g, device);
            if (ranDry) {
                // Queuing alone does not restart a stopped source. The restart is counted for the
                // debug display.
                device->Play(g->source);
                ++g->fails;
            }
        }
        if (pause && state == SourceState::Playing) device->Pause(g->source);
        if (resume && state == SourceState::Paused) device->Play(g->source);
        g->mutex->Unlock();
        const int64_t elapsed = (Timing_Time() - t0) / 1000;
        // Waits for the rest of the pass: after 5 ms of work, 11 ms remain.
        g->pause.Wait(static_cast<int32_t>(kSyncPassMs - elapsed));
    }
    device->Stop(g->source);
    // Runs after the mutex was released for the last time; DestroyGroup joins the thread before it
    // frees the channels.
    for (int32_t k = 0; k < g->channelCount; ++k) {
        g->channels[k].Close();
        g->channels[k].active = false;
    }
    return 0;
}

// Needs the thread ended or never started. The pointers and the count are reset, so a second call,
// as when a group whose thread failed is destroyed, does nothing.
void SyncFreeChannels(OggSyncGroup& g) {
    for (int32_t k = 0; k < g.channelCount; ++k) g.channels[k].Free();
    delete[] g.channels;
    g.channels = nullptr;
    g.channelCount = 0;
    std::free(g.commandCopies);
    g.commandCopies = nullptr;
    delete g.mutex;
    g.mutex = nullptr;
}

// Makes the group's channels, mix block, source and buffers and starts its thread.
void CreateGroup(OggSyncGroup& g, audio::Device* device) {
    g.channelCount = kSyncGroupChannels;
    g.channels = new SOggChannel[kSyncGroupChannels];
    for (int32_t k = 0; k < g.channelCount; ++k) g.channels[k].Make(0, -1);
    g.mixBlock = static_cast<uint8_t*>(std::calloc(2, kOggHalfBytes));
    g.mixHalf[0] = g.mixBlock;
    g.mixHalf[1] = g.mixBlock + kOggHalfBytes;
    g.sourceMade = device->GenSources(1, &g.source);
    device->SetFloat(g.source, SourceFloat::Gain, 0.0f);
    device->GenBuffers(2, g.buffers);
    g.currentHalf = 0;
    g.commandCopies = static_cast<uint8_t*>(std::calloc(kSyncGroupChannels, 8));
    // Must exist before the thread starts, since its first pass locks it.
    g.mutex = new Mutex("OggMutex");
    if (g.mixBlock != nullptr && g.thread.Start(SyncGroupRun, &g)) {
        g.created = true;
        return;
    }
    Console_Main->Output("Error %d creating ogg thread\n", static_cast<int32_t>(g.thread.lastError));
    // Leaves channelCount at 0, so the group refuses every addition. Its source, buffers and mix
    // block stay until DestroyGroup.
    SyncFreeChannels(g);
}

void DestroyGroup(OggSyncGroup* g) {
    audio::Device* device = Audio_Device();
    if (g->created) {
        g->mutex->Lock();
        g->quit = true;
        g->mutex->Unlock();
        // Cuts the wait between passes short, so the join doesn't have to sit it out.
        g->pause.Wake();
        g->thread.Wait();
    }
    g->log.Flush(nullptr, 0);
    // Safe only after the join above, because the thread uses the channels and the mutex.
    SyncFreeChannels(*g);
    if (device != nullptr) {
        if (g->sourceMade) {
            // Detaches the queue first: OpenAL refuses to delete a buffer that a source still
            // holds.
            device->SetInt(g->source, SourceInt::Buffer, 0);
            device->DeleteSources(1, &g->source);
        }
        device->DeleteBuffers(2, g->buffers);
    }
    std::free(g->mixBlock);
    delete g;
}

} // namespace

int32_t Audio_CreateSyncGroup(bool looping) {
    audio::Device* device = SyncEngine();
    if (device == nullptr) return -1;
    auto* g = new OggSyncGroup();
    g->looping = looping;
    size_t slot = 0;
    while (slot < g_syncGroups.size() && g_syncGroups[slot] != nullptr) ++slot;
    if (slot == g_syncGroups.size()) {
        if (g_syncGroups.size() == g_syncGroups.capacity()) g_syncGroups.reserve(g_syncGroups.size() + kSyncListGrowth);
        g_syncGroups.push_back(nullptr);
    }
    g_syncGroups[slot] = g;
    g->groupIndex = static_cast<int32_t>(slot);
    CreateGroup(*g, device);
    Audio_CheckError("Audio_CreateSyncGroup");
    // The index is returned even when the thread could not be started; such a group exists but
    // takes no members.
    return g->groupIndex;
}

void Audio_DestroySyncGroup(int32_t group) {
    OggSyncGroup* g = SyncGroupOf(group);
    if (g == nullptr) return;
    g_syncGroups[static_cast<size_t>(group)] = nullptr;
    DestroyGroup(g);
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
    if (SyncEngine() == nullptr) return -1;
    AudioResource* r = Audio_GetResource(soundId);
    if (r == nullptr) {
        Console_Main->Output("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    // Members are decoded as Ogg streams, so a plain uncompressed sound has nothing for the mixer
    // to read.
    if (!r->streamed && !r->compressed) {
        Console_Main->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroup_IsLoaded(r->group)) {
        Console_Main->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId),
                             r->group);
        return -1;
    }
    Audio_ResolveStreamPath(r);
    return COggAudio::PlaySound(-1, r, false, 0.0f, group);
}

int32_t OggSyncGroup_Add(int32_t group, AudioResource* r) {
    OggSyncGroup* g = SyncGroupOf(group);
    if (g == nullptr) return -1;
    // The count before the addition is the channel index: the 32nd addition gets 31, and the 33rd
    // raises the count to 33 and is refused. Dropping a sound does not free its place.
    const int32_t k = g->members++;
    if (g->members > g->channelCount) {
        Console_Main->Output("Too many sounds added to sync group, not adding this one.\n");
        return -1;
    }
    g->channels[k].PostPlay(r, false, 0.0f);
    return k;
}

void OggSyncGroup_DropSound(const AudioResource* r) {
    for (OggSyncGroup* g : g_syncGroups) {
        // A group without a thread has no mutex to lock and no channels to search.
        if (g == nullptr || !g->created) continue;
        g->mutex->Lock();
        for (int32_t k = 0; k < g->channelCount; ++k) {
            SOggChannel& ch = g->channels[k];
            // Both fields are compared, since a sound can be posted but not yet started, or still
            // be read from an earlier start.
            if (ch.soundToPlay.load() != r && ch.soundBeingRead != r) continue;
            ch.Close();
            ch.active = false;
            // Cleared as well, so a later start does not open the freed record again.
            ch.soundToPlay = nullptr;
            ch.soundBeingRead = nullptr;
        }
        g->mutex->Unlock();
    }
}

void OggSyncGroup_DestroyAll() {
    for (OggSyncGroup*& g : g_syncGroups) {
        if (g == nullptr) continue;
        DestroyGroup(g);
        g = nullptr;
    }
    g_syncGroups.clear();
}

void Audio_StartSyncGroup(int32_t group) {
    OggSyncGroup* g = SyncEngine() != nullptr ? SyncGroupOf(group) : nullptr;
    // An empty group is not marked as playing either.
    if (g == nullptr || g->members < 1) return;
    g->startRequest = true;
    g->playing = true;
}

void Audio_StopSyncGroup(int32_t group) {
    OggSyncGroup* g = SyncEngine() != nullptr ? SyncGroupOf(group) : nullptr;
    if (g == nullptr) return;
    g->stopRequest = true;
    g->playing = false;
}

void Audio_PauseSyncGroup(int32_t group) {
    if (OggSyncGroup* g = SyncEngine() != nullptr ? SyncGroupOf(group) : nullptr) g->pauseRequest = true;
}

void Audio_ResumeSyncGroup(int32_t group) {
    if (OggSyncGroup* g = SyncEngine() != nullptr ? SyncGroupOf(group) : nullptr) g->resumeRequest = true;
}

bool Audio_SyncGroupIsPlaying(int32_t group) {
    OggSyncGroup* g = SyncEngine() != nullptr ? SyncGroupOf(group) : nullptr;
    return g != nullptr && g->playing.load();
}

float Audio_SyncGroupGetTrackPos(int32_t group) {
    audio::Device* device = SyncEngine();
    OggSyncGroup* g = device != nullptr ? SyncGroupOf(group) : nullptr;
    if (g == nullptr) return -1.0f;
    // Channel 0's rate, or the first member's whose stream can be read (as the mixer
    // takes its format).
    int32_t rate = 0;
    for (int32_t k = 0; k < g->channelCount && k < g->members && rate <= 0; ++k) {
        if (AudioResource* r = g->channels[k].soundToPlay.load()) {
            // A rate not yet known is worked out here and kept in the record.
            if (r->sampleRate <= 0) COggAudio::ComputeLength(r);
            rate = r->sampleRate;
        }
    }
    if (rate <= 0) rate = kSyncDefaultRate;
    const int64_t samples =
        g->reportedPosition.load() + device->GetInt(g->source, SourceInt::SampleOffset);
    // Divides as double, so long positions keep their precision until the final conversion.
    return static_cast<float>(static_cast<double>(samples) / rate);
}

std::vector<DebugOverlayItem> Audio_SyncGroupDebugLayout() {
    std::vector<DebugOverlayItem> items;
    audio::Device* device = SyncEngine();
    OggSyncGroup* g = device != nullptr ? SyncGroupOf(Audio_SyncDebugIndex) : nullptr;
    if (g == nullptr || !g->created) return items;
    const float line = DebugOverlay_LineHeight;
    char text[512];
    // Shows what text holds at the moment of the call, so each line is formatted just before it.
    auto print = [&items, &text](float x, float y, uint32_t colour) {
        DebugOverlayItem item;
        item.x = x;
        item.y = y;
        item.colour = colour;
        item.text = text;
        items.push_back(std::move(item));
    };
    auto rect = [&items](float x, float y, float w, float h, uint32_t colour) {
        DebugOverlayItem item;
        item.rect = true;
        item.x = x;
        item.y = y;
        item.width = w;
        item.height = h;
        item.colour = colour;
        items.push_back(std::move(item));
    };
    // Refused additions still count in the member counter; the display shows the members
    // the group holds.
    const int32_t members = g->members < g->channelCount ? g->members : g->channelCount;
    float y = 100;
    std::snprintf(text, sizeof(text), "Audio Sync Debug %d, %d channels, %d fails",
                  Audio_SyncDebugIndex, members, g->fails.load());
    print(10, y, 0xFFFFFFFFu);
    y += line;
    const int32_t queued = device->GetInt(g->source, SourceInt::BuffersQueued);
    const int32_t offset = device->GetInt(g->source, SourceInt::SampleOffset);
    const float barHeight = line > 2 ? line - 2 : line;
    for (int32_t b = 0; b < queued; ++b) rect(10 + 105.0f * static_cast<float>(b), y, 100, barHeight, 0xFFFFFFFFu);
    if (queued > 0) {
        // Turns the sample offset into pixels of a 100-pixel bar: in stereo, offset 8192 is 8192 *
        // 100 * 4 / 65536 = 50, the middle of the block.
        const int64_t mark = int64_t{offset} * 100 * 2 * g->formatChannels.load() / kOggHalfBytes;
        rect(10 + static_cast<float>(mark), y, 1, barHeight, 0xFFFF0000u);
    }
    y += line;
    std::snprintf(text, sizeof(text), "%d buffers queued", queued);
    print(10, y, 0xFFFFFFFFu);
    const SourceState state = device->State(g->source);
    const int64_t position = g->reportedPosition.load();
    for (int32_t k = 0; k < members; ++k) {
        y += line;
        const SOggChannel& ch = g->channels[k];
        AudioResource* r = ch.soundToPlay.load();
        if (r != nullptr && r->sampleRate <= 0) COggAudio::ComputeLength(r);
        const int64_t syncLength = ch.syncLength.load();
        const int64_t within = syncLength > 0 ? position % syncLength : position;
        std::snprintf(text, sizeof(text),
                      "Channel %d : %s : %" PRId64 " bytes %d channels %d hz synclen %" PRId64
                      " (%" PRId64 ")",
                      k, r != nullptr && r->fileName != nullptr ? r->fileName : "NULL",
                      r != nullptr ? r->totalSamples : int64_t{0}, r != nullptr ? r->channels : 0,
                      r != nullptr ? r->sampleRate : 0, syncLength, within);
        const float gain =
            r != nullptr ? std::atomic_ref<float>(r->gain).load(std::memory_order_relaxed) : 0.0f;
        uint32_t colour = gain > kSyncSilentGain ? 0xFF00FF00u : 0xFF0000FFu;
        // These states override the gain colour, so it shows only while the source is in none of
        // them.
        if (state == SourceState::Initial) colour = 0xFF00FFFFu;
        else if (state == SourceState::Paused) colour = 0xFFFF0000u;
        else if (state == SourceState::Stopped) colour = 0xFFFF00FFu;
        print(10, y, colour);
    }
    return items;
}

void Audio_SyncGroupDebugDraw() {
    DebugOverlay_DrawItems(Audio_SyncGroupDebugLayout());
}
