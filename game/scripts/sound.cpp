// Sound effects and music. Every effect goes through playSound (or playSoundExt for a random
// pitch) at the player's effect volume; an effect is heard from where its instance stands
// unless the instance is the controller, the player or one of the menus. The music is one
// looping stream at a time in the global bgm; a fade-out leaves it playing at gain 0, and
// sys_bgm_target remembers that a volume change must keep it silent.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), audio("audio"), pmax("pmax"),
    pmin("pmin"), fout("fout");
const Var sys_sfx_volume("sys_sfx_volume"), sys_bgm_volume("sys_bgm_volume"), bgm("bgm"),
    sys_bgm_target("sys_bgm_target"), sys_bgm_fade("sys_bgm_fade"),
    item_secretring("item_secretring");

// The objects whose sounds play plainly: the exact object of the calling instance counts,
// not its parents.
constexpr int32_t kPlainSoundObjects[] = {
    oMain, oPlayer, oPlayerDamage, oDialog, oShop, oPray, oMainMenu, oDifficultySelection,
    DudoDeadDecoy,
};

constexpr double kPriority = 10;
constexpr double kFalloffReference = 100, kFalloffMaximum = 300, kFalloffFactor = 1;
constexpr double kMusicFade = 500; // milliseconds
constexpr double kVolumeSteps = 10;

// The music streams in the order they are released at game end.
const Var kMusicStreams[] = {
    Var("bgmTitle"),        Var("bgmFileSelect"), Var("bgmForest"),     Var("bgmForest2"),
    Var("bgmBoss"),         Var("bgmBoss2"),      Var("bgmBoss3"),      Var("bgmBoss4"),
    Var("bgmBoss5"),        Var("bgmBoss6"),      Var("bgmBoss7"),      Var("bgmCity"),
    Var("bgmChurch"),       Var("bgmSunken"),     Var("bgmSunken2"),    Var("bgmGarden"),
    Var("bgmArsonist"),     Var("bgmPinacotheca"), Var("bgmPinacotheca2"), Var("bgmCastle1"),
    Var("bgmCastle2"),      Var("bgmCastle3"),    Var("bgmWinter"),     Var("bgmMusicbox"),
    Var("bgmEnding"),       Var("bgmNothing"),
};

bool PlaysPlainly(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (int32_t plain : kPlainSoundObjects)
        if (object == plain) return true;
    return false;
}

Value MusicGain() {
    return sys_bgm_volume(global) / kVolumeSteps;
}

// The common start of a new stream: the old music stops at once (no cross-fade).
void StartStream(CInstance* self, CInstance* other, const Value& stream, const Value& priority,
                 const Value& loop) {
    show_debug_message(self, other, "Changing music.");
    audio_stop_sound(self, other, bgm(global));
    bgm(global) = audio_play_sound(self, other, stream, priority, loop);
}

void FadeIn(CInstance* self, CInstance* other) {
    audio_sound_gain(self, other, bgm(global), 0, 0);
    audio_sound_gain(self, other, bgm(global), MusicGain(), kMusicFade);
}

} // namespace

// playSound(snd): one instance of a sound at a time, whoever started the last one.
RValue* vtl_Script_playSound(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value snd = s.Arg(0);
    audio_stop_sound(self, other, snd);
    if (PlaysPlainly(self)) {
        audio(self) = audio_play_sound(self, other, snd, kPriority, false);
    } else if (instance_exists(self, other, oPlayer)) {
        audio_listener_position(self, other, x(oPlayer), y(oPlayer), 0);
        audio_listener_orientation(self, other, 0, 0, 1000, 0, -1, 0);
        audio(self) = audio_play_sound_at(self, other, snd, x(self), y(self), 0, kFalloffReference,
                                          kFalloffMaximum, kFalloffFactor, false, kPriority);
    } else {
        audio(self) = audio_play_sound(self, other, snd, kPriority, false);
    }
    audio_sound_gain(self, other, audio(self), sys_sfx_volume(global) / kVolumeSteps, 0);
    return s.Return();
}

// playSoundExt(snd, up, down): playSound at pitch 1 + up - down.
RValue* vtl_Script_playSoundExt(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_playSound, self, other, s.Arg(0));
    pmax(self) = s.Arg(1);
    pmin(self) = s.Arg(2);
    audio_sound_pitch(self, other, audio(self), 1 + pmax(self) - pmin(self));
    return s.Return();
}

// playMusic(stream): changes the music with a fade-in; the stream already playing is left
// as it is, even when it was faded out.
RValue* vtl_Script_playMusic(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value stream = s.Arg(0);
    if (audio_is_playing(self, other, stream)) return s.Return();
    StartStream(self, other, stream, kPriority, true);
    FadeIn(self, other);
    sys_bgm_target(global) = 1;
    sys_bgm_fade(global) = kMusicFade;
    return s.Return();
}

// playMusicNoFade(stream): changes the music at full volume at once.
RValue* vtl_Script_playMusicNoFade(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value stream = s.Arg(0);
    if (audio_is_playing(self, other, stream)) return s.Return();
    StartStream(self, other, stream, kPriority, true);
    audio_sound_gain(self, other, bgm(global), MusicGain(), 0);
    sys_bgm_target(global) = 1;
    sys_bgm_fade(global) = 0;
    return s.Return();
}

// playMusicExt(stream, priority, loop, nofade): the music box and the credits play a
// stream once; nofade 1 starts it at full volume.
RValue* vtl_Script_playMusicExt(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value stream = s.Arg(0);
    if (audio_is_playing(self, other, stream)) return s.Return();
    StartStream(self, other, stream, s.Arg(1), s.Arg(2));
    if (s.Arg(3) == 1) audio_sound_gain(self, other, bgm(global), MusicGain(), 0);
    else FadeIn(self, other);
    sys_bgm_target(global) = 1;
    sys_bgm_fade(global) = kMusicFade;
    return s.Return();
}

// fadeMusic(): fades the music out; it keeps playing at gain 0.
RValue* vtl_Script_fadeMusic(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    audio_sound_gain(self, other, bgm(global), 0, kMusicFade);
    sys_bgm_target(global) = 0;
    sys_bgm_fade(global) = kMusicFade;
    return s.Return();
}

// fadeMusicExt(ms): fadeMusic over the given time.
RValue* vtl_Script_fadeMusicExt(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    fout(self) = s.Arg(0);
    audio_sound_gain(self, other, bgm(global), 0, fout(self));
    sys_bgm_target(global) = 0;
    sys_bgm_fade(global) = fout(self);
    return s.Return();
}

// setBGMVolume(step): the new music volume at once; faded-out music stays silent.
RValue* vtl_Script_setBGMVolume(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (sys_bgm_target(global) == 0) audio_sound_gain(self, other, bgm(global), 0, 0);
    else audio_sound_gain(self, other, bgm(global), s.Arg(0) / kVolumeSteps, 0);
    return s.Return();
}

// freeAudioStream(): releases every music stream at game end.
RValue* vtl_Script_freeAudioStream(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const Var& stream : kMusicStreams)
        audio_destroy_stream(self, other, stream(global));
    return s.Return();
}

// candorSound(): the cue that a secret opened, heard only with the secret ring on.
RValue* vtl_Script_candorSound(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!Call(vtl_Script_isEquipped, self, other, item_secretring(global))) return s.Return();
    Call(vtl_Script_setPS4Led, self, other, 16777215);
    Call(vtl_Script_shakeController, self, other, 0.5, 0.5, 15);
    for (With w(self, other, oPlayer); w.Next();)
        Call(vtl_Script_playSound, self, other, sndSecret);
    return s.Return();
}

// sfx_lerpX(x): the point 88 % of the way from x to the player.
RValue* vtl_Script_sfx_lerpX(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(lerp(s.Arg(0), x(oPlayer), 0.88));
}
