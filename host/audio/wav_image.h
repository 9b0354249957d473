// The reading of WAV images in memory that both back ends share (defined in audio.cpp): an
// image is taken only when it is whole up to the end of its sample data.
#pragma once

#include "host/audio/audio.h"

#include <cstdint>

namespace audio {

// The format chunk's format tag (1 is PCM) and the description of the sample data.
struct WavImage {
    int32_t formatTag = 0;
    BufferInfo info;
};

// Reads a WAV image: the RIFF and WAVE tags, then chunks whose headers and bodies lie inside
// the image, with a format chunk of at least 16 bytes before the data chunk. False when the
// image is not one (tags missing, a chunk running past the end, no format or data chunk);
// the sizes written in a cut image are never taken on trust.
bool ReadWavImage(const void* image, int32_t size, WavImage* out);

} // namespace audio
