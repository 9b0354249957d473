/*
 * Binds script-callable audio names to the sound engine. A routine reads the script's arguments
 * from an array of RValues, forwards them to the sound modules and, where the function has an
 * answer, writes it into `result`. Work that takes several steps sits in named routines, while
 * one-step calls are lambdas built inside the table by the QF_ macros. Both kinds share one
 * signature, so InitSoundFunctions can walk a single table and pass its rows to Function_Add. The
 * code owns no changing state: levels, masks and overlay flags live in the sound records, voices
 * and engine globals, so the routines affect each other only through those.
 */
#include "Function/Function_Sound.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Sound/Audio_BufferSound.h"
#include "Sound/Audio_Emitter.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Debug/Debug_Overlay.h"
#include "Sound/Audio_SyncGroup.h"
#include "Sound/Sound_MCI.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_Main.h"

namespace {

// Routine bodies and the QF_ macros rely on the names `result`, `argc` and `args` fixed here. The
// two instance pointers are left unnamed, so a body cannot reach the calling instance. The
// maybe_unused marks let a routine such as F_SoundStopAll ignore its parameters without a warning.
#define SOUND_ROUTINE(name)                                                                        \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,  \
              [[maybe_unused]] RValue* args)

// A table row's routine: a lambda with the common signature.
#define QF_LAMBDA                                                                                  \
    +[]([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,        \
        [[maybe_unused]] RValue* args)

// An audio_* routine: nothing while audio is disabled or with fewer than n arguments.
#define QF_AUDIO(n, ...)                                                                           \
    QF_LAMBDA {                                                                                    \
        if (Audio_Disabled() || !NeedArgs(argc, n)) return;                                        \
        __VA_ARGS__;                                                                               \
    }
// A routine without a gate.
#define QF_ALWAYS(n, ...)                                                                          \
    QF_LAMBDA {                                                                                    \
        if (!NeedArgs(argc, n)) return;                                                            \
        __VA_ARGS__;                                                                               \
    }

// Written to DebugOverlay_Flags by audio_debug when its argument is above 0; 0 or less writes 0.
// The row assigns the whole variable and does not merge bits, so it also replaces what
// audio_sync_group_debug wrote there, and the other way round: the last call wins.
constexpr uint32_t kOverlayAudio = kDebugOverlayAudio;
// Written by audio_sync_group_debug for an index other than -1. An argument of 2 stores 2 in
// Audio_SyncDebugIndex and this value in the flags; -1 stores -1 and clears the flags to 0. The
// index is stored first because the choice of flags reads it back.
constexpr uint32_t kOverlaySync = kDebugOverlayAudioChannels;

// Numeric answers go through here, with yes/no answers passed as 1 or 0. A double holds each
// 32-bit integer exactly, so handles and unsigned masks up to 4294967295 come through without
// rounding.
void SetSoundReal(RValue& result, double d) {
    // The release has to come before the assignment: afterwards the old contents of the slot are
    // overwritten and can no longer be let go.
    RValue_Release(result);
    result = RValue_Real(d);
}

// Used by the rows that answer with text: MCI_command, audio_get_name and audio_group_name.
void SetText(RValue& result, const char* text) {
    String_AssignValue(&result, text);
}

// Checks a lower bound only, so surplus arguments pass and are ignored. It has to run before
// `args` is indexed, as reading past argc would touch values that were not passed. The error is
// raised as non-fatal and control comes back here, so a caller must itself return on false. With n
// equal to 0 the test passes for a call without arguments.
bool NeedArgs(int argc, int n) {
    if (argc >= n) return true;
    RuntimeError_Report("Illegal argument count", false);
    return false;
}

// Takes the float getter directly, where R below reads a double and narrows it. The gain, pitch
// and track position rows for sounds and groups use this one, as does sound_global_volume;
// positions, velocities and emitter settings use R.
float SoundArgFloat(RValue* args, int i) {
    return Arg_GetFloat(args, i);
}
// The narrowing keeps about seven significant digits, so large coordinates are rounded to the
// nearest float: 16777217 becomes 16777216.
float R(RValue* args, int i) {
    return static_cast<float>(Arg_GetReal(args, i));
}

// One axis (0 x, 1 y, 2 z) of the emitter argument 0's vector that `read` gives (its
// position or its velocity).
void SetEmitterAxis(RValue& result, RValue* args,
                    void (*read)(int32_t, double*, double*, double*), int axis) {
    // The reader returns its vector through three pointers, so one function serves three table
    // rows and `axis` picks the component. For audio_emitter_get_vy the row passes
    // Audio_GetEmitterVelocity and 1, and the answer is v[1]. `axis` is not range checked, so a
    // row must pass 0, 1 or 2.
    double v[3];
    read(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]);
    SetSoundReal(result, v[axis]);
}

// ---- Legacy sounds ---------------------------------------------------------------------------

bool LegacyOff() {
    // Evaluated anew on every call and not stored at registration, so the gate follows later
    // changes of either condition. The sound_* names stay registered while it is closed; their
    // calls then return without touching a sound record.
    return Audio_NewSystem || Audio_Disabled();
}

// Lookup and error report in one. A null return means the error has already been raised, so
// callers just leave without a message of their own. The pointer is borrowed from the sound table
// and is not to be freed by the caller.
CSound* LegacySound(int32_t index) {
    CSound* sound = Sound_Data(index);
    if (sound == nullptr) RuntimeError_Report("Sound does not exist.", false);
    return sound;
}

// Common body of sound_play and sound_loop, which differ in the `loop` value alone. The argument
// count is tested before the legacy gate, so a call without arguments is reported even while
// legacy sounds are off. F_SoundVolume, F_SoundFade and others test the gate first and stay silent
// in that case.
void PlayLegacy(int argc, RValue* args, bool loop) {
    if (!NeedArgs(argc, 1)) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (LegacyOff()) return;
    CSound* sound = LegacySound(index);
    if (sound == nullptr) return;
    // Asking for the id also loads the sound, so this comes before the play call that needs it.
    const int32_t id = Sound_GetHardwareId(sound);
    // The player is given both the file name and the id. F_SoundStop and F_SoundIsPlaying pass the
    // same pair, so they refer to the sound started here; a change to how the pair is formed has
    // to be made in all three.
    Sound_PlayNamed(sound->fileName, id, loop);
    // The level is taken from the record at each start, so a value set earlier with sound_volume
    // applies to this play as well. It is sent after the sound has been started. The last
    // parameter is the one through which sound_fade passes its time; here it is a fixed 1.
    Sound_SetVolume(id, static_cast<float>(sound->volume), 1);
}

SOUND_ROUTINE(F_SoundPlay) {
    PlayLegacy(argc, args, false);
}

SOUND_ROUTINE(F_SoundLoop) {
    PlayLegacy(argc, args, true);
}

// Uses the same order as PlayLegacy: count, index, gate, then lookup. A missing sound is therefore
// reported only when the legacy system is on.
SOUND_ROUTINE(F_SoundStop) {
    if (!NeedArgs(argc, 1)) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (LegacyOff()) return;
    // The declaration in the condition limits the pointer to this statement and skips the stop
    // when the lookup failed.
    if (CSound* sound = LegacySound(index))
        Sound_StopNamed(sound->fileName, Sound_GetHardwareId(sound));
}

// Takes no arguments, so there is no count to check and the gate is the only condition.
SOUND_ROUTINE(F_SoundStopAll) {
    if (!LegacyOff()) Sound_StopAll();
}

// Calls Sound_Data directly and not LegacySound, so asking about a sound that does not exist
// raises no error. Each early return leaves `result` unset, which a script reads as 0, the same
// answer as for a sound that is not playing.
SOUND_ROUTINE(F_SoundIsPlaying) {
    if (LegacyOff() || !NeedArgs(argc, 1)) return;
    CSound* sound = Sound_Data(Arg_GetInt32(args, 0));
    if (sound == nullptr) return;
    SetSoundReal(result, Sound_IsPlayingNamed(sound->fileName, Sound_GetHardwareId(sound)) ? 1 : 0);
}

// Sets a lasting level: it is kept in the sound's record and also sent to the hardware at once, so
// a sound that is already playing changes too.
SOUND_ROUTINE(F_SoundVolume) {
    if (LegacyOff() || !NeedArgs(argc, 2)) return;
    CSound* sound = LegacySound(Arg_GetInt32(args, 0));
    if (sound == nullptr) return;
    // Stored at the value given, with no range check here. PlayLegacy reads this field on later
    // starts, so leaving out the store would make the level fall back to the old one at the next
    // sound_play.
    sound->volume = Arg_GetReal(args, 1);
    Sound_SetVolume(Sound_GetHardwareId(sound), static_cast<float>(sound->volume), 1);
}

// Sends the target level and the time to the hardware but leaves the record's volume alone. After
// sound_volume with 0.8 and a fade to 0, the next sound_play starts at 0.8 again, because
// PlayLegacy reads the record.
SOUND_ROUTINE(F_SoundFade) {
    if (LegacyOff() || !NeedArgs(argc, 3)) return;
    CSound* sound = LegacySound(Arg_GetInt32(args, 0));
    if (sound == nullptr) return;
    Sound_SetVolume(Sound_GetHardwareId(sound), R(args, 1), Arg_GetInt32(args, 2));
}

// Effects, pan and 3D settings load the sound and have no other effect.
SOUND_ROUTINE(F_SoundLoadOnly) {
    // The id is discarded, as the call is made for its loading side effect. Arguments after the
    // first are not read: sound_effect_chorus is registered with 8, yet this routine asks NeedArgs
    // for 1.
    if (LegacyOff() || !NeedArgs(argc, 1)) return;
    if (CSound* sound = LegacySound(Arg_GetInt32(args, 0))) Sound_GetHardwareId(sound);
}

// The 3D setters of velocity, distance and cone check only that audio is disabled.
SOUND_ROUTINE(F_SoundLoadOnlyUngated) {
    // The difference from F_SoundLoadOnly is this one condition. With the new engine in use and
    // audio enabled, F_SoundLoadOnly returns at once, while this routine still looks up the index,
    // so it can report a missing sound or load an existing one.
    if (Audio_Disabled() || !NeedArgs(argc, 1)) return;
    if (CSound* sound = LegacySound(Arg_GetInt32(args, 0))) Sound_GetHardwareId(sound);
}

// Stands behind sound_background_tempo and sound_set_search_directory, so scripts that name them
// still run. It does not even count its arguments, and `result` is left untouched.
SOUND_ROUTINE(F_SoundNoEffect) {}

// Acts on the hardware's master level and not on single sounds, so no sound record is looked up or
// changed.
SOUND_ROUTINE(F_SoundGlobalVolume) {
    if (LegacyOff() || !NeedArgs(argc, 1)) return;
    // Without a hardware object the call is dropped silently, and the requested level is not kept
    // for later.
    if (Sound_Hardware != nullptr) Sound_Hardware->SetMasterVolume(SoundArgFloat(args, 0));
}

// ---- Deprecated music functions ----------------------------------------------------------

void Deprecated(const char* name) {
    // Prints on every call, not just the first. The music rows use it through QF_AUDIO(0, ...), so
    // nothing is printed while audio is disabled and a short argument list is not reported, even
    // for audio_play_music, which is registered with 2 arguments. The audio_music_is_playing row
    // also sets the answer 0.
    Console_Main->Output("%s :: deprecated function\n", name);
}

// ---- Listener masks --------------------------------------------------------------------------

SOUND_ROUTINE(F_SoundGetListenerMask) {
    // Reads the mask of one voice. It is a named routine because the answer depends on whether the
    // voice is found.
    if (Audio_Disabled() || !NeedArgs(argc, 1)) return;
    AudioVoice* v = Audio_FindVoice(Arg_GetInt32(args, 0));
    // An unknown voice gives 1, a mask with just the lowest bit set, and raises no error. This is
    // a fixed value and not Audio_DefaultListenerMask, so a script cannot use this call to learn
    // the default; audio_get_listener_mask does that. The u suffix keeps both branches of the
    // choice unsigned.
    SetSoundReal(result, v != nullptr ? v->listenerMask : 1u);
}

// Changes the one voice found and leaves Audio_DefaultListenerMask as it is. A voice that cannot
// be found is skipped without an error, so a script may call this for a sound that has already
// ended.
SOUND_ROUTINE(F_SoundSetListenerMask) {
    if (Audio_Disabled() || !NeedArgs(argc, 2)) return;
    if (AudioVoice* v = Audio_FindVoice(Arg_GetInt32(args, 0)))
        v->listenerMask = Arg_GetUInt32(args, 1);
}

// One table row. Where a name exists in an older and a newer form, the arguments shift:
// audio_listener_position uses listener 0 and reads x from argument 0, while
// audio_listener_set_position takes the listener as argument 0 and reads x from argument 1. The
// master gain pair follows the same pattern, so copying a row from one form to the other means
// renumbering its arguments.
struct SoundRegistration {
    // Points at a string literal, which lives as long as the program, so the pointer stays valid
    // after registration.
    const char* name;
    // A plain function pointer. The unary plus in QF_LAMBDA turns a lambda into one, which works
    // only without captures, so a table lambda can use just its parameters and globals.
    TRoutine routine;
    // The declared count handed to Function_Add. It is separate from the n given to the QF_
    // macros, which is the least number accepted when the routine runs, and the two may differ:
    // sound_pan declares 2 while its routine needs 1.
    int32_t argCount;
    // Passed on to Function_Add unchanged; the routines do not look at it.
    bool flag;
};

// {name, routine, argument count, flag}, in registration order: the legacy functions, the CD
// functions and MCI_command, then the new engine's functions.
const SoundRegistration kAudioFunctions[] = {
    {"sound_play", F_SoundPlay, 1, false},
    {"sound_loop", F_SoundLoop, 1, false},
    {"sound_stop", F_SoundStop, 1, false},
    {"sound_stop_all", F_SoundStopAll, 0, false},
    {"sound_isplaying", F_SoundIsPlaying, 1, false},
    {"sound_volume", F_SoundVolume, 2, false},
    {"sound_fade", F_SoundFade, 3, false},
    {"sound_pan", F_SoundLoadOnly, 2, false},
    {"sound_background_tempo", F_SoundNoEffect, 1, false},
    {"sound_global_volume", F_SoundGlobalVolume, 1, false},
    {"sound_set_search_directory", F_SoundNoEffect, 1, false},
    {"sound_effect_set", F_SoundLoadOnly, 2, true},
    {"sound_effect_chorus", F_SoundLoadOnly, 8, true},
    {"sound_effect_compressor", F_SoundLoadOnly, 7, true},
    {"sound_effect_echo", F_SoundLoadOnly, 6, true},
    {"sound_effect_flanger", F_SoundLoadOnly, 8, true},
    {"sound_effect_gargle", F_SoundLoadOnly, 3, true},
    {"sound_effect_equalizer", F_SoundLoadOnly, 4, true},
    {"sound_effect_reverb", F_SoundLoadOnly, 5, true},
    {"sound_3d_set_sound_position", F_SoundLoadOnly, 4, true},
    {"sound_3d_set_sound_velocity", F_SoundLoadOnlyUngated, 4, true},
    {"sound_3d_set_sound_distance", F_SoundLoadOnlyUngated, 3, true},
    {"sound_3d_set_sound_cone", F_SoundLoadOnlyUngated, 7, true},

    {"cd_init", QF_ALWAYS(0, CD_Init()), 0, true},
    {"cd_present", QF_ALWAYS(0, SetSoundReal(result, CD_Present() ? 1 : 0)), 0, true},
    {"cd_number", QF_ALWAYS(0, SetSoundReal(result, CD_Number())), 0, true},
    {"cd_playing", QF_ALWAYS(0, SetSoundReal(result, CD_Playing() ? 1 : 0)), 0, true},
    {"cd_paused", QF_ALWAYS(0, SetSoundReal(result, CD_Paused() ? 1 : 0)), 0, true},
    {"cd_track", QF_ALWAYS(0, SetSoundReal(result, CD_Track())), 0, true},
    {"cd_length", QF_ALWAYS(0, SetSoundReal(result, CD_Length())), 0, true},
    {"cd_track_length", QF_ALWAYS(1, SetSoundReal(result, CD_TrackLength(Arg_GetInt32(args, 0)))),
     1, true},
    {"cd_position", QF_ALWAYS(0, SetSoundReal(result, CD_Position())), 0, true},
    {"cd_track_position", QF_ALWAYS(0, SetSoundReal(result, CD_TrackPosition())), 0, true},
    {"cd_play", QF_ALWAYS(2, CD_Play(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))), 2, true},
    {"cd_stop", QF_ALWAYS(0, CD_Stop()), 0, true},
    {"cd_pause", QF_ALWAYS(0, CD_Pause()), 0, true},
    {"cd_resume", QF_ALWAYS(0, CD_Resume()), 0, true},
    {"cd_set_position", QF_ALWAYS(1, CD_SetPosition(Arg_GetInt32(args, 0))), 1, true},
    {"cd_set_track_position", QF_ALWAYS(1, CD_SetTrackPosition(Arg_GetInt32(args, 0))), 1, true},
    {"cd_open_door", QF_ALWAYS(0, CD_OpenDoor()), 0, true},
    {"cd_close_door", QF_ALWAYS(0, CD_CloseDoor()), 0, true},
    {"MCI_command", QF_ALWAYS(1, SetText(result, MCI_Command(Arg_GetString(args, 0)))), 1, true},

    {"audio_listener_position",
     QF_AUDIO(3, Audio_SetListenerPosition(0, R(args, 0), R(args, 1), R(args, 2))), 3, true},
    {"audio_listener_velocity",
     QF_AUDIO(3, Audio_SetListenerVelocity(0, R(args, 0), R(args, 1), R(args, 2))), 3, true},
    {"audio_listener_orientation",
     QF_AUDIO(6, Audio_SetListenerOrientation(0, R(args, 0), R(args, 1), R(args, 2), R(args, 3),
                                              R(args, 4), R(args, 5))),
     6, true},
    {"audio_emitter_position",
     QF_AUDIO(4,
              Audio_SetEmitterPosition(Arg_GetInt32(args, 0), R(args, 1), R(args, 2), R(args, 3))),
     4, true},
    {"audio_emitter_velocity",
     QF_AUDIO(4,
              Audio_SetEmitterVelocity(Arg_GetInt32(args, 0), R(args, 1), R(args, 2), R(args, 3))),
     4, true},
    {"audio_system", QF_AUDIO(0, SetSoundReal(result, Audio_NewSystem ? 1 : 0)), 0, true},
    {"audio_emitter_create", QF_AUDIO(0, SetSoundReal(result, Audio_CreateEmitter())), 0, true},
    {"audio_emitter_free", QF_AUDIO(1, Audio_FreeEmitter(Arg_GetInt32(args, 0))), 1, true},
    {"audio_play_sound",
     QF_AUDIO(3, SetSoundReal(result, Audio_PlaySimpleSound(Arg_GetInt32(args, 0), R(args, 1),
                                                            Arg_GetInt32(args, 2)))),
     3, true},
    {"audio_play_sound_on",
     QF_AUDIO(4, SetSoundReal(result, Audio_PlaySound(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                      Arg_GetInt32(args, 2), R(args, 3)))),
     4, true},
    {"audio_play_sound_at",
     QF_AUDIO(9,
              SetSoundReal(result, Audio_PlaySoundAt(Arg_GetInt32(args, 0), R(args, 1), R(args, 2),
                                                     R(args, 3), R(args, 4), R(args, 5), R(args, 6),
                                                     Arg_GetInt32(args, 7), R(args, 8)))),
     9, true},
    {"audio_falloff_set_model", QF_AUDIO(1, Audio_SetFalloffModel(Arg_GetInt32(args, 0))), 1, true},
    {"audio_stop_sound", QF_AUDIO(1, Audio_StopSound(Arg_GetInt32(args, 0))), 1, true},
    {"audio_pause_sound", QF_AUDIO(1, Audio_PauseSound(Arg_GetInt32(args, 0))), 1, true},
    {"audio_resume_sound", QF_AUDIO(1, Audio_ResumeSound(Arg_GetInt32(args, 0))), 1, true},
    {"audio_pause_all", QF_AUDIO(0, Audio_PauseAll()), 0, true},
    {"audio_resume_all", QF_AUDIO(0, Audio_ResumeAll()), 0, true},
    {"audio_is_playing",
     QF_AUDIO(1, SetSoundReal(result, Audio_IsPlaying(Arg_GetInt32(args, 0)) ? 1 : 0)), 1, true},
    {"audio_is_paused",
     QF_AUDIO(1, SetSoundReal(result, Audio_IsPaused(Arg_GetInt32(args, 0)) ? 1 : 0)), 1, true},
    {"audio_exists", QF_AUDIO(1, SetSoundReal(result, Audio_Exists(Arg_GetInt32(args, 0)) ? 1 : 0)),
     1, true},
    {"audio_master_gain", QF_AUDIO(1, Audio_SetMasterGain(0, R(args, 0))), 1, true},
    {"audio_emitter_exists",
     QF_AUDIO(1, SetSoundReal(result, Audio_EmitterExists(Arg_GetInt32(args, 0)) ? 1 : 0)), 1,
     true},
    {"audio_get_type", QF_AUDIO(1, SetSoundReal(result, Audio_GetType(Arg_GetInt32(args, 0)))), 1,
     true},
    {"audio_emitter_gain", QF_AUDIO(2, Audio_SetEmitterGain(Arg_GetInt32(args, 0), R(args, 1))), 2,
     true},
    {"audio_emitter_pitch", QF_AUDIO(2, Audio_SetEmitterPitch(Arg_GetInt32(args, 0), R(args, 1))),
     2, true},
    {"audio_emitter_falloff",
     QF_AUDIO(4,
              Audio_SetEmitterFalloff(Arg_GetInt32(args, 0), R(args, 1), R(args, 2), R(args, 3))),
     4, true},
    {"audio_channel_num", QF_AUDIO(1, Audio_SetChannelCount(Arg_GetInt32(args, 0))), 1, true},
    {"audio_play_music", QF_AUDIO(0, Deprecated("audio_play_music")), 2, false},
    {"audio_stop_music", QF_AUDIO(0, Deprecated("audio_stop_music")), 0, true},
    {"audio_pause_music", QF_AUDIO(0, Deprecated("audio_pause_music")), 0, true},
    {"audio_resume_music", QF_AUDIO(0, Deprecated("audio_resume_music")), 0, true},
    {"audio_music_is_playing",
     QF_AUDIO(0, Deprecated("audio_music_is_playing"); SetSoundReal(result, 0)), 0, true},
    {"audio_music_gain", QF_AUDIO(0, Deprecated("audio_music_gain")), 2, true},
    {"audio_sound_gain",
     QF_AUDIO(3,
              Audio_SetGain(Arg_GetInt32(args, 0), SoundArgFloat(args, 1), Arg_GetInt32(args, 2))),
     3, true},
    {"audio_sound_pitch",
     QF_AUDIO(2, Audio_SetPitch(Arg_GetInt32(args, 0), SoundArgFloat(args, 1))), 2, true},
    {"audio_stop_all", QF_AUDIO(0, Audio_StopAll(false)), 0, true},
    {"audio_sound_length",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetLength(Arg_GetInt32(args, 0)))), 1, true},

    {"audio_emitter_get_gain",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetEmitterGain(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_emitter_get_pitch",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetEmitterPitch(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_emitter_get_x",
     QF_AUDIO(1, SetEmitterAxis(result, args, Audio_GetEmitterPosition, 0)), 1, true},
    {"audio_emitter_get_y",
     QF_AUDIO(1, SetEmitterAxis(result, args, Audio_GetEmitterPosition, 1)), 1, true},
    {"audio_emitter_get_z",
     QF_AUDIO(1, SetEmitterAxis(result, args, Audio_GetEmitterPosition, 2)), 1, true},
    {"audio_emitter_get_vx",
     QF_AUDIO(1, SetEmitterAxis(result, args, Audio_GetEmitterVelocity, 0)), 1, true},
    {"audio_emitter_get_vy",
     QF_AUDIO(1, SetEmitterAxis(result, args, Audio_GetEmitterVelocity, 1)), 1, true},
    {"audio_emitter_get_vz",
     QF_AUDIO(1, SetEmitterAxis(result, args, Audio_GetEmitterVelocity, 2)), 1, true},
    {"audio_listener_set_position",
     QF_AUDIO(4,
              Audio_SetListenerPosition(Arg_GetInt32(args, 0), R(args, 1), R(args, 2), R(args, 3))),
     4, true},
    {"audio_listener_set_velocity",
     QF_AUDIO(4,
              Audio_SetListenerVelocity(Arg_GetInt32(args, 0), R(args, 1), R(args, 2), R(args, 3))),
     4, true},
    {"audio_listener_set_orientation",
     QF_AUDIO(7, Audio_SetListenerOrientation(Arg_GetInt32(args, 0), R(args, 1), R(args, 2),
                                              R(args, 3), R(args, 4), R(args, 5), R(args, 6))),
     7, true},
    {"audio_listener_get_data",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetListenerData(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_set_master_gain", QF_AUDIO(2, Audio_SetMasterGain(Arg_GetInt32(args, 0), R(args, 1))),
     2, true},
    {"audio_get_master_gain",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetMasterGain(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_sound_get_gain",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetGain(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_sound_get_pitch",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetPitch(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_get_name", QF_AUDIO(1, SetText(result, Audio_GetName(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_sound_set_track_position",
     QF_AUDIO(2, Audio_SetTrackPos(Arg_GetInt32(args, 0), SoundArgFloat(args, 1))), 2, true},
    {"audio_sound_get_track_position",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetTrackPos(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_group_load",
     QF_AUDIO(1, SetSoundReal(result, AudioGroupTable::LoadGroup(Arg_GetInt32(args, 0)) ? 1 : 0)),
     1, false},
    {"audio_group_unload",
     QF_AUDIO(1, SetSoundReal(result, AudioGroupTable::UnloadGroup(Arg_GetInt32(args, 0)) ? 1 : 0)),
     1, false},
    {"audio_group_is_loaded",
     QF_AUDIO(1, SetSoundReal(result, AudioGroup_IsLoaded(Arg_GetInt32(args, 0)) ? 1 : 0)), 1,
     false},
    {"audio_group_load_progress",
     QF_AUDIO(1, SetSoundReal(result, AudioGroupTable::GetProgress(Arg_GetInt32(args, 0)))), 1,
     false},
    {"audio_group_name",
     QF_AUDIO(1, SetText(result, AudioGroupTable::GetName(Arg_GetInt32(args, 0)))), 1, false},
    {"audio_group_stop_all", QF_AUDIO(1, Audio_StopGroup(Arg_GetInt32(args, 0))), 1, false},
    {"audio_group_set_gain",
     QF_AUDIO(3, Audio_SetGroupGain(Arg_GetInt32(args, 0), SoundArgFloat(args, 1),
                                    Arg_GetInt32(args, 2))),
     3, false},
    {"audio_create_buffer_sound",
     QF_AUDIO(6, SetSoundReal(result, Audio_CreateBufferSound(
                                          Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                          Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                          Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)))),
     6, false},
    {"audio_free_buffer_sound",
     QF_AUDIO(1, SetSoundReal(result, Audio_FreeBufferSound(Arg_GetInt32(args, 0)))), 1, false},
    {"audio_create_play_queue",
     QF_AUDIO(
         3, SetSoundReal(result, Audio_CreatePlayQueue(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                       Arg_GetInt32(args, 2)))),
     3, false},
    {"audio_free_play_queue",
     QF_AUDIO(1, SetSoundReal(result, Audio_FreePlayQueue(Arg_GetInt32(args, 0)))), 1, false},
    {"audio_queue_sound",
     QF_AUDIO(4,
              SetSoundReal(result, Audio_QueueSound(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                    Arg_GetInt32(args, 2), Arg_GetInt32(args, 3)))),
     4, false},
    {"audio_start_recording",
     QF_AUDIO(1, SetSoundReal(result, Audio_StartRecording(Arg_GetInt32(args, 0)))), 1, false},
    {"audio_stop_recording",
     QF_ALWAYS(1, SetSoundReal(result, Audio_StopRecording(Arg_GetInt32(args, 0)))), 1, false},
    {"audio_get_recorder_count", QF_AUDIO(0, SetSoundReal(result, Audio_GetRecorderCount())), 0,
     false},
    {"audio_get_recorder_info",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetRecorderInfo(Arg_GetInt32(args, 0)))), 1, false},

    {"audio_sound_get_listener_mask", F_SoundGetListenerMask, 1, true},
    {"audio_sound_set_listener_mask", F_SoundSetListenerMask, 2, true},
    {"audio_emitter_get_listener_mask",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetEmitterListenerMask(Arg_GetInt32(args, 0)))), 1,
     true},
    {"audio_emitter_set_listener_mask",
     QF_AUDIO(2, Audio_SetEmitterListenerMask(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1))), 2,
     true},
    {"audio_get_listener_mask", QF_AUDIO(0, SetSoundReal(result, Audio_DefaultListenerMask)), 0,
     true},
    {"audio_set_listener_mask", QF_AUDIO(1, Audio_DefaultListenerMask = Arg_GetUInt32(args, 0)), 1,
     true},
    {"audio_get_listener_info",
     QF_AUDIO(1, SetSoundReal(result, Audio_GetListenerInfo(Arg_GetInt32(args, 0)))), 1, true},
    {"audio_get_listener_count", QF_AUDIO(0, SetSoundReal(result, 1)), 0, true},
    {"audio_create_sync_group",
     QF_AUDIO(1, SetSoundReal(result, Audio_CreateSyncGroup(Arg_GetInt32(args, 0) > 0))), 1, false},
    {"audio_destroy_sync_group", QF_AUDIO(1, Audio_DestroySyncGroup(Arg_GetInt32(args, 0))), 1,
     false},
    {"audio_play_in_sync_group",
     QF_AUDIO(2, SetSoundReal(result,
                              Audio_PlayInSyncGroup(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))),
     2, false},
    {"audio_start_sync_group", QF_AUDIO(1, Audio_StartSyncGroup(Arg_GetInt32(args, 0))), 1, false},
    {"audio_pause_sync_group", QF_AUDIO(1, Audio_PauseSyncGroup(Arg_GetInt32(args, 0))), 1, false},
    {"audio_resume_sync_group", QF_AUDIO(1, Audio_ResumeSyncGroup(Arg_GetInt32(args, 0))), 1,
     false},
    {"audio_stop_sync_group", QF_AUDIO(1, Audio_StopSyncGroup(Arg_GetInt32(args, 0))), 1, false},
    {"audio_sync_group_get_track_pos",
     QF_AUDIO(1, SetSoundReal(result, Audio_SyncGroupGetTrackPos(Arg_GetInt32(args, 0)))), 1,
     false},
    {"audio_sync_group_debug",
     QF_AUDIO(1, Audio_SyncDebugIndex = Arg_GetInt32(args, 0);
              DebugOverlay_Flags = Audio_SyncDebugIndex == -1 ? 0 : kOverlaySync),
     1, false},
    {"audio_sync_group_is_playing",
     QF_AUDIO(1, SetSoundReal(result, Audio_SyncGroupIsPlaying(Arg_GetInt32(args, 0)) ? 1 : 0)), 1,
     false},
    {"audio_create_stream",
     QF_AUDIO(1, SetSoundReal(result, Audio_CreateStream(Arg_GetString(args, 0)))), 1, false},
    {"audio_destroy_stream",
     QF_AUDIO(1, SetSoundReal(result, Audio_DestroyStream(Arg_GetInt32(args, 0)))), 1, false},
    {"audio_debug", QF_AUDIO(1, DebugOverlay_Flags = Arg_GetInt32(args, 0) > 0 ? kOverlayAudio : 0),
     1, false},
};

} // namespace

// Adds the rows from top to bottom, so inserting one in the middle moves the registration position
// of those after it. Registration does not depend on whether audio is enabled: the gates sit
// inside the routines, so scripts can name these functions in either case.
void InitSoundFunctions() {
    for (const SoundRegistration& r : kAudioFunctions)
        Function_Add(r.name, r.routine, r.argCount, r.flag);
}
