// The media interface on mpg123: an MP3 file is decoded whole to 16-bit samples when it
// is opened and played from one buffer on one source of the audio device.
#include "host/media/media.h"

#include <mpg123.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace media {
namespace {

// The sound of one open alias. `made` is true only when both the source and the filled buffer
// exist; an entry with `made` false still holds its alias and can be queried, set and closed.
struct Media {
    audio::SourceId source = 0;
    audio::BufferId buffer = 0;
    bool made = false;
};

// Splits a command into words; a double-quoted word may hold spaces.
std::vector<std::string> Words(const char* command) {
    std::vector<std::string> words;
    const char* p = command;
    while (*p != '\0') {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (*p == '\0') break;
        std::string word;
        // A quote opens a quoted word only at a word's start, so ab"c d" splits into ab"c and d".
        // The quotes themselves are dropped, and a missing closing quote lets the word run to the
        // end of the command.
        if (*p == '"') {
            ++p;
            while (*p != '\0' && *p != '"') word += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) word += *p++;
        }
        words.push_back(word);
    }
    return words;
}

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // above 127 take where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Reply(char* reply, size_t size, const char* text) {
    if (reply == nullptr || size == 0) return;
    // snprintf cuts the text to fit and still ends it with NUL: "playing" in a 4-byte reply
    // becomes "pla".
    std::snprintf(reply, size, "%s", text);
}

// Decodes an MP3 file whole into interleaved 16-bit samples; false when it cannot.
bool DecodeFile(const std::string& path, std::vector<int16_t>* samples, long* rate, int* channels) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (h == nullptr) return false;
    bool ok = false;
    int encoding = 0;
    // The first frame's rate and channel count go to the caller; they also fix the output layout
    // below. A failure here falls through to the shared clean-up with `ok` still false.
    if (mpg123_open(h, path.c_str()) == MPG123_OK &&
        mpg123_getformat(h, rate, channels, &encoding) == MPG123_OK && *rate > 0) {
        // Every later frame in the first frame's layout, as signed 16-bit samples.
        mpg123_format_none(h);
        mpg123_format(h, *rate, *channels, MPG123_ENC_SIGNED_16);
        unsigned char block[16384];
        for (;;) {
            size_t done = 0;
            // A read may return bytes together with the end or a format notice, so the bytes are
            // stored before the status is looked at. `done` counts bytes, two to a sample: a full
            // block of 16384 adds 8192 samples.
            const int status = mpg123_read(h, block, sizeof(block), &done);
            const size_t at = samples->size();
            samples->resize(at + done / 2);
            std::memcpy(samples->data() + at, block, done / 2 * 2);
            if (status == MPG123_DONE) {
                // Only reaching the end counts as success. A decoding error part way makes the
                // whole file fail, even though samples were already collected.
                ok = true;
                break;
            }
            // MPG123_NEW_FORMAT only announces the output layout, as at the start of a stream, so
            // reading goes on.
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT) break;
        }
        ok = ok && !samples->empty();
    }
    mpg123_close(h);
    mpg123_delete(h);
    return ok;
}

// SendString splits a command, picks the entry by alias and acts on it through the device. Open is
// the only place that adds entries; "close" and the destructor give their device objects back
// through Release.
class Mpg123Interface final : public Interface {
  public:
    explicit Mpg123Interface(audio::Device* device) : m_device(device) {}
    ~Mpg123Interface() override {
        for (auto& entry : m_media) Release(entry.second);
    }

    int32_t SendString(const char* command, char* reply, size_t replySize) override {
        // Cleared first, so an error or a command without an answer leaves an empty reply rather
        // than old text.
        Reply(reply, replySize, "");
        const std::vector<std::string> w = Words(command != nullptr ? command : "");
        if (w.size() < 2) return kErrorUnrecognised;
        const std::string verb = Lower(w[0]);
        // Tested before "open" and the alias lookup, so the CD device never enters `m_media`:
        // "open cdaudio alias x" succeeds, but x stays unknown.
        if (Lower(w[1]) == "cdaudio") return CdCommand(verb, w, reply, replySize);
        // Here the second word is a file path and not an alias, so this comes before the lookup
        // and the path keeps its letter case.
        if (verb == "open") return Open(w);
        auto it = m_media.find(Lower(w[1]));
        if (it == m_media.end()) return kErrorNoDevice;
        Media& m = it->second;
        if (verb == "close") {
            // Must come before the erase: the entry holds plain ids, and erasing it alone would
            // leave the source and buffer on the device.
            Release(m);
            m_media.erase(it);
            return 0;
        }
        if (verb == "set") return 0; // time format and exact seeking are how this plays anyway
        // Beyond this line the code uses the device unchecked. That holds because `made` is never
        // true without a device.
        if (!m.made) return verb == "status" ? Status(m, w, reply, replySize) : kErrorNoAudio;
        if (verb == "play") {
            const bool repeat = w.size() > 2 && Lower(w[2]) == "repeat";
            // Set on each play, so a plain "play" after "play repeat" turns looping off again.
            m_device->SetInt(m.source, audio::SourceInt::Looping, repeat ? 1 : 0);
            m_device->Play(m.source);
            return 0;
        }
        if (verb == "pause") {
            m_device->Pause(m.source);
            return 0;
        }
        if (verb == "resume") {
            // Playing a stopped source would start it from the beginning, so only a paused one is
            // resumed.
            if (m_device->State(m.source) == audio::SourceState::Paused) m_device->Play(m.source);
            return 0;
        }
        if (verb == "stop" || verb == "seek") {
            // Stopped, a source starts again from the beginning when next played.
            m_device->Stop(m.source);
            return 0;
        }
        if (verb == "status") return Status(m, w, reply, replySize);
        if (verb == "setaudio" && w.size() >= 5 && Lower(w[2]) == "volume") {
            // In "setaudio tune volume to 500" the fifth word is the number, giving a gain of 0.5.
            // Values outside 0 to 1000 are clamped, and text that is no number reads as 0, which
            // is silence.
            const long volume = std::strtol(w[4].c_str(), nullptr, 10);
            m_device->SetFloat(m.source, audio::SourceFloat::Gain,
                               static_cast<float>(std::clamp(volume, 0L, 1000L)) / 1000.0f);
            return 0;
        }
        return kErrorUnrecognised;
    }

    void ErrorString(int32_t code, char* out, size_t size) override {
        const char* text = "The specified command was carried out.";
        switch (code) {
        case 0: break;
        case kErrorUnrecognised: text = "The command is not recognised."; break;
        case kErrorNoDevice: text = "The device or alias is not open."; break;
        case kErrorFile: text = "The file cannot be opened or is not an MP3 file."; break;
        case kErrorNoDisc: text = "There is no disc in the drive."; break;
        case kErrorAliasInUse: text = "The alias is already in use."; break;
        case kErrorNoAudio: text = "There is no audio device to play on."; break;
        default: text = "Unknown error."; break;
        }
        Reply(out, size, text);
    }

  private:
    // "open <file> [type <kind>] alias <name>"
    int32_t Open(const std::vector<std::string>& w) {
        std::string alias;
        // The search starts after the verb and the path. In open "a b.mp3" type mpegvideo alias
        // Tune, word 4 is "alias" and word 5 gives the key "tune". A final "alias" with no name
        // after it is ignored.
        for (size_t i = 2; i + 1 < w.size(); ++i)
            if (Lower(w[i]) == "alias") alias = Lower(w[i + 1]);
        if (alias.empty()) return kErrorUnrecognised;
        // Checked before decoding, so a clash costs no decoding and leaves the open entry
        // untouched.
        if (m_media.count(alias) != 0) return kErrorAliasInUse;
        std::vector<int16_t> samples;
        long rate = 0;
        int channels = 0;
        if (!DecodeFile(w[1], &samples, &rate, &channels) || channels < 1 || channels > 2)
            return kErrorFile;
        Media m;
        if (m_device != nullptr && m_device->GenSources(1, &m.source)) {
            if (m_device->GenBuffers(1, &m.buffer)) {
                // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or
                // 176400 bytes.
                m_device->BufferData(m.buffer, channels, 16, samples.data(),
                                     static_cast<int32_t>(samples.size() * 2),
                                     static_cast<int32_t>(rate));
                m_device->SetInt(m.source, audio::SourceInt::Buffer, static_cast<int32_t>(m.buffer));
                m_device->SetInt(m.source, audio::SourceInt::Relative, 1);
                m.made = true;
            } else {
                // Release skips entries with `made` false, so the source has to be given back
                // here.
                m_device->DeleteSources(1, &m.source);
            }
        }
        m_media[alias] = m;
        return 0;
    }

    int32_t Status(const Media& m, const std::vector<std::string>& w, char* reply, size_t size) {
        if (w.size() < 3 || Lower(w[2]) != "mode") return kErrorUnrecognised;
        // An entry without a source never reaches the device and reports "stopped".
        const audio::SourceState state =
            m.made ? m_device->State(m.source) : audio::SourceState::Stopped;
        Reply(reply, size,
              state == audio::SourceState::Playing  ? "playing"
              : state == audio::SourceState::Paused ? "paused"
                                                    : "stopped");
        return 0;
    }

    // The drive without a disc: it opens and closes, says no media is present, and
    // refuses everything else.
    static int32_t CdCommand(const std::string& verb, const std::vector<std::string>& w,
                             char* reply, size_t size) {
        if (verb == "open" || verb == "close") return 0;
        if (verb == "status" && w.size() >= 4 && Lower(w[2]) == "media" && Lower(w[3]) == "present") {
            Reply(reply, size, "false");
            return 0;
        }
        return kErrorNoDisc;
    }

    // Stops the source and detaches the buffer before deleting either, so the buffer is no longer
    // in use when it goes. Clearing `made` turns a second call into a no-op.
    void Release(Media& m) {
        if (!m.made || m_device == nullptr) return;
        m_device->Stop(m.source);
        m_device->SetInt(m.source, audio::SourceInt::Buffer, 0);
        m_device->DeleteSources(1, &m.source);
        m_device->DeleteBuffers(1, &m.buffer);
        m.made = false;
    }

    // Not owned, and may be null.
    audio::Device* m_device;
    std::map<std::string, Media> m_media; // by alias, lower case
};

} // namespace

std::unique_ptr<Interface> OpenMpg123Interface(audio::Device* device) {
    return std::make_unique<Mpg123Interface>(device);
}

} // namespace media
