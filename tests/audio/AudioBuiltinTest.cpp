// The audio built-ins on a booted game whose data carries sounds: registration order, plays
// through the table, the gates of the legacy functions, and the disabled engine.
#include "audio/AudioTestSupport.h"

#include "Code/Code_Function.h"
#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Debug/Debug_Overlay.h"
#include "Sound/Sound_Hardware.h"
#include "support/BuiltinByName.h"
#include "support/RunnerHarness.h"

#include <cstring>

namespace {

// Bit 2 of the option flags, value 4. The tests set it on the game before Boot and then expect
// Audio_NewSystem to be on.
constexpr uint32_t kNewAudioFlag = 1u << 2;

// Reads the payload without looking at the kind, so it suits results known to be reals. Where a
// call may answer undefined, the tests compare the kind instead.
double Real(const RValue& v) {
    return v.val;
}

// Holds no shared state: each test builds its own RunnerHarness, because the game data and the
// command line have to be settled before Boot.
class AudioBuiltinTest : public ::testing::Test {
  protected:
};

// The id starts at -1, so a name for which Function_Find writes nothing gives -1. Callers assert
// that the first index is at least 0 before they count from it.
int IndexOf(const char* name) {
    int id = -1;
    Function_Find(name, &id);
    return id;
}

// Checks positions relative to sound_play, so functions registered ahead of the audio family may
// grow in number without breaking the test. The sampled names sit mostly at the edges of groups,
// such as 22 and 23, where the legacy sound functions end and the CD functions begin.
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
    // With first at 0 or above, a name that is not found gives -1 - first, which is negative and
    // cannot match an expected offset.
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(IndexOf(order[i]) - first, expected[i]) << order[i];
    const char* name = nullptr;
    TRoutine routine = nullptr;
    int args = 0;
    bool flag = false;
    // These two plays are sampled because they differ in both properties: audio_play_sound_at
    // takes 9 arguments with the flag set, audio_play_music takes 2 with it clear.
    Function_GetInfo(IndexOf("audio_play_sound_at"), &name, &routine, &args, &flag);
    EXPECT_EQ(args, 9);
    EXPECT_TRUE(flag);
    Function_GetInfo(IndexOf("audio_play_music"), &name, &routine, &args, &flag);
    EXPECT_EQ(args, 2);
    EXPECT_FALSE(flag);
    EXPECT_GT(first, IndexOf("ds_exists")) << "the sound group follows the data structures";
}

// One expected row of the table below. Its position counts as well as its contents: row i must be
// the function registered i places after sound_play, so a new built-in needs its row at the
// matching place.
struct Registration {
    const char* name;
    int args;
    bool flag;
};

// Every audio built-in in registration order: the legacy sound functions, the CD
// functions and MCI_command, then the new engine's functions.
const Registration kExpectedAudioBuiltins[] = {
    {"sound_play", 1, false},
    {"sound_loop", 1, false},
    {"sound_stop", 1, false},
    {"sound_stop_all", 0, false},
    {"sound_isplaying", 1, false},
    {"sound_volume", 2, false},
    {"sound_fade", 3, false},
    {"sound_pan", 2, false},
    {"sound_background_tempo", 1, false},
    {"sound_global_volume", 1, false},
    {"sound_set_search_directory", 1, false},
    {"sound_effect_set", 2, true},
    {"sound_effect_chorus", 8, true},
    {"sound_effect_compressor", 7, true},
    {"sound_effect_echo", 6, true},
    {"sound_effect_flanger", 8, true},
    {"sound_effect_gargle", 3, true},
    {"sound_effect_equalizer", 4, true},
    {"sound_effect_reverb", 5, true},
    {"sound_3d_set_sound_position", 4, true},
    {"sound_3d_set_sound_velocity", 4, true},
    {"sound_3d_set_sound_distance", 3, true},
    {"sound_3d_set_sound_cone", 7, true},
    {"cd_init", 0, true},
    {"cd_present", 0, true},
    {"cd_number", 0, true},
    {"cd_playing", 0, true},
    {"cd_paused", 0, true},
    {"cd_track", 0, true},
    {"cd_length", 0, true},
    {"cd_track_length", 1, true},
    {"cd_position", 0, true},
    {"cd_track_position", 0, true},
    {"cd_play", 2, true},
    {"cd_stop", 0, true},
    {"cd_pause", 0, true},
    {"cd_resume", 0, true},
    {"cd_set_position", 1, true},
    {"cd_set_track_position", 1, true},
    {"cd_open_door", 0, true},
    {"cd_close_door", 0, true},
    {"MCI_command", 1, true},
    {"audio_listener_position", 3, true},
    {"audio_listener_velocity", 3, true},
    {"audio_listener_orientation", 6, true},
    {"audio_emitter_position", 4, true},
    {"audio_emitter_velocity", 4, true},
    {"audio_system", 0, true},
    {"audio_emitter_create", 0, true},
    {"audio_emitter_free", 1, true},
    {"audio_play_sound", 3, true},
    {"audio_play_sound_on", 4, true},
    {"audio_play_sound_at", 9, true},
    {"audio_falloff_set_model", 1, true},
    {"audio_stop_sound", 1, true},
    {"audio_pause_sound", 1, true},
    {"audio_resume_sound", 1, true},
    {"audio_pause_all", 0, true},
    {"audio_resume_all", 0, true},
    {"audio_is_playing", 1, true},
    {"audio_is_paused", 1, true},
    {"audio_exists", 1, true},
    {"audio_master_gain", 1, true},
    {"audio_emitter_exists", 1, true},
    {"audio_get_type", 1, true},
    {"audio_emitter_gain", 2, true},
    {"audio_emitter_pitch", 2, true},
    {"audio_emitter_falloff", 4, true},
    {"audio_channel_num", 1, true},
    {"audio_play_music", 2, false},
    {"audio_stop_music", 0, true},
    {"audio_pause_music", 0, true},
    {"audio_resume_music", 0, true},
    {"audio_music_is_playing", 0, true},
    {"audio_music_gain", 2, true},
    {"audio_sound_gain", 3, true},
    {"audio_sound_pitch", 2, true},
    {"audio_stop_all", 0, true},
    {"audio_sound_length", 1, true},
    {"audio_emitter_get_gain", 1, true},
    {"audio_emitter_get_pitch", 1, true},
    {"audio_emitter_get_x", 1, true},
    {"audio_emitter_get_y", 1, true},
    {"audio_emitter_get_z", 1, true},
    {"audio_emitter_get_vx", 1, true},
    {"audio_emitter_get_vy", 1, true},
    {"audio_emitter_get_vz", 1, true},
    {"audio_listener_set_position", 4, true},
    {"audio_listener_set_velocity", 4, true},
    {"audio_listener_set_orientation", 7, true},
    {"audio_listener_get_data", 1, true},
    {"audio_set_master_gain", 2, true},
    {"audio_get_master_gain", 1, true},
    {"audio_sound_get_gain", 1, true},
    {"audio_sound_get_pitch", 1, true},
    {"audio_get_name", 1, true},
    {"audio_sound_set_track_position", 2, true},
    {"audio_sound_get_track_position", 1, true},
    {"audio_group_load", 1, false},
    {"audio_group_unload", 1, false},
    {"audio_group_is_loaded", 1, false},
    {"audio_group_load_progress", 1, false},
    {"audio_group_name", 1, false},
    {"audio_group_stop_all", 1, false},
    {"audio_group_set_gain", 3, false},
    {"audio_create_buffer_sound", 6, false},
    {"audio_free_buffer_sound", 1, false},
    {"audio_create_play_queue", 3, false},
    {"audio_free_play_queue", 1, false},
    {"audio_queue_sound", 4, false},
    {"audio_start_recording", 1, false},
    {"audio_stop_recording", 1, false},
    {"audio_get_recorder_count", 0, false},
    {"audio_get_recorder_info", 1, false},
    {"audio_sound_get_listener_mask", 1, true},
    {"audio_sound_set_listener_mask", 2, true},
    {"audio_emitter_get_listener_mask", 1, true},
    {"audio_emitter_set_listener_mask", 2, true},
    {"audio_get_listener_mask", 0, true},
    {"audio_set_listener_mask", 1, true},
    {"audio_get_listener_info", 1, true},
    {"audio_get_listener_count", 0, true},
    {"audio_create_sync_group", 1, false},
    {"audio_destroy_sync_group", 1, false},
    {"audio_play_in_sync_group", 2, false},
    {"audio_start_sync_group", 1, false},
    {"audio_pause_sync_group", 1, false},
    {"audio_resume_sync_group", 1, false},
    {"audio_stop_sync_group", 1, false},
    {"audio_sync_group_get_track_pos", 1, false},
    {"audio_sync_group_debug", 1, false},
    {"audio_sync_group_is_playing", 1, false},
    {"audio_create_stream", 1, false},
    {"audio_destroy_stream", 1, false},
    {"audio_debug", 1, false},
};

// Walks the whole table by consecutive ids, where the test above samples a few names. A function
// inserted or left out shifts those behind it, so the first entry reported with a wrong name marks
// the place of the change.
TEST(AudioBuiltins, EveryFunctionIsRegisteredInOrderWithItsCountAndFlag) {
    RunnerHarness h;
    ASSERT_TRUE(h.Boot(h.MinimalGame()));
    const int first = IndexOf("sound_play");
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < std::size(kExpectedAudioBuiltins); ++i) {
        const Registration& want = kExpectedAudioBuiltins[i];
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // Starts at a value that no row expects, so a count that is not filled in shows up as a
        // mismatch.
        int args = -1;
        bool flag = false;
        Function_GetInfo(first + static_cast<int>(i), &name, &routine, &args, &flag);
        // An assertion and not an expectation, since the text comparison and the later checks make
        // sense only for an id that has a registration.
        ASSERT_NE(name, nullptr) << i;
        EXPECT_STREQ(name, want.name) << "entry " << i;
        EXPECT_EQ(args, want.args) << want.name;
        EXPECT_EQ(flag, want.flag) << want.name;
        EXPECT_NE(routine, nullptr) << want.name;
    }
}

// Follows one sound from the game data to a playing voice and back to silence, then checks how the
// legacy functions and the debug switches behave while the new engine is on. The order matters,
// because the error reports and the overlay flags carry over from one step to the next.
TEST_F(AudioBuiltinTest, PlaysOfTheGamesSoundsGoThroughTheEngine) {
    RunnerHarness h;
    std::vector<TestSound> sounds = {
        {"snd_beep", 0, ".wav", "beep.wav", 1.0f, 0, ToneWav(22050, 1, 16, 22050)}};
    qfpack::Game game = h.MinimalGame();
    game.options.flags |= kNewAudioFlag;
    AddSoundChunks(game, sounds);
    // The harness writes the game itself; the sound chunks' offsets are rebased by hand here.
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    // Must come before the bodies are copied out below, so that the copies hold the corrected
    // offsets.
    PatchSoundChunks(bytes, sounds);
    // The bytes are already written, so dropping the chunks here loses nothing; the corrected
    // bodies take their place after the loop.
    game.rawChunks.clear();
    qfpack::RawChunk sond{"SOND", {}}, audo{"AUDO", {}};
    // Re-read the rebased bodies out of the written container.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        // A chunk is a 4-byte tag, a 4-byte length and the body, after an 8-byte container header.
        // A chunk at 8 with length 20 has its body at 16 to 35, and the next chunk starts at 8 + 8
        // + 20 = 36.
        uint32_t length;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        std::string tag(reinterpret_cast<const char*>(bytes.data() + at), 4);
        if (tag == "SOND") sond.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        if (tag == "AUDO") audo.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        at += 8 + length;
    }
    // From here on Boot writes the game with the two corrected bodies in place of the chunks that
    // AddSoundChunks made.
    game.rawChunks = {sond, audo};
    ASSERT_TRUE(h.Boot(game));
    ASSERT_TRUE(Audio_NewSystem);
    EXPECT_NE(h.MainText().find("Audio_Load()"), std::string::npos);

    RValue name = CallBuiltinByName("audio_get_name", {RValue_Real(0)});
    EXPECT_STREQ(String_GetText(&name), "snd_beep");
    // A text result belongs to the caller, who has to release it; the real results in this test
    // need no release.
    RValue_Release(name);
    const double voice = Real(CallBuiltinByName(
        "audio_play_sound", {RValue_Real(0), RValue_Real(10), RValue_Real(1)}));
    // Voice handles lie above kAudioVoiceBase, which keeps them apart from sound indices such as
    // 0. The calls below use both: the voice for playing state and pitch, the index for the
    // length.
    EXPECT_GT(voice, kAudioVoiceBase);
    EXPECT_EQ(Real(CallBuiltinByName("audio_is_playing", {RValue_Real(voice)})), 1.0);
    EXPECT_FLOAT_EQ(Real(CallBuiltinByName("audio_sound_length", {RValue_Real(0)})), 1.0f);
    // A pitch of 0 is not kept as 0: it reads back as 0.0039.
    CallBuiltinByName("audio_sound_pitch", {RValue_Real(voice), RValue_Real(0)});
    EXPECT_FLOAT_EQ(Real(CallBuiltinByName("audio_sound_get_pitch", {RValue_Real(voice)})),
                    0.0039f);
    CallBuiltinByName("audio_stop_sound", {RValue_Real(voice)});
    // The stop is checked after one frame has run, so the test does not demand that the voice
    // falls silent within the call itself.
    h.Step();
    EXPECT_EQ(Real(CallBuiltinByName("audio_is_playing", {RValue_Real(voice)})), 0.0);
    EXPECT_EQ(Real(CallBuiltinByName("audio_get_listener_count", {})), 1.0);
    EXPECT_EQ(Real(CallBuiltinByName("audio_system", {})), 1.0);

    // The legacy functions do nothing with the new engine; the ungated 3D setter reports.
    CallBuiltinByName("sound_play", {RValue_Real(0)});
    // The reports gather over the whole run, so an empty list here also covers the engine calls
    // made above.
    EXPECT_TRUE(ErrorReports(h.DebugText()).empty());
    // Index 0 is the sound that the engine has just played, yet to this legacy setter it does not
    // exist.
    CallBuiltinByName("sound_3d_set_sound_cone", {RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                                  RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                                  RValue_Real(0)});
    // The list was empty just before, so the single report can only come from the cone call.
    ASSERT_EQ(ErrorReports(h.DebugText()).size(), 1u);
    EXPECT_NE(ErrorReports(h.DebugText())[0].find("Sound does not exist."), std::string::npos);

    CallBuiltinByName("audio_debug", {RValue_Real(1)});
    CallBuiltinByName("audio_sync_group_debug", {RValue_Real(0)});
    // Compared as a whole and not by bit: after audio_debug with 1 and then the sync group call
    // with 0, exactly 0x20 must remain. The following call with -1 clears it, leaving 0.
    EXPECT_EQ(DebugOverlay_Flags, 0x20u);
    CallBuiltinByName("audio_sync_group_debug", {RValue_Real(-1)});
    EXPECT_EQ(DebugOverlay_Flags, 0u);
}

// The new engine's flag is set here as well, so the calls are tried on a game that asks for the
// engine while the command line turns audio off. No sound chunks are added, which means index 0
// names no sound in this game.
TEST_F(AudioBuiltinTest, WithoutAudioPlaysAnswerZeroAndNoDeviceOpens) {
    RunnerHarness h;
    // Has to precede Boot, which starts the runner with these arguments.
    h.SetArguments({"-noaudio"});
    qfpack::Game game = h.MinimalGame();
    game.options.flags |= kNewAudioFlag;
    ASSERT_TRUE(h.Boot(game));
    EXPECT_EQ(Audio_Device(), nullptr);
    EXPECT_EQ(Real(CallBuiltinByName("audio_play_sound",
                                     {RValue_Real(0), RValue_Real(1), RValue_Real(0)})),
              0.0);
    EXPECT_EQ(Real(CallBuiltinByName("audio_exists", {RValue_Real(0)})), 0.0);
    // A missing name is answered with undefined and not with an empty text, so the kind is what
    // gets compared.
    EXPECT_EQ(CallBuiltinByName("audio_get_name", {RValue_Real(0)}).kind, VALUE_UNDEFINED);
    // The drive is still asked, through the media interface.
    EXPECT_EQ(Real(CallBuiltinByName("cd_present", {})), 0.0);
    RValue command = RValue_Undefined();
    String_MakeValue(&command, "status cdaudio media present");
    RValue reply = CallBuiltinByName("MCI_command", {command});
    // The reply is the text "false" and not a real 0, unlike the answer of cd_present above.
    EXPECT_STREQ(String_GetText(&reply), "false");
    RValue_Release(reply); // the command itself is released by the call
    // The answer -1 sets this call apart from the 0 that the play and the existence test give
    // without audio.
    EXPECT_EQ(Real(CallBuiltinByName("audio_stop_recording", {RValue_Real(0)})), -1.0)
        << "the one ungated recording function";
    // Two more frames must run through with no audio device open.
    h.Step(2);
}

} // namespace
