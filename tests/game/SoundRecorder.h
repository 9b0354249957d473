// Records the sound effects the game plays: every play of a sound asset through the audio
// built-ins (audio_play_sound, audio_play_sound_at) at every boot is kept in order with the
// id of the instance that played it. Music streams are not recorded.
#pragma once

#include <vector>

std::vector<double>& SoundsPlayed();
// The id of the instance that asked for each sound of SoundsPlayed, in the same order (clear
// both together).
std::vector<double>& SoundPlayers();
