#include "Qfpack_Audio.h"

#include <dlfcn.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace qfpack {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 0.4;
constexpr double kFadeSeconds = 0.01;

// Sample i of the tone: a sine with short linear fades at both ends (no clicks).
double ToneSample(double hertz, size_t i, size_t count) {
    const double t = static_cast<double>(i) / kToneRate;
    const double fade = kFadeSeconds * kToneRate;
    const double edge = static_cast<double>(std::min(i, count - 1 - i));
    const double gain = edge < fade ? edge / fade : 1.0;
    return kAmplitude * gain * std::sin(2.0 * kPi * hertz * t);
}

size_t SampleCount(double seconds) {
    return std::max<size_t>(2, static_cast<size_t>(std::lround(seconds * kToneRate)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutAudio32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The Vorbis encoder, loaded at run time in a link namespace of its own: the runner's
// decoder (Tremor) exports the same vorbis_* names with other layouts, and a program that
// links both (the tests) would otherwise hand the encoder's calls to the decoder. A new
// namespace keeps the encoder and its libraries apart from everything the program loaded
// (binding its own symbols first instead, RTLD_DEEPBIND, is refused by AddressSanitizer).
struct VorbisEncoder {
    bool loaded = false;
    decltype(&vorbis_info_init) info_init = nullptr;
    decltype(&vorbis_info_clear) info_clear = nullptr;
    decltype(&vorbis_encode_init_vbr) encode_init_vbr = nullptr;
    decltype(&vorbis_comment_init) comment_init = nullptr;
    decltype(&vorbis_comment_clear) comment_clear = nullptr;
    decltype(&vorbis_analysis_init) analysis_init = nullptr;
    decltype(&vorbis_block_init) block_init = nullptr;
    decltype(&vorbis_block_clear) block_clear = nullptr;
    decltype(&vorbis_dsp_clear) dsp_clear = nullptr;
    decltype(&vorbis_analysis_headerout) analysis_headerout = nullptr;
    decltype(&vorbis_analysis_buffer) analysis_buffer = nullptr;
    decltype(&vorbis_analysis_wrote) analysis_wrote = nullptr;
    decltype(&vorbis_analysis_blockout) analysis_blockout = nullptr;
    decltype(&vorbis_analysis) analysis = nullptr;
    decltype(&vorbis_bitrate_addblock) bitrate_addblock = nullptr;
    decltype(&vorbis_bitrate_flushpacket) bitrate_flushpacket = nullptr;
};

template <typename F>
bool Bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

const VorbisEncoder& Encoder() {
    static const VorbisEncoder encoder = [] {
        VorbisEncoder e;
        void* library = dlmopen(LM_ID_NEWLM, "libvorbisenc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return e;
        e.loaded = Bind(library, "vorbis_info_init", e.info_init) &&
                   Bind(library, "vorbis_info_clear", e.info_clear) &&
                   Bind(library, "vorbis_encode_init_vbr", e.encode_init_vbr) &&
                   Bind(library, "vorbis_comment_init", e.comment_init) &&
                   Bind(library, "vorbis_comment_clear", e.comment_clear) &&
                   Bind(library, "vorbis_analysis_init", e.analysis_init) &&
                   Bind(library, "vorbis_block_init", e.block_init) &&
                   Bind(library, "vorbis_block_clear", e.block_clear) &&
                   Bind(library, "vorbis_dsp_clear", e.dsp_clear) &&
                   Bind(library, "vorbis_analysis_headerout", e.analysis_headerout) &&
                   Bind(library, "vorbis_analysis_buffer", e.analysis_buffer) &&
                   Bind(library, "vorbis_analysis_wrote", e.analysis_wrote) &&
                   Bind(library, "vorbis_analysis_blockout", e.analysis_blockout) &&
                   Bind(library, "vorbis_analysis", e.analysis) &&
                   Bind(library, "vorbis_bitrate_addblock", e.bitrate_addblock) &&
                   Bind(library, "vorbis_bitrate_flushpacket", e.bitrate_flushpacket);
        return e; // the library stays loaded for the program's life
    }();
    return encoder;
}

} // namespace

std::vector<uint8_t> Audio_ToneWav(double hertz, double seconds) {
    const size_t count = SampleCount(seconds);
    const uint32_t dataBytes = static_cast<uint32_t>(count * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutAudio32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutAudio32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    PutAudio32(out, kToneRate);
    PutAudio32(out, kToneRate * 2); // bytes a second
    Put16(out, 2);             // bytes a frame
    Put16(out, 16);            // bits a sample
    PutTag(out, "data");
    PutAudio32(out, dataBytes);
    for (size_t i = 0; i < count; ++i)
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(ToneSample(hertz, i, count) * 32767.0))));
    return out;
}

std::vector<uint8_t> Audio_ToneOgg(double hertz, double seconds) {
    std::vector<uint8_t> out;
    const VorbisEncoder& v = Encoder();
    if (!v.loaded) return out;
    vorbis_info info;
    v.info_init(&info);
    if (v.encode_init_vbr(&info, 1, kToneRate, 0.1f) != 0) {
        v.info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    v.comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    v.analysis_init(&dsp, &info);
    v.block_init(&dsp, &block);
    ogg_stream_state stream;
    // A serial number of the tone's own keeps the bytes the same from build to build.
    ogg_stream_init(&stream, static_cast<int>(std::lround(hertz * 16.0)) + 1);
    ogg_packet header, commentPacket, codebook;
    v.analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    const size_t count = SampleCount(seconds);
    constexpr size_t kChunk = 4096;
    bool ended = false;
    for (size_t done = 0; !ended;) {
        const size_t n = std::min(kChunk, count - done);
        if (n == 0) {
            v.analysis_wrote(&dsp, 0);
        } else {
            float** buffer = v.analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = static_cast<float>(ToneSample(hertz, done + i, count));
            v.analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (v.analysis_blockout(&dsp, &block) == 1) {
            v.analysis(&block, nullptr);
            v.bitrate_addblock(&block);
            ogg_packet packet;
            while (v.bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
            ended = true;
        }
    }
    ogg_stream_clear(&stream);
    v.block_clear(&block);
    v.dsp_clear(&dsp);
    v.comment_clear(&comment);
    v.info_clear(&info);
    return out;
}

double Audio_SoundTone(const Sound& sound, size_t slot) {
    if (sound.tone > 0) return sound.tone;
    // 220 Hz and up in steps of 10 Hz; beyond 1000 slots the steps start again 5 Hz higher.
    return 220.0 + 10.0 * static_cast<double>(slot % 1000) + 5.0 * static_cast<double>(slot / 1000 % 2);
}

double Audio_MusicTone(size_t index) {
    // An octave below the sounds, a whole tone apart, wrapping after four octaves.
    return 110.0 * std::pow(2.0, static_cast<double>(index % 24) / 6.0) + static_cast<double>(index / 24);
}

std::vector<uint8_t> Audio_SoundData(const Sound& sound, size_t slot) {
    if (!sound.data.empty()) return sound.data;
    const double hertz = Audio_SoundTone(sound, slot);
    // A program that writes many games of the same sounds (the tests) makes each tone once.
    static std::mutex guard;
    static std::map<std::pair<bool, double>, std::vector<uint8_t>> made;
    const std::lock_guard<std::mutex> lock(guard);
    auto [tone, isNew] = made.try_emplace({sound.IsOgg(), hertz});
    if (isNew)
        tone->second = sound.IsOgg() ? Audio_ToneOgg(hertz, kSoundSeconds)
                                     : Audio_ToneWav(hertz, kSoundSeconds);
    return tone->second;
}

} // namespace qfpack
