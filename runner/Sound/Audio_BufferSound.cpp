/*
 * Turns raw PCM in byte buffers into playable sounds, chains such sounds into play queues, and
 * records from capture devices into new byte buffers. A queued chunk is an ordinary buffer sound:
 * Audio_QueueSound makes it and hangs it on the source of the queue's voice, and once it has
 * played, UnqueueChunks takes it off, frees it and posts an event naming its byte buffer. Ids are
 * a base plus a slot in a table, so slots are set to null rather than erased. Recording needs
 * Audio_GetRecorderCount first, as the other recorder calls index the name list it fills;
 * Audio_TickRecorders then delivers the samples.
 */
#include "Sound/Audio_BufferSound.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Networking/Async_Request.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"
#include "Support/Support_DSMap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using audio::SourceFloat;
using audio::SourceInt;
using audio::SourceVector;

constexpr int32_t kTypeU8 = 1;
constexpr int32_t kTypeS16 = 4;
// The value of the channels argument that means stereo, not a number of channels: 1 gives two
// channels, while 0 and 2 give one.
constexpr int32_t kStereo = 1;
// Empty slots added each time the buffer sound table is full, so a run of queued chunks doesn't
// resize it every time.
constexpr size_t kBufferSoundGrowth = 16;
constexpr int32_t kRecordRate = 16000;
// Room in the capture ring, in frames: 32000 at 16000 a second is two seconds, far above the tenth
// of a second at which Audio_TickRecorders drains it.
constexpr int32_t kRecordRingFrames = 32000;
constexpr float kQueuePriority = 10.0f;

// One open capture device. The recorder owns the device, so deleting the recorder also destroys
// the device object.
struct AudioRecorder {
    int32_t sampleRate = kRecordRate;
    std::string deviceName;
    bool recording = false;
    std::unique_ptr<audio::CaptureDevice> device;
};

// Owned recorders by recorder index, which is what the game holds. It is separate from the device
// index: the first device started takes slot 0 even if it is device 3 in the name list.
std::vector<AudioRecorder*> g_recorders;
// The device names of the last Audio_GetRecorderCount; device indexes count into this list.
std::vector<std::string> g_captureNames;

bool ChannelsValid(int32_t channels) {
    return channels >= 0 && channels <= 2;
}

// The table slot still points at the record afterwards, so the caller must set it to null.
void DeleteAudioRecord(AudioResource* r) {
    Audio_ReleaseResource(r);
    delete r;
}

// The queue's record, or null for an id outside the queue range, a slot beyond the table, an empty
// slot or a record that is not a play queue.
AudioResource* QueueRecord(int32_t id) {
    if (!Audio_IsQueueId(id)) return nullptr;
    const size_t slot = static_cast<size_t>(id - kAudioQueueBase);
    if (slot >= Audio_Queues.size()) return nullptr;
    AudioResource* r = Audio_Queues[slot];
    return r != nullptr && r->isPlayQueue ? r : nullptr;
}

// The voice that still plays queue `id`.
AudioVoice* QueueVoiceOf(int32_t id) {
    return Audio_FindQueueVoice(id);
}

// Frees the buffer sound whose sample buffer is `buffer` (the first in slot order): its byte
// buffer's index, or -1 when none has it.
int32_t FreeChunkOf(audio::BufferId buffer) {
    for (size_t i = 0; i < Audio_BufferSounds.size(); ++i) {
        AudioResource* r = Audio_BufferSounds[i];
        if (r == nullptr || r->buffer <= 0 || static_cast<audio::BufferId>(r->buffer) != buffer)
            continue;
        // Read before the free, which deletes the record it is stored in.
        const int32_t byteBuffer = r->byteBuffer;
        Audio_FreeBufferSound(kAudioBufferSoundBase + static_cast<int32_t>(i));
        return byteBuffer;
    }
    return -1;
}

// A byteBuffer of -1 is passed on as it is, so an event is posted even when no buffer sound
// matched the chunk.
void PostPlayback(int32_t queue, int32_t byteBuffer, bool shutdown) {
    const int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "queue_id", queue);
    Async_MapAddReal(map, "buffer_id", byteBuffer);
    Async_MapAddReal(map, "queue_shutdown", shutdown ? 1.0 : 0.0);
    Async_CreateRequest(map, ASYNC_AUDIO_PLAYBACK);
}

// Takes every processed buffer off `source`, frees its chunk and posts its event.
void UnqueueChunks(audio::Device* device, audio::SourceId source, int32_t queue, bool shutdown) {
    int32_t processed = device->GetInt(source, SourceInt::BuffersProcessed);
    // The count is taken once, so chunks that finish during the loop wait for the next call. Each
    // buffer leaves the source before it is freed, because OpenAL does not delete a buffer that is
    // still queued.
    while (processed-- > 0) {
        audio::BufferId buffer = 0;
        if (device->UnqueueBuffers(source, 1, &buffer) != 1) break;
        PostPlayback(queue, FreeChunkOf(buffer), shutdown);
    }
}

} // namespace

// Checks everything before it takes a slot or makes a sample buffer, so a refused call changes
// nothing. Play queues come through here as well, for each chunk.
int32_t Audio_CreateBufferSound(int32_t b, int32_t type, int32_t rate, int32_t offset,
                                int32_t length, int32_t channels) {
    if (type != kTypeU8 && type != kTypeS16) {
        RuntimeError_Report(
            "audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* buffer = GetIBuffer(b);
    if (buffer == nullptr) {
        Console_Main->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", b);
        return -1;
    }
    if (buffer->used == 0) {
        Console_Main->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", b);
        return -1;
    }
    // An odd rate is limited rather than refused: 500 becomes 1000 and 96000 becomes 48000.
    rate = std::clamp(rate, 1000, 48000);
    if (!ChannelsValid(channels)) {
        RuntimeError_Report(
            "audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d",
            false);
        return -1;
    }
    // The offset must be raised to 0 before the range test, which adds it to the length. The sum
    // is taken in 64 bits, since two large 32-bit values would overflow and could pass as a small
    // one.
    if (offset < 0) offset = 0;
    // A negative length names no data inside the buffer either.
    if (int64_t{buffer->used} < int64_t{offset} + length || length < 0) {
        Console_Main->Output("audio_create_buffer_sound: not enough data in buffer to create "
                             "sound with offset %d length %d",
                             offset, length);
        return -1;
    }
    // Zero means the rest of the used data: with 1000 bytes used and offset 200, 800 bytes are
    // taken.
    if (length == 0) length = buffer->used - offset;
    audio::Device* device = Audio_Device();
    if (device == nullptr) return -1;

    size_t slot = 0;
    while (slot < Audio_BufferSounds.size() && Audio_BufferSounds[slot] != nullptr) ++slot;
    if (slot == Audio_BufferSounds.size()) Audio_BufferSounds.resize(slot + kBufferSoundGrowth, nullptr);

    audio::BufferId sampleBuffer = 0;
    device->GenBuffers(1, &sampleBuffer);
    Audio_CheckError("Audio_CreateBufferSound(1)");
    // 3-D sound is sent as mono because OpenAL places only mono buffers in space.
    const int32_t outChannels = channels == kStereo ? 2 : 1;
    const int32_t bytesPerSample = type == kTypeU8 ? 1 : 2;
    device->BufferData(sampleBuffer, outChannels, 8 * bytesPerSample, buffer->GetData() + offset,
                       length, rate);
    Audio_CheckError("Audio_CreateBufferSound(2)");

    auto* r = new AudioResource();
    r->buffer = static_cast<int32_t>(sampleBuffer);
    r->channels = outChannels;
    r->sampleRate = rate;
    // Seconds of play. The division to whole frames is an integer one, so a partial last frame
    // doesn't count: 176400 bytes of 16-bit stereo are 44100 frames, which at 44100 a second is
    // 1.0.
    r->length = static_cast<float>(length / (outChannels * bytesPerSample)) / static_cast<float>(rate);
    r->byteBuffer = b;
    // Paired with the decrement in Audio_FreeBufferSound, which finds the buffer again through
    // byteBuffer.
    ++buffer->useCount;
    Audio_BufferSounds[slot] = r;
    return kAudioBufferSoundBase + static_cast<int32_t>(slot);
}

int32_t Audio_FreeBufferSound(int32_t id) {
    // Widened first, as subtracting the base from a very negative id would overflow 32 bits.
    const int64_t slot = int64_t{id} - kAudioBufferSoundBase;
    if (slot < 0 || slot >= static_cast<int64_t>(Audio_BufferSounds.size())) return 0;
    AudioResource* r = Audio_BufferSounds[static_cast<size_t>(slot)];
    if (r == nullptr) return 0;
    // The voices must let go of the sound before its sample buffer is released below.
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == id) Audio_StopVoice(v, true);
    // The byte buffer is looked up again by index, and it may no longer exist; the count never
    // goes below zero.
    if (IBuffer* buffer = GetIBuffer(r->byteBuffer); buffer != nullptr && buffer->useCount > 0)
        --buffer->useCount;
    DeleteAudioRecord(r);
    Audio_BufferSounds[static_cast<size_t>(slot)] = nullptr;
    return 1;
}

// Makes only the record, with the format every later chunk is read in. No voice or source is taken
// until the first chunk is queued, so an idle queue costs no voice.
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels) {
    if (!ChannelsValid(channels)) {
        RuntimeError_Report(
            "audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d",
            false);
        return -1;
    }
    if (rate < 1000) rate = 1000;
    if (type != kTypeU8 && type != kTypeS16) {
        RuntimeError_Report("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)",
                            false);
        return -1;
    }
    size_t slot = 0;
    while (slot < Audio_Queues.size() && Audio_Queues[slot] != nullptr) ++slot;
    if (slot == Audio_Queues.size()) Audio_Queues.push_back(nullptr);
    auto* r = new AudioResource();
    r->buffer = 0;
    r->channels = 1;
    r->length = 0.0f;
    r->sampleRate = std::min(rate, 48000);
    r->queueDataType = type;
    // Kept as the game's channel argument (0 to 2), not a channel count, because it is handed to
    // Audio_CreateBufferSound for each chunk.
    r->queueChannels = channels;
    r->isPlayQueue = true;
    Audio_Queues[slot] = r;
    const int32_t id = kAudioQueueBase + static_cast<int32_t>(slot);
    Console_Main->Output("create queue %d\n", id);
    return id;
}

// Makes the chunk first and looks for the voice second, so bad data never takes a voice.
int32_t Audio_QueueSound(int32_t queue, int32_t b, int32_t offset, int32_t length) {
    AudioResource* q = QueueRecord(queue);
    audio::Device* device = Audio_Device();
    if (q == nullptr || device == nullptr) {
        Console_Main->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queue);
        return -1;
    }
    const int32_t s = Audio_CreateBufferSound(b, q->queueDataType, q->sampleRate, offset, length,
                                              q->queueChannels);
    AudioResource* chunk = Audio_GetResource(s);
    if (s < kAudioBufferSoundBase || chunk == nullptr) {
        Console_Main->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", s);
        return -1;
    }
    AudioVoice* v = QueueVoiceOf(queue);
    // Only the chunk that takes the voice sets it up. Later chunks join the same source and leave
    // its gain and pitch alone.
    if (v == nullptr) {
        v = Audio_ChooseVoice(queue, kQueuePriority);
        if (v == nullptr) return -1;
        v->voiceId = Audio_NextVoiceId();
        v->soundId = queue;
        v->gain = 1.0f;
        v->fadeFrames = 0;
        v->listenerMask = Audio_DefaultListenerMask;
        v->looping = false;
        v->priority = kQueuePriority;
        const audio::SourceId source = Audio_Source(v->sourceIndex);
        device->SetFloat(source, SourceFloat::MaxDistance, 100000.0f);
        device->SetFloat(source, SourceFloat::Gain, q->gain);
        device->SetFloat(source, SourceFloat::Pitch, q->pitch);
        // Relative to the listener at position zero, the queue sounds the same wherever the
        // listener is.
        device->SetInt(source, SourceInt::Relative, 1);
        device->SetVector(source, SourceVector::Position, 0, 0, 0);
        device->SetVector(source, SourceVector::Velocity, 0, 0, 0);
    }
    q->queueVoice = v;
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    if (chunk->buffer > 0) {
        const auto buffer = static_cast<audio::BufferId>(chunk->buffer);
        device->QueueBuffers(source, 1, &buffer);
        if (device->TakeError() != 0)
            Console_Main->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // A looping OpenAL source never reports its buffers as processed, so with looping on no
        // chunk would ever be unqueued or announced.
        device->SetInt(source, SourceInt::Looping, 0);
    }
    if (device->TakeError() != 0)
        Console_Main->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return v->voiceId;
}

void Audio_UnqueueProcessed(AudioVoice* v, int32_t id, bool shutdown) {
    audio::Device* device = Audio_Device();
    // Only a queue's source holds chunks; the buffers of a static or streamed source are
    // not chunks and stay where they are.
    if (v == nullptr || device == nullptr || !Audio_IsQueueId(id)) return;
    UnqueueChunks(device, Audio_Source(v->sourceIndex), id, shutdown);
}

// A queue that never got a voice posts no events. Otherwise the chunks are taken off while the
// voice still has its source, then the voice is stopped, and the record goes last.
int32_t Audio_FreePlayQueue(int32_t queue) {
    AudioResource* q = QueueRecord(queue);
    if (q == nullptr) return 0;
    audio::Device* device = Audio_Device();
    if (AudioVoice* v = QueueVoiceOf(queue); v != nullptr && device != nullptr) {
        const audio::SourceId source = Audio_Source(v->sourceIndex);
        // Played and stopped, every queued chunk counts as processed.
        device->Play(source);
        device->Stop(source);
        UnqueueChunks(device, source, queue, true);
        Audio_StopVoice(v, true);
    }
    DeleteAudioRecord(q);
    Audio_Queues[static_cast<size_t>(queue - kAudioQueueBase)] = nullptr;
    return 1;
}

int32_t Audio_GetRecorderCount() {
    // Cleared first so that a closed device leaves an empty list. A new listing can change which
    // device an index names.
    g_captureNames.clear();
    if (audio::Device* device = Audio_Device()) g_captureNames = device->CaptureDeviceNames();
    return static_cast<int32_t>(g_captureNames.size());
}

int32_t Audio_GetRecorderInfo(int32_t index) {
    const int32_t count = static_cast<int32_t>(g_captureNames.size());
    // The index one past the end passes this test and gets its own message below. With an empty
    // list that is index 0.
    if (index < 0 || index > count) {
        Console_Main->Output("audio_get_recorder_info: device %d not available\n", index);
        return -1;
    }
    if (index == count) {
        Console_Main->Output("audio_get_recorder_info: device %d no longer attached\n", index);
        return -1;
    }
    // Describes the one format used for recording, whatever the device: 16-bit samples at
    // kRecordRate, with channels 0 for mono.
    const DS_MapItem items[] = {{"name", 0, g_captureNames[static_cast<size_t>(index)].c_str()},
                                {"index", static_cast<double>(index), nullptr},
                                {"data_format", kTypeS16, nullptr},
                                {"sample_rate", kRecordRate, nullptr},
                                {"channels", 0, nullptr}};
    return DS_MapCreateFilled(5, items);
}

int32_t Audio_StartRecording(int32_t index) {
    const int32_t count = static_cast<int32_t>(g_captureNames.size());
    if (index < 0 || index > count) {
        Console_Main->Output("audio_start_recording: device %d out of range\n", index);
        return -1;
    }
    if (index == count) {
        Console_Main->Output("audio_start_recording: device %d not available\n", index);
        return -1;
    }
    const std::string& name = g_captureNames[static_cast<size_t>(index)];
    AudioRecorder* r = nullptr;
    // Matched by name, not by index, since the list may have been read again since the recorder
    // was made.
    for (AudioRecorder* existing : g_recorders)
        if (existing != nullptr && existing->deviceName == name) r = existing;
    if (r == nullptr) {
        audio::Device* device = Audio_Device();
        std::unique_ptr<audio::CaptureDevice> capture =
            device != nullptr ? device->OpenCapture(name, kRecordRate, kRecordRingFrames) : nullptr;
        Audio_CheckError("alcCaptureOpenDevice");
        if (capture == nullptr) {
            Console_Main->Output("audio_start_recording : Unable to open recording device '%s'\n",
                                 name.c_str());
            return -1;
        }
        size_t slot = 0;
        while (slot < g_recorders.size() && g_recorders[slot] != nullptr) ++slot;
        if (slot == g_recorders.size()) g_recorders.push_back(nullptr);
        r = new AudioRecorder();
        r->deviceName = name;
        r->device = std::move(capture);
        g_recorders[slot] = r;
    } else if (r->recording) {
        Console_Main->Output("audio_start_recording: device %d already recording\n", index);
        return -1;
    }
    r->device->Start();
    Audio_CheckError("alcCaptureStart");
    r->recording = true;
    // Looks up the recorder's slot, which is the number Audio_StopRecording and the
    // "channel_index" of the events use.
    for (size_t k = 0; k < g_recorders.size(); ++k)
        if (g_recorders[k] == r) return static_cast<int32_t>(k);
    Console_Main->Output("audio_start_recording: error finding recording device\n");
    return -1;
}

int32_t Audio_StopRecording(int32_t index) {
    AudioRecorder* r = index >= 0 && index < static_cast<int32_t>(g_recorders.size())
                           ? g_recorders[static_cast<size_t>(index)]
                           : nullptr;
    if (r == nullptr || !r->recording) {
        Console_Main->Output("audio_stop_recording : recorder %d is not currently recording\n", index);
        return -1;
    }
    // Samples still waiting in the device are dropped, not handed over. The slot becomes null, so
    // the other recorders keep their indexes.
    r->device->Stop();
    delete r;
    g_recorders[static_cast<size_t>(index)] = nullptr;
    return 0;
}

void Audio_TickRecorders() {
    for (size_t k = 0; k < g_recorders.size(); ++k) {
        AudioRecorder* r = g_recorders[k];
        if (r == nullptr || !r->recording) continue;
        const int32_t n = r->device->Available();
        // At 16000 a second, 1600 frames are exactly 0.1 and still wait; 1601 are handed over.
        if (static_cast<double>(n) / r->sampleRate <= 0.1) continue;
        // Two bytes for each 16-bit mono frame, so 1601 frames need 3202 bytes.
        const int32_t number = Buffer_Create(2 * n, BUFFER_FAST, 1);
        IBuffer* buffer = GetIBuffer(number);
        // Nothing has been read yet, so the samples stay in the device and are tried again on the
        // next tick.
        if (buffer == nullptr) continue;
        r->device->Read(buffer->GetData(), n);
        buffer->used = std::min(2 * n, buffer->size);
        const int32_t map = Async_MapCreate();
        Async_MapAddReal(map, "buffer_id", number);
        Async_MapAddReal(map, "channel_index", static_cast<double>(k));
        Async_MapAddReal(map, "data_len", 2.0 * n);
        Async_CreateBufferRequest(map, number, ASYNC_AUDIO_RECORDING);
    }
}

// Taken by reference so that each slot is null before the table is emptied. With the names gone
// too, starting device 0 fails until Audio_GetRecorderCount lists the devices again.
void Audio_CloseRecorders() {
    for (AudioRecorder*& r : g_recorders) {
        if (r != nullptr && r->recording) r->device->Stop();
        delete r;
        r = nullptr;
    }
    g_recorders.clear();
    g_captureNames.clear();
}
