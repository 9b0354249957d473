// The engine on the real output device: voices, priorities and stealing, stops, pauses,
// gains and fades, pitch, lengths, and the disabled engine.
#include "audio/AudioTestSupport.h"

#include "Linux/Linux_CommandLine.h"
#include "Room/Room_Class.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_Main.h"

namespace {

using audio::SourceFloat;
using audio::SourceState;

SourceState StateOfVoice(int32_t voiceId) {
    for (AudioVoice* v : Audio_Voices)
        if (v->voiceId == voiceId) return Audio_Device()->State(Audio_Source(v->sourceIndex));
    return SourceState::Initial;
}

AudioVoice* VoiceWithId(int32_t voiceId) {
    for (AudioVoice* v : Audio_Voices)
        if (v->voiceId == voiceId) return v;
    return nullptr;
}

float SourceGain(const AudioVoice* v) {
    return Audio_Device()->GetFloat(Audio_Source(v->sourceIndex), SourceFloat::Gain);
}

TEST_F(AudioEngineTest, PlaysHandOutFreshVoiceIdsAndStopBySoundOrByVoice) {
    const int32_t tone = AddTone("snd_tone");
    const int32_t a = Audio_PlaySimpleSound(tone, 1.0f, 1);
    const int32_t b = Audio_PlaySimpleSound(tone, 1.0f, 1);
    const int32_t c = Audio_PlaySimpleSound(tone, 1.0f, 1);
    EXPECT_GT(a, kAudioVoiceBase);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_TRUE(Audio_IsPlaying(a));
    EXPECT_TRUE(Audio_IsPlaying(tone));

    // One voice id: a deferred stop of that voice alone, silent at once, stopped next tick.
    Audio_StopSound(a);
    EXPECT_EQ(SourceGain(VoiceWithId(a)), 0.0f);
    EXPECT_FALSE(Audio_IsPlaying(a)); // a pending stop hides the voice from lookups
    EXPECT_EQ(StateOfVoice(a), SourceState::Playing);
    Audio_Tick();
    EXPECT_EQ(StateOfVoice(a), SourceState::Stopped);
    EXPECT_FALSE(VoiceWithId(a)->active);
    EXPECT_TRUE(Audio_IsPlaying(b));

    // The sound id: every other voice of it.
    Audio_StopSound(tone);
    Audio_Tick();
    EXPECT_FALSE(Audio_IsPlaying(tone));
    EXPECT_FALSE(Audio_IsPlaying(b));
    EXPECT_FALSE(Audio_IsPlaying(c));

    // A freed voice is reused, with a new id.
    const int32_t d = Audio_PlaySimpleSound(tone, 1.0f, 0);
    EXPECT_EQ(d, c + 1);
    EXPECT_EQ(Audio_Voices.size(), 3u);
}

TEST_F(AudioEngineTest, TheVoiceLimitStealsOnlyFromLowerPriorities) {
    const int32_t tone = AddTone("snd_tone");
    std::vector<int32_t> ids;
    for (int i = 0; i < kAudioDefaultSources; ++i) ids.push_back(Audio_PlaySimpleSound(tone, 1.0f, 1));
    EXPECT_EQ(Audio_Voices.size(), 128u);
    EXPECT_EQ(Audio_PlaySimpleSound(tone, 1.0f, 1), -1);
    for (int32_t id : ids) ASSERT_TRUE(Audio_IsPlaying(id));

    const int32_t stealer = Audio_PlaySimpleSound(tone, 2.0f, 1);
    EXPECT_GT(stealer, ids.back());
    EXPECT_EQ(Audio_Voices[0]->voiceId, stealer);
    EXPECT_FALSE(Audio_IsPlaying(ids[0]));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(Audio_IsPlaying(ids[i]));

    // A voice with a pending stop goes first, whatever the priorities.
    Audio_StopSound(ids[50]);
    const int32_t low = Audio_PlaySimpleSound(tone, 0.5f, 1);
    EXPECT_EQ(Audio_Voices[50]->voiceId, low);
}

TEST_F(AudioEngineTest, PauseAndResumeReachEveryVoiceOfASoundInTheSameFrame) {
    const int32_t tone = AddTone("snd_tone");
    const int32_t other = AddTone("snd_other");
    const int32_t a = Audio_PlaySimpleSound(tone, 1.0f, 1);
    const int32_t b = Audio_PlaySimpleSound(tone, 1.0f, 1);
    const int32_t c = Audio_PlaySimpleSound(other, 1.0f, 1);

    Audio_PauseSound(tone);
    EXPECT_EQ(StateOfVoice(a), SourceState::Paused);
    EXPECT_EQ(StateOfVoice(b), SourceState::Paused);
    EXPECT_EQ(StateOfVoice(c), SourceState::Playing);
    EXPECT_TRUE(Audio_IsPaused(tone));
    EXPECT_TRUE(Audio_IsPlaying(a)); // paused voices count as playing

    Audio_ResumeSound(tone);
    EXPECT_EQ(StateOfVoice(a), SourceState::Playing);
    EXPECT_EQ(StateOfVoice(b), SourceState::Playing);
    EXPECT_FALSE(Audio_IsPaused(tone));

    Audio_PauseAll();
    EXPECT_EQ(StateOfVoice(c), SourceState::Paused);
    Audio_ResumeAll();
    EXPECT_EQ(StateOfVoice(c), SourceState::Playing);

    Audio_StopAll(true);
    EXPECT_EQ(StateOfVoice(a), SourceState::Stopped);
    EXPECT_EQ(StateOfVoice(c), SourceState::Stopped);
}

TEST_F(AudioEngineTest, FadesAreCountedInFramesOfTheRoomSpeed) {
    struct Case {
        int32_t speed; // 0: no room
        int32_t ms;
        int32_t frames;
    };
    const Case cases[] = {{60, 1000, 62}, {7, 1000, 7}, {0, 1000, 30}, {60, 10, 1}, {2000, 5, 5}};
    CRoom room;
    for (const Case& c : cases) {
        room.speed = c.speed;
        Run_Room = c.speed > 0 ? &room : nullptr;
        EXPECT_EQ(Audio_FadeFrames(c.ms), c.frames) << c.speed << " " << c.ms;
    }

    room.speed = 60;
    Run_Room = &room;
    const int32_t tone = AddTone("snd_tone");
    const int32_t v = Audio_PlaySimpleSound(tone, 1.0f, 1);
    Audio_SetGain(v, 0.0f, 100); // 6 frames
    AudioVoice* voice = VoiceWithId(v);
    EXPECT_EQ(voice->fadeFrames, 6);
    for (int i = 0; i < 5; ++i) Audio_Tick();
    EXPECT_NEAR(Audio_GetGain(v), 1.0 / 6.0, 1e-5);
    Audio_Tick();
    EXPECT_NEAR(Audio_GetGain(v), 0.0, 1e-6);
    EXPECT_EQ(SourceGain(voice), 0.0f);

    // Without time the gain is set at once and uploaded with the sound's gain.
    Audio_SetGain(tone, 0.5f, 0);
    Audio_SetGain(v, 0.8f, 0);
    EXPECT_NEAR(SourceGain(voice), 0.4f, 1e-6);
    Run_Room = nullptr;
}

TEST_F(AudioEngineTest, PitchIsClampedForSoundsAndVoices) {
    const int32_t tone = AddTone("snd_tone");
    const int32_t v = Audio_PlaySimpleSound(tone, 1.0f, 1);
    const float cases[][2] = {{0.0f, 0.0039f}, {-5.0f, 0.0039f}, {1000.0f, 256.0f}, {1.5f, 1.5f}};
    for (const auto& c : cases) {
        Audio_SetPitch(tone, c[0]);
        EXPECT_FLOAT_EQ(static_cast<float>(Audio_GetPitch(tone)), c[1]);
        Audio_SetPitch(v, c[0]);
        EXPECT_FLOAT_EQ(static_cast<float>(Audio_GetPitch(v)), c[1]);
        EXPECT_FLOAT_EQ(Audio_Device()->GetFloat(Audio_Source(VoiceWithId(v)->sourceIndex),
                                                 SourceFloat::Pitch),
                        c[1]);
    }
    // Ids that name nothing: gain 0, pitch 1, not playing.
    EXPECT_EQ(Audio_GetGain(kAudioVoiceBase), 0.0);
    EXPECT_EQ(Audio_GetPitch(kAudioVoiceBase), 1.0);
    EXPECT_FALSE(Audio_IsPlaying(kAudioVoiceBase));
}

TEST_F(AudioEngineTest, LengthsComeFromTheWavHeaderAndAreKept) {
    struct Case {
        int32_t rate, channels, bits, frames;
        float seconds;
    };
    const Case cases[] = {
        {44100, 2, 16, 44100, 1.0f}, {11025, 1, 8, 22050, 2.0f}, {22050, 1, 16, 11025, 0.5f}};
    for (const Case& c : cases) {
        const int32_t id = AddAsset("snd", ToneWav(c.rate, c.channels, c.bits, c.frames));
        EXPECT_FLOAT_EQ(Audio_GetLength(id), c.seconds);
        EXPECT_FLOAT_EQ(Audio_Assets[static_cast<size_t>(id)]->length, c.seconds);
    }
    const int32_t tone = AddTone("snd_tone");
    const int32_t v = Audio_PlaySimpleSound(tone, 1.0f, 0);
    EXPECT_FLOAT_EQ(Audio_GetLength(v), 1.0f); // a voice id names its sound

    // Track positions at or beyond the length leave the start position.
    Audio_SetTrackPos(tone, 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(tone), 0.25f);
    Audio_SetTrackPos(tone, 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(tone), 0.25f);
    Audio_SetTrackPos(tone, -3.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(tone), 0.0f);
}

TEST_F(AudioEngineTest, ABrokenWavImageNeverStarts) {
    std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3};
    const int32_t bad = AddAsset("snd_bad", junk);
    EXPECT_EQ(Audio_Assets[static_cast<size_t>(bad)]->buffer, 0);
    const int32_t v = Audio_PlaySimpleSound(bad, 1.0f, 0);
    EXPECT_GT(v, kAudioVoiceBase);
    EXPECT_FALSE(Audio_IsPlaying(v));
    EXPECT_EQ(Audio_GetLength(bad), -1.0f);
}

// A damaged game file may hold a WAV image cut short anywhere: none is read past its end
// (each image lies in a block of its own size) and none becomes a buffer.
TEST_P(AudioDeviceTest, ATruncatedWavImageIsRefusedWithoutReadingPastItsEnd) {
    const std::vector<uint8_t> whole = ToneWav(22050, 1, 16, 64);
    ASSERT_NE(Audio_Assets[static_cast<size_t>(AddAsset("snd_whole", whole))]->buffer, 0);
    // Every cut in the header and the chunk heads, and one inside the samples.
    std::vector<size_t> cuts;
    for (size_t n = 0; n <= 44; ++n) cuts.push_back(n);
    cuts.push_back(whole.size() - 1);
    for (size_t n : cuts) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
        const int32_t id = AddAsset("snd_cut", cut);
        EXPECT_EQ(Audio_Assets[static_cast<size_t>(id)]->buffer, 0);
    }
    // A chunk ahead of the format chunk whose length runs past the end.
    std::vector<uint8_t> overlong(whole.begin(), whole.begin() + 12);
    const uint8_t junkHead[] = {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0, 0};
    overlong.insert(overlong.end(), std::begin(junkHead), std::end(junkHead));
    overlong.insert(overlong.end(), whole.begin() + 12, whole.end());
    EXPECT_EQ(Audio_Assets[static_cast<size_t>(AddAsset("snd_long", overlong))]->buffer, 0);
}

// The library's device and the null device read WAV images alike.
INSTANTIATE_TEST_SUITE_P(Devices, AudioDeviceTest,
                         ::testing::Values(audio::Backend::Auto, audio::Backend::Null),
                         AudioBackendName);

TEST_F(AudioEngineTest, IdsNameTheirListsAndNamesFindTheLastAsset) {
    AddTone("snd_a");
    AddTone("snd_b");
    AddTone("snd_a");
    EXPECT_EQ(Audio_FindSound("snd_a"), 2);
    EXPECT_EQ(Audio_FindSound("SND_A"), -1);
    EXPECT_EQ(Audio_GetResource(3), nullptr);
    EXPECT_EQ(Audio_GetResource(-1), nullptr);
    EXPECT_EQ(Audio_GetResource(kAudioBufferSoundBase), nullptr);
    EXPECT_STREQ(Audio_GetName(1), "snd_b");
    EXPECT_STREQ(Audio_GetName(3), "<undefined>");
    EXPECT_TRUE(Audio_Exists(2));
    EXPECT_FALSE(Audio_Exists(3));
    EXPECT_EQ(Audio_PlaySimpleSound(3, 1.0f, 0), 0);
}

TEST_F(AudioEngineTest, TheChannelCountRebuildsThePool) {
    const int32_t tone = AddTone("snd_tone");
    Audio_PlaySimpleSound(tone, 1.0f, 1);
    Audio_SetChannelCount(1);
    EXPECT_EQ(Audio_SourceCount, 2);
    EXPECT_TRUE(Audio_Voices.empty());
    EXPECT_GT(Audio_PlaySimpleSound(tone, 1.0f, 1), 0);
    EXPECT_GT(Audio_PlaySimpleSound(tone, 1.0f, 1), 0);
    EXPECT_EQ(Audio_PlaySimpleSound(tone, 1.0f, 1), -1);
    Audio_SetChannelCount(2); // the current count: nothing changes
    EXPECT_EQ(Audio_Voices.size(), 2u);
}

TEST(AudioDisabled, PlaysReturnZeroAndNoDeviceIsOpened) {
    Runner_Options.noAudio = true;
    Audio_NewSystem = true;
    Sound_StartSystem();
    EXPECT_EQ(Audio_Device(), nullptr);
    EXPECT_FALSE(Audio_NewSystem); // the engine turns itself off
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1.0f, 0), 0);
    EXPECT_EQ(Audio_PlaySoundAt(0, 0, 0, 0, 1, 2, 1, 0, 1.0f), 0);
    EXPECT_FALSE(Audio_Exists(0));
    EXPECT_EQ(Audio_GetType(0), -1);
    SoundTick();
    Sound_EndSystem();
    Runner_Options.noAudio = false;
}

} // namespace
