// The sound actions on a booted game with one sound: played through the audio engine when
// the game uses it, else on the legacy device, with the reports of missing legacy sounds.
#include "audio/AudioTestSupport.h"

#include "Code/Code_Function.h"
#include "Sound/Audio_Main.h"
#include "support/BuiltinByName.h"
#include "support/RunnerHarness.h"

#include <cstring>

namespace {

constexpr uint32_t kActionNewAudioFlag = 1u << 2;

// Boots a game whose data carries one sound (index 0), with or without the audio engine.
bool ActionBootWithOneSound(RunnerHarness& h, bool engine) {
    std::vector<TestSound> sounds = {
        {"snd_tone", 0, ".wav", "tone.wav", 1.0f, 0, ToneWav(22050, 1, 16, 22050)}};
    qfpack::Game game = h.MinimalGame();
    if (engine) game.options.flags |= kActionNewAudioFlag;
    AddSoundChunks(game, sounds);
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    PatchSoundChunks(bytes, sounds);
    game.rawChunks.clear();
    qfpack::RawChunk sond{"SOND", {}}, audo{"AUDO", {}};
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        std::string tag(reinterpret_cast<const char*>(bytes.data() + at), 4);
        if (tag == "SOND")
            sond.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        if (tag == "AUDO")
            audo.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        at += 8 + length;
    }
    game.rawChunks = {sond, audo};
    return h.Boot(game);
}

double ActionPlaying(int32_t sound) {
    return CallBuiltinByName("action_if_sound", {RValue_Real(sound)}).val;
}

TEST(ActionSound, TheEnginePlaysAndStopsTheSound) {
    RunnerHarness h;
    ASSERT_TRUE(ActionBootWithOneSound(h, true));
    ASSERT_TRUE(Audio_NewSystem);
    EXPECT_EQ(ActionPlaying(0), 0);
    CallBuiltinByName("action_sound", {RValue_Real(0), RValue_Real(1)});
    EXPECT_EQ(ActionPlaying(0), 1);
    CallBuiltinByName("action_end_sound", {RValue_Real(0)});
    h.Step();
    EXPECT_EQ(ActionPlaying(0), 0);
    // The engine answers for sounds it does not know without a report.
    CallBuiltinByName("action_sound", {RValue_Real(7), RValue_Real(0)});
    EXPECT_EQ(ActionPlaying(7), 0);
    EXPECT_TRUE(ErrorReports(h.DebugText()).empty());
}

TEST(ActionSound, LegacySoundsPlayOnTheDeviceAndMissingOnesAreReported) {
    RunnerHarness h;
    ASSERT_TRUE(ActionBootWithOneSound(h, false));
    ASSERT_FALSE(Audio_NewSystem);
    CallBuiltinByName("action_sound", {RValue_Real(0), RValue_Real(1)});
    EXPECT_EQ(ActionPlaying(0), 1);
    CallBuiltinByName("action_end_sound", {RValue_Real(0)});
    EXPECT_EQ(ActionPlaying(0), 0);
    EXPECT_TRUE(ErrorReports(h.DebugText()).empty());

    CallBuiltinByName("action_sound", {RValue_Real(5), RValue_Real(0)});
    CallBuiltinByName("action_end_sound", {RValue_Real(5)});
    EXPECT_EQ(ActionPlaying(5), 0) << "a missing sound does not play, and is not reported";
    const std::vector<std::string> reports = ErrorReports(h.DebugText());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("Trying to play non-existing sound."), std::string::npos);
    EXPECT_NE(reports[1].find("Trying to stop non-existing sound."), std::string::npos);
}

} // namespace
