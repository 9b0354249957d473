// Sound data for the audio tests: WAV images of tones, an engine fixture on the real output
// device (OpenAL Soft's null driver in the suite), and SOND/AUDO chunks for built games.
#pragma once

#include "Qfpack.h"
#include "host/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct AudioResource;

// A PCM WAV image of `frames` sample frames of a sine tone (all channels alike).
std::vector<uint8_t> ToneWav(int32_t rate, int32_t channels, int32_t bits, int32_t frames,
                             double hz = 440.0, double amplitude = 0.5);

// The audio engine started on the default device with the new system on; assets are added
// by hand. The device is closed and the lists emptied after each test.
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Adds an asset of `wav` (prepared as the game's preparation does); its sound id.
    int32_t AddAsset(const std::string& name, const std::vector<uint8_t>& wav, int32_t kind = 0);
    // A one-second looping-length mono tone at 22050 Hz.
    int32_t AddTone(const std::string& name);

    std::vector<std::vector<uint8_t>> m_entries; // AUDO entries: u32 length, then the bytes
};

// The engine on the back end the test's parameter names, for what must hold on every
// device; AudioBackendName names the instances ("LibraryDevice", "NullDevice" on the manual
// clock, "FallbackNullDevice" in real time).
class AudioDeviceTest : public AudioEngineTest,
                        public ::testing::WithParamInterface<audio::Backend> {
  protected:
    void SetUp() override;
    void TearDown() override;
};
std::string AudioBackendName(const ::testing::TestParamInfo<audio::Backend>& info);

// The bytes of an Ogg Vorbis file of a 440 Hz tone at half amplitude, made by the encoder
// program built beside the tests; empty when the encoder is missing.
std::vector<uint8_t> EncodeOggTone(int32_t rate, int32_t channels, int32_t frames);
// The 16-bit samples (channels interleaved) of Ogg data, decoded whole.
std::vector<int16_t> DecodeOggSamples(const std::vector<uint8_t>& ogg);

// The audio engine on the null back end, where time passes only when a test lets it: Ogg
// sounds stream through the real stream threads, and the test plays out their buffers.
class NullAudioTest : public AudioEngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A compressed Ogg asset (decoded while it plays) of `ogg`, in audio group `group`.
    int32_t AddCompressed(const std::string& name, const std::vector<uint8_t>& ogg,
                          int32_t group = 0);
    // What the null device's source has done.
    audio::NullSourceStats Stats(audio::SourceId source);
    // Polls `done` (every 2 ms, up to 10 s) until it is true; its last answer.
    template <typename Fn> static bool WaitFor(Fn done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            PauseBriefly();
        }
        return done();
    }
    static void PauseBriefly();
};

// One sound of a SOND chunk and its AUDO entry (no entry: audio index past the table).
struct TestSound {
    std::string name;
    int32_t kind = 0;
    std::string extension = ".wav";
    std::string file;
    float volume = 1.0f;
    int32_t groupOrPreload = 0; // the new system's audio group, the legacy preload word
    std::vector<uint8_t> wav;   // empty: the entry's offset is 0
};

// Adds SOND and AUDO raw chunks of `sounds` (with offsets counted from the chunk bodies) to
// the game; PatchSoundChunks turns them into container offsets once the game is written.
void AddSoundChunks(qfpack::Game& game, const std::vector<TestSound>& sounds);
void PatchSoundChunks(std::vector<uint8_t>& bytes, const std::vector<TestSound>& sounds);
