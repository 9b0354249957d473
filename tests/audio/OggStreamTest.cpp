// Ogg sounds decoded while they play, on the stream threads: a sound that ends gives its
// voice back, a looping sound wraps inside a buffer with no gap, commands posted in one
// frame combine as the channel takes them over, seeks keep a paused sound paused, and the
// threads' decoding errors reach the console. The null device plays the buffers out only
// when a test advances it, so every sample count below is exact.
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"
#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

constexpr int32_t kRate = 22050;
constexpr int32_t kBufferFrames = 32768; // 65536 bytes of 16-bit mono

class OggStreamTest : public NullAudioTest {
  protected:
    AudioVoice* VoiceOf(int32_t voiceId) {
        for (AudioVoice* v : Audio_Voices)
            if (v->voiceId == voiceId) return v;
        return nullptr;
    }
    audio::SourceId SourceOf(int32_t voiceId) { return Audio_Source(VoiceOf(voiceId)->sourceIndex); }
    // Ticks frames until the voice has been given back.
    bool TickUntilReleased(int32_t voiceId) {
        AudioVoice* v = VoiceOf(voiceId);
        return WaitFor([&] {
            Audio_Tick();
            return !v->active;
        });
    }
    // Waits until `total` buffers were queued in all and the source plays: the stream thread
    // queues a new sound's first buffers before it starts the source, and frames that the
    // test plays in between would be lost.
    bool WaitQueued(audio::SourceId source, int32_t total) {
        return WaitFor([&] {
            return Stats(source).buffersQueued >= total &&
                   Audio_Device()->State(source) == audio::SourceState::Playing;
        });
    }
};

TEST_F(OggStreamTest, ANonLoopingSoundPlaysItsSamplesOnceAndGivesItsVoiceBack) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 40000);
    ASSERT_FALSE(ogg.empty()) << "the encoder did not run";
    const int32_t sound = AddCompressed("snd_long", ogg);
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
    ASSERT_GT(voice, kAudioVoiceBase);
    const audio::SourceId source = SourceOf(voice);
    ASSERT_TRUE(WaitQueued(source, 2)) << "a full buffer and the rest of the stream";
    EXPECT_TRUE(Audio_IsPlaying(voice));

    audio::AdvanceNullDevice(Audio_Device(), 100000);
    ASSERT_TRUE(TickUntilReleased(voice));
    const audio::NullSourceStats stats = Stats(source);
    EXPECT_EQ(stats.framesPlayed, 40000) << "every decoded sample once, nothing after the end";
    EXPECT_EQ(stats.buffersQueued, 2);
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_EQ(Audio_Device()->GetInt(source, audio::SourceInt::BuffersQueued), 0);
}

// Sounds shorter than a buffer, of exactly one and of several, kept in memory or streamed
// from a file, all looping at once: each buffer is full, the samples repeat with no gap,
// and the position goes round the sound's length.
TEST_F(OggStreamTest, ALoopingSoundWrapsInsideABufferWithNoGap) {
    struct Case {
        int32_t frames;
        bool streamed;
        std::vector<int16_t> pcm = {};
        int32_t voice = -1;
        audio::SourceId source = 0;
    };
    Case cases[] = {{5000, false}, {5000, true},   {kBufferFrames, false},
                    {kBufferFrames, true}, {80000, false}, {80000, true}};
    const auto name = [](const Case& c) {
        return std::to_string(c.frames) + (c.streamed ? " frames, streamed" : " frames");
    };
    TempDir dir;
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    for (Case& c : cases) {
        SCOPED_TRACE(name(c));
        const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, c.frames);
        ASSERT_FALSE(ogg.empty());
        c.pcm = DecodeOggSamples(ogg);
        ASSERT_EQ(c.pcm.size(), static_cast<size_t>(c.frames));
        const int32_t sound = AddCompressed("snd_loop", c.streamed ? std::vector<uint8_t>{} : ogg);
        if (c.streamed) {
            const std::string path = dir.File("loop" + std::to_string(c.frames) + ".oggx");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
            AudioResource* r = Audio_GetResource(sound);
            r->streamed = true;
            r->streamPath = String_Duplicate(path.c_str());
        }
        c.voice = Audio_PlaySimpleSound(sound, 1.0f, 1);
        c.source = SourceOf(c.voice);
        ASSERT_TRUE(WaitQueued(c.source, 2));
    }

    constexpr int32_t kBuffers = 5;
    for (int32_t i = 1; i <= kBuffers; ++i) {
        audio::AdvanceNullDevice(Audio_Device(), kBufferFrames);
        for (const Case& c : cases) ASSERT_TRUE(WaitQueued(c.source, 2 + i)) << name(c) << ", refill " << i;
        Audio_Tick();
        for (const Case& c : cases) {
            SCOPED_TRACE(name(c) + ", after buffer " + std::to_string(i));
            EXPECT_TRUE(Audio_IsPlaying(c.voice));
            // The position the buffers played out reach, round the length (its end is its start).
            const double length = static_cast<double>(c.frames) / kRate;
            const double expected = static_cast<double>(int64_t{i} * kBufferFrames % c.frames) / kRate;
            const double gap = std::fmod(Audio_GetTrackPos(c.voice) - expected + length, length);
            EXPECT_LT(std::min(gap, length - gap), 1e-3) << Audio_GetTrackPos(c.voice);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c));
        const audio::NullSourceStats stats = Stats(c.source);
        ASSERT_EQ(stats.framesPlayed, int64_t{kBuffers} * kBufferFrames) << "every buffer was full";
        ASSERT_EQ(stats.played.size(), size_t{kBuffers} * kBufferFrames * 2);
        const auto* played = reinterpret_cast<const int16_t*>(stats.played.data());
        size_t mismatches = 0;
        for (size_t i = 0; i < size_t{kBuffers} * kBufferFrames; ++i)
            if (played[i] != c.pcm[i % c.pcm.size()]) ++mismatches;
        EXPECT_EQ(mismatches, 0u) << "the stream repeats sample for sample";
        int32_t buffersPlayed = 0;
        float start = -1.0f;
        ASSERT_TRUE(COggAudio::ChannelProgress(VoiceOf(c.voice)->sourceIndex, &buffersPlayed, &start));
        EXPECT_EQ(buffersPlayed, kBuffers);
        EXPECT_EQ(start, 0.0f);
        EXPECT_EQ(Audio_Device()->State(c.source), audio::SourceState::Playing);
    }
}

TEST_F(OggStreamTest, PlayAndStopInOneFrameNeverOpensTheChannel) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 4000);
    ASSERT_FALSE(ogg.empty());
    const int32_t sound = AddCompressed("snd_short", ogg);
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
    AudioVoice* v = VoiceOf(voice);
    Audio_StopVoice(v, true);
    ASSERT_TRUE(TickUntilReleased(voice));
    const audio::NullSourceStats stats = Stats(Audio_Source(v->sourceIndex));
    EXPECT_EQ(stats.buffersQueued, 0);
    EXPECT_EQ(stats.plays, 0);
}

// A stop replaces whatever the channel had pending; a seek of the same voice posted after
// it in the frame must not turn the stop into a seek of the playing sound.
TEST_F(OggStreamTest, AStopFollowedByASeekInOneFrameStaysStopped) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 88200);
    ASSERT_FALSE(ogg.empty());
    const int32_t sound = AddCompressed("snd_four_seconds", ogg);
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
    const audio::SourceId source = SourceOf(voice);
    ASSERT_TRUE(WaitQueued(source, 2));
    Audio_StopVoice(VoiceOf(voice), true);
    Audio_SetTrackPos(voice, 1.0f);
    ASSERT_TRUE(TickUntilReleased(voice));
    EXPECT_EQ(Audio_Device()->State(source), audio::SourceState::Stopped);
    EXPECT_EQ(Stats(source).buffersQueued, 2) << "nothing was decoded after the stop";
}

TEST_F(OggStreamTest, APauseInTheFrameOfThePlayStartsTheSoundPaused) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 4000);
    ASSERT_FALSE(ogg.empty());
    const int32_t sound = AddCompressed("snd_short", ogg);
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
    Audio_PauseSound(voice);
    const audio::SourceId source = SourceOf(voice);
    ASSERT_TRUE(WaitFor([&] { return Stats(source).pauses == 1; }));
    EXPECT_EQ(Audio_Device()->State(source), audio::SourceState::Paused);
    EXPECT_TRUE(Audio_IsPaused(voice));
    audio::AdvanceNullDevice(Audio_Device(), 10000);
    EXPECT_EQ(Stats(source).framesPlayed, 0) << "a paused source plays nothing";
}

TEST_F(OggStreamTest, ASeekWhilePausedStaysPausedAtTheNewPosition) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 88200);
    ASSERT_FALSE(ogg.empty());
    const std::vector<int16_t> pcm = DecodeOggSamples(ogg);
    ASSERT_EQ(pcm.size(), 88200u);
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    const int32_t sound = AddCompressed("snd_four_seconds", ogg);
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
    const audio::SourceId source = SourceOf(voice);
    ASSERT_TRUE(WaitQueued(source, 2));
    Audio_PauseSound(voice);
    // The stream thread applies the pause.
    ASSERT_TRUE(WaitFor([&] { return Stats(source).pauses == 1; }));

    Audio_SetTrackPos(voice, 2.0f);
    ASSERT_TRUE(WaitFor([&] { return Stats(source).pauses == 2; })) << "paused again after the seek";
    EXPECT_EQ(Audio_Device()->State(source), audio::SourceState::Paused);
    EXPECT_EQ(Stats(source).buffersQueued, 4);
    int32_t buffersPlayed = -1;
    float start = 0.0f;
    ASSERT_TRUE(COggAudio::ChannelProgress(VoiceOf(voice)->sourceIndex, &buffersPlayed, &start));
    EXPECT_EQ(buffersPlayed, 0);
    EXPECT_EQ(start, 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(voice), 2.0f);

    Audio_ResumeSound(voice);
    audio::AdvanceNullDevice(Audio_Device(), 1000);
    const audio::NullSourceStats stats = Stats(source);
    ASSERT_EQ(stats.played.size(), 2000u);
    EXPECT_EQ(std::memcmp(stats.played.data(), pcm.data() + 44100, 2000), 0)
        << "playing goes on from sample 44100";
}

TEST_F(OggStreamTest, ASeekPastTheEndEndsTheSound) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 22050);
    ASSERT_FALSE(ogg.empty());
    const int32_t sound = AddCompressed("snd_one_second", ogg);
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 1);
    ASSERT_TRUE(WaitQueued(SourceOf(voice), 2));
    Audio_SetTrackPos(voice, 5.0f);
    EXPECT_TRUE(TickUntilReleased(voice));
}

TEST_F(OggStreamTest, SourcesShareTheThreadOfTheirIndexModuloFour) {
    // Source 5 is channel 1 of thread 1, which also serves sources 1 and 9.
    int32_t played = 0;
    float start = 0.0f;
    EXPECT_FALSE(COggAudio::ChannelProgress(1, &played, &start));
    COggAudio::StopSound(5);
    for (int32_t source : {1, 5, 9, 125})
        EXPECT_TRUE(COggAudio::ChannelProgress(source, &played, &start)) << source;
    for (int32_t source : {0, 2, 3, 4, 6})
        EXPECT_FALSE(COggAudio::ChannelProgress(source, &played, &start)) << source;
}

TEST_F(OggStreamTest, AStreamedFilePlaysToItsEnd) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 2, 30000);
    ASSERT_FALSE(ogg.empty());
    TempDir dir;
    const std::string path = dir.File("music.oggx");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()),
                                                static_cast<std::streamsize>(ogg.size()));
    const int32_t sound = AddCompressed("mus_file", {});
    AudioResource* r = Audio_GetResource(sound);
    r->streamed = true;
    r->streamPath = String_Duplicate(path.c_str());
    const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
    const audio::SourceId source = SourceOf(voice);
    ASSERT_TRUE(WaitQueued(source, 2)) << "16384 stereo frames a buffer";
    audio::AdvanceNullDevice(Audio_Device(), 100000);
    ASSERT_TRUE(TickUntilReleased(voice));
    EXPECT_EQ(Stats(source).framesPlayed, 30000);
}

// A stream that cannot be opened ends at once; the thread's message reaches the console
// from the main thread, after the thread's number.
TEST_F(OggStreamTest, AStreamThatCannotBeOpenedEndsAndItsThreadReportsWhy) {
    TempDir dir;
    const std::string garbage = dir.File("garbage.oggx");
    std::ofstream(garbage, std::ios::binary) << std::string(4000, 'x');
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {dir.File("missing.oggx"), "Could not open Ogg file " + dir.File("missing.oggx") + "\n"},
        {garbage, "ov_open error "},
    };
    for (const Case& c : cases) {
        const int32_t sound = AddCompressed("mus_bad", {});
        AudioResource* r = Audio_GetResource(sound);
        r->streamed = true;
        r->streamPath = String_Duplicate(c.path.c_str());
        CaptureOutput out;
        const int32_t voice = Audio_PlaySimpleSound(sound, 1.0f, 0);
        const int32_t thread = VoiceOf(voice)->sourceIndex % 4;
        ASSERT_TRUE(TickUntilReleased(voice)) << c.path;
        const std::string text = out.Text();
        EXPECT_NE(text.find("(" + std::to_string(thread) + "): " + c.message), std::string::npos)
            << text;
        EXPECT_EQ(Stats(SourceOf(voice)).buffersQueued, 0);
    }
}

// A stream destroyed just as it starts, while its thread may be opening it, some frames
// later, or at once: the thread is done with the record before it is freed (the sanitizer
// build checks every read), and no voice plays it any more.
TEST_F(OggStreamTest, AStreamDestroyedAsItStartsIsNotReadOnceFreed) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 40000);
    ASSERT_FALSE(ogg.empty());
    TempDir dir;
    const std::string path = dir.File("theme.oggx");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()),
                                                static_cast<std::streamsize>(ogg.size()));
    for (int32_t i = 0; i < 24; ++i) {
        auto* record = new AudioResource();
        record->streamed = record->compressed = true;
        record->fileName = String_Duplicate(path.c_str());
        record->streamPath = String_Duplicate(path.c_str());
        Audio_Streams.push_back(record);
        const int32_t stream = kAudioStreamBase + static_cast<int32_t>(Audio_Streams.size() - 1);
        const int32_t voice = Audio_PlaySimpleSound(stream, 1.0f, 1);
        ASSERT_GE(voice, 0) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 4 * 3));
        EXPECT_EQ(Audio_DestroyStream(stream), 1) << i;
        EXPECT_EQ(Audio_GetResource(stream), nullptr) << i;
        Audio_Tick();
        for (const AudioVoice* v : Audio_Voices)
            EXPECT_FALSE(v->active && v->soundId == stream) << i;
    }
}

TEST_F(OggStreamTest, AStreamedSoundWithoutItsFileDoesNotPlay) {
    const int32_t sound = AddCompressed("mus_nowhere", {});
    AudioResource* r = Audio_GetResource(sound);
    r->streamed = true;
    CaptureOutput out;
    Audio_PlaySimpleSound(sound, 1.0f, 0);
    EXPECT_NE(out.Text().find(
                  "COggAudio::PlaySound- could not find audio file for sound mus_nowhere.ogg\n"),
              std::string::npos);
}

} // namespace

namespace {

// The same streaming on the library's own device (its null driver in the suite), where
// buffers play out in real time: a short sound ends and gives its voice back, and a
// looping one keeps its source fed.
class OggStreamLibraryTest : public AudioEngineTest {
  protected:
    int32_t AddCompressed(const std::string& name, const std::vector<uint8_t>& ogg) {
        std::vector<uint8_t> entry(4);
        const uint32_t size = static_cast<uint32_t>(ogg.size());
        std::memcpy(entry.data(), &size, 4);
        entry.insert(entry.end(), ogg.begin(), ogg.end());
        m_entries.push_back(std::move(entry));
        auto* r = new AudioResource();
        r->fileName = String_Duplicate((name + ".ogg").c_str());
        r->length = -1.0f;
        r->data = m_entries.back().data();
        r->compressed = true;
        Audio_Assets.push_back(r);
        Audio_AssetNames.push_back(String_Duplicate(name.c_str()));
        Audio_PrepareSound(r, 0);
        return static_cast<int32_t>(Audio_Assets.size()) - 1;
    }
};

TEST_F(OggStreamLibraryTest, AShortSoundEndsAndALoopingOneKeepsPlaying) {
    const std::vector<uint8_t> ogg = EncodeOggTone(22050, 1, 2205);
    ASSERT_FALSE(ogg.empty());
    const int32_t sound = AddCompressed("snd_blip", ogg);
    const int32_t once = Audio_PlaySimpleSound(sound, 1.0f, 0);
    const int32_t looping = Audio_PlaySimpleSound(sound, 1.0f, 1);
    ASSERT_TRUE(Audio_IsPlaying(once));
    bool ended = false;
    for (int i = 0; i < 2500 && !ended; ++i) { // up to 5 s for a tenth of a second of sound
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Audio_Tick();
        ended = !Audio_IsPlaying(once);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Audio_IsPlaying(looping));
    int32_t buffersPlayed = 0;
    float start = 0.0f;
    AudioVoice* v = Audio_FindVoice(looping);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(COggAudio::ChannelProgress(v->sourceIndex, &buffersPlayed, &start));
    Audio_StopVoice(v, true);
}

} // namespace
