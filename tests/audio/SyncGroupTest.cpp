// Sync groups: members mixed into one 16-bit stream on the group's own source, each
// member on the group's clock (wrapping at its own length in a looping group), sums
// limited to +-32767, a member rising from silence put back on the group position and
// faded in over one block; the refusals and their messages. The expected blocks are
// computed here from the members' decoded samples with the mixing rule.
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Audio_SyncGroup.h"
#include "Sound/Sound_Hardware.h"
#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>

namespace {

// Encodes tones, decodes them again as a reference, plays them through a sync group on the null
// device and compares what the device played with a mix computed here. After a start, the group's
// thread queues two blocks ahead; the test then advances the device a block at a time and waits
// for each replacement. Since the thread runs beside the test, its effects are awaited with
// WaitFor or WaitQueued before they are checked. The device has to be told to keep played samples
// before a group starts, or there is nothing to compare.
constexpr int32_t kSyncRate = 22050;
// At 22050 Hz a block lasts about 1.49 s, and in 16-bit samples it takes 65536 bytes.
constexpr int32_t kBlock = 32768; // samples of one mixed block of mono

class SyncGroupTest : public NullAudioTest {
  protected:
    // The group's source: the last one made (after the engine's pool).
    audio::SourceId GroupSource() { return audio::NullDeviceSources(Audio_Device()).back(); }
    // The count is of blocks queued since the source was made, so it keeps growing as blocks are
    // played out; it is not the number now waiting.
    bool WaitQueued(audio::SourceId source, int32_t total) {
        return WaitFor([&] { return Stats(source).buffersQueued >= total; });
    }
    // Plays one block out and waits for the thread to queue its replacement.
    void PlayBlock(audio::SourceId source) {
        // Read before the device advances: the thread may queue the replacement at once, and a
        // count taken afterwards would wait for one block too many.
        const int32_t queued = Stats(source).buffersQueued;
        audio::AdvanceNullDevice(Audio_Device(), kBlock);
        ASSERT_TRUE(WaitQueued(source, queued + 1));
    }

    // Adds member `pcm` at sample position `at` of its own stream into `mix`, its gain
    // ramped from g0 to g1 across the block, as the mixer does.
    static void MixInto(std::vector<int16_t>& mix, const std::vector<int16_t>& pcm, int64_t at,
                        float g0, float g1) {
        const int32_t samples = static_cast<int32_t>(mix.size());
        for (int32_t i = 0; i < samples; ++i) {
            // The ramp stops one step short of g1. From 0 to 1 over 32768 samples, sample 16384
            // gets 0.5 and the last one 32767/32768.
            const float gain = g0 + (g1 - g0) * static_cast<float>(i) / static_cast<float>(samples);
            // Each member wraps at its own length: with at = 65536 and 30000 samples, the block
            // begins at sample 5536 of the member.
            const int16_t d = pcm[static_cast<size_t>((at + i) % static_cast<int64_t>(pcm.size()))];
            // The sum is made in float and cut toward zero once per member. The tests compare
            // blocks exactly, so rounding, or summing all members first, would give different
            // samples.
            int32_t value = static_cast<int32_t>(gain * d + mix[static_cast<size_t>(i)]);
            // Limiting happens after each member, so order counts: 30000 + 10000 is held at 32767,
            // and adding -5000 then gives 27767, where a single limit at the end would give 32767.
            // Call MixInto in the order of the members' slots.
            mix[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(value, -32767, 32767));
        }
    }
    // Copies out one block, counted from 0, of what the device has played. The caller must have
    // kept the samples and played that block to its end, since nothing here checks the size.
    static std::vector<int16_t> PlayedBlock(const audio::NullSourceStats& stats, int32_t block) {
        const auto* samples = reinterpret_cast<const int16_t*>(stats.played.data());
        return std::vector<int16_t>(samples + int64_t{block} * kBlock,
                                    samples + int64_t{block + 1} * kBlock);
    }
};

TEST_F(SyncGroupTest, MembersOfDifferentLengthsStayOnTheGroupClockAndSumsAreLimited) {
    // One length is above the block size and one below it, so the members wrap at different
    // places. In block 1 the longer one starts at 32768 and wraps after 7232 samples, while the
    // shorter one starts at 2768.
    const std::vector<uint8_t> longer = EncodeOggTone(kSyncRate, 1, 40000);
    const std::vector<uint8_t> shorter = EncodeOggTone(kSyncRate, 1, 30000);
    ASSERT_FALSE(longer.empty());
    const std::vector<int16_t> a = DecodeOggSamples(longer), b = DecodeOggSamples(shorter);
    // These lengths are the moduli MixInto wraps with, so a decoder that added or dropped samples
    // would shift the expected blocks after the first wrap.
    ASSERT_EQ(a.size(), 40000u);
    ASSERT_EQ(b.size(), 30000u);
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    const int32_t group = Audio_CreateSyncGroup(true);
    ASSERT_EQ(group, 0);
    // Three loud layers: their sum leaves the 16-bit range at every crest.
    EXPECT_EQ(Audio_PlayInSyncGroup(group, AddCompressed("mus_a", longer)), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, AddCompressed("mus_b", shorter)), 1);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, AddCompressed("mus_c", longer)), 2);
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    const audio::SourceId source = GroupSource();
    ASSERT_TRUE(WaitQueued(source, 2));
    // Blocks 0 and 1 are already queued; playing three blocks lets block 2, mixed while the source
    // runs, be heard as well.
    for (int32_t i = 0; i < 3; ++i) PlayBlock(source);

    const audio::NullSourceStats stats = Stats(source);
    ASSERT_EQ(stats.played.size(), size_t{3} * kBlock * 2);
    for (int32_t block = 0; block < 3; ++block) {
        std::vector<int16_t> expected(kBlock, 0);
        const int64_t at = int64_t{block} * kBlock;
        // Added as a, b, a to follow slots 0, 1 and 2; the third member plays the same file as the
        // first.
        MixInto(expected, a, at, 1.0f, 1.0f);
        MixInto(expected, b, at, 1.0f, 1.0f);
        MixInto(expected, a, at, 1.0f, 1.0f);
        const std::vector<int16_t> played = PlayedBlock(stats, block);
        EXPECT_TRUE(played == expected) << "block " << block;
        EXPECT_EQ(*std::max_element(played.begin(), played.end()), 32767) << "block " << block;
        // The lower limit is -32767 and not -32768, which keeps the range symmetric.
        EXPECT_EQ(*std::min_element(played.begin(), played.end()), -32767) << "block " << block;
    }
    EXPECT_EQ(stats.plays, 1) << "the source never ran dry";
    Audio_DestroySyncGroup(group);
}

TEST_F(SyncGroupTest, AMemberRisingFromSilenceIsPutOnTheGroupPositionAndFadesIn) {
    const std::vector<uint8_t> longer = EncodeOggTone(kSyncRate, 1, 40000);
    const std::vector<uint8_t> shorter = EncodeOggTone(kSyncRate, 1, 30000);
    ASSERT_FALSE(longer.empty());
    const std::vector<int16_t> a = DecodeOggSamples(longer), b = DecodeOggSamples(shorter);
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    const int32_t group = Audio_CreateSyncGroup(true);
    const int32_t loud = AddCompressed("mus_a", longer);
    const int32_t quiet = AddCompressed("mus_b", shorter);
    Audio_SetGain(loud, 0.5f, 0);
    Audio_SetGain(quiet, 0.0f, 0);
    Audio_PlayInSyncGroup(group, loud);
    Audio_PlayInSyncGroup(group, quiet);
    Audio_StartSyncGroup(group);
    const audio::SourceId source = GroupSource();
    ASSERT_TRUE(WaitQueued(source, 2)) << "blocks 0 and 1 without the silent member";
    // Raised after two blocks have been mixed, so block 2 is the first that can contain this
    // member.
    Audio_SetGain(quiet, 1.0f, 0);
    for (int32_t i = 0; i < 3; ++i) PlayBlock(source);

    const audio::NullSourceStats stats = Stats(source);
    for (int32_t block = 0; block < 3; ++block) {
        std::vector<int16_t> expected(kBlock, 0);
        const int64_t at = int64_t{block} * kBlock;
        MixInto(expected, a, at, 0.5f, 0.5f);
        // The member enters at 5536, where it would have been had it sounded from the start, and
        // not at its own beginning. Its gain passes 0.25 at sample 8192 of the block.
        if (block == 2) MixInto(expected, b, at, 0.0f, 1.0f); // at 65536 mod 30000
        EXPECT_TRUE(PlayedBlock(stats, block) == expected) << "block " << block;
    }
    Audio_DestroySyncGroup(group);
}

// Gains are not limited to one: a huge gain drives every sample to the limit of its own
// sign rather than overflowing the conversion.
TEST_F(SyncGroupTest, AHugeGainLimitsEverySampleToItsSign) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kSyncRate, 1, 40000);
    ASSERT_FALSE(ogg.empty());
    const std::vector<int16_t> pcm = DecodeOggSamples(ogg);
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    const int32_t group = Audio_CreateSyncGroup(true);
    const int32_t sound = AddCompressed("mus_loud", ogg);
    Audio_SetGain(sound, 1.0e6f, 0);
    Audio_PlayInSyncGroup(group, sound);
    Audio_StartSyncGroup(group);
    const audio::SourceId source = GroupSource();
    ASSERT_TRUE(WaitQueued(source, 2));
    audio::AdvanceNullDevice(Audio_Device(), kBlock);
    const std::vector<int16_t> played = PlayedBlock(Stats(source), 0);
    size_t wrong = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        // The expected value comes from the sign alone, because MixInto converts to int32 before
        // it limits: a sample of 3000 times 1.0e6 is 3.0e9, which does not fit. Even a sample of 1
        // becomes 1000000, well over the limit, and silence stays 0.
        const int16_t want = pcm[i] > 0 ? 32767 : (pcm[i] < 0 ? -32767 : 0);
        // Counting mismatches gives one failure message instead of up to 32768.
        if (played[i] != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    Audio_DestroySyncGroup(group);
}

TEST_F(SyncGroupTest, TheTrackPositionCountsTheQueuedBlocksAndTheSourceOffset) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kSyncRate, 1, 40000);
    ASSERT_FALSE(ogg.empty());
    const int32_t group = Audio_CreateSyncGroup(false);
    Audio_PlayInSyncGroup(group, AddCompressed("mus_a", ogg));
    EXPECT_FLOAT_EQ(Audio_SyncGroupGetTrackPos(group), 0.0f);
    Audio_StartSyncGroup(group);
    const audio::SourceId source = GroupSource();
    ASSERT_TRUE(WaitQueued(source, 2));
    // Less than a block, so no buffer is finished and the queued count stays at two.
    audio::AdvanceNullDevice(Audio_Device(), 1000);
    // Both queued blocks count in full although only 1000 samples have been played: (65536 + 1000)
    // / 22050 is about 3.02 s. That is beyond the member's 40000 samples, about 1.81 s, so the
    // position is not wrapped or cut at the member's length.
    EXPECT_FLOAT_EQ(Audio_SyncGroupGetTrackPos(group), (2.0f * kBlock + 1000) / kSyncRate);

    Audio_PauseSyncGroup(group);
    // The source is paused by the group's thread, so the test waits for it before resuming;
    // otherwise the pause might not have been carried out yet.
    ASSERT_TRUE(WaitFor([&] { return Stats(source).pauses == 1; }));
    Audio_ResumeSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] { return Audio_Device()->State(source) == audio::SourceState::Playing; }));
    Audio_StopSyncGroup(group);
    // The group reports the stop at once, while the source's own state is waited for below.
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    ASSERT_TRUE(WaitFor([&] { return Audio_Device()->State(source) == audio::SourceState::Stopped; }));
    // This asks the device what is still attached to the source, unlike the running count in
    // Stats: a stop must leave no old block to be heard after a restart.
    EXPECT_EQ(Audio_Device()->GetInt(source, audio::SourceInt::BuffersQueued), 0);
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(7), -1.0f);
    Audio_DestroySyncGroup(group);
}

// A member whose stream does not open stays silent while the others play; the group's
// thread keeps the reason and it is printed when the group is destroyed.
TEST_F(SyncGroupTest, AMemberThatCannotBeOpenedIsSilentAndItsReasonIsPrintedAtTheEnd) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kSyncRate, 1, 40000);
    ASSERT_FALSE(ogg.empty());
    const std::vector<int16_t> pcm = DecodeOggSamples(ogg);
    TempDir dir;
    const std::string garbage = dir.File("layer.oggx");
    std::ofstream(garbage, std::ios::binary) << std::string(3000, 'x');
    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    const int32_t group = Audio_CreateSyncGroup(true);
    const int32_t broken = AddCompressed("mus_broken", {});
    AudioResource* r = Audio_GetResource(broken);
    r->streamed = true;
    r->streamPath = String_Duplicate(garbage.c_str());
    // Joining succeeds and takes slot 0, because the file is not opened at this point; the failure
    // appears once the group runs.
    EXPECT_EQ(Audio_PlayInSyncGroup(group, broken), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, AddCompressed("mus_good", ogg)), 1);
    Audio_StartSyncGroup(group);
    const audio::SourceId source = GroupSource();
    ASSERT_TRUE(WaitQueued(source, 2));
    for (int32_t i = 0; i < 2; ++i) PlayBlock(source);
    for (int32_t block = 0; block < 2; ++block) {
        std::vector<int16_t> expected(kBlock, 0);
        MixInto(expected, pcm, int64_t{block} * kBlock, 1.0f, 1.0f);
        EXPECT_TRUE(PlayedBlock(Stats(source), block) == expected) << "mono at its own rate";
    }
    // Two blocks queued at the start and two replacements make 4 x 32768 samples, about 5.94 s. A
    // looping group's position also runs on past the length of its member.
    EXPECT_FLOAT_EQ(Audio_SyncGroupGetTrackPos(group), 4.0f * kBlock / kSyncRate);
    // Capturing has to begin before the destroy, which is when the kept reason is printed.
    CaptureOutput out;
    Audio_DestroySyncGroup(group);
    EXPECT_NE(out.Text().find("ov_open error "), std::string::npos) << out.Text();
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
}

// Destroying a stream that is a member of a playing group frees its record: the group
// drops the member first and plays on with the others, and the slot is free for later.
TEST_F(SyncGroupTest, DestroyingAMemberStreamLeavesTheGroupPlayingWithoutIt) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kSyncRate, 1, 40000);
    ASSERT_FALSE(ogg.empty());
    const std::vector<int16_t> pcm = DecodeOggSamples(ogg);
    TempDir dir;
    const std::string path = dir.File("layer.oggx");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()),
                                                static_cast<std::streamsize>(ogg.size()));
    auto* record = new AudioResource();
    record->streamed = record->compressed = true;
    record->streamPath = String_Duplicate(path.c_str());
    Audio_Streams.push_back(record);
    // A stream's id is the base plus its index in Audio_Streams, so it must be worked out after
    // the record has been added.
    const int32_t stream = kAudioStreamBase + static_cast<int32_t>(Audio_Streams.size() - 1);

    audio::NullDeviceKeepPlayed(Audio_Device(), true);
    const int32_t group = Audio_CreateSyncGroup(true);
    const int32_t music = AddCompressed("mus_a", ogg);
    // Both members play the same samples, so the different gains tell which one is left: 1.0 for
    // the stream and 0.5 for the music.
    Audio_SetGain(music, 0.5f, 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, stream), 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, music), 1);
    Audio_StartSyncGroup(group);
    const audio::SourceId source = GroupSource();
    ASSERT_TRUE(WaitQueued(source, 2));
    // Two blocks are already mixed with the stream in them, so its absence first shows in block 2.
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    EXPECT_EQ(Audio_GetResource(stream), nullptr);
    for (int32_t i = 0; i < 3; ++i) PlayBlock(source);

    const audio::NullSourceStats stats = Stats(source);
    for (int32_t block = 0; block < 3; ++block) {
        std::vector<int16_t> expected(kBlock, 0);
        const int64_t at = int64_t{block} * kBlock;
        if (block < 2) MixInto(expected, pcm, at, 1.0f, 1.0f); // queued before the destroy
        MixInto(expected, pcm, at, 0.5f, 0.5f);
        EXPECT_TRUE(PlayedBlock(stats, block) == expected) << "block " << block;
    }
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    EXPECT_EQ(stats.plays, 1) << "the source never ran dry";
    // A restart reopens the members that are left.
    Audio_StopSyncGroup(group);
    // Waiting for the stop to reach the source makes the second play count a real restart, not a
    // start that overtook the stop.
    ASSERT_TRUE(WaitFor([&] { return Audio_Device()->State(source) == audio::SourceState::Stopped; }));
    Audio_StartSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] { return Stats(source).plays == 2; }));
    Audio_DestroySyncGroup(group);
}

TEST_F(SyncGroupTest, RefusedMembersAndStartsSayWhy) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kSyncRate, 1, 2000);
    ASSERT_FALSE(ogg.empty());
    const int32_t group = Audio_CreateSyncGroup(true);
    const int32_t wav = AddAsset("snd_wav", ToneWav(kSyncRate, 1, 16, 100));
    const int32_t music = AddCompressed("mus_layer", ogg);
    struct Case {
        int32_t sound;
        const char* message;
    };
    const Case cases[] = {
        {9999, "Error: no sound exists for soundid 9999\n"},
        {wav, "Error: cannot play uncompressed sounds in a sync group\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one message from satisfying the check for the next.
        CaptureOutput out;
        EXPECT_EQ(Audio_PlayInSyncGroup(group, c.sound), -1);
        EXPECT_NE(out.Text().find(c.message), std::string::npos) << c.message;
    }

    Audio_StartSyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group)) << "a group without members does not start";

    // Slots count up from 0, which also shows that the two refused sounds took none. The same
    // sound may join repeatedly, so one asset is enough to fill the group.
    for (int32_t k = 0; k < kSyncGroupChannels; ++k)
        ASSERT_EQ(Audio_PlayInSyncGroup(group, music), k);
    CaptureOutput out;
    EXPECT_EQ(Audio_PlayInSyncGroup(group, music), -1);
    EXPECT_NE(out.Text().find("Too many sounds added to sync group, not adding this one.\n"),
              std::string::npos);
    Audio_DestroySyncGroup(group);
}

TEST_F(SyncGroupTest, AnIndexWithoutAGroupIsIgnoredAndAFreedSlotIsReused) {
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(0));
    // No group exists at this index; the calls have no result to check and simply have to return.
    Audio_StartSyncGroup(3);
    Audio_DestroySyncGroup(3);
    const int32_t first = Audio_CreateSyncGroup(true);
    const int32_t second = Audio_CreateSyncGroup(false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    Audio_DestroySyncGroup(first);
    // The lowest free slot is handed out again while group 1 is still alive, so an index kept
    // after a destroy may come to mean another group.
    EXPECT_EQ(Audio_CreateSyncGroup(true), 0);
    Audio_SetChannelCount(64); // shuts the Ogg side down, sync groups with it
    // Group 1 was not destroyed by the test, so -1 here shows that the channel change removed it.
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(1), -1.0f);
}

} // namespace
