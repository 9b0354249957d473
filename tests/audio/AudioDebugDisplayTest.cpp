// The audio debug displays: the rows of the playing sources with their queue bars and play
// marks, the sync-group display with its members coloured by gain and by the group's
// source state, and both drawn over the frame (read back from the OpenGL device).
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Debug/Debug_Overlay.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Device.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Audio_SyncGroup.h"
#include "Sound/Sound_Hardware.h"
#include "support/CaptureOutput.h"
#include "support/ChildProcess.h"
#include "support/RunnerHarness.h"
#include "host/gfx/gfx.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int32_t kRate = 22050;

// The texts of a layout in order, and its rectangles.
std::vector<DebugOverlayItem> Texts(const std::vector<DebugOverlayItem>& items) {
    std::vector<DebugOverlayItem> out;
    for (const DebugOverlayItem& item : items)
        if (!item.rect) out.push_back(item);
    return out;
}
std::vector<DebugOverlayItem> Rects(const std::vector<DebugOverlayItem>& items) {
    std::vector<DebugOverlayItem> out;
    for (const DebugOverlayItem& item : items)
        if (item.rect) out.push_back(item);
    return out;
}

class AudioDebugDisplayTest : public NullAudioTest {
  protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        DebugOverlay_Init(); // the debug font's line height
        line = DebugOverlay_LineHeight;
        ASSERT_GT(line, 2.0f);
    }
    void TearDown() override {
        Audio_SyncDebugIndex = -1;
        NullAudioTest::TearDown();
    }
    static float Column(const char* widest) {
        return static_cast<float>(DebugOverlay_TextWidth(widest, 64) + 10);
    }
    float line = 0;
};

TEST_F(AudioDebugDisplayTest, PlayingSourcesGiveOneRowEachWithTheirQueueAndPlayMark) {
    const int32_t tone = AddTone("snd_tone"); // 22050 frames of 16-bit mono
    const int32_t first = Audio_PlaySimpleSound(tone, 1.0f, 0);
    const int32_t second = Audio_PlaySimpleSound(tone, 1.0f, 0);
    const int32_t paused = Audio_PlaySimpleSound(tone, 1.0f, 0);
    ASSERT_GT(paused, 0);
    Audio_SetGain(second, 0.5f, 0);
    Audio_Tick();
    Audio_PauseSound(paused); // not playing: no row
    audio::AdvanceNullDevice(Audio_Device(), kRate / 4);
    (void)first;

    const std::vector<DebugOverlayItem> items = Audio_DebugLayout();
    const std::vector<DebugOverlayItem> texts = Texts(items), rects = Rects(items);
    // Per row: six cells, then the bar's number.
    ASSERT_EQ(texts.size(), 14u);
    const float columns[6] = {10,
                              10 + Column("MMM"),
                              10 + Column("MMM") + Column("MMMMM"),
                              10 + 2 * Column("MMM") + Column("MMMMM"),
                              10 + 3 * Column("MMM") + Column("MMMMM"),
                              10 + 3 * Column("MMM") + 2 * Column("MMMMM")};
    const float bars = columns[5] + Column("MMMMMMMM");
    const char* gains[2] = {"65536", "32768"};
    for (int32_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const float y = 100 + line * static_cast<float>(row);
        const audio::SourceId source = Audio_Source(row);
        const std::string cells[6] = {std::to_string(source),
                                      std::to_string(Audio_Device()->GetInt(source, audio::SourceInt::Buffer)),
                                      "0", "1", gains[row], "00001588"};
        for (int32_t c = 0; c < 6; ++c) {
            const DebugOverlayItem& cell = texts[static_cast<size_t>(row * 7 + c)];
            EXPECT_EQ(cell.text, cells[c]) << "column " << c;
            EXPECT_FLOAT_EQ(cell.x, columns[c]) << "column " << c;
            EXPECT_FLOAT_EQ(cell.y, y);
            EXPECT_EQ(cell.colour, 0xFFFFFFFFu);
        }
        const DebugOverlayItem& number = texts[static_cast<size_t>(row * 7 + 6)];
        EXPECT_EQ(number.text, "0");
        EXPECT_FLOAT_EQ(number.x, bars + 2);
        // The white bar, then the red mark a quarter of the way in: 5512 samples x 100 x 2
        // bytes x 1 channel / 44100 bytes.
        const DebugOverlayItem& bar = rects[static_cast<size_t>(row * 2)];
        EXPECT_FLOAT_EQ(bar.x, bars);
        EXPECT_FLOAT_EQ(bar.y, y);
        EXPECT_FLOAT_EQ(bar.width, 100);
        EXPECT_EQ(bar.colour, 0xFFFFFFFFu);
        const DebugOverlayItem& mark = rects[static_cast<size_t>(row * 2 + 1)];
        EXPECT_FLOAT_EQ(mark.x, bars + 24);
        EXPECT_FLOAT_EQ(mark.width, 1);
        EXPECT_EQ(mark.colour, 0xFFFF0000u);
    }

    Audio_StopAll(true);
    EXPECT_TRUE(Audio_DebugLayout().empty()) << "nothing plays: nothing drawn";
}

TEST_F(AudioDebugDisplayTest, SyncGroupLinesFollowTheGroupAndItsMembers) {
    const std::vector<uint8_t> longer = EncodeOggTone(kRate, 1, 40000);
    const std::vector<uint8_t> shorter = EncodeOggTone(kRate, 1, 30000);
    ASSERT_FALSE(longer.empty());
    const int32_t group = Audio_CreateSyncGroup(true);
    const int32_t loud = AddCompressed("mus_a", longer);
    const int32_t quiet = AddCompressed("mus_b", shorter);
    Audio_SetGain(quiet, 0.0f, 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, loud), 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, quiet), 1);
    const audio::SourceId source = audio::NullDeviceSources(Audio_Device()).back();

    Audio_SyncDebugIndex = group;
    struct Expected {
        const char* header;
        const char* queued;
        const char* member0;
        const char* member1;
        uint32_t colour0, colour1;
    };
    auto check = [&](const Expected& e) {
        const std::vector<DebugOverlayItem> texts = Texts(Audio_SyncGroupDebugLayout());
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, e.header);
        EXPECT_FLOAT_EQ(texts[0].x, 10);
        EXPECT_FLOAT_EQ(texts[0].y, 100);
        EXPECT_EQ(texts[1].text, e.queued);
        EXPECT_FLOAT_EQ(texts[1].y, 100 + 2 * line); // under the row of bars
        EXPECT_EQ(texts[2].text, e.member0);
        EXPECT_FLOAT_EQ(texts[2].y, 100 + 3 * line);
        EXPECT_EQ(texts[2].colour, e.colour0);
        EXPECT_EQ(texts[3].text, e.member1);
        EXPECT_FLOAT_EQ(texts[3].y, 100 + 4 * line);
        EXPECT_EQ(texts[3].colour, e.colour1);
    };
    // Not started: the members' lengths are known, their sync lengths not yet; yellow.
    {
        SCOPED_TRACE("initial");
        check({"Audio Sync Debug 0, 2 channels, 0 fails", "0 buffers queued",
               "Channel 0 : mus_a.ogg : 40000 bytes 1 channels 22050 hz synclen 9223372036854775807 (0)",
               "Channel 1 : mus_b.ogg : 30000 bytes 1 channels 22050 hz synclen 9223372036854775807 (0)",
               0xFF00FFFFu, 0xFF00FFFFu});
        EXPECT_TRUE(Rects(Audio_SyncGroupDebugLayout()).empty());
    }

    // Playing: two blocks of 32768 samples queued; each member at the group position
    // modulo its own length; the audible member green, the silent one red.
    Audio_StartSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] {
        return Stats(source).buffersQueued >= 2 &&
               Audio_Device()->State(source) == audio::SourceState::Playing;
    }));
    audio::AdvanceNullDevice(Audio_Device(), 16384); // half of the first block
    {
        SCOPED_TRACE("playing");
        check({"Audio Sync Debug 0, 2 channels, 0 fails", "2 buffers queued",
               "Channel 0 : mus_a.ogg : 40000 bytes 1 channels 22050 hz synclen 40000 (25536)",
               "Channel 1 : mus_b.ogg : 30000 bytes 1 channels 22050 hz synclen 30000 (5536)",
               0xFF00FF00u, 0xFF0000FFu});
        const std::vector<DebugOverlayItem> rects = Rects(Audio_SyncGroupDebugLayout());
        ASSERT_EQ(rects.size(), 3u);
        EXPECT_FLOAT_EQ(rects[0].x, 10);
        EXPECT_FLOAT_EQ(rects[1].x, 115);
        EXPECT_FLOAT_EQ(rects[0].y, 100 + line);
        EXPECT_FLOAT_EQ(rects[1].width, 100);
        EXPECT_EQ(rects[1].colour, 0xFFFFFFFFu);
        // 16384 samples x 100 x 2 bytes x 1 channel / 65536: half-way along the first bar.
        EXPECT_FLOAT_EQ(rects[2].x, 60);
        EXPECT_FLOAT_EQ(rects[2].width, 1);
        EXPECT_EQ(rects[2].colour, 0xFFFF0000u);
    }

    // Paused and stopped: every member in the state's colour.
    Audio_PauseSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] { return Audio_Device()->State(source) == audio::SourceState::Paused; }));
    EXPECT_EQ(Texts(Audio_SyncGroupDebugLayout())[2].colour, 0xFFFF0000u);
    EXPECT_EQ(Texts(Audio_SyncGroupDebugLayout())[3].colour, 0xFFFF0000u);
    Audio_StopSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] { return Audio_Device()->State(source) == audio::SourceState::Stopped; }));
    EXPECT_EQ(Texts(Audio_SyncGroupDebugLayout())[3].colour, 0xFFFF00FFu);

    // A refused 33rd member does not count as held; an index without a group shows nothing.
    {
        CaptureOutput refusals;
        for (int32_t i = 2; i < 33; ++i) Audio_PlayInSyncGroup(group, loud);
    }
    EXPECT_EQ(Texts(Audio_SyncGroupDebugLayout())[0].text, "Audio Sync Debug 0, 32 channels, 0 fails");
    EXPECT_EQ(Texts(Audio_SyncGroupDebugLayout()).size(), 2u + 32u);
    Audio_SyncDebugIndex = group + 1;
    EXPECT_TRUE(Audio_SyncGroupDebugLayout().empty());
    Audio_SyncDebugIndex = -1;
    EXPECT_TRUE(Audio_SyncGroupDebugLayout().empty());
    Audio_DestroySyncGroup(group);
}

// Pixels of a band of rows of the read-back, in x 0..319: white, green and red ones.
struct Band {
    int white = 0, green = 0, red = 0;
};

Band ReadBand(float from, float to) {
    Band band;
    for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y)
        for (int x = 0; x < 320; ++x) {
            const uint32_t p = Screen_GetPixel(x, y) & 0xFFFFFF; // 0xBBGGRR
            if (p == 0xFFFFFF) ++band.white;
            if (p == 0x00FF00) ++band.green;
            if (p == 0x0000FF) ++band.red;
        }
    return band;
}

// The sync-group display over a real frame: nothing while its flag is off; with it, the
// header in white, the row of queue bars, the audible member's line in green and the
// silent member's in red.
TEST(AudioDebugDisplayGl, TheSyncGroupDisplayIsDrawnOverTheFrame) {
    const std::vector<uint8_t> ogg = EncodeOggTone(kRate, 1, 40000);
    ASSERT_FALSE(ogg.empty());
    ChildResult child = RunInChild([&] {
        RunnerHarness h;
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.options.flags |= 1u << 2; // the new audio system
        qfpack::Room room;
        room.name = "r0";
        room.width = 320;
        room.height = 240;
        room.speed = 30;
        room.colour = 0;
        room.drawColour = true;
        game.rooms = {room};
        h.openGl = true;
        if (!h.Boot(game)) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        // Two compressed members of one Ogg image: one audible, one silent.
        static std::vector<uint8_t> entry; // outlives the harness
        entry.resize(4 + ogg.size());
        const uint32_t length = static_cast<uint32_t>(ogg.size());
        std::memcpy(entry.data(), &length, 4);
        std::memcpy(entry.data() + 4, ogg.data(), ogg.size());
        int32_t ids[2];
        for (int32_t k = 0; k < 2; ++k) {
            auto* r = new AudioResource();
            r->fileName = String_Duplicate(k == 0 ? "loud.ogg" : "quiet.ogg");
            r->buffer = 0;
            r->length = -1.0f;
            r->data = entry.data();
            r->compressed = true;
            r->gain = k == 0 ? 1.0f : 0.0f;
            Audio_Assets.push_back(r);
            Audio_AssetNames.push_back(String_Duplicate(k == 0 ? "mus_loud" : "mus_quiet"));
            Audio_PrepareSound(r, 0);
            ids[k] = static_cast<int32_t>(Audio_Assets.size()) - 1;
        }
        const int32_t group = Audio_CreateSyncGroup(true);
        Audio_PlayInSyncGroup(group, ids[0]);
        Audio_PlayInSyncGroup(group, ids[1]);
        Audio_StartSyncGroup(group);
        Audio_SyncDebugIndex = group;
        // The member lines turn green and red once the group's source plays.
        for (int i = 0; i < 2000; ++i) {
            std::vector<DebugOverlayItem> items = Audio_SyncGroupDebugLayout();
            if (items.size() > 4 && items.back().colour == 0xFF0000FFu) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const float line = DebugOverlay_LineHeight;
        DebugOverlay_Flags = 0;
        h.Step(1);
        const Band off = ReadBand(100, 100 + 5 * line);
        DebugOverlay_Flags = kDebugOverlayAudioChannels;
        h.Step(1);
        const Band header = ReadBand(100, 100 + line), bars = ReadBand(100 + line, 100 + 2 * line);
        const Band loud = ReadBand(100 + 3 * line, 100 + 4 * line);
        const Band quiet = ReadBand(100 + 4 * line, 100 + 5 * line);
        std::printf("off %d %d %d\n", off.white, off.green, off.red);
        std::printf("header %d\nbars %d %d\n", header.white, bars.white, bars.red);
        std::printf("loud %d %d\nquiet %d %d\n", loud.green, loud.red, quiet.green, quiet.red);
        std::fflush(stdout);
        Audio_DestroySyncGroup(group);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos) GTEST_SKIP() << "no OpenGL device here";
    auto value = [&](const std::string& key) {
        const size_t at = child.output.find("\n" + key + " ");
        return at == std::string::npos ? -1 : std::atoi(child.output.c_str() + at + key.size() + 2);
    };
    EXPECT_NE(child.output.find("\noff 0 0 0\n"), std::string::npos) << child.output;
    EXPECT_GT(value("header"), 0) << child.output;
    // Two bars of 100 pixels, each a whole band of rows high less the gap.
    EXPECT_GT(value("bars"), 150) << child.output;
    EXPECT_GT(value("loud"), 0) << child.output; // green pixels on the audible member's line
    const size_t quietAt = child.output.find("\nquiet ");
    ASSERT_NE(quietAt, std::string::npos);
    int quietGreen = -1, quietRed = -1;
    std::sscanf(child.output.c_str() + quietAt + 7, "%d %d", &quietGreen, &quietRed);
    EXPECT_EQ(quietGreen, 0) << child.output;
    EXPECT_GT(quietRed, 0) << child.output;
}

} // namespace
