// The media control interface: command strings in, a reply text and an error code out,
// as the runner's MP3 music and CD audio drive it. MP3 files are opened under an alias
// ("open \"<path>\" type mpegvideo alias <name>"), decoded whole and played on a source of
// the audio host layer; "set", "play [repeat]", "pause", "resume", "seek <alias> to start",
// "stop", "close", "status <alias> mode" ("playing", "paused" or "stopped") and
// "setaudio <alias> volume to <0..1000>" act on it. The CD device "cdaudio" exists but
// holds no disc: "status cdaudio media present" answers "false" and every other command
// on it fails with the no-disc error.
//
// Back ends: mpg123 decoding played through an audio device (none: files open but cannot
// play), chosen at open time. No call throws. Main thread only.
#pragma once

#include "host/audio/audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace media {

// Error codes (0 none).
constexpr int32_t kErrorUnrecognised = 1; // an unknown command or a malformed one
constexpr int32_t kErrorNoDevice = 2;     // an alias or device that is not open
constexpr int32_t kErrorFile = 3;         // a file that cannot be opened or decoded
constexpr int32_t kErrorNoDisc = 4;       // the CD device holds no disc
constexpr int32_t kErrorAliasInUse = 5;   // an alias that is open already
constexpr int32_t kErrorNoAudio = 6;      // no audio device to play on

class Interface {
  public:
    virtual ~Interface() = default;
    // Runs one command; 0 or an error code. The reply (at most replySize - 1 characters,
    // NUL-ended; empty when the command answers nothing) goes to `reply` when not null.
    virtual int32_t SendString(const char* command, char* reply, size_t replySize) = 0;
    // The text of an error code into `out` (at most size - 1 characters, NUL-ended).
    virtual void ErrorString(int32_t code, char* out, size_t size) = 0;
};

// The mpg123 back end playing on `device` (may be null: nothing can play). The device must
// outlive the interface.
std::unique_ptr<Interface> OpenMpg123Interface(audio::Device* device);

} // namespace media
