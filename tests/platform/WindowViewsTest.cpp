// Mouse positions through the room's views: the application surface's placement, the view
// mapping table, window-to-room and room-to-window conversions; and the window's cursor
// position and focus.
#include "PlatformFixture.h"

namespace {

class WindowViewsTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        room = {1280, 960};
    }
    // A room of room.width x room.height runs; views draw to the screen when mapped so.
    void RunRoom() {
        Window_RoomHooks.roomSize = [](int32_t* w, int32_t* h) {
            *w = room.width;
            *h = room.height;
            return true;
        };
    }
    // The mouse moved to a client position, as the next step reports it.
    void MoveMouse(int32_t x, int32_t y) {
        IO_OnMouseMove(x, y);
        Step();
    }
    void Display(int32_t width, int32_t height) {
        GraphicsDevice.deviceWidth = MainWindow.clientWidth = width;
        GraphicsDevice.deviceHeight = MainWindow.clientHeight = height;
    }
    struct Size {
        int32_t width, height;
    };
    static inline Size room;
};

TEST_F(WindowViewsTest, SurfacePlacementKeepsTheAspectWhenAsked) {
    struct Case {
        int32_t displayW, displayH, surfaceW, surfaceH;
        bool keepAspect, inUse;
        int32_t x, y, right, bottom;
    } cases[] = {
        {1920, 1080, 640, 480, true, true, 240, 0, 1680, 1080}, // 4:3 in 16:9: side bands
        {1024, 768, 1280, 720, true, true, 0, 96, 1024, 672},   // 16:9 in 4:3: top and bottom
        {640, 480, 320, 240, true, true, 0, 0, 640, 480},       // same proportions
        {1920, 1080, 640, 480, false, true, 0, 0, 1920, 1080},  // option off: stretched
        {1920, 1080, 640, 480, true, false, 0, 0, 1920, 1080},  // no surface
        {1920, 1080, 0, 0, true, true, 0, 0, 1920, 1080},       // a surface of no size
    };
    for (const Case& c : cases) {
        Display(c.displayW, c.displayH);
        GraphicsDevice.keepAspect = c.keepAspect;
        Window_Surface = WindowSurfaceInfo{c.inUse, c.surfaceW, c.surfaceH, 1.0f, 1.0f};
        int32_t x, y, right, bottom;
        Window_GetSurfacePlacement(&x, &y, &right, &bottom);
        EXPECT_EQ(x, c.x) << c.displayW << "x" << c.displayH << " " << c.surfaceW;
        EXPECT_EQ(y, c.y) << c.displayW << "x" << c.displayH << " " << c.surfaceW;
        EXPECT_EQ(right, c.right) << c.surfaceW;
        EXPECT_EQ(bottom, c.bottom) << c.surfaceW;
    }
}

TEST_F(WindowViewsTest, MappingTableCountsEntriesInUse) {
    Window_SetViewMapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1);
    Window_SetViewMapping(0, 0, 0, 320, 240, 0, 0, 640, 480, 0, -1); // replaced, counted once
    Window_SetViewMapping(31, 0, 0, 1, 1, 0, 0, 1, 1, 0, 3);
    Window_SetViewMapping(32, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1); // ignored
    Window_SetViewMapping(-1, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1);
    EXPECT_EQ(Window_ViewMappingsInUse, 2);
    EXPECT_EQ(Window_ViewMappings[0].portWidth, 320);
    EXPECT_EQ(Window_ViewMappings[31].surfaceId, 3);
    Window_ClearViewMapping(31);
    Window_ClearViewMapping(31);
    Window_ClearViewMapping(40);
    EXPECT_EQ(Window_ViewMappingsInUse, 1);
    Window_ClearAllViewMappings();
    EXPECT_EQ(Window_ViewMappingsInUse, 0);
    EXPECT_FALSE(Window_ViewMappings[0].inUse);
}

TEST_F(WindowViewsTest, WithoutViewsTheWindowIsScaledToTheRoom) {
    MoveMouse(100, 50);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 100); // no room: the window position
    EXPECT_EQ(Window_ViewsMouseGetY(0), 50);
    RunRoom();
    EXPECT_EQ(Window_ViewsMouseGetX(0), 200);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 100);
    MoveMouse(1, 1);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 2);
    int32_t x = -1, y = -1;
    Window_DeviceMouseToRoom(&x, &y, 10);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(Window_MouseGetX(), 1); // the window's own position is not converted
}

TEST_F(WindowViewsTest, OneViewMapsItsPortOntoItsRoomRectangle) {
    RunRoom();
    Window_SetViewMapping(0, 0, 0, 640, 480, 100, 200, 320, 240, 0, -1);
    MoveMouse(64, 48);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 132);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 224);
    EXPECT_EQ(Window_ViewMouseGetX(0), 132);
    EXPECT_EQ(Window_ViewMouseGetY(0), 224);
    EXPECT_EQ(Window_ViewMouseGetX(5), 0); // an unused view: the surface's offset
    // A port in the lower right quarter of the surface.
    Window_SetViewMapping(0, 320, 240, 320, 240, 0, 0, 160, 120, 0, -1);
    MoveMouse(400, 300);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 40);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 30);
    int32_t x, y;
    Window_ViewToWindow(0, 40, 30, &x, &y); // back to surface pixels
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    Window_ViewToWindow(7, 10.6f, -3.5f, &x, &y); // no mapping: the room position rounded
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, -4);
}

TEST_F(WindowViewsTest, OverlappingViewsAnswerThroughTheHigherNumberedOne) {
    RunRoom();
    Window_SetViewMapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1);
    Window_SetViewMapping(1, 0, 0, 320, 240, 1000, 1000, 320, 240, 0, -1);
    MoveMouse(10, 10); // inside both ports and both converted rectangles
    EXPECT_EQ(Window_ViewsMouseGetX(0), 1010);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 1010);
    MoveMouse(400, 300); // view 1 converts it outside its rectangle: view 0 answers
    EXPECT_EQ(Window_ViewsMouseGetX(0), 400);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 300);
    // Views that draw to a surface, and views the room hides, take no part.
    Window_RoomHooks.viewDrawsToScreen = [](int32_t view) { return view != 1; };
    MoveMouse(10, 10);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 10);
    // No view's rectangle holds the point: the lowest-numbered candidate's answer.
    Window_RoomHooks.viewDrawsToScreen = nullptr;
    Window_SetViewMapping(0, 0, 0, 640, 480, 0, 0, 64, 48, 0, -1);
    Window_SetViewMapping(1, 0, 0, 640, 480, 500, 500, 64, 48, 0, -1);
    Window_SetViewMapping(2, 0, 0, 640, 480, 900, 900, 64, 48, 0, 4); // draws to a surface
    MoveMouse(1000, 1000);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 100);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 100);
}

TEST_F(WindowViewsTest, RotatedViewsTurnAboutTheirCentre) {
    RunRoom();
    Window_SetViewMapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 90, -1);
    MoveMouse(420, 240);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 320);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 340);
    int32_t x, y;
    Window_ViewToWindow(0, 320, 340, &x, &y);
    EXPECT_EQ(x, 420);
    EXPECT_EQ(y, 240);
    Window_SetViewMapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 0.005f, -1); // below 0.01: none
    MoveMouse(420, 240);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 420);
}

TEST_F(WindowViewsTest, LetterboxedSurfaceAndScaledPorts) {
    RunRoom();
    Display(800, 480);
    GraphicsDevice.keepAspect = true;
    Window_Surface = WindowSurfaceInfo{true, 320, 240, 1.0f, 1.0f};
    Window_SetViewMapping(0, 0, 0, 320, 240, 0, 0, 320, 240, 0, -1);
    MoveMouse(80, 0); // the surface's top-left corner
    EXPECT_EQ(Window_ViewsMouseGetX(0), 0);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 0);
    MoveMouse(719, 479); // its bottom-right pixel
    EXPECT_EQ(Window_ViewsMouseGetX(0), 319);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 239);
    EXPECT_EQ(Window_ViewMouseGetX(3), 80); // unused view: the offset
    // Ports covering half the surface's extent: the scale turns surface into port pixels.
    Window_Surface.portScaleX = Window_Surface.portScaleY = 2.0f;
    Window_SetViewMapping(0, 0, 0, 160, 120, 0, 0, 160, 120, 0, -1);
    MoveMouse(719, 479);
    EXPECT_EQ(Window_ViewsMouseGetX(0), 159);
    EXPECT_EQ(Window_ViewsMouseGetY(0), 119);
}

TEST_F(WindowViewsTest, DegenerateSizesConvertNothing) {
    RunRoom();
    Window_SetViewMapping(0, 0, 0, 0, 480, 0, 0, 640, 480, 0, -1); // no port width
    MoveMouse(30, 40);
    int32_t x = -7, y = -7;
    EXPECT_FALSE(Window_WindowToView(0, 30, 40, &x, &y));
    EXPECT_EQ(x, -7);
    Window_SetViewMapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1);
    MainWindow.clientWidth = 0; // a window with no client area
    EXPECT_FALSE(Window_WindowToView(0, 30, 40, &x, &y));
    Window_ClearAllViewMappings();
    EXPECT_EQ(Window_ViewsMouseGetX(0), 30); // no view, no span: the position stays
}

TEST_F(WindowViewsTest, CursorMovesOnlyWhileTheWindowIsActive) {
    display::Rect client;
    host->GetClientRect(&client);
    Window_SetMousePosition(5, 6);
    EXPECT_EQ(host->mouseX, client.x + 5);
    EXPECT_EQ(host->mouseY, client.y + 6);
    EXPECT_TRUE(Window_HasFocus());
    Send(display::EventKind::FocusLost);
    EXPECT_FALSE(Window_HasFocus());
    Window_SetMousePosition(50, 60);
    EXPECT_EQ(host->mouseX, client.x + 5);
}

TEST_F(WindowViewsTest, VisibleOnlyWhileTheDisplayShowsTheWindowUnminimised) {
    host->shown = false; // created hidden, not shown yet
    EXPECT_FALSE(Window_IsVisible());
    host->Show();
    EXPECT_TRUE(Window_IsVisible());
    host->minimised = true;
    EXPECT_FALSE(Window_IsVisible());
    host->minimised = false;
    EXPECT_TRUE(Window_IsVisible());
    Window_Destroy();
    EXPECT_FALSE(Window_IsVisible());
}

TEST_F(WindowViewsTest, FullscreenRemembersTheWindowedSizeOnce) {
    Window_SetFullscreen(true);
    EXPECT_EQ(MainWindow.savedWidth, 640);
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    GraphicsDevice.deviceWidth = 1024; // the reset made the display the screen's size
    MainWindow.resetCountdown = 0;
    Window_SetFullscreen(true);
    EXPECT_EQ(MainWindow.savedWidth, 640);
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    Window_SetFullscreen(false);
    EXPECT_FALSE(Window_GetFullscreen());
    EXPECT_EQ(MainWindow.resetCountdown, 1);
}

} // namespace
