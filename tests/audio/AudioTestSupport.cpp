/*
 * Makes sound data for the audio tests and starts and stops the engine around each test. For built
 * games, AddSoundChunks comes first and PatchSoundChunks follows once the container is written;
 * both lay out the same bodies through MakeBodies, so they need the same sounds in the same order.
 * The fixtures choose Audio_Backend before the shared SetUp starts the engine and reset it after
 * the shared TearDown. Assets added by hand go on global lists and point into bytes that the
 * fixture owns.
 */
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_Main.h"

#include "support/TempDir.h"

#include <tremor/ivorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutText(std::vector<uint8_t>& v, const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
}
// The four bytes at `at` must exist already. memcpy allows any alignment, which matters because
// texts of any length come before some of the words.
void SetU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    std::memcpy(v.data() + at, &x, 4);
}
uint32_t GetU32(const std::vector<uint8_t>& v, size_t at) {
    uint32_t x;
    std::memcpy(&x, v.data() + at, 4);
    return x;
}

// The body of a SOND chunk and of an AUDO chunk, with the positions of their offset words.
struct Bodies {
    std::vector<uint8_t> sond, audo;
    // Positions count from the start of their own body; Rebase adds where the body lies in the
    // container.
    std::vector<size_t> sondOffsets, audoOffsets;
};

// Texts are {u32 length, bytes, NUL}; a reference names the first byte of the text.
size_t AddText(std::vector<uint8_t>& v, const std::string& s) {
    PutU32(v, static_cast<uint32_t>(s.size()));
    // Taken after the length word, so the result names the first character. In a SOND body for two
    // sounds the first text's length is at 12 and the result is 16.
    size_t at = v.size();
    PutText(v, s);
    v.push_back(0);
    return at;
}

Bodies MakeBodies(const std::vector<TestSound>& sounds) {
    Bodies b;
    const uint32_t n = static_cast<uint32_t>(sounds.size());
    PutU32(b.sond, n);
    for (uint32_t i = 0; i < n; ++i) {
        // The table words are offsets too, so their positions are recorded along with those inside
        // the entries.
        b.sondOffsets.push_back(b.sond.size());
        PutU32(b.sond, 0);
    }
    uint32_t audioIndex = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const TestSound& s = sounds[i];
        size_t name = AddText(b.sond, s.name);
        size_t ext = AddText(b.sond, s.extension);
        size_t file = AddText(b.sond, s.file.empty() ? s.name + s.extension : s.file);
        // The entry follows its three texts without padding. For a single sound "a" with the
        // default extension, the texts start at 8 and end at 33, so the table word becomes 33.
        SetU32(b.sond, 4 + 4 * i, static_cast<uint32_t>(b.sond.size()));
        size_t entry = b.sond.size();
        PutU32(b.sond, static_cast<uint32_t>(name));
        PutU32(b.sond, static_cast<uint32_t>(s.kind));
        PutU32(b.sond, static_cast<uint32_t>(ext));
        PutU32(b.sond, static_cast<uint32_t>(file));
        PutU32(b.sond, 0);
        uint32_t vol;
        // Stores the float's bit pattern; a plain conversion to an integer would lose the
        // fraction.
        std::memcpy(&vol, &s.volume, 4);
        PutU32(b.sond, vol);
        PutU32(b.sond, 0);
        PutU32(b.sond, static_cast<uint32_t>(s.groupOrPreload));
        // The index advances for a sound without data too, which keeps it equal to the sound's
        // slot in the AUDO table.
        PutU32(b.sond, audioIndex++);
        // Name, extension and file are the entry's offset words, at bytes 0, 8 and 12; the other
        // words are plain values and must not be shifted.
        for (size_t f : {entry, entry + 8, entry + 12}) b.sondOffsets.push_back(f);
    }
    PutU32(b.audo, n);
    for (uint32_t i = 0; i < n; ++i) {
        b.audoOffsets.push_back(b.audo.size());
        PutU32(b.audo, 0);
    }
    for (uint32_t i = 0; i < n; ++i) {
        // A sound without data keeps 0 in its table word, which Rebase leaves alone. For the
        // others, zeros first bring the length word to a multiple of 4: a body of 21 bytes is
        // padded to 24.
        if (sounds[i].wav.empty()) continue;
        while (b.audo.size() % 4 != 0) b.audo.push_back(0);
        SetU32(b.audo, 4 + 4 * i, static_cast<uint32_t>(b.audo.size()));
        PutU32(b.audo, static_cast<uint32_t>(sounds[i].wav.size()));
        b.audo.insert(b.audo.end(), sounds[i].wav.begin(), sounds[i].wav.end());
    }
    return b;
}

// Returns where the chunk's body starts, or 0 when the tag is not found. A body cannot start
// before 16, so 0 is free to mean that.
size_t FindChunk(const std::vector<uint8_t>& bytes, const char* tag) {
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        if (std::memcmp(bytes.data() + at, tag, 4) == 0) return at + 8;
        // Steps over the tag, the length word and the body to the next chunk's tag.
        at += 8 + GetU32(bytes, at + 4);
    }
    return 0;
}

// Turns body offsets into container offsets: with the body at 100, a word of 33 becomes 133. A
// second run over the same bytes would add the base again.
void Rebase(std::vector<uint8_t>& bytes, size_t body, const std::vector<size_t>& offsets) {
    for (size_t f : offsets) {
        uint32_t v = GetU32(bytes, body + f);
        if (v != 0) SetU32(bytes, body + f, v + static_cast<uint32_t>(body));
    }
}

} // namespace

std::vector<uint8_t> ToneWav(int32_t rate, int32_t channels, int32_t bits, int32_t frames,
                             double hz, double amplitude) {
    // Samples are written as 8 or 16 bits, so `bits` must be one of these for the sizes in the
    // header to agree with the data.
    const uint32_t bytesPerSample = static_cast<uint32_t>(bits / 8);
    const uint32_t dataSize = static_cast<uint32_t>(frames) * channels * bytesPerSample;
    std::vector<uint8_t> v;
    PutText(v, "RIFF");
    // The 44-byte header less its first 8 bytes gives 36. For 2205 mono 16-bit frames the data is
    // 4410 bytes, this word 4446 and the whole image 4454.
    PutU32(v, 36 + dataSize);
    PutText(v, "WAVEfmt ");
    PutU32(v, 16);
    PutU16(v, 1);
    PutU16(v, static_cast<uint16_t>(channels));
    PutU32(v, static_cast<uint32_t>(rate));
    PutU32(v, static_cast<uint32_t>(rate) * channels * bytesPerSample);
    PutU16(v, static_cast<uint16_t>(channels * bytesPerSample));
    PutU16(v, static_cast<uint16_t>(bits));
    PutText(v, "data");
    PutU32(v, dataSize);
    for (int32_t i = 0; i < frames; ++i) {
        double s = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
        for (int32_t c = 0; c < channels; ++c) {
            // 8-bit WAV samples are unsigned around 128, so amplitude 0.5 runs from 64 to 192;
            // 16-bit ones are signed. An amplitude above 1 would leave the range and wrap.
            if (bits == 8) v.push_back(static_cast<uint8_t>(128 + std::lround(s * 127)));
            else PutU16(v, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
        }
    }
    return v;
}

void AudioEngineTest::SetUp() {
    Runner_Options.noAudio = false;
    Audio_NewSystem = true;
    Sound_StartSystem();
    ASSERT_NE(Audio_Device(), nullptr);
}

void AudioEngineTest::TearDown() {
    // The engine stops before the resources it may still be playing are cleared.
    Sound_EndSystem();
    Audio_ClearResources();
    Audio_NewSystem = false;
}

int32_t AudioEngineTest::AddAsset(const std::string& name, const std::vector<uint8_t>& wav,
                                  int32_t kind) {
    std::vector<uint8_t> entry;
    PutU32(entry, static_cast<uint32_t>(wav.size()));
    entry.insert(entry.end(), wav.begin(), wav.end());
    m_entries.push_back(std::move(entry));
    auto* r = new AudioResource();
    r->fileName = String_Duplicate((name + ".wav").c_str());
    r->buffer = 0;
    r->length = -1.0f;
    // Points into the inner vector's heap block. When m_entries grows, the inner vectors are moved
    // and their blocks stay where they are, so earlier pointers remain valid.
    r->data = m_entries.back().data();
    // Kinds 1 to 99 set both flags; 0 and anything from 100 up clear both.
    r->streamed = r->compressed = kind > 0 && kind < 100;
    Audio_Assets.push_back(r);
    Audio_AssetNames.push_back(String_Duplicate(name.c_str()));
    Audio_PrepareSound(r, 0);
    return static_cast<int32_t>(Audio_Assets.size()) - 1;
}

int32_t AudioEngineTest::AddTone(const std::string& name) {
    return AddAsset(name, ToneWav(22050, 1, 16, 22050));
}

void AddSoundChunks(qfpack::Game& game, const std::vector<TestSound>& sounds) {
    Bodies b = MakeBodies(sounds);
    game.rawChunks.push_back({"SOND", b.sond});
    game.rawChunks.push_back({"AUDO", b.audo});
}

void PatchSoundChunks(std::vector<uint8_t>& bytes, const std::vector<TestSound>& sounds) {
    Bodies b = MakeBodies(sounds);
    size_t sond = FindChunk(bytes, "SOND");
    size_t audo = FindChunk(bytes, "AUDO");
    // A fatal failure returns from this function alone, so the caller goes on with unpatched bytes
    // unless it checks for the failure.
    ASSERT_NE(sond, 0u);
    ASSERT_NE(audo, 0u);
    Rebase(bytes, sond, b.sondOffsets);
    Rebase(bytes, audo, b.audoOffsets);
}

std::vector<uint8_t> EncodeOggTone(int32_t rate, int32_t channels, int32_t frames) {
    TempDir dir;
    const std::string out = dir.File("tone.ogg");
    // The encoder is looked for beside the running test program, so the current directory, which
    // some tests change, does not matter.
    const std::string encoder =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qf_test_oggenc").string();
    const std::string command = encoder + " " + out + " " + std::to_string(rate) + " " +
                                std::to_string(channels) + " " + std::to_string(frames) + " 440";
    if (std::system(command.c_str()) != 0) return {};
    std::string text = ReadFileText(out);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<int16_t> DecodeOggSamples(const std::vector<uint8_t>& ogg) {
    std::vector<int16_t> samples;
    TempDir dir;
    const std::string file = dir.File("in.ogg");
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return samples;
    std::fwrite(ogg.data(), 1, ogg.size(), f);
    std::fclose(f);
    f = std::fopen(file.c_str(), "rb");
    OggVorbis_File vf;
    // On success the decoder owns the file and ov_clear closes it; on failure it is still ours to
    // close.
    if (f == nullptr || ov_open(f, &vf, nullptr, 0) != 0) {
        if (f != nullptr) std::fclose(f);
        return samples;
    }
    char block[4096];
    int section = 0;
    long n;
    // ov_read gives a byte count, so a full block of 4096 bytes adds 2048 samples. Zero at the end
    // of the data and a negative error code both stop the loop.
    while ((n = ov_read(&vf, block, sizeof(block), &section)) > 0) {
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(n) / 2);
        std::memcpy(samples.data() + at, block, static_cast<size_t>(n));
    }
    ov_clear(&vf);
    return samples;
}

void AudioDeviceTest::SetUp() {
    Audio_Backend = GetParam();
    AudioEngineTest::SetUp();
}

void AudioDeviceTest::TearDown() {
    AudioEngineTest::TearDown();
    Audio_Backend = audio::Backend::Auto;
}

std::string AudioBackendName(const ::testing::TestParamInfo<audio::Backend>& info) {
    switch (info.param) {
    case audio::Backend::Auto: return "LibraryDevice";
    case audio::Backend::Null: return "NullDevice";
    case audio::Backend::NullRealTime: return "FallbackNullDevice";
    }
    // Reached for a value outside the enumeration; test names need some text.
    return "Device";
}

void NullAudioTest::SetUp() {
    Audio_Backend = audio::Backend::Null;
    AudioEngineTest::SetUp();
    // Shows that the requested back end was the one opened, since the tests call functions made
    // for the null device.
    ASSERT_STREQ(Audio_Device()->Name(), "null");
}

void NullAudioTest::TearDown() {
    AudioEngineTest::TearDown();
    Audio_Backend = audio::Backend::Auto;
}

int32_t NullAudioTest::AddCompressed(const std::string& name, const std::vector<uint8_t>& ogg,
                                     int32_t group) {
    std::vector<uint8_t> entry;
    PutU32(entry, static_cast<uint32_t>(ogg.size()));
    entry.insert(entry.end(), ogg.begin(), ogg.end());
    m_entries.push_back(std::move(entry));
    auto* r = new AudioResource();
    r->fileName = String_Duplicate((name + ".ogg").c_str());
    r->buffer = 0;
    r->length = -1.0f;
    r->data = m_entries.back().data();
    // Unlike AddAsset with a kind from 1 to 99, this sets `compressed` without `streamed`. The
    // group must be in place before the resource is prepared.
    r->compressed = true;
    r->group = group;
    Audio_Assets.push_back(r);
    Audio_AssetNames.push_back(String_Duplicate(name.c_str()));
    Audio_PrepareSound(r, group);
    return static_cast<int32_t>(Audio_Assets.size()) - 1;
}

audio::NullSourceStats NullAudioTest::Stats(audio::SourceId source) {
    audio::NullSourceStats stats;
    audio::NullDeviceSourceStats(Audio_Device(), source, &stats);
    return stats;
}

void NullAudioTest::PauseBriefly() {
    // Sleeps in real time so that other threads can run; it does not move the null device's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}
