// The debug overlay: text measuring and outlined text, the gestures that open the panel, and
// the frame-rate line with its timing bars read back from the OpenGL device.
#include "RunFixture.h"

#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Overlay.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Device.h"
#include "Linux/Linux_CommandLine.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>

namespace overlay_test {

TEST(DebugOverlayText, TabsAdvanceToTheNextMultipleOf64) {
    // Every glyph of the debug font is 8 pixels wide.
    struct Case {
        const char* text;
        int32_t limit;
        int32_t width;
    };
    const Case cases[] = {
        {"a", 99, 8},          {"a\t", 99, 64},        {"abcdefgh\t", 99, 64},
        {"abcdefghi\t", 99, 128}, {"a\tb", 99, 72},    {"abcdef", 3, 24},
        {"", 99, 0},           {"\x01\x7F", 99, 8},    // no glyph below 32: skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DebugOverlay_TextWidth(c.text, c.limit), c.width);
    }
    EXPECT_EQ(DebugOverlay_TextWidth(nullptr, 5), 0);
}

class DebugOverlayTest : public RunTest {
protected:
    void TearDown() override {
        DebugOverlay_Flags = 0;
        DebugOverlay_ResetGesture();
        RunTest::TearDown();
    }
    // A release at the centre of grid cell (cx, cy) of the display.
    static bool ReleaseInCell(const uint32_t* gesture, int32_t length, int cx, int cy) {
        int32_t w = 0, h = 0;
        Graphics_GetBackBufferSize(&w, &h);
        DebugOverlay_SetMouse(w * (2 * cx + 1) / 20, h * (2 * cy + 1) / 20);
        return DebugOverlay_MatchGesture(gesture, length);
    }
};

TEST_F(DebugOverlayTest, OutlinedTextIsTwoPixelsWiderThanPlainText) {
    ASSERT_TRUE(h.Boot(RunnerHarness::MinimalGame()));
    int32_t plain = DebugOverlay_DrawText(5, 3, 1, 1, 0xFFFFFFFFu, "60fps", 100);
    EXPECT_EQ(plain, 40);
    // Drawing starts at the truncated position; the width is measured from the given one.
    EXPECT_EQ(DebugOverlay_DrawText(5.7f, 3, 1, 1, 0xFFFFFFFFu, "60fps", 100), 39);
    EXPECT_EQ(DebugOverlay_Print(5, 3, 0xFF000000u, 0xFFFFFFFFu, "%dfps", 60), plain + 2);
    EXPECT_EQ(DebugOverlay_Print(5, 3, 0, 0, nullptr), 0);
    EXPECT_EQ(DebugOverlay_DrawText(0, 0, 2, 1, 0xFFFFFFFFu, "ab", 100), 32); // x scale 2
}

TEST_F(DebugOverlayTest, GesturesCompleteOnlyInOrder) {
    ASSERT_TRUE(h.Boot(RunnerHarness::MinimalGame()));
    const uint32_t* panel = DebugOverlay_PanelGesture;
    auto cell = [&](int i, int* x, int* y) {
        *x = static_cast<int>(panel[i] & 0xFF);
        *y = static_cast<int>((panel[i] >> 8) & 0xFF);
    };
    int x = 0, y = 0;
    // Six right cells, then the seventh completes it.
    for (int i = 0; i < 6; ++i) {
        cell(i, &x, &y);
        EXPECT_FALSE(ReleaseInCell(panel, 7, x, y));
    }
    EXPECT_EQ(DebugOverlay_GesturePosition(), 6);
    cell(6, &x, &y);
    EXPECT_TRUE(ReleaseInCell(panel, 7, x, y));
    EXPECT_EQ(DebugOverlay_GesturePosition(), 0);

    // A release outside the display leaves the position; a wrong cell starts over.
    cell(0, &x, &y);
    ReleaseInCell(panel, 7, x, y);
    cell(1, &x, &y);
    ReleaseInCell(panel, 7, x, y);
    ASSERT_EQ(DebugOverlay_GesturePosition(), 2);
    int32_t w = 0, hgt = 0;
    Graphics_GetBackBufferSize(&w, &hgt);
    DebugOverlay_SetMouse(w + 50, 5);
    EXPECT_FALSE(DebugOverlay_MatchGesture(panel, 7));
    DebugOverlay_SetMouse(-30, 5);
    EXPECT_FALSE(DebugOverlay_MatchGesture(panel, 7));
    EXPECT_EQ(DebugOverlay_GesturePosition(), 2);
    EXPECT_FALSE(ReleaseInCell(panel, 7, 4, 0)); // cell 2 is a corner, not (4, 0)
    EXPECT_EQ(DebugOverlay_GesturePosition(), 0);
}

// Rows of the read-back: the count of lit, white and coloured pixels in x 0..199.
struct RowCount {
    int lit = 0;
    int white = 0;
};

TEST_F(RunTest, FrameRateLineAndTimingBarsAreDrawnOverTheFrame) {
    ChildResult child = RunInChild([&] {
        qfpack::Game game = RunnerHarness::MinimalGame();
        qfpack::Room room = RoomOf("r0", {});
        room.colour = 0;
        room.drawColour = true;
        game.rooms = {room};
        h.openGl = true;
        if (!h.Boot(game)) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        auto rows = [](int from, int to) {
            RowCount count;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < 200; ++x) {
                    uint32_t p = Screen_GetPixel(x, y) & 0xFFFFFF;
                    if (p != 0) ++count.lit;
                    if (p == 0xFFFFFF) ++count.white;
                }
            return count;
        };
        DebugOverlay_Flags = 0;
        h.Step(1);
        RowCount off = rows(0, 24);
        DebugOverlay_Flags = kDebugOverlayFrameRate;
        // A millisecond across the width: an empty room's frame takes less than one
        // pixel's worth of the usual scale, and its bars must still show.
        FrameStats.scale = 1000.0f;
        h.Step(1);
        RowCount text = rows(0, 10), bars = rows(15, 20), below = rows(30, 60);
        std::printf("off %d\ntext %d\nbars %d\nbelow %d\n", off.lit, text.white, bars.lit,
                    below.lit);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos) GTEST_SKIP() << "no OpenGL device here";
    // Nothing without the flag; with it, white text on top, the bar row under it (the
    // "Total" bar at least), nothing further down.
    EXPECT_NE(child.output.find("off 0\n"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("text 0\n"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("bars 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("below 0\n"), std::string::npos) << child.output;
}

// The panel: its band, the runner's line, the game's name with the version the options'
// constants give, the close box, and the menu's toggles while the menu is open.
TEST_F(DebugOverlayTest, PanelShowsTheRunnerAndTheGameWithItsVersion) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    game.header.displayName = "Panel Game";
    game.options.constants = {{"VersionMajor", "3"}, {"VersionMinor", "14"}};
    ASSERT_TRUE(h.Boot(game));
    auto texts = [](const std::vector<DebugOverlayItem>& items) {
        std::vector<std::string> lines;
        for (const DebugOverlayItem& item : items)
            if (!item.rect) lines.push_back(item.text);
        return lines;
    };
    const std::vector<DebugOverlayItem> panel = DebugOverlay_PanelLayout(640);
    ASSERT_FALSE(panel.empty());
    EXPECT_TRUE(panel[0].rect);
    EXPECT_EQ(panel[0].width, 640);
    EXPECT_EQ(panel[0].height, 100);
    EXPECT_EQ(texts(panel), (std::vector<std::string>{"Quillfen Games Runner v1.0(999)[r32908] ",
                                                      "Game : Panel Game v3.14", "CLOSE"}));
    EXPECT_EQ(panel[2].y, 54);
    EXPECT_EQ(panel[2].x, (641 - DebugOverlay_TextWidth("Game : Panel Game v3.14", 99)) * 0.5f);
    DebugOverlay_Flags = kDebugOverlayPanel | kDebugOverlayMenu | kDebugOverlayAudio;
    const std::vector<std::string> menu = texts(DebugOverlay_PanelLayout(640));
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[3], "FPS : OFF");
    EXPECT_EQ(menu[4], "AUDIO : ON");
}

} // namespace overlay_test

namespace profiledump_test {

// "-profiledump FILE SECONDS": the runner profiles every frame and writes the dump at the
// end of the session, with the frame loop's own stages among the rows.
TEST_F(RunTest, ProfileDumpOptionWritesTheProfileAtTheEnd) {
    TempDir dir;
    std::string file = dir.File("frames.txt");
    h.SetArguments({"-profiledump", file, "0"});
    ASSERT_TRUE(h.Boot(RunnerHarness::MinimalGame()));
    h.Step(5);
    EXPECT_TRUE(ReadFileText(file).empty()); // interval 0: only at the end
    h.Shutdown();
    std::string text = ReadFileText(file);
    EXPECT_NE(text.find("\nFrame Count:                   5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCALL                                               MS/FRAME"),
              std::string::npos) << text;
    EXPECT_NE(text.find("\n[DoAStep] "), std::string::npos) << text;
    EXPECT_NE(text.find("\n[Start_Frame] "), std::string::npos) << text;
}

// The room is drawn, instances collide and their boxes are computed under sections of their
// own names.
TEST_F(RunTest, ProfileDumpHasTheDrawingAndCollisionSections) {
    TempDir dir;
    std::string file = dir.File("frames.txt");
    qfpack::Game game = RunnerHarness::MinimalGame();
    qfpack::Sprite box;
    box.name = "sBox";
    box.width = box.height = 16;
    box.bbox = {0, 0, 15, 15};
    game.sprites.push_back(box);
    const int collide = h.AddCode("collide", [](CInstance*, CInstance*) {});
    qfpack::Object a = Object("oA", {{4, 1, collide}});
    a.spriteWord = 0;
    qfpack::Object b = Object("oB", {});
    b.spriteWord = 0;
    game.objects = {a, b};
    game.rooms = {RoomOf("r0", {Placed(0, 10, 10), Placed(1, 12, 12)})};
    h.SetArguments({"-profiledump", file, "0"});
    ASSERT_TRUE(h.Boot(game));
    h.Step(3);
    h.Shutdown();
    const std::string text = ReadFileText(file);
    for (const char* section :
         {"[DrawTheRoom] ", "[Collision_Instance] ", "[Compute_BoundingBox] "})
        EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;
}

} // namespace profiledump_test
