// The audio built-ins: the legacy sound_* functions, cd_* and MCI_command, then the audio_*
// functions of the new engine, each a thin routine over the sound modules.
//
// Gates: a legacy routine does nothing while the new engine is in use or audio is disabled
// (the three 3D setters of velocity, distance and cone only check that audio is disabled);
// an audio_* routine does nothing while audio is disabled (except audio_stop_recording);
// cd_* and MCI_command always run. A legacy sound index without a record reports the
// non-fatal run-time error "Sound does not exist." (except sound_isplaying). Integers are
// read with Arg_GetInt32 (truncated toward zero); a routine that sets no result leaves it 0.
#pragma once

// Registers the family in its fixed order (the "Sound.." group of the built-in table).
void InitSoundFunctions();
