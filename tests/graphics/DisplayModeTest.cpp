// Adapters, the display-mode choice and the workaround detection.
#include "GraphicsFixture.h"

namespace {

using display::Mode;

struct FindModeCase {
    const char* name;
    std::vector<Mode> modes;
    int32_t width, height;
    int32_t expectWidth, expectHeight, expectBits, expectFrequency; // 0 width: no result
};

// GoogleTest finds this by its name and prints the case name in failure messages instead of raw
// bytes.
void PrintTo(const FindModeCase& c, std::ostream* os) { *os << c.name; }

// Joins the graphics fixture with the parameter interface, so each case gets its own host as well
// as its data.
class FindModeTest : public GraphicsTest, public ::testing::WithParamInterface<FindModeCase> {};

TEST_P(FindModeTest, ChoosesAsTheRulesSay) {
    const FindModeCase& c = GetParam();
    // The list must be in place before the adapters are enumerated, because that is when
    // Display_FindMode gets its candidates.
    host->modes[0] = c.modes;
    Display_EnumerateAdapters("test adapter");
    const DisplayModeEntry* m = Display_FindMode(c.width, c.height);
    if (c.expectWidth == 0) {
        EXPECT_EQ(m, nullptr);
        return;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, c.expectWidth);
    EXPECT_EQ(m->height, c.expectHeight);
    EXPECT_EQ(m->bits, c.expectBits);
    EXPECT_EQ(m->frequency, c.expectFrequency);
}

// A request for 700 x 500 takes 800 x 600 although 1024 x 768 is listed first. If no mode is tall
// enough, as with 1280 x 720 against 1024 x 600, the choice goes by area. Equal areas are settled
// by 32 bits and then by 60 Hz, wherever that mode stands in the list.
INSTANTIATE_TEST_SUITE_P(
    Modes, FindModeTest,
    ::testing::Values(
        FindModeCase{"exact", {{640, 480, 32, 60}, {800, 600, 32, 60}}, 640, 480, 640, 480, 32, 60},
        FindModeCase{"smallest that fits", {{1024, 768, 32, 60}, {800, 600, 32, 60}}, 700, 500, 800, 600, 32, 60},
        FindModeCase{"area when none is tall enough", {{1024, 600, 32, 60}}, 1280, 720, 1024, 600, 32, 60},
        FindModeCase{"area tie prefers 32 bits", {{800, 600, 16, 60}, {800, 600, 32, 75}}, 1600, 1200, 800, 600, 32, 75},
        FindModeCase{"area tie prefers 60 Hz", {{800, 600, 32, 85}, {800, 600, 32, 60}, {800, 600, 32, 70}}, 1600, 1200, 800, 600, 32, 60},
        FindModeCase{"24-bit desktop modes count as 32", {{640, 480, 24, 60}}, 640, 480, 640, 480, 32, 60},
        FindModeCase{"8-bit modes are not listed", {{640, 480, 8, 60}}, 640, 480, 0, 0, 0, 0},
        FindModeCase{"no modes", {}, 640, 480, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<FindModeCase>& info) {
        std::string n = info.param.name;
        // Test names may not contain spaces or dashes, so "no modes" becomes "no_modes". Names
        // must stay distinct after this change.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(GraphicsTest, AdaptersComeFromTheMonitors) {
    display::Monitor second;
    second.name = "Second";
    second.bounds = display::Rect{1024, 0, 600, 800};
    second.workArea = second.bounds;
    host->monitors.push_back(second); // mode unknown
    // Mode lists are matched to monitors by index, so this one belongs to the second monitor.
    host->modes.push_back({{600, 800, 32, 60}, {600, 800, 16, 60}});
    Display_EnumerateAdapters("Mesa llvmpipe");
    ASSERT_EQ(Display_AdapterCount, 2);
    const DisplayAdapter& a = Display_Adapters[0];
    EXPECT_STREQ(a.description, "Mesa llvmpipe");
    EXPECT_EQ(a.desktopWidth, 1024);
    EXPECT_EQ(a.desktopBits, 32);
    EXPECT_EQ(a.flags, 0u);
    const DisplayAdapter& b = Display_Adapters[1];
    EXPECT_EQ(b.ordinal, 1);
    EXPECT_EQ(b.modeCount, 2);
    EXPECT_EQ(b.modes[1].bits, 16);
    EXPECT_EQ(b.modes[1].number, 1);
    // An unreadable mode gives the defaults, and so a wide desktop.
    EXPECT_EQ(b.desktopWidth, 640);
    EXPECT_EQ(b.desktopBits, 8);
    EXPECT_EQ(b.desktopFrequency, 60);
}

TEST_F(GraphicsTest, IntelAdaptersSwitchToManualClears) {
    // An Intel description turns the workaround on, -vanillaGFX keeps it off even then, and -intel
    // forces it on for another adapter.
    struct Case {
        const char* commandLine;
        const char* description;
        bool expected;
    } cases[] = {
        {"runner", "Mesa Intel(R) UHD Graphics 620", true},
        {"runner", "Mesa llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"runner -vanillaGFX", "INTEL HD", false},
        {"runner -intel", "Mesa llvmpipe", true},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.commandLine);
        // Both flags are cleared for each case, or a true from an earlier case could hide a check
        // that does nothing.
        GraphicsDevice.manualClear = GraphicsDevice.oneBatchPerBuffer = false;
        Display_EnumerateAdapters(c.description);
        // Runs after the enumeration, since it judges the description stored there.
        Display_CheckIntelAdapter();
        EXPECT_EQ(GraphicsDevice.manualClear, c.expected) << c.commandLine << " " << c.description;
        EXPECT_EQ(GraphicsDevice.oneBatchPerBuffer, c.expected);
    }
}

TEST_F(GraphicsTest, ColourDepthAndFrequencyOfTheScreen) {
    // A depth of 24 counts as 32 and a rate of 0 is reported as -1. An unknown mode gives 32 and
    // -1.
    struct Case {
        bool known;
        int32_t bits, rate;
        int32_t depth, frequency;
    } cases[] = {
        {true, 32, 60, 32, 60},
        {true, 24, 75, 32, 75},
        {true, 16, 0, 16, -1},
        {false, 0, 0, 32, -1},
    };
    for (const Case& c : cases) {
        host->monitors[0].modeKnown = c.known;
        host->monitors[0].current = Mode{1024, 768, c.bits, c.rate};
        EXPECT_EQ(Display_GetColourDepth(), c.depth);
        EXPECT_EQ(Display_GetFrequency(), c.frequency);
    }
    // With no monitor at all the queries fall back to 640 x 480 at 32 bits.
    host->monitors.clear();
    EXPECT_EQ(Display_GetScreenWidth(), 640);
    EXPECT_EQ(Display_GetScreenHeight(), 480);
    EXPECT_EQ(Display_GetColourDepth(), 32);
}

TEST_F(GraphicsTest, ModeSwitchesKeepWhatTheyDoNotName) {
    host->modes[0] = {{1024, 768, 32, 60}, {800, 600, 32, 60}, {800, 600, 16, 60}, {1024, 768, 32, 85}};
    // The order is width, height, frequency, depth, and 0 leaves a value open. Here any rate will
    // do, so the 16-bit mode matches.
    EXPECT_TRUE(Display_TestMode(800, 600, 0, 16));
    EXPECT_EQ(host->monitors[0].current.width, 1024); // a test changes nothing
    EXPECT_FALSE(Display_TestMode(640, 480, 0, 0));
    EXPECT_TRUE(Display_SetSize(800, 600));
    EXPECT_EQ(Display_GetScreenWidth(), 800);
    // Only the depth is named; the size stays at 800 x 600, which is listed with 16 bits.
    EXPECT_TRUE(Display_SetColourDepth(16));
    EXPECT_EQ(Display_GetColourDepth(), 16);
    EXPECT_FALSE(Display_SetFrequency(85)); // 800 x 600 x 16 has no 85 Hz
    // This succeeds where the line above failed because it names every value, and 85 Hz is listed
    // for 1024 x 768 x 32.
    EXPECT_TRUE(Display_SetMode(1024, 768, 85, 32));
    EXPECT_EQ(Display_GetFrequency(), 85);
}

TEST_F(GraphicsTest, MouseMovesOnlyWithFocus) {
    Display_SetMouse(10, 20);
    EXPECT_EQ(Display_GetMouseX(), 10);
    EXPECT_EQ(Display_GetMouseY(), 20);
    MainWindow.focus = false;
    Display_SetMouse(30, 40);
    // The move without focus was dropped, so the earlier position remains.
    EXPECT_EQ(Display_GetMouseX(), 10);
}

} // namespace
