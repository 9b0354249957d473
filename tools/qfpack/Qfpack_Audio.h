// Placeholder sound of the builder: short tones as WAV files and Ogg Vorbis streams, one
// pitch per sound, so that the game's sound data is real sound data.
#pragma once

#include "Qfpack.h"

#include <cstdint>
#include <vector>

namespace qfpack {

constexpr int32_t kToneRate = 22050;     // samples a second, mono
constexpr double kSoundSeconds = 0.25;   // a sound's placeholder tone
constexpr double kMusicSeconds = 3.0;    // a music stream's placeholder tone

// A WAV file (RIFF, 16-bit mono PCM at kToneRate) of a sine tone of `hertz`, faded in and out.
std::vector<uint8_t> Audio_ToneWav(double hertz, double seconds);
// An Ogg Vorbis stream (mono, kToneRate) of the same tone; empty when the encoder fails.
std::vector<uint8_t> Audio_ToneOgg(double hertz, double seconds);

// The pitch of the placeholder tone of sound slot `slot` (its own `tone`, else one of its
// own: no two slots below 1000 share one), and of music stream `index`.
double Audio_SoundTone(const Sound& sound, size_t slot);
double Audio_MusicTone(size_t index);

// The AUDO entry bytes of a sound in slot `slot`: its `data`, else its placeholder tone as
// WAV or Ogg Vorbis by its kind.
std::vector<uint8_t> Audio_SoundData(const Sound& sound, size_t slot);

} // namespace qfpack
