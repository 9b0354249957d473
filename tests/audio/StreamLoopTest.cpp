// Music streams while time passes as it does when the game runs: on the null device that
// stands in for an output device that cannot be opened, and on the library's own device
// (its null driver in the suite). Looping streams shorter than one streaming buffer, of
// exactly one, and of several keep playing frame after frame and their position wraps; a
// stream played once ends and reports not playing; and sounds that have ended give their
// voices back, so a long game never runs out of voices for its music.
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBufferFrames = kOggHalfBytes / 4; // one streaming buffer of 16-bit stereo
constexpr int32_t kPriority = 10;

// The engine on the fallback null device or on the library's, with the streams of a test.
class StreamLoopTest : public AudioDeviceTest {
  protected:
    // A stream of an Ogg file of `frames` stereo frames, as audio_create_stream makes one.
    int32_t AddStream(const std::string& name, int32_t frames) {
        const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 2, frames);
        if (ogg.empty()) return -1;
        const std::string path = m_dir.File(name + ".oggx");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
        auto* r = new AudioResource();
        r->streamed = r->compressed = true;
        r->fileName = String_Duplicate(path.c_str());
        r->streamPath = String_Duplicate(path.c_str());
        Audio_Streams.push_back(r);
        return kAudioStreamBase + static_cast<int32_t>(Audio_Streams.size() - 1);
    }
    // One frame of the game: a frame's time passes, then the engine's tick.
    static void Frame() {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        Audio_Tick();
    }

    TempDir m_dir;
};

TEST_P(StreamLoopTest, LoopingStreamsKeepPlayingAndWrapWhileAStreamPlayedOnceEnds) {
    struct Case {
        const char* what;
        int32_t frames;
        bool loop;
        int32_t stream = -1, voice = -1;
        int32_t framesSilent = 0; // frames it was reported as not playing
        int32_t wraps = 0;        // frames whose position was behind the frame before
        float last = 0.0f, length = 0.0f;
        bool outside = false; // a position outside 0 .. length
    };
    Case cases[] = {
        {"looping, shorter than a buffer", 4000, true},
        {"looping, exactly a buffer", kBufferFrames, true},
        {"looping, several buffers", 40000, true},
        {"played once, shorter than a buffer", 4000, false},
    };
    for (Case& c : cases) {
        c.stream = AddStream("mus_" + std::to_string(&c - cases), c.frames);
        ASSERT_GE(c.stream, 0) << "the encoder did not run";
        c.voice = Audio_PlaySimpleSound(c.stream, kPriority, c.loop ? 1 : 0);
        ASSERT_GT(c.voice, kAudioVoiceBase) << c.what;
        c.length = static_cast<float>(c.frames) / kRate;
    }
    // Up to 10 s of frames, at least until the longest stream has gone round twice and every
    // looping stream's buffers have been played out and refilled three times.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    const auto refilled = [&](const Case& c) {
        AudioVoice* v = Audio_FindVoice(c.voice);
        int32_t played = 0;
        float from = 0.0f;
        return v != nullptr && COggAudio::ChannelProgress(v->sourceIndex, &played, &from) &&
               played >= 3;
    };
    for (;;) {
        Frame();
        bool done = elapsed() > std::chrono::milliseconds(2 * 40000 * 1000 / kRate);
        for (Case& c : cases) {
            if (!c.loop) continue;
            if (!Audio_IsPlaying(c.voice) || !Audio_IsPlaying(c.stream)) ++c.framesSilent;
            const float position = Audio_GetTrackPos(c.voice);
            if (position < 0.0f || position > c.length) c.outside = true;
            if (position < c.last) ++c.wraps;
            c.last = position;
            done = done && c.wraps >= 2 && refilled(c);
        }
        if (done || elapsed() > std::chrono::seconds(10)) break;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.loop) {
            EXPECT_EQ(c.framesSilent, 0);
            EXPECT_TRUE(Audio_IsPlaying(c.voice));
            EXPECT_GE(c.wraps, 2) << "the position goes round";
            EXPECT_FALSE(c.outside);
            EXPECT_TRUE(refilled(c)) << "its buffers were played out and refilled";
        } else {
            EXPECT_FALSE(Audio_IsPlaying(c.voice));
            EXPECT_FALSE(Audio_IsPlaying(c.stream));
        }
    }
    for (const Case& c : cases)
        if (AudioVoice* v = Audio_FindVoice(c.voice)) Audio_StopVoice(v, true);
}

// Every voice is taken by a short sound of the music's priority; once they have played out,
// the music finds a voice and plays, as it must after the many sounds of a long game.
TEST_P(StreamLoopTest, SoundsThatHaveEndedLeaveTheirVoicesToTheMusic) {
    Audio_SetChannelCount(8);
    const std::vector<uint8_t> blip = ToneWav(kRate, 1, 16, kRate / 100); // 10 ms
    std::vector<int32_t> sounds;
    for (int32_t i = 0; i < 8; ++i) {
        sounds.push_back(AddAsset("snd_blip" + std::to_string(i), blip));
        ASSERT_GT(Audio_PlaySimpleSound(sounds.back(), kPriority, 0), kAudioVoiceBase) << i;
    }
    const int32_t music = AddStream("mus_theme", 4000);
    ASSERT_GE(music, 0) << "the encoder did not run";
    for (int32_t frame = 0; frame < 600; ++frame) {
        bool ended = true;
        for (int32_t sound : sounds) ended = ended && !Audio_IsPlaying(sound);
        if (ended) break;
        Frame();
    }
    for (int32_t sound : sounds) EXPECT_FALSE(Audio_IsPlaying(sound)) << sound;
    const int32_t voice = Audio_PlaySimpleSound(music, kPriority, 1);
    ASSERT_GT(voice, kAudioVoiceBase) << "a voice for the music";
    for (int32_t frame = 0; frame < 10; ++frame) Frame();
    EXPECT_TRUE(Audio_IsPlaying(music));
    Audio_StopVoice(Audio_FindVoice(voice), true);
}

INSTANTIATE_TEST_SUITE_P(Devices, StreamLoopTest,
                         ::testing::Values(audio::Backend::NullRealTime, audio::Backend::Auto),
                         AudioBackendName);

} // namespace
