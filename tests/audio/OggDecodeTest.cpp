// Ogg Vorbis sounds kept in memory: decoded whole into one buffer at preparation (kind 103),
// and their length read from the stream (compressed sounds). The Ogg data is made at test
// time by the encoder program built beside the tests.
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The bytes of an Ogg file of a 440 Hz tone; empty when the encoder is missing.
std::vector<uint8_t> EncodeTone(int32_t rate, int32_t channels, int32_t frames) {
    TempDir dir;
    const std::string out = dir.File("tone.ogg");
    const std::string encoder =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qf_test_oggenc").string();
    const std::string command = encoder + " " + out + " " + std::to_string(rate) + " " +
                                std::to_string(channels) + " " + std::to_string(frames) + " 440";
    if (std::system(command.c_str()) != 0) return {};
    std::string text = ReadFileText(out);
    return std::vector<uint8_t>(text.begin(), text.end());
}

class OggDecodeTest : public AudioEngineTest {
  protected:
    // An asset of Ogg data with the kind's flags, prepared as the game's preparation does.
    int32_t AddOgg(const std::vector<uint8_t>& ogg, bool decompressOnLoad) {
        std::vector<uint8_t> entry(4);
        const uint32_t size = static_cast<uint32_t>(ogg.size());
        std::memcpy(entry.data(), &size, 4);
        entry.insert(entry.end(), ogg.begin(), ogg.end());
        m_entries.push_back(std::move(entry));
        auto* r = new AudioResource();
        r->fileName = String_Duplicate("tone.ogg");
        r->buffer = 0;
        r->length = -1.0f;
        r->data = m_entries.back().data();
        r->decompressOnLoad = decompressOnLoad;
        r->compressed = !decompressOnLoad;
        Audio_Assets.push_back(r);
        Audio_AssetNames.push_back(String_Duplicate("snd_ogg"));
        Audio_PrepareSound(r, 0);
        return static_cast<int32_t>(Audio_Assets.size()) - 1;
    }
};

TEST_F(OggDecodeTest, DecodedOnLoadPlaysFromOneBufferOfTheWholeSound) {
    std::vector<uint8_t> ogg = EncodeTone(22050, 2, 11025);
    ASSERT_FALSE(ogg.empty()) << "the encoder did not run";
    const int32_t id = AddOgg(ogg, true);
    const AudioResource* r = Audio_GetResource(id);
    ASSERT_GT(r->buffer, 0);
    const audio::BufferInfo info =
        Audio_Device()->GetBufferInfo(static_cast<audio::BufferId>(r->buffer));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frequency, 22050);
    EXPECT_EQ(info.size, 11025 * 2 * 2);
    EXPECT_FLOAT_EQ(Audio_GetLength(id), 0.5f);
    const int32_t v = Audio_PlaySimpleSound(id, 1.0f, 1);
    EXPECT_TRUE(Audio_IsPlaying(v));
}

TEST_F(OggDecodeTest, ACompressedSoundReadsItsLengthFromTheStream) {
    std::vector<uint8_t> ogg = EncodeTone(22050, 1, 22050);
    ASSERT_FALSE(ogg.empty());
    const int32_t id = AddOgg(ogg, false);
    const AudioResource* r = Audio_GetResource(id);
    EXPECT_EQ(r->buffer, 0);
    EXPECT_FLOAT_EQ(Audio_GetLength(id), 1.0f);
    EXPECT_EQ(r->sampleRate, 22050);
    EXPECT_EQ(r->channels, 1);
    EXPECT_EQ(r->totalSamples, 22050);
    EXPECT_EQ(Audio_GetType(id), 0);
}

TEST_F(OggDecodeTest, DamagedOggDataGivesNoBuffer) {
    std::vector<uint8_t> ogg = EncodeTone(22050, 1, 2205);
    ASSERT_FALSE(ogg.empty());
    std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + 20); // inside the first header page
    const int32_t decoded = AddOgg(cut, true);
    EXPECT_EQ(Audio_GetResource(decoded)->buffer, 0);
    const int32_t compressed = AddOgg(cut, false);
    EXPECT_EQ(Audio_GetLength(compressed), -1.0f) << "the length stays unknown";
}

} // namespace
