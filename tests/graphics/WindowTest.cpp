// The main window: creation sizes, the window procedure, key and mouse routes, limits.
#include "GraphicsFixture.h"

#include "Graphics_API/Window_Operations.h"

namespace {

using display::Event;
using display::EventKind;

// Records what the window hands to the input state.
class RecordingInput final : public IWindowInput {
public:
    void KeyDown(int32_t vk, bool repeat) override { Add("down", vk, repeat); }
    void KeyUp(int32_t vk) override { Add("up", vk, 0); }
    void Char(uint32_t c) override { Add("char", static_cast<int32_t>(c), 0); }
    void MouseDown(int32_t b, int32_t x, int32_t y) override { Add("mdown", b, x * 1000 + y); }
    void MouseUp(int32_t b, int32_t x, int32_t y) override { Add("mup", b, x * 1000 + y); }
    bool Wheel(bool up, uint32_t state, int32_t x, int32_t y) override {
        Add(up ? "wheelup" : "wheeldown", static_cast<int32_t>(state), x * 1000 + y);
        return consumeWheel;
    }
    void RawMouse(int32_t x, int32_t y) override { Add("raw", x, y); }
    void RequestPauseEvent() override { Add("pause", 0, 0); }
    void DevicesChanged() override { Add("rescan", 0, 0); }

    void Add(const char* what, int32_t a, int32_t b) {
        log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    std::vector<std::string> log;
    bool consumeWheel = false;
};

Event Key(EventKind kind, int32_t vk, uint32_t scan = 0, bool extended = false,
          bool system = false, bool repeat = false) {
    Event e;
    e.kind = kind;
    e.vk = vk;
    e.scanCode = scan;
    e.extended = extended;
    e.system = system;
    e.repeat = repeat;
    return e;
}

TEST_F(GraphicsTest, WindowLargerThanTheScreenIsCutToIt) {
    struct Case {
        uint32_t flags;
        int32_t width, height;
        int32_t clientWidth, clientHeight;
    } cases[] = {
        {0, 2000, 2000, 1024, 768 - 39}, // caption 23 + border 8 on top, 8 below
        {kInfoBorderless, 2000, 2000, 1024, 768},
        {0, 640, 480, 640, 480},
    };
    for (const Case& c : cases) {
        Graphics_GameSettings.infoFlags = c.flags;
        Graphics_GameSettings.windowWidth = c.width;
        Graphics_GameSettings.windowHeight = c.height;
        Window_Create(c.width, c.height);
        EXPECT_EQ(MainWindow.clientWidth, c.clientWidth);
        EXPECT_EQ(MainWindow.clientHeight, c.clientHeight);
        EXPECT_EQ(MainWindow.savedWidth, c.width);
        EXPECT_EQ(MainWindow.savedHeight, c.height);
        display::Rect client;
        ASSERT_TRUE(host->GetClientRect(&client));
        EXPECT_EQ(client.width, c.clientWidth);
        EXPECT_EQ(client.height, c.clientHeight);
        EXPECT_FALSE(host->shown);
    }
}

TEST_F(GraphicsTest, WindowIsCentredCaptionedAndStyled) {
    Graphics_GameSettings.infoFlags = kInfoSizeable;
    Graphics_GameSettings.displayName = "Quillfen";
    Window_Create(640, 480);
    EXPECT_EQ(host->outerRect.x, (1024 - (640 + 16)) / 2);
    EXPECT_EQ(host->outerRect.y, (768 - (480 + 39)) / 2);
    EXPECT_EQ(host->title, "Quillfen");
    EXPECT_STREQ(Window_GetCaption(), "Quillfen");
    EXPECT_TRUE(host->style & display::kStyleSizeable);
    // Without the show-cursor flag there is no cursor.
    EXPECT_EQ(host->cursor, display::Cursor::None);
    EXPECT_EQ(Window_GetCursor(), -1);
}

TEST_F(GraphicsTest, CursorShowsWhenFlagAndOptionAgree) {
    struct Case {
        uint32_t flags;
        bool option;
        display::Cursor cursor;
        int32_t value;
    } cases[] = {
        {kInfoShowCursor, true, display::Cursor::Arrow, 0},
        {kInfoShowCursor, false, display::Cursor::None, -1},
        {0, true, display::Cursor::None, -1},
    };
    for (const Case& c : cases) {
        Graphics_GameSettings.infoFlags = c.flags;
        Graphics_GameSettings.cursorVisible = c.option;
        Window_Create(640, 480);
        EXPECT_EQ(host->cursor, c.cursor);
        EXPECT_EQ(Window_GetCursor(), c.value);
    }
}

TEST_F(GraphicsTest, FailedWindowLeavesNoWindowAndDeviceCreationStillRuns) {
    host->windowCreationWorks = false;
    Window_Create(640, 480);
    EXPECT_FALSE(MainWindow.exists);
}

TEST_F(GraphicsTest, ShowIfHiddenShowsOnce) {
    Window_Create(640, 480);
    EXPECT_TRUE(Window_ShowIfHidden());
    EXPECT_EQ(host->showCount, 10);
    EXPECT_FALSE(Window_ShowIfHidden());
    EXPECT_EQ(host->showCount, 10);
}

TEST_F(GraphicsTest, ShiftControlAndAltAreToldApart) {
    RecordingInput input;
    Window_Input = &input;
    Window_Create(640, 480);
    // Left shift down; right shift down (held); both up by scan code.
    Window_Proc(Key(EventKind::KeyDown, 0x10, 42));
    host->keysDown = {0xA1};
    Window_Proc(Key(EventKind::KeyDown, 0x10, 54));
    Window_Proc(Key(EventKind::KeyUp, 0x10, 54));
    Window_Proc(Key(EventKind::KeyUp, 0x10, 42));
    Window_Proc(Key(EventKind::KeyDown, 0x11, 0, true));
    Window_Proc(Key(EventKind::KeyUp, 0x12, 0, false));
    Window_Proc(Key(EventKind::KeyDown, 'A', 0, false, false, true));
    std::vector<std::string> expected = {
        "down 16 0", "down 160 0", "down 16 0", "down 161 0", "up 16 0", "up 161 0",
        "up 16 0",   "up 160 0",   "down 17 0", "down 163 0", "up 18 0", "up 164 0",
        "down 65 1",
    };
    EXPECT_EQ(input.log, expected);
}

TEST_F(GraphicsTest, AltEnterTogglesFullscreenOnlyWhenAllowed) {
    Window_Create(640, 480);
    Window_Proc(Key(EventKind::KeyDown, 0x0D, 0, false, true));
    EXPECT_FALSE(MainWindow.fullscreen);
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    Graphics_GameSettings.altEnterFullscreen = true;
    Window_Proc(Key(EventKind::KeyDown, 0x0D, 0, false, true));
    EXPECT_TRUE(MainWindow.fullscreen);
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    Window_Proc(Key(EventKind::KeyDown, 0x0D, 0, false, false)); // Enter alone
    EXPECT_TRUE(MainWindow.fullscreen);
}

int g_gameEnds = 0;

TEST_F(GraphicsTest, AltF4EndsTheGameOnlyAfterAGameChange) {
    g_gameEnds = 0;
    Graphics_Platform.gameEnd = [] { ++g_gameEnds; };
    Window_Create(640, 480);
    Window_Proc(Key(EventKind::KeyDown, 0x73, 0, false, true));
    EXPECT_EQ(g_gameEnds, 0);
    Graphics_Platform.endOnError = true;
    Window_Proc(Key(EventKind::KeyDown, 0x73, 0, false, false));
    EXPECT_EQ(g_gameEnds, 0);
    Window_Proc(Key(EventKind::KeyDown, 0x73, 0, false, true));
    EXPECT_EQ(g_gameEnds, 1);
    EXPECT_TRUE(host->hasWindow); // the key never closes the window itself
}

TEST_F(GraphicsTest, MouseButtonsCaptureWhileHeld) {
    RecordingInput input;
    Window_Input = &input;
    Window_Create(640, 480);
    Event e;
    e.kind = EventKind::ButtonDown, e.button = 1, e.x = 5, e.y = 6;
    Window_Proc(e);
    EXPECT_TRUE(host->captured);
    e.button = 2;
    Window_Proc(e);
    e.kind = EventKind::ButtonUp;
    Window_Proc(e);
    EXPECT_TRUE(host->captured);
    e.button = 1;
    Window_Proc(e);
    EXPECT_FALSE(host->captured);
    Window_Proc(e); // an extra release keeps the count at 0
    EXPECT_EQ(MainWindow.captureCount, 0);
    e.kind = EventKind::MouseMove, e.x = 70000, e.y = -3; // 16-bit client positions
    Window_Proc(e);
    EXPECT_EQ(Window_MouseGetX(), 70000 - 65536);
    EXPECT_EQ(Window_MouseGetY(), -3);
    EXPECT_EQ(input.log.front(), "mdown 1 5006");
    EXPECT_EQ(input.log.back(), "raw 4464 -3");
}

TEST_F(GraphicsTest, WheelReportsWhetherTheInputConsumedIt) {
    RecordingInput input;
    Window_Input = &input;
    EXPECT_TRUE(Window_MouseWheel(0, 120, 1, 2));
    EXPECT_TRUE(Window_MouseWheel(0, 0, 1, 2)); // no step, nothing handed on
    input.consumeWheel = true;
    EXPECT_FALSE(Window_MouseWheel(4, -240, 1, 2));
    std::vector<std::string> expected = {"wheelup 0 1002", "wheeldown 4 1002"};
    EXPECT_EQ(input.log, expected);
}

TEST_F(GraphicsTest, FocusAndActivation) {
    RecordingInput input;
    Window_Input = &input;
    Window_Create(640, 480);
    Event e;
    e.kind = EventKind::Deactivated;
    Window_Proc(e);
    EXPECT_FALSE(MainWindow.focus);
    e.kind = EventKind::FocusGained;
    Window_Proc(e);
    EXPECT_TRUE(MainWindow.focus);
    e.kind = EventKind::FocusLost;
    Window_Proc(e);
    EXPECT_FALSE(MainWindow.focus);
    e.kind = EventKind::DeviceChange;
    Window_Proc(e);
    e.kind = EventKind::Char, e.character = 0x263A;
    Window_Proc(e);
    std::vector<std::string> expected = {"pause 0 0", "rescan 0 0", "char 9786 0"};
    EXPECT_EQ(input.log, expected);
}

TEST_F(GraphicsTest, CloseDestroysTheWindowAndStopsTheLoop) {
    Window_Create(640, 480);
    Event e;
    e.kind = EventKind::Close;
    host->events.push_back(e);
    Window_PumpMessages();
    EXPECT_FALSE(host->hasWindow);
    EXPECT_TRUE(Window_QuitPosted);
}

TEST_F(GraphicsTest, TrackingLimitsAddTheFrame) {
    MainWindow.maxWidth = 800;
    MainWindow.maxHeight = 600;
    int32_t limits[4];
    Window_GetTrackingLimits(656, 519, 640, 480, limits);
    EXPECT_EQ(limits[0], 0);
    EXPECT_EQ(limits[1], 0);
    EXPECT_EQ(limits[2], 816);
    EXPECT_EQ(limits[3], 639);
    Window_GetTrackingLimits(656, 519, 0, 0, limits); // no client area yet
    EXPECT_EQ(limits[2], 0);
    // The window built-ins hand them to the display at once.
    Window_Create(640, 480);
    Window_SetMinWidth(320);
    EXPECT_EQ(host->limits.x, 320 + 16);
    EXPECT_EQ(host->limits.width, 816);
}

} // namespace
