// The device life cycle over the recording device (and once over OpenGL): start-up,
// frames, clears, resets after resizes and fullscreen switches, read-back, shutdown.
#include "GraphicsFixture.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Matrix.h"

#include "Graphics_API/Graphics_DrawingMeasure.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Roots.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/rasterizer_threads.h"
#include "support/CaptureOutput.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

int g_surfaceFrees = 0;
int g_restores = 0;

// The count by the last run's measure of its frames' drawing: without one, by the window's
// size; after a run in the drawing thread alone, the threads from three quarters of a frame of
// drawing at 60 frames a second; after a run with the threads, back to none below the light mark
// only.
TEST(RasterizerThreads, TheLastRunsDrawingChoosesTheCount) {
    using gfx::DrawingMeasure;
    using gfx::RasterizerThreads;
    constexpr int32_t kDriver = DrawingMeasure::kDriverThreads;
    constexpr double kBusy = RasterizerThreads::kBusyMilliseconds;
    constexpr double kLight = RasterizerThreads::kLightMilliseconds;
    struct Case {
        const char* name;
        int64_t width, height;
        DrawingMeasure last;
        int32_t threads;
    };
    const Case cases[] = {
        {"no measure, a small window", 1280, 800, {}, 0},
        {"no measure, a large window", 1920, 1080, {}, kDriver},
        {"alone, light drawing", 960, 720, {2.0, 0}, 0},
        {"alone, just under the busy mark", 960, 720, {kBusy - 0.01, 0}, 0},
        {"alone, at the busy mark", 960, 720, {kBusy, 0}, kDriver},
        {"alone, busy, a large window", 1920, 1080, {kBusy + 4, 0}, kDriver},
        {"alone, light, a large window", 1920, 1080, {1.0, 0}, 0},
        {"threads, between the marks", 800, 600, {kLight, kDriver}, kDriver},
        {"threads, under the light mark", 800, 600, {kLight - 0.1, kDriver}, 0},
        {"the user's threads, busy", 800, 600, {kBusy, 4}, kDriver},
        {"a measure of 0 ms in threads", 800, 600, {0.0, kDriver}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterizerThreads::Choose(c.width, c.height, c.last), c.threads) << c.name;
}

// The variable is set while the window is made when the choice is none, never when the user
// set it (whose number is what the display draws with), and is gone afterwards.
TEST(RasterizerThreads, TheChoiceIsSetWhileTheWindowIsMadeUnlessTheUserChose) {
    const char* kVariable = "LP_NUM_THREADS";
    const char* saved = std::getenv(kVariable);
    const std::string user = saved != nullptr ? saved : "";
    unsetenv(kVariable);
    {
        gfx::RasterizerThreads small(1280, 800);
        ASSERT_NE(std::getenv(kVariable), nullptr);
        EXPECT_STREQ(std::getenv(kVariable), "0");
        EXPECT_EQ(gfx::RasterizerThreads::Chosen(), 0);
    }
    EXPECT_EQ(std::getenv(kVariable), nullptr);
    {
        gfx::RasterizerThreads busy(320, 240, gfx::DrawingMeasure{20.0, 0});
        EXPECT_EQ(std::getenv(kVariable), nullptr); // the driver's own count
        EXPECT_EQ(gfx::RasterizerThreads::Chosen(), gfx::DrawingMeasure::kDriverThreads);
    }
    {
        gfx::RasterizerThreads large(1920, 1080); // the driver's own count
        EXPECT_EQ(std::getenv(kVariable), nullptr);
    }
    setenv(kVariable, "3", 1);
    {
        gfx::RasterizerThreads small(320, 240);
        EXPECT_STREQ(std::getenv(kVariable), "3");
        EXPECT_EQ(gfx::RasterizerThreads::Chosen(), 3);
    }
    EXPECT_STREQ(std::getenv(kVariable), "3");
    if (saved != nullptr)
        setenv(kVariable, user.c_str(), 1);
    else
        unsetenv(kVariable);
}

// The measure leaves out the start-up's frames, is kept only after enough frames, goes to the
// program's cache folder as "milliseconds threads" (never to the game's save area, which is
// not even made) and comes back; a file a run cannot have written is no measure. A link or a
// pipe in the measure's place is neither read nor waited on, and the next measure takes its
// place without touching what a link names.
TEST(DrawingMeasure, IsKeptInTheCacheFolderBetweenRuns) {
    TempDir dir;
    const std::string root = std::filesystem::canonical(dir.Path()).string();
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    {
        CaptureOutput quiet;
        Runner_SetGameIdentity("MeasureGame", false);
        Runner_GetSavePrefix();
    }
    const std::string path = root + "/cache/MeasureGame/" + kDrawingMeasureFile;
    DrawingMeasure_Reset();
    for (int32_t i = 0; i < kDrawingMeasureSkippedFrames; ++i)
        DrawingMeasure_AddFrame(900000); // a slow start-up, left out
    for (int32_t i = 0; i + 1 < kDrawingMeasureLeastFrames; ++i)
        DrawingMeasure_AddFrame(i % 2 == 0 ? 6000 : 4000);
    int32_t frames = 0;
    EXPECT_EQ(DrawingMeasure_Milliseconds(&frames), -1) << "too few frames";
    EXPECT_EQ(frames, kDrawingMeasureLeastFrames - 1);
    EXPECT_TRUE(DrawingMeasure_Save(0));
    EXPECT_FALSE(std::filesystem::exists(path));
    DrawingMeasure_AddFrame(4000);
    EXPECT_DOUBLE_EQ(DrawingMeasure_Milliseconds(nullptr), 5.0);
    EXPECT_TRUE(DrawingMeasure_Save(gfx::DrawingMeasure::kDriverThreads));
    EXPECT_EQ(ReadFileText(path),
              "5.000 " + std::to_string(gfx::DrawingMeasure::kDriverThreads) + "\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/data")) << "nothing in the save area";
    double ms = 0;
    int32_t threads = 0;
    ASSERT_TRUE(DrawingMeasure_Load(&ms, &threads));
    EXPECT_DOUBLE_EQ(ms, 5.0);
    EXPECT_EQ(threads, gfx::DrawingMeasure::kDriverThreads);
    for (const char* text :
         {"", "fast 0\n", "-2 0\n", "nan 0\n", "1e300 0\n", "5 -7\n", "5 99999\n"}) {
        std::ofstream(path) << text;
        ms = -5;
        EXPECT_FALSE(DrawingMeasure_Load(&ms, &threads)) << text;
        EXPECT_EQ(ms, -5) << text;
    }

    const std::string outside = root + "/outside.txt";
    const struct {
        const char* what;
        std::function<void()> place;
    } odd[] = {
        {"a link", [&] { std::filesystem::create_symlink(outside, path); }},
        {"a dangling link", [&] { std::filesystem::create_symlink(root + "/made.txt", path); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    };
    for (const auto& c : odd) {
        SCOPED_TRACE(c.what);
        std::ofstream(outside) << "7.000 2\n";
        std::filesystem::remove(path);
        c.place();
        ms = -5;
        EXPECT_FALSE(DrawingMeasure_Load(&ms, &threads));
        EXPECT_EQ(ms, -5);
        EXPECT_TRUE(DrawingMeasure_Save(0));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_EQ(ReadFileText(path), "5.000 0\n");
        EXPECT_EQ(ReadFileText(outside), "7.000 2\n");
        EXPECT_FALSE(std::filesystem::exists(root + "/made.txt"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/cache/MeasureGame"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";

    DrawingMeasure_Reset();
    EXPECT_EQ(DrawingMeasure_Milliseconds(&frames), -1);
    EXPECT_EQ(frames, 0);
    {
        CaptureOutput quiet;
        Runner_SetGameIdentity("", false);
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(GraphicsTest, StartUpPrintsTheGraphicsSteps) {
    ChildResult child = RunInChild([this] {
        StartUp();
        std::printf("%s\n", Graphics_GetDevice()->Name());
    });
    EXPECT_EQ(child.output,
              "AdjustWindowRectEx\n"
              "RegisterClassEx\n"
              "CreateWindowEx\n"
              "GR_D3D_Init()\n"
              "Create D3D9 interface\n"
              "Enumerate Adapters\n"
              "Selected Resolution: 640x480\n"
              "Prepare to create device\n"
              "Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, Hardware vertex "
              "processing\n"
              "Creating screen render target\n"
              "Get Device Caps\n"
              "Graphics initialisation end...\n"
              "Background_InitTextures()\n"
              "Sprite_InitTextures()\n"
              "Font_InitTextures()\n"
              "Recording\n");
}

TEST_F(GraphicsTest, HeadlessStartUpClearsAndReadsBackOnOpenGl) {
    ChildResult child = RunInChild([this] {
        Graphics_Backend = gfx::Backend::Auto; // no native window: surfaceless OpenGL
        Graphics_GameSettings.infoFlags = kInfoSoftwareVertexProcessing;
        Graphics_RenderInit(); // the view area, whose screen bounds are the readable area
        StartUp();
        std::printf("%s\n", Graphics_GetDevice()->Name());
        Start_Frame();
        Graphics_Clear(0xFF0000FFu, 1.0f, 0, 1); // opaque red, 0xAABBGGRR
        std::printf("%08X\n", Graphics_GetPixel(10, 10));
        std::printf("%08X\n", Graphics_GetPixel(640, 0)); // off the screen
        if (TBitmap* grab = Graphics_GrabScreenRect(630, -5, 50, 3)) {
            const uint8_t* p = grab->Pixels();
            std::printf("%d %d %d %d %d %d\n", grab->GetWidth(), grab->GetHeight(), p[0], p[1],
                        p[2], p[3]);
            delete grab;
        }
        std::printf("%d\n", Graphics_GrabScreenRect(700, 0, 10, 10) != nullptr ? 1 : 0);
        End_Frame(true);
        std::printf("%d\n", host->shown ? 1 : 0);
    });
    std::string out = child.output;
    EXPECT_NE(out.find("Software vertex processing\n"), std::string::npos) << out;
    EXPECT_NE(out.find("OpenGL surfaceless\nFF0000FF\n00000000\n10 3 0 0 255 255\n0\n1\n"),
              std::string::npos)
        << out;
}

// The readable area is the size of the screen bounds of the current view area: a rotated
// view reads a rectangle as wide as its bounds.
TEST_F(GraphicsTest, ScreenGrabsAreCutToTheScreenBounds) {
    Graphics_RenderInit();
    StartUp();
    struct Case {
        float angle;
        const char* read; // the rectangle read, or "" when the grab reads nothing
    } cases[] = {
        {0, "ReadBackBuffer 100 0 540 300"},    // bounds (0, 0, 640, 480)
        {90, "ReadBackBuffer 100 0 380 300"},   // bounds (80, -80, 560, 560): 480 x 640
        {0.0005f, "ReadBackBuffer 100 0 540 300"}, // unrotated, with the 0.999 margin
    };
    for (const Case& c : cases) {
        Graphics_SetViewArea(0, 0, 640, 480, c.angle);
        size_t from = Log().size();
        EXPECT_EQ(Graphics_GrabScreenRect(100, -5, 1000, 300), nullptr); // nothing to read here
        ASSERT_EQ(Log().size(), from + 1) << c.angle;
        EXPECT_EQ(Log().back(), c.read) << c.angle;
    }
    // A rectangle past the area's right edge reads nothing.
    Graphics_SetViewArea(0, 0, 640, 480, 90);
    size_t from = Log().size();
    EXPECT_EQ(Graphics_GrabScreenRect(480, 0, 10, 10), nullptr);
    EXPECT_EQ(Log().size(), from);
}

TEST_F(GraphicsTest, ClearNeedsAnOpenFrameAndSwapsRedAndBlue) {
    StartUp();
    Graphics_Clear(0xFF0000FFu, 1.0f, 0, 1);
    EXPECT_EQ(Count("Clear"), 0u);
    Start_Frame();
    Graphics_Clear(0x80563412u, 0.5f, 9, 0); // no flags: nothing
    Graphics_Clear(0x80563412u, 0.5f, 9, 3);
    End_Frame(true);
    EXPECT_EQ(Log()[Log().size() - 3], "Clear 3 0x80123456 1 0");
    EXPECT_EQ(Log().back(), "Present");
    EXPECT_EQ(Count("Clear"), 1u);
    EXPECT_TRUE(host->shown); // the first present shows the window
}

TEST_F(GraphicsTest, ManualClearsGoThroughTheQuadHook) {
    static uint32_t argb, flags;
    Graphics_Hooks.manualClear = [](uint32_t a, float, uint32_t f) { argb = a, flags = f; };
    Runner_ParseCommandLine("runner -intel");
    StartUp();
    Start_Frame();
    Graphics_Clear(0xFF0000FFu, 1.0f, 0, 2);
    EXPECT_EQ(argb, 0xFFFF0000u);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(Count("Clear"), 0u);
}

TEST_F(GraphicsTest, FramesOpenOnceAndCallTheModulesInOrder) {
    static std::vector<std::string> calls;
    calls.clear();
    Graphics_Hooks.flush = [] { calls.push_back("flush"); };
    Graphics_Hooks.renderTargetsReset = [] { calls.push_back("targets"); };
    Graphics_Hooks.renderTargetsUnwind = [] { calls.push_back("unwind"); };
    Graphics_Hooks.batchEndFrame = [] { calls.push_back("batchend"); };
    Graphics_Platform.overlayBeginFrame = [] { calls.push_back("overlaybegin"); };
    Graphics_Platform.overlayDraw = [] { calls.push_back("overlay"); };
    EXPECT_FALSE(Start_Frame()); // no device yet
    StartUp();
    calls.clear();
    Start_Frame();
    Start_Frame(); // already open
    EXPECT_EQ(GraphicsDevice.openFrames, 1);
    End_Frame(false);
    End_Frame(false);
    std::vector<std::string> expected = {"targets", "overlaybegin", "flush",    "overlay",
                                         "flush",   "unwind",       "flush",    "batchend",
                                         "targets"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Count("BeginScene"), 1u);
    EXPECT_EQ(Count("EndScene"), 1u);
    EXPECT_EQ(Count("Present"), 0u);
}

TEST_F(GraphicsTest, ResizeResetsTheDeviceNineFramesLaterAndFreesSurfaces) {
    g_surfaceFrees = 0;
    Graphics_Hooks.surfacesFreeAll = [] { ++g_surfaceFrees; };
    Graphics_GameSettings.infoFlags = kInfoSizeable;
    StartUp();
    // The user drags the border: the window already has the new size.
    display::Rect outer = host->outerRect;
    outer.width = 800 + 16, outer.height = 500 + 39;
    host->SetOuterRect(outer);
    display::Event size;
    size.kind = display::EventKind::Size;
    Window_Proc(size);
    EXPECT_EQ(MainWindow.resetCountdown, 10);
    EXPECT_EQ(MainWindow.pendingWidth, 800);
    for (int frame = 0; frame < 9; ++frame) Graphics_FrameTick();
    EXPECT_EQ(Count("ResetBackBuffer"), 1u); // only the creation so far
    EXPECT_EQ(g_surfaceFrees, 0);
    Graphics_FrameTick();
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    EXPECT_EQ(g_surfaceFrees, 1);
    EXPECT_EQ(Count("ResetBackBuffer 800 500"), 1u);
    EXPECT_EQ(GraphicsDevice.deviceWidth, 800);
    EXPECT_EQ(GraphicsDevice.graphicsHeight, 500);
    EXPECT_EQ(MainWindow.savedWidth, 800);
    EXPECT_EQ(host->outerRect.x, outer.x); // the user placed it: not centred
    EXPECT_FALSE(MainWindow.userResized);
}

TEST_F(GraphicsTest, SizeEventsThatDoNotResize) {
    StartUp();
    display::Event e;
    e.kind = display::EventKind::Size;
    e.sizeKind = 1; // minimised
    Window_Proc(e);
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    MainWindow.fullscreen = true; // a maximise while fullscreen
    e.sizeKind = 2;
    Window_Proc(e);
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    MainWindow.fullscreen = false;
    e.kind = display::EventKind::SizingBegin; // dragging: nothing until the drag ends
    Window_Proc(e);
    e.kind = display::EventKind::Size;
    e.sizeKind = 0;
    Window_Proc(e);
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    host->outerRect.width = 10, host->outerRect.height = 10; // client smaller than 1 x 1
    e.kind = display::EventKind::SizeMoveEnd;
    Window_Proc(e);
    EXPECT_EQ(MainWindow.resetCountdown, 10);
    EXPECT_EQ(MainWindow.pendingWidth, 1);
    EXPECT_EQ(MainWindow.pendingHeight, 1);
}

TEST_F(GraphicsTest, WindowSizeRequestIsTakenOverAtTheReset) {
    StartUp();
    Window_SetSize(800, 600);
    EXPECT_EQ(MainWindow.resetCountdown, 10);
    for (int frame = 0; frame < 10; ++frame) Graphics_FrameTick();
    EXPECT_EQ(Count("ResetBackBuffer 800 600"), 1u);
    display::Rect client;
    host->GetClientRect(&client);
    EXPECT_EQ(client.width, 800);
    EXPECT_EQ(client.height, 600);
    EXPECT_EQ(host->outerRect.x, (1024 - 800) / 2); // centred
    EXPECT_EQ(MainWindow.requestedWidth, -1);
}

TEST_F(GraphicsTest, RectangleRequestKeepsThePlaceButTakesTheSize) {
    StartUp();
    Window_SetRectangle(50, 60, 300, 200);
    for (int frame = 0; frame < 10; ++frame) Graphics_FrameTick();
    display::Rect client;
    host->GetClientRect(&client);
    EXPECT_EQ(client.x, 50);
    EXPECT_EQ(client.y, 60);
    EXPECT_EQ(client.width, 300);
    EXPECT_EQ(client.height, 200);
}

TEST_F(GraphicsTest, FullscreenSwitchResetsAtTheNextFrameAndBack) {
    StartUp();
    Window_SetFullscreen(true);
    Window_SetFullscreen(true); // no change: the windowed size is kept once
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    Graphics_FrameTick();
    EXPECT_TRUE(host->fullscreen);
    EXPECT_EQ(GraphicsDevice.deviceWidth, 1024);
    EXPECT_EQ(Count("ResetBackBuffer 1024 768"), 1u);
    Window_SetFullscreen(false);
    Graphics_FrameTick();
    EXPECT_FALSE(host->fullscreen);
    EXPECT_EQ(GraphicsDevice.deviceWidth, 640);
    EXPECT_EQ(Count("ResetBackBuffer 640 480"), 2u);
    // A size asked for while fullscreen starts no reset; the next windowed reset takes it.
    Window_SetFullscreen(true);
    Graphics_FrameTick();
    Window_SetSize(300, 200);
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    Window_SetFullscreen(false);
    Graphics_FrameTick();
    EXPECT_EQ(GraphicsDevice.deviceWidth, 300);
    EXPECT_EQ(MainWindow.savedHeight, 200);
}

TEST_F(GraphicsTest, LeavingFullscreenForADialogClosesTheFrameWithoutPresenting) {
    Graphics_GameSettings.infoFlags = kInfoStartFullscreen;
    StartUp();
    EXPECT_TRUE(host->fullscreen);
    Start_Frame();
    Graphics_LeaveFullscreen();
    EXPECT_FALSE(MainWindow.fullscreen);
    EXPECT_FALSE(host->fullscreen);
    EXPECT_EQ(GraphicsDevice.openFrames, 1);
    EXPECT_EQ(Count("Present"), 0u);
    EXPECT_EQ(Count("BeginScene"), 2u);
    EXPECT_EQ(Count("ResetBackBuffer 640 480"), 1u);
}

TEST_F(GraphicsTest, DisplayResetAppliesSamplesAndSyncAtTheNextFrame) {
    g_restores = 0;
    Graphics_Hooks.restoreDeviceState = [] { ++g_restores; };
    StartUp();
    int restores = g_restores;
    Display_SetAntialias(4);
    Display_SetVsync(true);
    MainWindow.resetCountdown = 1;
    Graphics_FrameTick();
    EXPECT_EQ(Log().back(), "SetPresent 1");
    EXPECT_EQ(Count("ResetBackBuffer 640 480 4 24"), 1u);
    EXPECT_EQ(g_restores, restores + 2); // the reset and the device reset each restore
    // A level the device cannot do falls back to none and the copy swap effect.
    Display_SetAntialias(16);
    GraphicsDevice.multisampleSupport = 1u << 4;
    EXPECT_TRUE(Display_ResetDevice());
    EXPECT_EQ(GraphicsDevice.multisampleType, 0);
    EXPECT_EQ(GraphicsDevice.savedSwapEffect, 3);
}

TEST_F(GraphicsTest, PresentationIntervalFollowsTheSyncSettings) {
    struct Case {
        uint32_t flags;
        const char* commandLine;
        uint32_t interval;
    } cases[] = {
        {0, "runner", 0x80000000u},
        {kInfoVSync, "runner", 0},
        // Without a desktop window manager the alternate method is switched off.
        {kInfoVSync, "runner -manualvsync", 0},
    };
    for (const Case& c : cases) {
        GR_D3D_Shutdown();
        Runner_ParseCommandLine(c.commandLine);
        Graphics_GameSettings.infoFlags = c.flags;
        StartUp();
        EXPECT_EQ(GraphicsDevice.interval, c.interval) << c.commandLine;
        EXPECT_FALSE(GraphicsDevice.alternateSync);
        EXPECT_EQ(GraphicsDevice.backBufferCount, 1);
    }
}

TEST_F(GraphicsTest, WrongDesktopDepthFailsStartUp) {
    static std::string shown;
    Graphics_Platform.errorMessageBox = [](const char* text) { shown = text; };
    host->monitors[0].current.bitsPerPixel = 8;
    Window_Create(640, 480);
    EXPECT_FALSE(Runner_InitGraphics());
    EXPECT_EQ(Graphics_GetDevice(), nullptr);
    EXPECT_EQ(shown.rfind("This program requires 16-bit (High Color) or 32-bit", 0), 0u);
}

TEST_F(GraphicsTest, StartUpDisplayModeFromTheGameOptions) {
    host->modes[0] = {{1024, 768, 32, 60}, {800, 600, 16, 85}};
    Graphics_GameSettings.setDisplayMode = true;
    Graphics_GameSettings.colourDepthOption = 1;
    Graphics_GameSettings.resolutionOption = 3;
    Graphics_GameSettings.frequencyOption = 3;
    StartUp();
    EXPECT_EQ(host->monitors[0].current.width, 800);
    EXPECT_EQ(host->monitors[0].current.bitsPerPixel, 16);
    EXPECT_EQ(host->monitors[0].current.refreshRate, 85);
}

TEST_F(GraphicsTest, StartUpAndShutdownReachTheModules) {
    static std::vector<std::string> calls;
    calls.clear();
    Graphics_Hooks.createWhiteTexture = [] {
        calls.push_back("white");
        return 7;
    };
    Graphics_Hooks.freeTexture = [](int32_t id) { calls.push_back("free " + std::to_string(id)); };
    Graphics_Hooks.setViewArea = [](int32_t x, int32_t y, int32_t w, int32_t h, float) {
        calls.push_back("view " + std::to_string(w) + "x" + std::to_string(h));
    };
    Graphics_Hooks.surfacesFreeAll = [] { calls.push_back("surfaces"); };
    Graphics_Hooks.batchFreeAll = [] { calls.push_back("batches"); };
    StartUp();
    EXPECT_EQ(GraphicsDevice.whiteTexture, 7);
    GR_D3D_Shutdown();
    EXPECT_EQ(Graphics_GetDevice(), nullptr);
    std::vector<std::string> expected = {"view 640x480", "white", "free 7", "surfaces", "batches"};
    EXPECT_EQ(calls, expected);
}

} // namespace
