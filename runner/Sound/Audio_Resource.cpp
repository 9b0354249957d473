/*
 * Keeps the records of playable sounds from loading to release and answers questions about them by
 * id. Game data fills the asset list in three steps that must run in order: Audio_Load makes the
 * records, Audio_WAVs points them at their bytes, and Audio_PrepareSound turns those bytes into a
 * sample buffer or Ogg fields. Length and position calls then split on Audio_IsOgg: Ogg sounds go
 * through COggAudio, the others ask the audio device directly. Records are deleted through
 * DeleteRecord, which first detaches the stream threads.
 */
#include "Sound/Audio_Resource.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Audio_SyncGroup.h"
#include "Sound/Sound_Hardware.h"

#include <cmath>
#include <cstring>

std::vector<AudioResource*> Audio_Assets;
std::vector<char*> Audio_AssetNames;
std::vector<AudioResource*> Audio_BufferSounds;
std::vector<AudioResource*> Audio_Queues;
std::vector<AudioResource*> Audio_Streams;

namespace {

// Audio_Load reads fields at offsets 0, 4, 12, 20, 28 and 32 of an entry; the last is four bytes
// long and ends at 36.
constexpr uint32_t kSondEntrySize = 36;
constexpr size_t kResourcePathSize = 4096;
const char kUndefined[] = "<undefined>";

// The three Ogg flags of a SOND kind: {streamed, compressed, decompress on load}.
void ApplyKind(AudioResource* r, int32_t kind) {
    // A kind that matches no case below, such as 101, keeps all three flags false and is prepared
    // as a plain sample buffer. Kinds 1 to 99 count as streamed, while 0 and negative kinds do
    // not.
    r->streamed = r->compressed = r->decompressOnLoad = false;
    if (kind < 100) {
        r->streamed = r->compressed = kind > 0;
    } else if (kind == 100) {
        r->streamed = r->compressed = true;
    } else if (kind == 102) {
        r->compressed = true;
    } else if (kind == 103) {
        r->decompressOnLoad = true;
    }
}

void DeleteRecord(AudioResource* r) {
    if (r == nullptr) return;
    // The channels let go of the record first, then its texts and buffer are freed, then the
    // record itself. In another order a stream thread could read freed memory.
    COggAudio::DropSound(r);
    Audio_ReleaseResource(r);
    delete r;
}

void ClearList(std::vector<AudioResource*>& list) {
    // Lists may hold empty slots; DeleteRecord passes over null.
    for (AudioResource* r : list) DeleteRecord(r);
    list.clear();
}

// The entry's byte length and bytes (the data pointer is checked when it is bound).
int32_t EntryLength(const AudioResource* r) {
    // Needs a non-null r->data, so callers test it first.
    return static_cast<int32_t>(Bytes_ReadU32(r->data));
}
const uint8_t* EntryBytes(const AudioResource* r) {
    return r->data + 4;
}

// The slot is 64 bits wide so that callers can subtract a list's base from any 32-bit id without
// overflow. A slot outside the list gives null, the same answer as an empty slot.
AudioResource* SlotOf(std::vector<AudioResource*>& list, int64_t slot) {
    if (slot < 0 || slot >= static_cast<int64_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(slot)];
}

// The sound id a voice id stands for (-1 when no voice has it); other ids unchanged.
int32_t SoundOfId(int32_t id) {
    if (id < kAudioVoiceBase) return id;
    AudioVoice* v = Audio_FindVoice(id);
    return v != nullptr ? v->soundId : -1;
}

} // namespace

bool Audio_Load(const uint8_t* body, uint32_t size, const uint8_t*) {
    Console_Main->Output("Audio_Load()\n");
    GameDataList list;
    if (!GameData_ReadList(body, size, &list)) return false;
    // The old assets go only after the new list has been read, so a chunk whose list is unreadable
    // leaves them in place.
    ClearList(Audio_Assets);
    for (char*& name : Audio_AssetNames)
        String_Free(name);
    // Both lists get the same length, which lets one index serve for the record and its name.
    // Overwriting every name with null also removes the pointers just freed.
    Audio_Assets.assign(list.count, nullptr);
    Audio_AssetNames.assign(list.count, nullptr);
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t offset = GameData_ListEntry(list, i);
        // A zero offset marks an empty slot: record and name stay null, and the later ids keep
        // their numbers.
        if (offset == 0) continue;
        const uint8_t* entry = GameData_At(offset, kSondEntrySize);
        // A failure here keeps the records made so far, and the remaining slots stay null.
        if (entry == nullptr || !GameData_TextValid(GameData_U32(entry)) ||
            !GameData_TextValid(GameData_U32(entry + 12)))
            return false;
        auto* r = new AudioResource();
        r->fileName = String_Duplicate(GameData_Text(GameData_U32(entry + 12)));
        r->gain = GameData_F32(entry + 20);
        r->buffer = 0;
        r->group = GameData_S32(entry + 28);
        r->audioIndex = GameData_S32(entry + 32);
        // A negative length makes Audio_GetLength work it out on first request.
        r->length = -1.0f;
        ApplyKind(r, GameData_S32(entry + 4));
        Audio_Assets[i] = r;
        Audio_AssetNames[i] = String_Duplicate(GameData_Text(GameData_U32(entry)));
    }
    return true;
}

bool Audio_WAVs(const uint8_t* body, uint32_t size, const uint8_t* start, uint32_t fileSize,
                int32_t group) {
    Console_Main->Output("Audio_WAVs()\n");
    if (size < 4) return false;
    const uint32_t count = Bytes_ReadU32(body);
    // Dividing the size instead of multiplying the count avoids overflow. A body of 20 bytes has
    // room for (20 - 4) / 4 = 4 offsets, so a count of 5 is refused.
    if (count > (size - 4) / 4) return false;
    const bool anyGroup = AudioGroup_Any();
    for (AudioResource* r : Audio_Assets) {
        if (r == nullptr) continue;
        // Without audio groups every asset is moved to group 0, so a call for group 0 reaches them
        // all.
        if (!anyGroup) r->group = 0;
        if (r->group != group) continue;
        // Cleared first, so an asset whose index, offset or length is rejected below does not keep
        // a pointer into an earlier table.
        r->data = nullptr;
        if (r->audioIndex < 0 || static_cast<uint32_t>(r->audioIndex) >= count) continue;
        const uint32_t offset = Bytes_ReadU32(body + 4 + 4 * static_cast<uint32_t>(r->audioIndex));
        if (offset == 0) continue;
        // The length word and the bytes it counts must lie inside the file.
        if (offset > fileSize || fileSize - offset < 4 ||
            Bytes_ReadU32(start + offset) > fileSize - offset - 4) {
            Console_Main->Output("Audio_WAVs: entry %d lies outside the data\n", r->audioIndex);
            continue;
        }
        // The record borrows this memory and does not copy it, so the file's bytes must outlive
        // every use of r->data.
        r->data = start + offset;
    }
    return true;
}

void Audio_PrepareSounds() {
    AudioGroupTable::BuildSoundLists();
    // Assets of other groups return early inside Audio_PrepareSound and need a later call with
    // their own group.
    for (AudioResource* r : Audio_Assets)
        if (r != nullptr) Audio_PrepareSound(r, 0);
}

void Audio_PrepareSound(AudioResource* r, int32_t group) {
    audio::Device* device = Audio_Device();
    if (Audio_Disabled() || device == nullptr || r->data == nullptr) return;
    if (!AudioGroup_Any()) r->group = 0;
    else if (r->group != group) return;
    const int32_t length = EntryLength(r);
    const uint8_t* bytes = EntryBytes(r);
    if (r->streamed) {
        String_Free(r->streamPath);
    } else if (r->decompressOnLoad) {
        // The Ogg fields are set before decoding because DecompressOgg is given nothing but the
        // record. If it fails, the buffer becomes 0.
        r->oggData = bytes;
        r->oggLength = length;
        r->buffer = static_cast<int32_t>(DecompressOgg(r));
    } else if (r->compressed) {
        r->oggData = bytes;
        r->oggLength = length;
    } else {
        audio::BufferId buffer = device->BufferFromFileImage(bytes, length);
        // Both errors are taken before either is tested; a short-circuited test could leave the
        // second one for an unrelated later call to find.
        const bool utilityError = device->TakeUtilityError() != 0;
        const bool libraryError = device->TakeError() != 0;
        if (!utilityError && !libraryError && buffer != 0) r->buffer = static_cast<int32_t>(buffer);
    }
}

AudioResource* Audio_GetResource(int32_t id) {
    // Lists are tried in order of their bases. Id 200003 is past the assets, would be slot 100003
    // of the buffer sounds, and normally ends as slot 3 of the queues.
    if (id >= 0 && id <= static_cast<int32_t>(Audio_Assets.size()))
        return SlotOf(Audio_Assets, id);
    if (AudioResource* r = SlotOf(Audio_BufferSounds, int64_t{id} - kAudioBufferSoundBase)) return r;
    if (AudioResource* r = SlotOf(Audio_Queues, int64_t{id} - kAudioQueueBase)) return r;
    return SlotOf(Audio_Streams, int64_t{id} - kAudioStreamBase);
}

int32_t Audio_FindSound(const char* name) {
    if (name == nullptr) return -1;
    int32_t found = -1;
    for (size_t i = 0; i < Audio_AssetNames.size(); ++i)
        if (Audio_AssetNames[i] != nullptr && std::strcmp(Audio_AssetNames[i], name) == 0)
            found = static_cast<int32_t>(i);
    return found;
}

int32_t Audio_GetSoundCount() {
    return static_cast<int32_t>(Audio_Assets.size());
}

const char* Audio_GetSoundName(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(Audio_AssetNames.size())) return nullptr;
    return Audio_AssetNames[static_cast<size_t>(index)];
}

const char* Audio_GetName(int32_t id) {
    if (!Audio_NewSystem) return kUndefined;
    id = SoundOfId(id);
    // Catches the -1 of an unknown voice as well as buffer sound, queue and stream ids, since only
    // assets have names.
    if (id < 0 || id >= static_cast<int32_t>(Audio_Assets.size())) return kUndefined;
    const char* name = Audio_AssetNames[static_cast<size_t>(id)];
    return name != nullptr ? name : kUndefined;
}

int32_t Audio_GetType(int32_t id) {
    if (Audio_Disabled()) return -1;
    AudioResource* r = Audio_GetResource(id);
    if (r == nullptr) return -1;
    return r->streamed ? 1 : 0;
}

float Audio_GetLength(int32_t id) {
    if (Audio_Disabled() || !Audio_NewSystem) return -1.0f;
    AudioResource* r = Audio_GetResource(SoundOfId(id));
    if (r == nullptr) return -1.0f;
    // A computed length is kept in the record, so the work is done once. The early returns below
    // leave it negative, and the next call tries again.
    if (r->length < 0.0f) {
        if (Audio_IsOgg(r)) {
            COggAudio::ComputeLength(r);
        } else if (r->buffer != -1) {
            audio::Device* device = Audio_Device();
            if (device == nullptr) return -1.0f;
            audio::BufferInfo info = device->GetBufferInfo(static_cast<audio::BufferId>(r->buffer));
            if (device->TakeError() != 0) return -1.0f;
            const uint32_t bytesPerSample = static_cast<uint32_t>(info.bits) / 8;
            if (info.channels <= 0 || bytesPerSample == 0 || info.frequency <= 0) return -1.0f;
            // Size divided by channels and sample width gives samples per channel. For 176400
            // bytes of 16-bit stereo: 176400 / 2 / 2 = 44100 samples, which lasts 1 second at
            // 44100 Hz.
            const uint32_t samples =
                static_cast<uint32_t>(info.size) / static_cast<uint32_t>(info.channels) / bytesPerSample;
            r->length = static_cast<float>(samples) / static_cast<float>(info.frequency);
        }
    }
    return r->length;
}

void Audio_SetTrackPos(int32_t id, float seconds) {
    if (seconds < 0.0f) seconds = 0.0f;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        if (v == nullptr) return;
        AudioResource* r = Audio_GetResource(v->soundId);
        // An Ogg voice is moved by a command to its stream thread, because the device holds only
        // the few buffers queued at the moment. Other voices have the whole sound in one buffer,
        // so the device can seek itself.
        if (r != nullptr && Audio_IsOgg(r)) {
            COggAudio::SetPosition(v->sourceIndex, seconds);
        } else if (Audio_VoiceIsLive(v)) {
            Audio_Device()->SetFloat(Audio_Source(v->sourceIndex), audio::SourceFloat::SecOffset,
                                     seconds);
            Audio_CheckError("Set track position failed");
        }
        return;
    }
    if (Audio_IsQueueId(id)) {
        Console_Main->Output(
            "Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    AudioResource* r = id >= 0 ? Audio_GetResource(id) : nullptr;
    // An id that is not a voice changes where later plays start, not what is sounding now. A
    // position at or past the end is ignored.
    if (r != nullptr && seconds < Audio_GetLength(id)) r->startPosition = seconds;
}

float Audio_GetTrackPos(int32_t id) {
    AudioVoice* v = nullptr;
    if (id >= kAudioVoiceBase) {
        v = Audio_FindVoice(id);
    } else if (Audio_IsQueueId(id)) {
        v = Audio_FindQueueVoice(id);
    } else {
        AudioResource* r = id >= 0 ? Audio_GetResource(id) : nullptr;
        // A sound id reports the start position kept for later plays, not the progress of any
        // voice.
        return r != nullptr ? r->startPosition : 0.0f;
    }
    if (v == nullptr || Audio_Device() == nullptr) return 0.0f;
    AudioResource* r = Audio_GetResource(v->soundId);
    if (r == nullptr) return 0.0f;
    audio::Device* device = Audio_Device();
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    if (!Audio_IsOgg(r)) return device->GetFloat(source, audio::SourceFloat::SecOffset);
    if (v->finished) return 0.0f;
    // The rate is the divisor below and stays 0 until the stream has been examined.
    if (r->sampleRate <= 0) COggAudio::ComputeLength(r);
    const int32_t samples = device->GetInt(source, audio::SourceInt::SampleOffset);
    Audio_CheckError("Audio_GetTrackPos");
    int32_t played = 0;
    float start = 0.0f;
    if (!COggAudio::ChannelProgress(v->sourceIndex, &played, &start) || r->sampleRate <= 0)
        return 0.0f;
    const int32_t channels = r->channels > 0 ? r->channels : 1;
    // Adds the samples of the finished buffers to the offset in the queue, then the start of the
    // last play or seek. In stereo a buffer holds 65536 / 4 = 16384 samples, so 3 played plus an
    // offset of 1000 make 50152 samples, about 1.14 seconds at 44100 Hz.
    float position = static_cast<float>(65536 / (channels * 2) * played + samples) /
                         static_cast<float>(r->sampleRate) +
                     start;
    if (position > r->length) {
        // The buffer count keeps growing across loops, so the position is wrapped: 23 seconds into
        // a looping 10-second sound reads as 3. Without looping it stops at 10.
        if (v->looping && r->length > 0.0f) return std::fmod(position, r->length);
        return r->length;
    }
    return position;
}

int32_t Audio_CreateStream(const char* name) {
    char path[kResourcePathSize] = {};
    // The save area is asked first, so a file there hides one of the same name beside the program.
    if (name != nullptr && LoadSave_SaveFileExists(name)) {
        LoadSave_GetSavePath(path, sizeof(path), name);
    } else if (name != nullptr && LoadSave_FileExists(name)) {
        LoadSave_GetReadPath(path, sizeof(path), name);
    } else {
        Console_Main->Output("audio_create_stream : could not file file '%s'\n",
                             name != nullptr ? name : "");
        return -1;
    }
    // The first empty slot is reused. With streams 300000 to 300002 and the middle one destroyed,
    // the next stream is 300001 again.
    size_t slot = 0;
    while (slot < Audio_Streams.size() && Audio_Streams[slot] != nullptr) ++slot;
    if (slot == Audio_Streams.size()) Audio_Streams.push_back(nullptr);
    auto* r = new AudioResource();
    r->buffer = 0;
    r->length = 0.0f;
    r->streamed = r->compressed = true;
    r->fileName = String_Duplicate(path);
    // The path is already resolved here, so both texts start equal; each is its own copy because
    // each is freed separately.
    r->streamPath = String_Duplicate(path);
    Audio_Streams[slot] = r;
    const int32_t id = kAudioStreamBase + static_cast<int32_t>(slot);
    Console_Main->Output("create stream %d\n", id);
    return id;
}

int32_t Audio_DestroyStream(int32_t id) {
    if (!Audio_IsStreamId(id)) {
        Console_Main->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const size_t slot = static_cast<size_t>(id - kAudioStreamBase);
    if (slot >= Audio_Streams.size() || Audio_Streams[slot] == nullptr) return -1;
    // Voices refer to the sound by id, and the id can be handed out again, so a voice left running
    // could end up naming a different stream.
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == id) Audio_StopVoice(v, true);
    OggSyncGroup_DropSound(Audio_Streams[slot]);
    DeleteRecord(Audio_Streams[slot]);
    // The slot is emptied, not erased, because erasing would shift the ids of the streams after
    // it.
    Audio_Streams[slot] = nullptr;
    return 1;
}

void Audio_ReleaseResource(AudioResource* r) {
    String_Free(r->fileName);
    String_Free(r->streamPath);
    AudioResource_DeleteBuffer(r);
    r->queueVoice = nullptr;
}

void AudioResource_DeleteBuffer(AudioResource* r) {
    audio::Device* device = Audio_Device();
    // Neither -1 nor 0 stands for a real buffer, so both return here.
    if (device == nullptr || r->buffer <= 0) return;
    const auto buffer = static_cast<audio::BufferId>(r->buffer);
    if (!device->IsBuffer(buffer)) return;
    device->DeleteBuffers(1, &buffer);
    // Marks the buffer as gone, so a second call does nothing and Audio_GetLength no longer
    // queries it.
    r->buffer = -1;
}

void Audio_ClearResources() {
    ClearList(Audio_Assets);
    for (char*& name : Audio_AssetNames)
        String_Free(name);
    Audio_AssetNames.clear();
    ClearList(Audio_BufferSounds);
    ClearList(Audio_Queues);
    ClearList(Audio_Streams);
}
