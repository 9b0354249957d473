// Sounds from the builder: SOND entries, the AGRP group list and the AUDO tables of the game
// data and of the audio-group files, the placeholder tones (WAV and Ogg Vorbis, one pitch per
// sound), and the music streams and group files written beside the game.
#include "GameDataFixture.h"

#include "Qfpack_Audio.h"
#include "support/TempDir.h"

#include <tremor/ivorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds games with the packer, either in memory through Game_Write and AudioGroup_Write or on
// disk by running the command-line tool, and takes the resulting bytes apart again with small
// readers of its own. AudoEntries cuts an audio table into its sounds, ReadWav and DecodeOgg turn
// a sound into 16-bit samples, and Pitch turns samples into a frequency that can be compared with
// the tone asked for. The readers signal damage through non-fatal checks or by returning empty
// results, so the tests assert the number of entries before they index into them.
class QfpackSound : public GameDataTest {};

// The list fills seven slots with five sounds: the null keeps slot 1 empty, and "index": 6 places
// sndStep past slot 5, which stays empty too. The group agVoices is given once by name and once as
// the number 1, so both spellings are covered.
const char kSounds[] = R"({
  "options": {"flags": [2, 4]},
  "audio_groups": ["audiogroup_default", "agVoices"],
  "sounds": [
    {"name": "sndJump", "volume": 0.5, "pan": -0.25, "effects": 3},
    null,
    {"name": "sndTheme", "kind": 103, "file": "theme.ogg"},
    {"name": "sndHello", "group": "agVoices", "tone": 440},
    {"name": "sndBye", "group": 1},
    {"name": "sndStep", "index": 6}
  ]
})";

qfpack::Game Parse(const std::string& text) {
    qfpack::Game game;
    std::string error;
    // A failed parse is recorded but doesn't stop the caller, which gets the game as far as it was
    // filled; the caller has to check the result before relying on it.
    EXPECT_TRUE(qfpack::Manifest_Parse(text, game, error)) << error;
    return game;
}

// Reinterprets the stored word as signed, so 0xFFFFFFFF reads as -1.
int32_t S32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(ReadU32(b, at)); }
float F32(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t v = ReadU32(b, at);
    float f;
    // Copying the bits avoids a pointer cast, which would break the aliasing rules; 0x3F000000
    // comes out as 0.5.
    std::memcpy(&f, &v, 4);
    return f;
}
std::string TextAt(const std::vector<uint8_t>& b, size_t at) {
    // Offset 0 stands for "no text" and gives a marker that matches no expected name. Other
    // offsets must point at the first character, not at the length word before it, and the text
    // runs up to its NUL.
    return at == 0 ? std::string("<none>") : std::string(reinterpret_cast<const char*>(b.data() + at));
}
// Chunk `tag`'s body offset.
size_t Body(const std::vector<uint8_t>& b, const char* tag) { return static_cast<size_t>(FindChunk(b, tag)) + 8; }

// An AUDO table at `body` with offsets from `start`: each entry's bytes.
std::vector<std::vector<uint8_t>> AudoEntries(const std::vector<uint8_t>& b, size_t body, size_t start) {
    std::vector<std::vector<uint8_t>> out;
    const uint32_t count = ReadU32(b, body);
    for (uint32_t i = 0; i < count; ++i) {
        // The offset table follows the count word, so entry i's offset is at body + 4 + 4 * i. The
        // offset counts from `start`, not from the table.
        const size_t entry = start + ReadU32(b, body + 4 + 4 * i);
        EXPECT_EQ(entry % 4, 0u) << "entries are aligned to 4 bytes";
        const uint32_t length = ReadU32(b, entry);
        // An entry is a length word followed by that many bytes; only the bytes are returned, so a
        // sound's own header is at index 0 of its vector.
        out.emplace_back(b.begin() + static_cast<long>(entry + 4), b.begin() + static_cast<long>(entry + 4 + length));
    }
    return out;
}

// A WAV image's format and samples: 16-bit mono PCM expected.
struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};
Wav ReadWav(const std::vector<uint8_t>& b) {
    Wav w;
    // The smallest image is 44 bytes: 12 for the RIFF header, 24 for the format chunk and 8 for
    // the data chunk's header. Anything shorter or without the two marks gives a Wav of zeros,
    // which then fails the callers' checks of format, channels or bits.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return w;
    // The RIFF size leaves out the mark and the size word itself, hence the 8.
    EXPECT_EQ(ReadU32(b, 4), b.size() - 8);
    w.format = static_cast<uint16_t>(b[20] | b[21] << 8);
    w.channels = static_cast<uint16_t>(b[22] | b[23] << 8);
    w.rate = ReadU32(b, 24);
    w.bits = static_cast<uint16_t>(b[34] | b[35] << 8);
    // The fixed offsets hold only if the data chunk directly follows a 16-byte format body, so
    // this check guards the reads at 40 and 44.
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    const uint32_t bytes = ReadU32(b, 40);
    EXPECT_EQ(bytes + 44, b.size());
    // Samples are little-endian pairs: bytes FE FF join to 0xFFFE, which the cast turns into -2.
    // The i + 1 bound drops an odd last byte.
    for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8));
    return w;
}

// The pitch of a tone from its rising zero crossings.
double Pitch(const std::vector<int16_t>& samples, uint32_t rate) {
    // A plain tone crosses zero upwards once per period, so counting only the rising crossings
    // counts periods.
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    // Periods divided by seconds: 110 crossings in 11025 samples at 44100 Hz give 440. The count
    // is a whole number, so a quarter-second tone is measured only to about 4 Hz, and the callers'
    // tolerances allow for that. No samples give 0/0, a NaN, which fails their comparisons.
    return crossings * static_cast<double>(rate) / static_cast<double>(samples.size());
}

// Decodes an Ogg Vorbis stream in memory with the runner's decoder library.
struct Memory {
    // Borrowed, so the vector must outlive the decoder that reads through it.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};
// Follows the contract of fread: it returns the number of items, not bytes, and 0 tells the
// decoder that the stream has ended.
size_t MemRead(void* out, size_t size, size_t n, void* source) {
    auto* m = static_cast<Memory*>(source);
    // Clips the request to what is left: with 10 bytes remaining, a request for 4096 copies 10,
    // and the next one copies none.
    const size_t take = std::min(size * n, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, take);
    m->at += take;
    return size == 0 ? 0 : take / size;
}
struct Decoded {
    // Set only after the whole stream has decoded. When it is false, the samples may hold just the
    // part before the error.
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;
};
Decoded DecodeOgg(const std::vector<uint8_t>& bytes) {
    Decoded d;
    Memory memory{&bytes};
    OggVorbis_File file;
    // With no seek or tell callback the decoder treats the source as a plain forward stream, and
    // with no close callback it leaves the borrowed memory alone.
    ov_callbacks callbacks{MemRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return d;
    vorbis_info* info = ov_info(&file, -1);
    // The info belongs to the open file, so its values are copied out before ov_clear releases it.
    d.channels = info->channels;
    d.rate = info->rate;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // The result is a byte count and may be well below the buffer's size, so reading goes on
        // until 0 marks the end.
        const long n = ov_read(&file, buffer, sizeof(buffer), &section);
        // Even a recoverable gap in the data is reported as a negative number; here it ends
        // decoding with ok still false, as a placeholder must decode without one.
        if (n < 0) {
            ov_clear(&file);
            return d;
        }
        if (n == 0) break;
        for (long i = 0; i + 1 < n; i += 2)
            d.samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(buffer[i]) | buffer[i + 1] << 8));
    }
    ov_clear(&file);
    d.ok = true;
    return d;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    const std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

TEST_F(QfpackSound, SoundEntriesGroupsAndTheirDataTables) {
    const qfpack::Game game = Parse(kSounds);
    // Five sounds and two empty slots; the slot numbers in the table below depend on this.
    ASSERT_EQ(game.sounds.size(), 7u);
    const std::vector<uint8_t> bytes = qfpack::Game_Write(game);

    // SOND: the 36-byte entries; the audio index counts within the sound's group.
    const size_t sond = Body(bytes, "SOND");
    ASSERT_EQ(ReadU32(bytes, sond), 7u);
    // An offset of 0 in the list marks an empty slot, so later sounds keep their numbers.
    EXPECT_EQ(ReadU32(bytes, sond + 4 + 4 * 1), 0u) << "the null slot";
    EXPECT_EQ(ReadU32(bytes, sond + 4 + 4 * 5), 0u) << "the gap before the placed sound";
    // The last two columns show the count per group: group 0 numbers sndJump, sndTheme and sndStep
    // 0, 1, 2, while group 1 starts again with sndHello 0 and sndBye 1. Empty slots use up no
    // number.
    const struct {
        size_t slot;
        const char* name;
        int32_t kind;
        const char* extension;
        const char* file;
        int32_t effects;
        float volume, pan;
        int32_t group, index;
    } expected[] = {
        {0, "sndJump", 101, ".wav", "sndJump.wav", 3, 0.5f, -0.25f, 0, 0},
        {2, "sndTheme", 103, ".ogg", "theme.ogg", 0, 1.0f, 0.0f, 0, 1},
        {3, "sndHello", 101, ".wav", "sndHello.wav", 0, 1.0f, 0.0f, 1, 0},
        {4, "sndBye", 101, ".wav", "sndBye.wav", 0, 1.0f, 0.0f, 1, 1},
        {6, "sndStep", 101, ".wav", "sndStep.wav", 0, 1.0f, 0.0f, 0, 2},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const size_t at = ReadU32(bytes, sond + 4 + 4 * e.slot);
        // Must stop here on 0, or the reads below would take the container's header for a sound
        // entry.
        ASSERT_NE(at, 0u);
        EXPECT_EQ(TextAt(bytes, ReadU32(bytes, at)), e.name);
        EXPECT_EQ(S32(bytes, at + 4), e.kind);
        EXPECT_EQ(TextAt(bytes, ReadU32(bytes, at + 8)), e.extension);
        EXPECT_EQ(TextAt(bytes, ReadU32(bytes, at + 12)), e.file);
        EXPECT_EQ(S32(bytes, at + 16), e.effects);
        // Exact comparison works because 0.5, -0.25, 1 and 0 have exact float forms.
        EXPECT_EQ(F32(bytes, at + 20), e.volume);
        EXPECT_EQ(F32(bytes, at + 24), e.pan);
        EXPECT_EQ(S32(bytes, at + 28), e.group);
        EXPECT_EQ(S32(bytes, at + 32), e.index);
    }

    // AGRP: the group names.
    const size_t agrp = Body(bytes, "AGRP");
    ASSERT_EQ(ReadU32(bytes, agrp), 2u);
    // Three steps: the second pointer (count word, then 4 bytes on) leads to the group's record,
    // whose first word leads to the name.
    EXPECT_EQ(TextAt(bytes, ReadU32(bytes, ReadU32(bytes, agrp + 8))), "agVoices");

    // AUDO in the game data: group 0's sounds, offsets from the container's start.
    const std::vector<std::vector<uint8_t>> data = AudoEntries(bytes, Body(bytes, "AUDO"), 0);
    // The order is that of the audio index, so data[1] is sndTheme and data[2] is sndStep.
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(ReadWav(data[0]).bits, 16);
    EXPECT_EQ(std::memcmp(data[1].data(), "OggS", 4), 0) << "kind 103 is Ogg Vorbis data";
    EXPECT_EQ(ReadWav(data[2]).channels, 1);

    // The group file: a container holding one AUDO chunk, offsets from the file's start.
    EXPECT_EQ(qfpack::Game_AudioGroupsUsed(game), std::vector<int32_t>{1});
    const std::vector<uint8_t> group = qfpack::AudioGroup_Write(game, 1);
    EXPECT_EQ(std::memcmp(group.data(), "FORM", 4), 0);
    EXPECT_EQ(ReadU32(group, 4), group.size() - 8);
    EXPECT_EQ(std::memcmp(group.data() + 8, "AUDO", 4), 0);
    // Two 8-byte headers, FORM and AUDO, come before the table; that is also why the entries are
    // read from body 16.
    EXPECT_EQ(ReadU32(group, 12), group.size() - 16);
    const std::vector<std::vector<uint8_t>> voices = AudoEntries(group, 16, 0);
    ASSERT_EQ(voices.size(), 2u);
    const Wav hello = ReadWav(voices[0]);
    EXPECT_NEAR(Pitch(hello.samples, hello.rate), 440.0, 8.0) << "the tone given";

    // The loader's passes take the game with its sound chunks.
    EXPECT_TRUE(LoadPasses(bytes)) << console.Main();
}

TEST_F(QfpackSound, PlaceholderTonesAreShortDistinctAndReal) {
    qfpack::Game game;
    for (int i = 0; i < 40; ++i) {
        qfpack::Sound s;
        s.name = "snd" + std::to_string(i);
        // One sound of kind 102 among the 101s makes the same checks run on Ogg Vorbis output as
        // well as on WAV.
        s.kind = i == 7 ? 102 : 101;
        game.sounds.push_back(s);
    }
    const std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    const std::vector<std::vector<uint8_t>> data = AudoEntries(bytes, Body(bytes, "AUDO"), 0);
    ASSERT_EQ(data.size(), 40u);
    std::vector<double> pitches;
    for (size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<int16_t> samples;
        uint32_t rate = 0;
        if (i == 7) {
            const Decoded ogg = DecodeOgg(data[i]);
            ASSERT_TRUE(ogg.ok);
            EXPECT_EQ(ogg.channels, 1);
            samples = ogg.samples;
            rate = static_cast<uint32_t>(ogg.rate);
        } else {
            const Wav wav = ReadWav(data[i]);
            // Format 1 is uncompressed PCM, which the sample reading in ReadWav takes for granted.
            ASSERT_EQ(wav.format, 1);
            ASSERT_EQ(wav.channels, 1);
            ASSERT_EQ(wav.bits, 16);
            samples = wav.samples;
            rate = wav.rate;
        }
        ASSERT_GT(rate, 0u);
        const double seconds = static_cast<double>(samples.size()) / rate;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LE(seconds, 0.3);
        int16_t peak = 0;
        for (int16_t s : samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        EXPECT_GT(peak, 5000) << "audible";
        const double pitch = Pitch(samples, rate);
        // The sound's position is passed along with it because these sounds name no tone of their
        // own.
        EXPECT_NEAR(pitch, qfpack::Audio_SoundTone(game.sounds[i], i), 12.0);
        // Compares with all earlier pitches, so the 40 sounds are checked in 780 pairs.
        for (double other : pitches) EXPECT_GT(std::fabs(pitch - other), 5.0) << "each sound its own pitch";
        pitches.push_back(pitch);
    }
}

TEST_F(QfpackSound, SideFilesHoldMusicAndGroupFilesAndAreWrittenOnlyWhenChanged) {
    TempDir dir;
    const std::string manifest = dir.File("game.json");
    // The temporary stream closes at the end of this statement, so the manifest is complete on
    // disk before the tool starts.
    std::ofstream(manifest) << R"({"music": ["title", "forest_ambiance", "boss2"],
        "audio_groups": ["audiogroup_default", "agMusic"],
        "sounds": [{"name": "sndA"}, {"name": "sndB", "group": "agMusic"}]})";
    const std::string side = dir.File("bin");
    const std::string command =
        QfpackTool() + " '" + manifest + "' -o '" + dir.File("game.qfd") + "' --side '" + side + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<double> pitches;
    for (const char* name : {"title", "forest_ambiance", "boss2"}) {
        SCOPED_TRACE(name);
        const Decoded music = DecodeOgg(ReadAll(side + "/music/" + name + ".oggx"));
        ASSERT_TRUE(music.ok);
        const double seconds = static_cast<double>(music.samples.size()) / static_cast<double>(music.rate);
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 5.0);
        const double pitch = Pitch(music.samples, static_cast<uint32_t>(music.rate));
        for (double other : pitches) EXPECT_GT(std::fabs(pitch - other), 5.0);
        pitches.push_back(pitch);
    }
    const std::vector<uint8_t> group = ReadAll(side + "/audiogroup1.dat");
    // Needed before the mark at byte 8 is compared, as a file that can't be read may give no
    // bytes.
    ASSERT_GT(group.size(), 16u);
    EXPECT_EQ(std::memcmp(group.data() + 8, "AUDO", 4), 0);
    EXPECT_FALSE(std::filesystem::exists(side + "/audiogroup0.dat")) << "group 0 is in the game data";

    // A second run with nothing changed leaves the files as they were.
    const auto before = std::filesystem::last_write_time(side + "/music/title.oggx");
    // Moves the file's time back an hour, so that a rewrite would show as a current time even if
    // both runs fall within one tick of the file system's clock.
    std::filesystem::last_write_time(side + "/music/title.oggx", before - std::chrono::hours(1));
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(std::filesystem::last_write_time(side + "/music/title.oggx"), before - std::chrono::hours(1));

    // Without --side the files go beside the output.
    ASSERT_EQ(std::system((QfpackTool() + " '" + manifest + "' -o '" + dir.File("out/game.qfd") + "' 2>/dev/null").c_str()) != 0,
              true)
        << "the output's folder must exist";
    // The tool makes the music folder itself but expects the output's own folder to be there.
    std::filesystem::create_directories(dir.File("out"));
    ASSERT_EQ(std::system((QfpackTool() + " '" + manifest + "' -o '" + dir.File("out/game.qfd") + "'").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("out/music/boss2.oggx")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("out/audiogroup1.dat")));
}
