// The legacy sound device: four sources a sound, played in turn; fades; music by name.
#include "audio/AudioTestSupport.h"

#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_Main.h"

namespace {

// These tests run with the new audio system switched off, so plays go through the sound slots. A
// slot id leads to a DeviceSound, whose sources are then checked on the device; music has no such
// check and is followed through Sound_MusicFile and Sound_MusicVolume.
class LegacySoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both flags are global and may hold what an earlier test left, so they are set before the
        // system starts.
        Runner_Options.noAudio = false;
        Audio_NewSystem = false;
        Sound_StartSystem();
        ASSERT_NE(Audio_Device(), nullptr);
    }
    void TearDown() override { Sound_EndSystem(); }
};

TEST_F(LegacySoundTest, AFifthPlayRestartsTheFirstSource) {
    std::vector<uint8_t> wav = ToneWav(22050, 1, 16, 22050);
    const int32_t id = SoundSlots_LoadData(wav.data(), static_cast<int32_t>(wav.size()), 0);
    DeviceSound* sound = SoundSlots_Sound(id);
    ASSERT_NE(sound, nullptr);
    audio::Device* device = Audio_Device();
    for (int i = 0; i < 4; ++i) Sound_PlayNamed("click.wav", id, true);
    // next is the source the following play will take; four plays move it 0, 1, 2, 3 and back to
    // 0.
    EXPECT_EQ(sound->next, 0);
    for (audio::SourceId s : sound->sources)
        EXPECT_EQ(device->State(s), audio::SourceState::Playing);
    // With sources 0 and 1 both stopped, one more play must start only source 0, the one whose
    // turn it is.
    device->Stop(sound->sources[0]);
    device->Stop(sound->sources[1]);
    Sound_PlayNamed("click.wav", id, true);
    EXPECT_EQ(sound->next, 1);
    EXPECT_EQ(device->State(sound->sources[0]), audio::SourceState::Playing);
    EXPECT_EQ(device->State(sound->sources[1]), audio::SourceState::Stopped);
    EXPECT_TRUE(Sound_IsPlayingNamed("click.wav", id));
    Sound_StopAll();
    EXPECT_FALSE(Sound_IsPlayingNamed("click.wav", id));
}

TEST_F(LegacySoundTest, FadesStepOncePerTickWithinTheUnitRange) {
    std::vector<uint8_t> wav = ToneWav(22050, 1, 16, 22050);
    const int32_t id = SoundSlots_LoadData(wav.data(), static_cast<int32_t>(wav.size()), 0);
    DeviceSound* sound = SoundSlots_Sound(id);
    Sound_PlayNamed("click.wav", id, true);
    Sound_SetVolume(id, 0.0f, 100); // 3 frames without a room
    ASSERT_EQ(sound->fadeFrames, 3);
    SoundTick();
    // The gain falls from 1 to 0 in three equal steps, so it reads 2/3, then 1/3, then 0.
    EXPECT_NEAR(sound->gain, 2.0f / 3.0f, 1e-5);
    EXPECT_NEAR(Audio_Device()->GetFloat(sound->sources[0], audio::SourceFloat::Gain),
                2.0f / 3.0f, 1e-5);
    SoundTick();
    SoundTick();
    // One tick more than the fade has, to show that the gain stays at 0 and does not go on to
    // -1/3.
    SoundTick();
    EXPECT_EQ(sound->gain, 0.0f);
    EXPECT_EQ(sound->fadeFrames, 0);
}

TEST_F(LegacySoundTest, MusicIsRecognisedByNameAndItsVolumeIsNotLimited) {
    const int32_t music = SoundSlots_Add(3);
    EXPECT_EQ(Sound_Slots[static_cast<size_t>(music)].kind, 1);
    Sound_PlayNamed("theme.mid", music, false);
    // A .mid name is played as the .mp3 of the same name, and stopping by the .mid name has to
    // find it too.
    EXPECT_EQ(Sound_MusicFile, "theme.mp3");
    Sound_SetVolume(music, 3.0f, 1);
    SoundTick();
    EXPECT_FLOAT_EQ(Sound_MusicVolume, 3.0f);
    Sound_StopNamed("theme.mid", music);
    EXPECT_EQ(Sound_MusicFile, "");
    Sound_PlayNamed("theme.mp3", music, false);
    EXPECT_EQ(Sound_MusicFile, "theme.mp3");
    Sound_StopAll();
    EXPECT_EQ(Sound_MusicFile, "");
}

TEST_F(LegacySoundTest, ARefusedImageGivesNoDeviceSound) {
    // Six bytes are too few for a WAV header. The slot stays valid without a device sound, so
    // users of SoundSlots_Sound must expect null.
    const uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0};
    const int32_t id = SoundSlots_LoadData(junk, sizeof junk, 0);
    EXPECT_TRUE(SoundSlots_Valid(id));
    EXPECT_EQ(SoundSlots_Sound(id), nullptr);
    Sound_PlayNamed("junk.wav", id, false);
    EXPECT_FALSE(Sound_IsPlayingNamed("junk.wav", id));
}

} // namespace
