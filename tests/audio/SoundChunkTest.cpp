// SOND and AUDO from a built game through the data pass: the new engine's assets (names,
// kinds, gains, groups, bound data), the legacy list when the options choose it, and
// entries that lie outside the game data.
#include "audio/AudioTestSupport.h"

#include "Sound/Audio_Main.h"
#include "Sound/Sound_Main.h"
#include "support/GameDataPasses.h"

#include <cstring>

namespace {

// Builds a small game in memory with four sounds, loads its bytes through the data pass and reads
// the result back from the audio globals. This bit in the options picks the new engine's assets;
// with it clear, the same chunks fill the legacy list. Two tests overwrite a word between Build
// and Load, to separate an entry that is merely left unbound from one that fails the whole pass.
// The loaded data and both sound lists are shared state that outlives a test, so the fixture
// resets them around each one.
constexpr uint32_t kChunkNewAudioFlag = 1u << 2;

// The position in the returned list is the sound's id: 0 click, 1 music, 2 jingle, 3 twin. The
// tests rely on the repeated name at 0 and 3, and on the music having no bytes.
std::vector<TestSound> Sounds() {
    TestSound click{"snd_click", 0, ".wav", "click.wav", 0.5f, 1, ToneWav(8000, 1, 8, 800)};
    TestSound music{"mus_forest", 1, ".ogg", "forest.ogg", 1.0f, 0, {}};
    TestSound jingle{"snd_jingle", 103, ".ogg", "jingle.ogg", 0.25f, 0, ToneWav(8000, 1, 16, 80)};
    TestSound twin{"snd_click", 101, ".wav", "", 1.0f, 0, ToneWav(8000, 2, 16, 8)};
    return {click, music, jingle, twin};
}

class SoundChunkTest : public ::testing::Test, public GameDataPasses {
  protected:
    void SetUp() override {
        Reset();
        m_info = CompiledGameInfo{};
    }
    void TearDown() override {
        Reset();
        Audio_ClearResources();
        Sound_ClearAll();
        Audio_NewSystem = false;
    }
    std::vector<uint8_t> Build(bool newSystem, const std::vector<TestSound>& sounds) {
        qfpack::Game game;
        game.header.name = "Sounds";
        if (newSystem) game.options.flags |= kChunkNewAudioFlag;
        AddSoundChunks(game, sounds);
        std::vector<uint8_t> bytes = qfpack::Game_Write(game);
        // Must follow Game_Write, because it works on the finished bytes of the container and not
        // on the game description.
        PatchSoundChunks(bytes, sounds);
        return bytes;
    }
};

TEST_F(SoundChunkTest, TheNewEngineReadsEveryEntryAndBindsItsData) {
    ASSERT_TRUE(Load(Build(true, Sounds())));
    ASSERT_TRUE(Audio_NewSystem);
    ASSERT_EQ(Audio_GetSoundCount(), 4);
    EXPECT_EQ(Audio_FindSound("snd_click"), 3); // the later of two equal names
    EXPECT_STREQ(Audio_GetSoundName(1), "mus_forest");

    const AudioResource* click = Audio_GetResource(0);
    ASSERT_NE(click, nullptr);
    EXPECT_STREQ(click->fileName, "click.wav");
    EXPECT_FLOAT_EQ(click->gain, 0.5f);
    EXPECT_EQ(click->buffer, 0);
    EXPECT_EQ(click->length, -1.0f);
    EXPECT_EQ(click->group, 0) << "without audio groups every sound is in group 0";
    ASSERT_NE(click->data, nullptr);
    uint32_t length;
    // The bound pointer is at the entry's length word, so the file itself starts 4 bytes on.
    // Copying the word avoids reading it through a pointer that may not be aligned.
    std::memcpy(&length, click->data, 4);
    EXPECT_EQ(length, Sounds()[0].wav.size());
    EXPECT_EQ(std::memcmp(click->data + 4, "RIFF", 4), 0);

    struct Kind {
        int32_t id;
        bool streamed, compressed, decompress;
    };
    // Ids 0 to 3 carry kinds 0, 1, 103 and 101: 1 gives a compressed stream, 103 is decompressed
    // on load, and 101 sets none of the three flags, just like 0.
    for (const Kind& k : {Kind{0, false, false, false}, Kind{1, true, true, false},
                          Kind{2, false, false, true}, Kind{3, false, false, false}}) {
        const AudioResource* r = Audio_GetResource(k.id);
        EXPECT_EQ(r->streamed, k.streamed) << k.id;
        EXPECT_EQ(r->compressed, k.compressed) << k.id;
        EXPECT_EQ(r->decompressOnLoad, k.decompress) << k.id;
    }
    EXPECT_EQ(Audio_GetResource(1)->data, nullptr) << "an entry offset of 0 binds nothing";
    EXPECT_EQ(Sound_Number(), 0);
}

TEST_F(SoundChunkTest, AnEntryLongerThanTheGameDataBindsNothing) {
    std::vector<TestSound> sounds = Sounds();
    std::vector<uint8_t> bytes = Build(true, sounds);
    // Make the click's length word claim far more bytes than the container holds.
    const size_t entry = Entry(bytes, "AUDO", 0);
    PutU32(bytes, entry, 0x7FFFFFF0u);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Audio_GetResource(0)->data, nullptr);
    // The bad length costs just its own entry: the pass still succeeds and the last sound is
    // bound.
    EXPECT_NE(Audio_GetResource(3)->data, nullptr);
}

TEST_F(SoundChunkTest, AnEntryOutsideTheGameDataFailsThePass) {
    std::vector<uint8_t> bytes = Build(true, Sounds());
    // Redirects the pointer of sound 2 to 64 bytes past the end, so the record itself cannot be
    // read, unlike a bad data length.
    PutU32(bytes, TableSlot(bytes, "SOND", 2), static_cast<uint32_t>(bytes.size()) + 64);
    EXPECT_FALSE(Load(bytes));
}

TEST_F(SoundChunkTest, TheLegacyListReadsTheSameChunks) {
    ASSERT_TRUE(Load(Build(false, Sounds())));
    EXPECT_FALSE(Audio_NewSystem);
    EXPECT_EQ(Audio_GetSoundCount(), 0);
    ASSERT_EQ(Sound_Number(), 4);
    EXPECT_EQ(Sound_Find("snd_click"), 0); // the first of two equal names
    EXPECT_STREQ(Sound_GetName(1), "mus_forest");
    const CSound* click = Sound_Data(0);
    EXPECT_EQ(click->kind, 0);
    EXPECT_STREQ(click->extension, ".wav");
    EXPECT_TRUE(click->preload);
    EXPECT_FALSE(Sound_Data(1)->preload);
    EXPECT_DOUBLE_EQ(click->volume, 0.5);
    EXPECT_NE(click->data, nullptr);
    EXPECT_EQ(Sound_Data(1)->data, nullptr);
    EXPECT_EQ(click->deviceId, -1);
    // Their data point into the block: freeing the game data (GameData_Free) drops them too.
    Reset();
    EXPECT_EQ(Sound_Number(), 0);
    EXPECT_EQ(Sound_Data(0), nullptr);
}

} // namespace
