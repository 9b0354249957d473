// Audio groups: the AGRP list, loading audiogroup<n>.dat on a thread with its console lines
// and its one "audiogroup_load" event, the refusals (group 0, twice, missing and malformed
// files), and unloading while a sound of the group plays.
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "IO/IO_Roots.h"
#include "Runner/Runner_GameData.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Hardware.h"
#include "support/CaptureOutput.h"
#include "support/FakeAsync.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Appends x low byte first, so 0x01020304 is stored as 04 03 02 01. A word whose value is not
// known yet goes in as 0 and is overwritten through Set32.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Overwrites four bytes that must already exist, since the vector is not resized. The copy uses
// the host's byte order, which agrees with Put32 on a little-endian machine.
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    std::memcpy(v.data() + at, &x, 4);
}

// An AGRP body whose offsets count from its own start (the test's whole game data).
std::vector<uint8_t> AgrpBody(const std::vector<std::string>& names) {
    // With the fixture's four names the offset table takes bytes 4 to 19, the one-word entries
    // start at 20 and the texts at 36. Entry 0 then holds 40, just after the first length word,
    // and entry 1 holds 63: 40 + 18 characters + the NUL + the next length word.
    std::vector<uint8_t> v;
    const uint32_t n = static_cast<uint32_t>(names.size());
    Put32(v, n);
    for (uint32_t i = 0; i < n; ++i) Put32(v, 4 + 4 * n + 4 * i); // entry i
    for (uint32_t i = 0; i < n; ++i) Put32(v, 0);                  // its name, set below
    for (uint32_t i = 0; i < n; ++i) {
        Put32(v, static_cast<uint32_t>(names[i].size()));
        Set32(v, 4 + 4 * n + 4 * i, static_cast<uint32_t>(v.size()));
        v.insert(v.end(), names[i].begin(), names[i].end());
        v.push_back(0);
    }
    return v;
}

// An audio-group file: a container with one AUDO chunk of the entries.
std::vector<uint8_t> GroupFile(const std::vector<std::vector<uint8_t>>& entries) {
    // The lengths at 4 and 12 stay 0 until the whole file is laid out. The entry count lands at 16
    // and the offset table at 20; the format-error test patches these positions by number.
    std::vector<uint8_t> v = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'U', 'D', 'O', 0, 0, 0, 0};
    Put32(v, static_cast<uint32_t>(entries.size()));
    const size_t table = v.size();
    for (size_t i = 0; i < entries.size(); ++i) Put32(v, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entry offsets count from the start of the file, not of the chunk. With two entries the
        // table ends at 28, so the first offset is 28, and a 4454-byte WAV puts the second at 28 +
        // 4 + 4454 = 4486.
        Set32(v, table + 4 * i, static_cast<uint32_t>(v.size()));
        Put32(v, static_cast<uint32_t>(entries[i].size()));
        v.insert(v.end(), entries[i].begin(), entries[i].end());
    }
    // Each length leaves out everything up to and including itself: 8 bytes for the container, 16
    // for the chunk.
    Set32(v, 4, static_cast<uint32_t>(v.size() - 8));
    Set32(v, 12, static_cast<uint32_t>(v.size() - 16));
    return v;
}

// Opening truncates an older file, so a short case leaves no tail of the previous one. The
// temporary stream closes at the end of the statement, before a caller can ask for the file to be
// loaded.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Groups 0 "audiogroup_default", 1 "agVoices" (a WAV and a compressed Ogg sound), 2 "agEmpty"
// (no sounds) and 3 "agMusic" (one WAV sound, never given a file); the program folder is a
// temporary folder; events go to a stand-in dispatcher.
class AudioGroupTest : public NullAudioTest {
  protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        m_oldCwd = fs::current_path();
        const std::string root = fs::canonical(m_dir.Path()).string();
        fs::current_path(root);
        Runner_SetProgramDirectory(root.c_str());
        Runner_SetWorkingDirectory(nullptr);
        m_oldBase = GameData_Base;
        m_oldSize = GameData_Size;
        m_agrp = AgrpBody({"audiogroup_default", "agVoices", "agEmpty", "agMusic"});
        // The global borrows m_agrp's storage, so m_agrp must keep its size until TearDown puts
        // the old pointer back.
        GameData_Base = m_agrp.data();
        GameData_Size = static_cast<uint32_t>(m_agrp.size());
        ASSERT_TRUE(AudioGroup_Load(m_agrp.data(), GameData_Size, m_agrp.data()));

        m_wav = ToneWav(22050, 1, 16, 2205);
        m_ogg = EncodeOggTone(22050, 1, 4410);
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs and restores the globals.
        ASSERT_FALSE(m_ogg.empty()) << "the encoder did not run";
        m_local = AddAsset("snd_local", m_wav);
        // The group sounds get no data pointer here, unlike snd_local, whose bytes AddAsset
        // supplies at once. Their index arguments must match the entry order in WriteGroupOne: 0
        // is the WAV, 1 the Ogg.
        m_voice = AddGroupSound("snd_voice", 1, 0, 101);
        m_hum = AddGroupSound("snd_hum", 1, 1, 103);
        m_music = AddGroupSound("snd_music", 3, 0, 101);
        Audio_PrepareSounds();
    }
    void TearDown() override {
        Async_ProcessEvents(); // no event of a test outlives it
        NullAudioTest::TearDown();
        GameData_Base = m_oldBase;
        GameData_Size = m_oldSize;
        // Leaves the temporary folder while m_dir still exists; the member is destroyed after
        // TearDown.
        fs::current_path(m_oldCwd);
    }

    // A sound of group `group` whose data is entry `index` of the group's file.
    int32_t AddGroupSound(const std::string& name, int32_t group, int32_t index, int32_t kind) {
        auto* r = new AudioResource();
        r->fileName = String_Duplicate((name + ".wav").c_str());
        r->buffer = 0;
        r->length = -1.0f;
        r->group = group;
        r->audioIndex = index;
        // Kind 103 (snd_hum) sets the flag, 101 does not, so the two entries of group 1 cover both
        // settings.
        r->decompressOnLoad = kind == 103;
        // The asset and name lists must grow together, because one sound id indexes both.
        Audio_Assets.push_back(r);
        Audio_AssetNames.push_back(String_Duplicate(name.c_str()));
        return static_cast<int32_t>(Audio_Assets.size()) - 1;
    }
    void WriteGroupOne() { WriteFile(m_dir.File("audiogroup1.dat"), GroupFile({m_wav, m_ogg})); }
    // Polls frame by frame until group `id` has loaded.
    bool TickUntilLoaded(int32_t id) {
        // The tick belongs inside the poll: the loader thread's result is looked for frame by
        // frame. False means the group had still not loaded after about 10 seconds.
        return WaitFor([&] {
            Audio_Tick();
            return AudioGroup_IsLoaded(id);
        });
    }

    FakeAsync m_async;
    TempDir m_dir;
    fs::path m_oldCwd;
    uint8_t* m_oldBase = nullptr;
    uint32_t m_oldSize = 0;
    std::vector<uint8_t> m_agrp, m_wav, m_ogg;
    int32_t m_local = -1, m_voice = -1, m_hum = -1, m_music = -1;
};

TEST_F(AudioGroupTest, TheDefaultGroupIsAlwaysLoadedAndTheListGivesTheNames) {
    EXPECT_FALSE(AudioGroupTable::LoadGroup(0));
    EXPECT_FALSE(AudioGroupTable::UnloadGroup(0));
    EXPECT_TRUE(AudioGroup_IsLoaded(0));
    EXPECT_EQ(AudioGroupTable::GetProgress(0), 100.0);
    EXPECT_STREQ(AudioGroupTable::GetName(0), "audiogroup_default");
    EXPECT_STREQ(AudioGroupTable::GetName(1), "agVoices");
    // Four groups give ids 0 to 3, so 4 is the first id past the list and -1 the last before it.
    for (int32_t id : {-1, 4, 100}) {
        EXPECT_STREQ(AudioGroupTable::GetName(id), "<undefined>") << id;
        EXPECT_FALSE(AudioGroup_IsLoaded(id)) << id;
        EXPECT_FALSE(AudioGroupTable::LoadGroup(id)) << id;
        EXPECT_EQ(AudioGroupTable::GetProgress(id), 0.0) << id;
    }
    EXPECT_FALSE(AudioGroupTable::LoadGroup(2)) << "a group without sounds";
    // snd_local is in group 0 and plays without any group having been loaded.
    EXPECT_GT(Audio_PlaySimpleSound(m_local, 1.0f, 0), kAudioVoiceBase);
}

TEST_F(AudioGroupTest, AGroupLoadsOnItsThreadAndReportsOnceInTheFrameAfter) {
    WriteGroupOne();
    {
        CaptureOutput out;
        // The capture has its own scope, so the refusal's line stays out of the text checked for
        // the load below.
        EXPECT_EQ(Audio_PlaySimpleSound(m_voice, 1.0f, 0), -1);
        EXPECT_NE(out.Text().find("snd_voice: Audio Group 1 is not loaded\n"), std::string::npos);
    }
    CaptureOutput out;
    ASSERT_TRUE(AudioGroupTable::LoadGroup(1));
    // No tick lies between the two calls, so the group has been started but not yet seen as
    // loaded.
    EXPECT_FALSE(AudioGroupTable::LoadGroup(1)) << "while it loads";
    EXPECT_NE(out.Text().find("Audio group 1 -> Loading...\n"), std::string::npos);
    ASSERT_TRUE(TickUntilLoaded(1));
    EXPECT_NE(out.Text().find("Audio group 1 -> Loaded\n"), std::string::npos);
    EXPECT_FALSE(AudioGroupTable::LoadGroup(1)) << "once loaded";
    EXPECT_EQ(AudioGroupTable::GetProgress(1), 100.0);
    EXPECT_GT(Audio_GetResource(m_voice)->buffer, 0) << "the WAV entry became a buffer";
    EXPECT_GT(Audio_GetResource(m_hum)->buffer, 0) << "the Ogg entry was decoded on the thread";
    EXPECT_GT(Audio_PlaySimpleSound(m_voice, 1.0f, 0), kAudioVoiceBase);

    Async_ProcessEvents();
    // The second pass would deliver a repeated event; the count of one below covers both passes.
    Async_ProcessEvents();
    ASSERT_EQ(m_async.events.size(), 1u);
    EXPECT_EQ(m_async.events[0].kind, 72);
    const std::map<std::string, std::string> expected = {{"type", "audiogroup_load"},
                                                         {"group_id", "1"}};
    // Comparing whole maps also fails on an extra key, not just on a wrong value.
    EXPECT_EQ(m_async.events[0].map, expected);
    EXPECT_EQ(m_async.LiveMaps(), 0);
}

TEST_F(AudioGroupTest, AMissingFileLeavesTheGroupUnloaded) {
    CaptureOutput out;
    // Group 3 has a sound, snd_music, so the missing file is what refuses it, unlike group 2,
    // which has no sounds.
    EXPECT_FALSE(AudioGroupTable::LoadGroup(3));
    // The exact comparison also shows that no "Loading..." line came before the failure.
    EXPECT_EQ(out.Text(), "Failed to load audiogroup3.dat\n");
    EXPECT_FALSE(AudioGroup_IsLoaded(3));
    EXPECT_EQ(AudioGroupTable::GetProgress(3), 0.0);
    Audio_Tick();
    Async_ProcessEvents();
    EXPECT_TRUE(m_async.events.empty());
}

TEST_F(AudioGroupTest, AFileThatIsNoAudioGroupFileIsAFormatError) {
    const std::vector<uint8_t> good = GroupFile({m_wav, m_ogg});
    // Both helpers patch a fresh copy of the good file, so each case differs from a loadable file
    // in one place.
    auto with = [&](size_t at, const char* bytes) {
        std::vector<uint8_t> v = good;
        std::memcpy(v.data() + at, bytes, 4);
        return v;
    };
    auto chunkLength = [&](uint32_t length) {
        std::vector<uint8_t> v = good;
        Set32(v, 12, length);
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A chunk length equal to the file size overruns by 16, since the body starts at 16. The
    // 10-byte file ends inside the chunk tag, and 1000000 entries would need a table of 4000000
    // bytes.
    const Case cases[] = {
        {"another chunk tag", with(8, "SOND")},
        {"a chunk of length 0", chunkLength(0)},
        {"a chunk longer than the file", chunkLength(static_cast<uint32_t>(good.size()))},
        {"a file shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"an entry table longer than the chunk",
         [&] {
             std::vector<uint8_t> v = good;
             Set32(v, 16, 1000000);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        WriteFile(m_dir.File("audiogroup1.dat"), c.bytes);
        CaptureOutput out;
        EXPECT_FALSE(AudioGroupTable::LoadGroup(1)) << c.what;
        EXPECT_NE(out.Text().find("Format error loading audiogroup1.dat\n"), std::string::npos)
            << c.what;
        // The refusal comes from LoadGroup itself, before any progress line of the group is
        // printed.
        EXPECT_EQ(out.Text().find("Audio group 1 ->"), std::string::npos) << c.what;
        EXPECT_FALSE(AudioGroup_IsLoaded(1)) << c.what;
    }
    WriteGroupOne();
    EXPECT_TRUE(AudioGroupTable::LoadGroup(1)) << "the refusals left the group unloaded";
    EXPECT_TRUE(TickUntilLoaded(1));
}

TEST_F(AudioGroupTest, UnloadingWhileASoundPlaysFreesTheBuffersAfterTheVoiceHasStopped) {
    WriteGroupOne();
    ASSERT_TRUE(AudioGroupTable::LoadGroup(1));
    ASSERT_TRUE(TickUntilLoaded(1));
    // The null device's clock is not advanced in this test, so the voice cannot run out of data
    // and end before the unload.
    const int32_t voice = Audio_PlaySimpleSound(m_voice, 1.0f, 1);
    ASSERT_TRUE(Audio_IsPlaying(voice));
    EXPECT_TRUE(Audio_GroupInUse(1));
    EXPECT_FALSE(AudioGroupTable::UnloadGroup(3)) << "not loaded";

    CaptureOutput out;
    ASSERT_TRUE(AudioGroupTable::UnloadGroup(1));
    EXPECT_FALSE(AudioGroupTable::UnloadGroup(1)) << "already unloading";
    EXPECT_FALSE(AudioGroupTable::LoadGroup(1)) << "still unloading";
    EXPECT_NE(out.Text().find("Audio group 1 -> Unloading...\n"), std::string::npos);
    // The group counts as unloaded at once, although its buffers stay until the voice has ended.
    EXPECT_FALSE(AudioGroup_IsLoaded(1));
    EXPECT_GT(Audio_GetResource(m_voice)->buffer, 0) << "the voice still fades out";
    Audio_Tick(); // the stop countdown ends the voice
    EXPECT_FALSE(Audio_IsPlaying(voice));
    Audio_Tick(); // no voice of the group plays: its buffers go
    EXPECT_NE(out.Text().find("Audio group 1 -> Unloaded\n"), std::string::npos);
    // An unloaded sound's buffer is -1, while AddGroupSound starts it at 0.
    EXPECT_EQ(Audio_GetResource(m_voice)->buffer, -1);
    EXPECT_EQ(Audio_GetResource(m_hum)->buffer, -1);
    EXPECT_EQ(Audio_GetResource(m_voice)->data, nullptr);

    ASSERT_TRUE(AudioGroupTable::LoadGroup(1)) << "a group loads again after unloading";
    ASSERT_TRUE(TickUntilLoaded(1));
    // Events have not been processed before this point, so both loads' events arrive here together
    // and the unload adds none.
    Async_ProcessEvents();
    EXPECT_EQ(m_async.events.size(), 2u) << "one event per load";
}

} // namespace
