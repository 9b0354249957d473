// The audio built-ins on a booted game whose data carries sounds: registration order, plays
// through the table, the gates of the legacy functions, and the disabled engine.
#include "audio/AudioTestSupport.h"

#include "Code/Code_Function.h"
#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Neighbours.h"
#include "Sound/Sound_Hardware.h"
#include "support/BuiltinByName.h"
#include "support/RunnerHarness.h"

#include <cstring>

namespace {

constexpr uint32_t kNewAudioFlag = 1u << 2;

double Real(const RValue& v) {
    return v.val;
}

class AudioBuiltinTest : public ::testing::Test {
  protected:
};

int IndexOf(const char* name) {
    int id = -1;
    Function_Find(name, &id);
    return id;
}

TEST(AudioBuiltins, TheFamilyIsRegisteredInItsOrder) {
    RunnerHarness h;
    ASSERT_TRUE(h.Boot(h.MinimalGame()));
    const int first = IndexOf("sound_play");
    ASSERT_GE(first, 0);
    const char* order[] = {"sound_play",     "sound_loop",        "sound_stop",
                           "sound_stop_all", "sound_3d_set_sound_cone", "cd_init",
                           "MCI_command",    "audio_listener_position", "audio_sound_length",
                           "audio_emitter_get_gain", "audio_get_recorder_info",
                           "audio_sound_get_listener_mask", "audio_debug"};
    const int expected[] = {0, 1, 2, 3, 22, 23, 41, 42, 78, 79, 113, 114, 134};
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(IndexOf(order[i]) - first, expected[i]) << order[i];
    const char* name = nullptr;
    TRoutine routine = nullptr;
    int args = 0;
    bool flag = false;
    Function_GetInfo(IndexOf("audio_play_sound_at"), &name, &routine, &args, &flag);
    EXPECT_EQ(args, 9);
    EXPECT_TRUE(flag);
    Function_GetInfo(IndexOf("audio_play_music"), &name, &routine, &args, &flag);
    EXPECT_EQ(args, 2);
    EXPECT_FALSE(flag);
    EXPECT_GT(first, IndexOf("ds_exists")) << "the sound group follows the data structures";
}

TEST_F(AudioBuiltinTest, PlaysOfTheGamesSoundsGoThroughTheEngine) {
    RunnerHarness h;
    std::vector<TestSound> sounds = {
        {"snd_beep", 0, ".wav", "beep.wav", 1.0f, 0, ToneWav(22050, 1, 16, 22050)}};
    qfpack::Game game = h.MinimalGame();
    game.options.flags |= kNewAudioFlag;
    AddSoundChunks(game, sounds);
    // The harness writes the game itself; the sound chunks' offsets are rebased by hand here.
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    PatchSoundChunks(bytes, sounds);
    game.rawChunks.clear();
    qfpack::RawChunk sond{"SOND", {}}, audo{"AUDO", {}};
    // Re-read the rebased bodies out of the written container.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        std::string tag(reinterpret_cast<const char*>(bytes.data() + at), 4);
        if (tag == "SOND") sond.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        if (tag == "AUDO") audo.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        at += 8 + length;
    }
    game.rawChunks = {sond, audo};
    ASSERT_TRUE(h.Boot(game));
    ASSERT_TRUE(Audio_NewSystem);
    EXPECT_NE(h.MainText().find("Audio_Load()"), std::string::npos);

    RValue name = CallBuiltinByName("audio_get_name", {RValue_Real(0)});
    EXPECT_STREQ(String_GetText(&name), "snd_beep");
    RValue_Release(name);
    const double voice = Real(CallBuiltinByName(
        "audio_play_sound", {RValue_Real(0), RValue_Real(10), RValue_Real(1)}));
    EXPECT_GT(voice, kAudioVoiceBase);
    EXPECT_EQ(Real(CallBuiltinByName("audio_is_playing", {RValue_Real(voice)})), 1.0);
    EXPECT_FLOAT_EQ(Real(CallBuiltinByName("audio_sound_length", {RValue_Real(0)})), 1.0f);
    CallBuiltinByName("audio_sound_pitch", {RValue_Real(voice), RValue_Real(0)});
    EXPECT_FLOAT_EQ(Real(CallBuiltinByName("audio_sound_get_pitch", {RValue_Real(voice)})),
                    0.0039f);
    CallBuiltinByName("audio_stop_sound", {RValue_Real(voice)});
    h.Step();
    EXPECT_EQ(Real(CallBuiltinByName("audio_is_playing", {RValue_Real(voice)})), 0.0);
    EXPECT_EQ(Real(CallBuiltinByName("audio_get_listener_count", {})), 1.0);
    EXPECT_EQ(Real(CallBuiltinByName("audio_system", {})), 1.0);

    // The legacy functions do nothing with the new engine; the ungated 3D setter reports.
    CallBuiltinByName("sound_play", {RValue_Real(0)});
    EXPECT_TRUE(ErrorReports(h.DebugText()).empty());
    CallBuiltinByName("sound_3d_set_sound_cone", {RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                                  RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                                  RValue_Real(0)});
    ASSERT_EQ(ErrorReports(h.DebugText()).size(), 1u);
    EXPECT_NE(ErrorReports(h.DebugText())[0].find("Sound does not exist."), std::string::npos);

    CallBuiltinByName("audio_debug", {RValue_Real(1)});
    CallBuiltinByName("audio_sync_group_debug", {RValue_Real(0)});
    EXPECT_EQ(DebugOverlay_Flags, 0x20u);
    CallBuiltinByName("audio_sync_group_debug", {RValue_Real(-1)});
    EXPECT_EQ(DebugOverlay_Flags, 0u);
}

TEST_F(AudioBuiltinTest, WithoutAudioPlaysAnswerZeroAndNoDeviceOpens) {
    RunnerHarness h;
    h.SetArguments({"-noaudio"});
    qfpack::Game game = h.MinimalGame();
    game.options.flags |= kNewAudioFlag;
    ASSERT_TRUE(h.Boot(game));
    EXPECT_EQ(Audio_Device(), nullptr);
    EXPECT_EQ(Real(CallBuiltinByName("audio_play_sound",
                                     {RValue_Real(0), RValue_Real(1), RValue_Real(0)})),
              0.0);
    EXPECT_EQ(Real(CallBuiltinByName("audio_exists", {RValue_Real(0)})), 0.0);
    EXPECT_EQ(CallBuiltinByName("audio_get_name", {RValue_Real(0)}).kind, VALUE_UNDEFINED);
    h.Step(2);
}

} // namespace
