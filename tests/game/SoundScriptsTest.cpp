// Sound effects and music through the audio engine (the null output device): which callers
// are heard plainly and which from their place, one instance of a sound at a time, the
// effect volume and the random pitch; the one music stream, its fades, the volume change
// that keeps faded music silent, the three ways to start a stream, the streams' release at
// game end and the secret cue. The game starts in rmInit (its controller opens the music
// streams) and moves on to a test room.
#include "BuiltinRecorder.h"
#include "PlayerFrameEvents.h"
#include "SoundRecorder.h"
#include "kit/KitGameFixture.h"

#include "Sound/Audio_Main.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace vtl;

namespace {

class SoundScripts : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        ASSERT_EQ(init.name, "rmInit");
        probe = AddObject("oSoundProbe", nullptr);
        room.name = "rmSoundTest";
    }
    void Start() {
        game.rooms = {init, room};
        game.header.roomOrder = {0, 1};
        LeaveOutPlayerFrame(game);
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), 1);
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
        SoundsPlayed().clear();
        SoundPlayers().clear();
    }
    CInstance* Make(int32_t object, double at_x, double at_y) {
        return h.Find(instance_create(main, main, at_x, at_y, object).Int());
    }
    void Watch() {
        WatchBuiltins({"audio_stop_sound", "audio_play_sound", "audio_play_sound_at",
                       "audio_listener_position", "audio_listener_orientation",
                       "audio_sound_gain", "audio_sound_pitch"});
    }
    // The recorded calls as (name, arguments).
    static std::vector<std::pair<std::string, std::vector<double>>> Recorded() {
        std::vector<std::pair<std::string, std::vector<double>>> calls;
        for (const BuiltinCall& call : BuiltinCalls()) calls.emplace_back(call.name, call.args);
        return calls;
    }
    // Voices of a sound that play on: started and not stopping.
    static int Playing(double sound) {
        int n = 0;
        for (const AudioVoice* v : Audio_Voices)
            if (v->soundId == static_cast<int32_t>(sound) && v->active && !v->finished &&
                v->stopCountdown == 0)
                ++n;
        return n;
    }
    // Steps frames until no instance of the stream plays: the stream threads finish a stop
    // on their own time (a frame here takes no time). False after two seconds.
    bool StreamStops(const Value& stream) {
        for (int i = 0; i < 200; ++i) {
            h.Step(1);
            if (!audio_is_playing(main, main, stream)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static const AudioVoice* Voice(const Value& voice) { return Audio_FindVoice(voice.Int()); }
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (size_t at = h.DebugText().find(line); at != std::string::npos;
             at = h.DebugText().find(line, at + 1))
            ++n;
        return n;
    }

    qfpack::Room init;
    int32_t probe = -1;
    CInstance* main = nullptr;

    static inline const Var id{"id"}, x{"x"}, y{"y"}, audio{"audio"}, pmax{"pmax"}, pmin{"pmin"},
        sys_sfx_volume{"sys_sfx_volume"}, sys_bgm_volume{"sys_bgm_volume"}, bgm{"bgm"},
        sys_bgm_target{"sys_bgm_target"}, sys_bgm_fade{"sys_bgm_fade"}, bgmForest{"bgmForest"},
        bgmCity{"bgmCity"}, bgmMusicbox{"bgmMusicbox"}, sys_equip{"sys_equip"},
        item_secretring{"item_secretring"}, vibration_settings{"vibration_settings"};
    static inline const Var kStreamsInReleaseOrder[] = {
        Var("bgmTitle"),       Var("bgmFileSelect"),  Var("bgmForest"),       Var("bgmForest2"),
        Var("bgmBoss"),        Var("bgmBoss2"),       Var("bgmBoss3"),        Var("bgmBoss4"),
        Var("bgmBoss5"),       Var("bgmBoss6"),       Var("bgmBoss7"),        Var("bgmCity"),
        Var("bgmChurch"),      Var("bgmSunken"),      Var("bgmSunken2"),      Var("bgmGarden"),
        Var("bgmArsonist"),    Var("bgmPinacotheca"), Var("bgmPinacotheca2"), Var("bgmCastle1"),
        Var("bgmCastle2"),     Var("bgmCastle3"),     Var("bgmWinter"),       Var("bgmMusicbox"),
        Var("bgmEnding"),      Var("bgmNothing"),
    };
};

using Calls = std::vector<std::pair<std::string, std::vector<double>>>;

// Who is heard plainly: the controller, the player and the player's damage parent itself
// (not its children, such as an arrow); anyone else from its place while a player exists.
TEST_F(SoundScripts, EffectsArePlainFromTheListedObjectsAndPositionalFromOthers) {
    struct Case {
        const char* who;
        int32_t object; // -1: the controller itself; -2: the probe
        bool player;
        bool positional;
    };
    const Case cases[] = {
        {"controller", -1, true, false},
        {"player", oPlayer, true, false},
        {"damage parent", oPlayerDamage, true, false},
        {"arrow", oPlayerProjectile, true, true},
        {"other object", -2, true, true},
        {"other object, no player", -2, false, false},
    };
    Start();
    CInstance* player = Make(oPlayer, 150, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        if (!c.player && !h.Instances(oPlayer).empty()) {
            instance_destroy(player, player);
            h.Step(1);
            ASSERT_TRUE(h.Instances(oPlayer).empty());
        }
        CInstance* caller = c.object == -1   ? main
                            : c.object == -2 ? Make(probe, 40, 60)
                            : c.object == oPlayer ? player
                                                  : Make(c.object, 40, 60);
        ASSERT_NE(caller, nullptr);
        sys_sfx_volume(global) = 7;
        Watch();
        Call(vtl_Script_playSound, caller, caller, sndWarp);
        const Value voice = audio(caller);
        const double cx = x(caller).Real(), cy = y(caller).Real();
        Calls expected = {{"audio_stop_sound", {sndWarp}}};
        if (c.positional) {
            expected.push_back({"audio_listener_position", {150, 90, 0}});
            expected.push_back({"audio_listener_orientation", {0, 0, 1000, 0, -1, 0}});
            expected.push_back(
                {"audio_play_sound_at", {sndWarp, cx, cy, 0, 100, 300, 1, 0, 10}});
        } else {
            expected.push_back({"audio_play_sound", {sndWarp, 10, 0}});
        }
        expected.push_back({"audio_sound_gain", {voice.Real(), 0.7, 0}});
        EXPECT_EQ(Recorded(), expected);
        ASSERT_NE(Voice(voice), nullptr);
        EXPECT_FLOAT_EQ(Voice(voice)->gain, 0.7f);
        EXPECT_EQ(SoundsPlayed().back(), sndWarp);
    }
}

// One sound asset is never heard twice at once: two callers in one step leave one playing
// instance, whoever started the first.
TEST_F(SoundScripts, ASecondPlayOfASoundStopsTheFirst) {
    Start();
    Make(oPlayer, 150, 90);
    CInstance* first = Make(probe, 10, 10);
    CInstance* second = Make(probe, 300, 10);
    Call(vtl_Script_playSound, first, first, sndEHurt);
    EXPECT_EQ(Playing(sndEHurt), 1);
    Call(vtl_Script_playSound, second, second, sndEHurt);
    EXPECT_EQ(Playing(sndEHurt), 1);
    EXPECT_NE(audio(first).Real(), audio(second).Real());
    EXPECT_EQ(Voice(audio(first)), nullptr) << "the first is stopping";
    ASSERT_NE(Voice(audio(second)), nullptr);
    Call(vtl_Script_playSound, main, main, sndEHurt);
    EXPECT_EQ(Playing(sndEHurt), 1);
    EXPECT_EQ(SoundPlayers(), (std::vector<double>{id(first).Real(), id(second).Real(),
                                                   id(main).Real()}));
}

TEST_F(SoundScripts, TheExtendedPlayRaisesAndLowersThePitch) {
    Start();
    Watch();
    Call(vtl_Script_playSoundExt, main, main, sndMunny, 0.2, 0.05);
    EXPECT_DOUBLE_EQ(pmax(main).Real(), 0.2);
    EXPECT_DOUBLE_EQ(pmin(main).Real(), 0.05);
    const std::vector<BuiltinCall> pitch = CallsTo("audio_sound_pitch");
    ASSERT_EQ(pitch.size(), 1u);
    EXPECT_EQ(pitch[0].args[0], audio(main).Real());
    EXPECT_NEAR(pitch[0].args[1], 1.15, 1e-12);
    ASSERT_NE(Voice(audio(main)), nullptr);
    EXPECT_FLOAT_EQ(Voice(audio(main))->pitch, 1.15f);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndMunny});
}

// The same stream again changes nothing: no line, no restart, no new fade.
TEST_F(SoundScripts, TheMusicPlayingAlreadyIsLeftAsItIs) {
    Start();
    ASSERT_GE(bgmForest(global).Real(), 300000) << "the stream was opened";
    const size_t lines = Count("Changing music.");
    const Value before = bgm(global);
    Watch();
    Call(vtl_Script_playMusic, main, main, bgmForest(global));
    const Value music = bgm(global);
    ASSERT_NE(Voice(music), nullptr);
    EXPECT_TRUE(Voice(music)->looping);
    EXPECT_EQ(Recorded(), (Calls{{"audio_stop_sound", {before.Real()}},
                                 {"audio_play_sound", {bgmForest(global).Real(), 10, 1}},
                                 {"audio_sound_gain", {music.Real(), 0, 0}},
                                 {"audio_sound_gain", {music.Real(), 1, 500}}}));
    EXPECT_EQ(sys_bgm_target(global).Real(), 1);
    EXPECT_EQ(sys_bgm_fade(global).Real(), 500);
    h.Step(40);
    ASSERT_NE(Voice(music), nullptr);
    EXPECT_FLOAT_EQ(Voice(music)->gain, 1.0f);

    BuiltinCalls().clear();
    Call(vtl_Script_playMusic, main, main, bgmForest(global));
    EXPECT_EQ(Count("Changing music."), lines + 1);
    EXPECT_EQ(bgm(global).Real(), music.Real());
    EXPECT_TRUE(BuiltinCalls().empty());
    EXPECT_TRUE(audio_is_playing(main, main, bgmForest(global)));
}

// Faded-out music keeps playing at gain 0 through a volume change; another stream makes it
// audible again, stopping the old one at once.
TEST_F(SoundScripts, FadedMusicStaysSilentUntilAnotherStreamStarts) {
    Start();
    Call(vtl_Script_playMusic, main, main, bgmForest(global));
    const Value forest = bgm(global);
    h.Step(40);
    Call(vtl_Script_fadeMusic, main, main);
    EXPECT_EQ(sys_bgm_target(global).Real(), 0);
    EXPECT_EQ(sys_bgm_fade(global).Real(), 500);
    h.Step(40);
    Call(vtl_Script_setBGMVolume, main, main, 7);
    h.Step(1);
    ASSERT_NE(Voice(forest), nullptr);
    EXPECT_FLOAT_EQ(Voice(forest)->gain, 0.0f);
    EXPECT_TRUE(audio_is_playing(main, main, forest));

    // Asked for again, the faded stream stays silent.
    Call(vtl_Script_playMusic, main, main, bgmForest(global));
    EXPECT_EQ(bgm(global).Real(), forest.Real());
    EXPECT_EQ(sys_bgm_target(global).Real(), 0);

    sys_bgm_volume(global) = 7;
    Call(vtl_Script_playMusic, main, main, bgmCity(global));
    EXPECT_NE(bgm(global).Real(), forest.Real());
    EXPECT_EQ(Voice(forest), nullptr) << "the old music is stopping";
    EXPECT_TRUE(StreamStops(bgmForest(global)));
    h.Step(40);
    ASSERT_NE(Voice(bgm(global)), nullptr);
    EXPECT_FLOAT_EQ(Voice(bgm(global))->gain, 0.7f);
    Call(vtl_Script_setBGMVolume, main, main, 3);
    ASSERT_NE(Voice(bgm(global)), nullptr);
    EXPECT_FLOAT_EQ(Voice(bgm(global))->gain, 0.3f);

    // fadeMusicExt: its own time, kept by the caller.
    Call(vtl_Script_fadeMusicExt, main, main, 2000);
    EXPECT_EQ(sys_bgm_fade(global).Real(), 2000);
    EXPECT_EQ(sys_bgm_target(global).Real(), 0);
    ASSERT_NE(Voice(bgm(global)), nullptr);
    EXPECT_GT(Voice(bgm(global))->fadeFrames, 0);
}

// Two areas whose rooms start their own music: leaving one and coming straight back plays
// exactly the one stream, since the stream that was just stopped no longer counts as playing
// (nor is heard) while its thread ends it.
TEST_F(SoundScripts, LeavingAnAreaAndComingStraightBackPlaysOneStream) {
    static const Var bgmNothing{"bgmNothing"};
    qfpack::Room forestArea = room, quietArea = room;
    forestArea.name = "rmSoundForest";
    forestArea.creationCode =
        h.AddCode(game, "rmSoundForest_Create", [](CInstance* self, CInstance* other) {
            Call(vtl_Script_playMusic, self, other, bgmForest(global));
        });
    quietArea.name = "rmSoundQuiet";
    quietArea.creationCode =
        h.AddCode(game, "rmSoundQuiet_Create", [](CInstance* self, CInstance* other) {
            Call(vtl_Script_playMusic, self, other, bgmNothing(global));
        });
    game.rooms = {init, forestArea, quietArea};
    game.header.roomOrder = {0, 1, 2};
    LeaveOutPlayerFrame(game);
    ASSERT_TRUE(h.BootGame(game));
    h.Step(1);
    ASSERT_EQ(h.RoomIndex(), 1);
    main = h.Instances(oMain)[0];
    h.Step(40);
    ASSERT_EQ(Playing(bgmForest(global).Real()), 1);

    room_goto(main, main, 2);
    h.Step(1);
    ASSERT_EQ(h.RoomIndex(), 2);
    EXPECT_FALSE(audio_is_playing(main, main, bgmForest(global)));
    room_goto(main, main, 1);
    h.Step(1);
    ASSERT_EQ(h.RoomIndex(), 1);
    h.Step(40);
    EXPECT_EQ(Playing(bgmForest(global).Real()), 1);
    EXPECT_EQ(Playing(bgmNothing(global).Real()), 0);
    EXPECT_TRUE(audio_is_playing(main, main, bgmForest(global)));
    EXPECT_FALSE(audio_is_playing(main, main, bgmNothing(global)));
    ASSERT_NE(Voice(bgm(global)), nullptr);
    EXPECT_EQ(Voice(bgm(global))->soundId, bgmForest(global).Int());

    // A stream stopped is not playing in the same step, and stays silent while it ends.
    const Value forest = bgm(global);
    audio_stop_sound(main, main, forest);
    EXPECT_FALSE(audio_is_playing(main, main, bgmForest(global)));
    EXPECT_FALSE(audio_is_playing(main, main, forest));
    h.Step(2);
    for (const AudioVoice* v : Audio_Voices) {
        if (v->soundId == bgmForest(global).Int() && v->active) {
            EXPECT_TRUE(v->finished);
        }
    }
    EXPECT_FALSE(audio_is_playing(main, main, bgmForest(global)));
}

// The three ways to start a stream: with a fade-in, at once, and once (the music box).
TEST_F(SoundScripts, StreamsStartWithOrWithoutAFade) {
    struct Case {
        const char* how;
        ScriptFunction start;
        std::vector<double> extra; // arguments after the stream
        double fade;               // sys_bgm_fade afterwards
        bool fadesIn;              // gain 0 at first, rising
        bool loops;
    };
    const Case cases[] = {
        {"playMusic", vtl_Script_playMusic, {}, 500, true, true},
        {"playMusicNoFade", vtl_Script_playMusicNoFade, {}, 0, false, true},
        {"playMusicExt at full volume", vtl_Script_playMusicExt, {10, 0, 1}, 500, false, false},
        {"playMusicExt with a fade", vtl_Script_playMusicExt, {10, 0, 0}, 500, true, false},
    };
    Start();
    sys_bgm_volume(global) = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Value stream = bgmMusicbox(global);
        if (c.extra.empty()) Call(c.start, main, main, stream);
        else Call(c.start, main, main, stream, c.extra[0], c.extra[1], c.extra[2]);
        const AudioVoice* v = Voice(bgm(global));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->soundId, stream.Int());
        EXPECT_EQ(v->looping, c.loops);
        EXPECT_EQ(sys_bgm_fade(global).Real(), c.fade);
        EXPECT_EQ(sys_bgm_target(global).Real(), 1);
        EXPECT_FLOAT_EQ(v->gain, c.fadesIn ? 0.0f : 0.6f);
        EXPECT_EQ(v->fadeFrames > 0, c.fadesIn);
        audio_stop_sound(main, main, bgm(global));
        ASSERT_TRUE(StreamStops(stream));
    }
}

TEST_F(SoundScripts, GameEndReleasesTheStreamsInItsOrder) {
    Start();
    WatchBuiltins({"audio_destroy_stream"});
    Call(vtl_Script_freeAudioStream, main, main);
    std::vector<double> expected;
    for (const Var& stream : kStreamsInReleaseOrder) expected.push_back(stream(global).Real());
    std::vector<double> released;
    for (const BuiltinCall& call : CallsTo("audio_destroy_stream"))
        released.push_back(call.args[0]);
    EXPECT_EQ(released, expected);
    EXPECT_EQ(released.size(), 26u);
}

// The secret cue sounds from the player, plainly, only while the secret ring is worn.
TEST_F(SoundScripts, TheSecretCueNeedsTheRing) {
    Start();
    CInstance* player = Make(oPlayer, 150, 90);
    CInstance* wall = Make(probe, 10, 10);
    vibration_settings(global) = 0;
    Call(vtl_Script_candorSound, wall, wall);
    EXPECT_TRUE(SoundsPlayed().empty());

    sys_equip(global)[0] = item_secretring(global);
    Watch();
    Call(vtl_Script_candorSound, wall, wall);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndSecret});
    EXPECT_EQ(SoundPlayers(), std::vector<double>{id(player).Real()});
    EXPECT_EQ(CallsTo("audio_play_sound_at").size(), 0u);
}

} // namespace
