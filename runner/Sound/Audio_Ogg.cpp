#include "Sound/Audio_Ogg.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Base/Common.h"
#include "Platform/MemoryManager.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"

#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kOggPathSize = 4096;
constexpr ogg_int64_t kOggHole = -131; // the decoder's "not seekable / no total" answer

// A decoder reading a sound's Ogg data in memory: the data, its length and the position.
struct MemoryReader {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    size_t n = size * count;
    const size_t left = r->length - r->position;
    if (n > left) n = left;
    std::memcpy(out, r->data + r->position, n);
    r->position += static_cast<uint32_t>(n);
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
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
    return static_cast<MemoryReader*>(source)->position;
}

const ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// Resolves a streamed sound's file through the read path (null when it does not exist).
void ResolveStreamPath(AudioResource* r) {
    if (!r->streamed || r->streamPath != nullptr || r->fileName == nullptr) return;
    char path[kOggPathSize] = {};
    LoadSave_GetReadPath(path, sizeof(path), r->fileName);
    if (path[0] != '\0' && LoadSave_FileExists(r->fileName)) r->streamPath = String_Duplicate(path);
}

} // namespace

// The stream threads are not written yet: Ogg sounds decoded while they play do not start.
void COggAudio::Init(int32_t, int32_t) {}
int32_t COggAudio::PlaySound(int32_t, AudioResource*, bool, float, int32_t) {
    return -1;
}
void COggAudio::StopSound(int32_t) {}
void COggAudio::SetPosition(int32_t, float) {}
void COggAudio::PauseSound(int32_t) {}
void COggAudio::ResumeSound(int32_t) {}
void COggAudio::ReleaseFinished() {}
void COggAudio::Shutdown() {}
bool COggAudio::ChannelProgress(int32_t, int32_t*, float*) {
    return false;
}

void COggAudio::ComputeLength(AudioResource* r) {
    ResolveStreamPath(r);
    OggVorbis_File file;
    MemoryReader reader;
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
    MemoryReader reader{r->oggData, static_cast<uint32_t>(r->oggLength), 0};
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
