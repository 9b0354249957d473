// The choice of the audio back end, and the reading of WAV images both back ends share.
#include "host/audio/audio.h"
#include "host/audio/wav_image.h"

#include <cstring>

namespace audio {

// The null choices return before OpenAL is tried and leave *error untouched. After a fallback,
// *error still holds the reason OpenAL failed, although the returned device is usable.
std::unique_ptr<Device> OpenDevice(std::string* error, Backend backend) {
    if (backend == Backend::Null) return OpenNullDevice(NullClock::Manual);
    if (backend == Backend::NullRealTime) return OpenNullDevice(NullClock::RealTime);
    std::unique_ptr<Device> device = OpenOpenAlDevice(error);
    if (device == nullptr) device = OpenNullDevice(NullClock::RealTime);
    return device;
}

namespace {

// Builds the value byte by byte, lowest first, so neither host byte order nor alignment matters:
// 44 AC 00 00 gives 44100.
uint32_t WavU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t WavU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

// On false, *out may already hold the fields of a format chunk, so callers use it only on true.
bool ReadWavImage(const void* image, int32_t size, WavImage* out) {
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const size_t end = static_cast<size_t>(size);
    bool haveFormat = false;
    // `at` never exceeds `end` here, so the unsigned subtraction cannot wrap.
    for (size_t at = 12; end - at >= 8;) {
        const size_t length = WavU32(bytes + at + 4);
        if (length > end - at - 8) return false;
        const uint8_t* body = bytes + at + 8;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
            if (length < 16) return false;
            out->formatTag = WavU16(body);
            out->info.channels = WavU16(body + 2);
            out->info.frequency = static_cast<int32_t>(WavU32(body + 4));
            out->info.bits = WavU16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            out->info.size = static_cast<int32_t>(length);
            // The walk ends at the first data chunk, so the format chunk must come before it.
            return haveFormat;
        }
        // Chunks start on even offsets: a body of 5 bytes advances 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
        if (at > end) return false;
    }
    return false;
}

} // namespace audio
