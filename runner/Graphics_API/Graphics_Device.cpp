/*
 * Creates, resets and shuts down the graphics device, opens and closes frames on it, and reads
 * pixels back. GR_D3D_Init leads to Display_CreateDevice and then sets up the state around the new
 * device; size and mode changes go through Display_ResetDevice. The wanted settings live in
 * GraphicsDevice and MainWindow, are edited there first and reach the device through
 * ApplyParameters. Other modules take part through hooks, which are skipped when null. Drawing
 * belongs between Start_Frame and End_Frame, and clears outside an open frame are ignored.
 */
#include "Graphics_API/Graphics_Device.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_DrawingMeasure.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_Main.h"
#include "Platform/MemoryManager.h"
#include "host/display/display.h"
#include "host/gfx/gfx.h"
#include "host/gfx/rasterizer_threads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

GraphicsDeviceState GraphicsDevice;
gfx::Backend Graphics_Backend = gfx::Backend::Auto;
GraphicsModuleHooks Graphics_Hooks;
GraphicsPlatformHooks Graphics_Platform;
GraphicsGameSettings Graphics_GameSettings;
IWindowInput* Window_Input = nullptr;

namespace {

// The only owner of the device. It is null before creation, after a failed creation and after
// GR_D3D_Shutdown, which is why the functions here test it before use.
std::unique_ptr<gfx::Device> g_device;
// When the open frame was opened, for the frames' drawing measure.
std::chrono::steady_clock::time_point g_frameOpened;

// The result code logged for a failed reset (the device reports no finer reason).
constexpr uint32_t kResetFailed = 0x80004005u;

// Run before viewport changes, clears and the end of a scene, so that geometry still waiting is
// drawn under the state it was queued for.
void Flush() {
    if (Graphics_Hooks.flush != nullptr) Graphics_Hooks.flush();
}

void Call(void (*hook)()) {
    if (hook != nullptr) hook();
}

// Depends on alternateSync and vsync, so it must be evaluated again after either changes. Only
// 0x80000000 makes PresentSettings turn the wait for the vertical blank off; 0 and 1 both wait.
uint32_t PresentInterval() {
    if (GraphicsDevice.alternateSync) return 1;
    return GraphicsDevice.vsync ? 0 : 0x80000000u;
}

gfx::PresentDesc PresentSettings() {
    gfx::PresentDesc p;
    p.waitForVBlank = GraphicsDevice.interval != 0x80000000u;
    return p;
}

gfx::BackBufferDesc BackBuffer(int32_t width, int32_t height) {
    gfx::BackBufferDesc b;
    // A minimised or not yet sized window can report 0, so each side is raised to at least 1.
    b.width = width < 1 ? 1 : width;
    b.height = height < 1 ? 1 : height;
    b.multisample = GraphicsDevice.multisampleType;
    b.depth = GraphicsDevice.depth16 ? gfx::DepthFormat::D16 : gfx::DepthFormat::D24S8;
    return b;
}

// The device's "Reset" and "CreateDevice": the back buffer and presentation as set.
bool ApplyParameters(int32_t width, int32_t height) {
    if (!g_device->ResetBackBuffer(BackBuffer(width, height))) return false;
    g_device->SetPresent(PresentSettings());
    return true;
}

// Relies on Display_EnumerateAdapters having filled the table; while it is empty the current
// screen size stands in.
void FirstAdapterDesktop(int32_t* width, int32_t* height) {
    if (Display_AdapterCount > 0) {
        *width = Display_Adapters[0].desktopWidth;
        *height = Display_Adapters[0].desktopHeight;
    } else {
        *width = Display_GetScreenWidth();
        *height = Display_GetScreenHeight();
    }
}

// The desktop a fullscreen reset fills: the primary screen as it is now. The adapter table
// is read once at device creation; after a display-mode change (display_set_size, a new
// desktop resolution) its desktop size is stale.
void CurrentDesktop(int32_t* width, int32_t* height) {
    display::Monitor monitor;
    if (Graphics_GetDisplay()->GetMonitor(0, &monitor) && monitor.bounds.width > 0 &&
        monitor.bounds.height > 0) {
        *width = monitor.bounds.width;
        *height = monitor.bounds.height;
    } else {
        FirstAdapterDesktop(width, height);
    }
}

void ApplyWindowStyle(bool fullscreen) {
    uint32_t style = fullscreen ? MainWindow.fullscreenStyle : MainWindow.windowedStyle;
    Graphics_GetDisplay()->SetStyle(style | display::kStyleVisible, fullscreen);
}

} // namespace

gfx::Device* Graphics_GetDevice() { return g_device.get(); }

bool Runner_InitGraphics() {
    const GraphicsGameSettings& s = Graphics_GameSettings;
    if (s.setDisplayMode) {
        static const int32_t kWidths[] = {320, 640, 800, 1024, 1280, 1600};
        static const int32_t kHeights[] = {240, 480, 600, 768, 1024, 1200};
        static const int32_t kRates[] = {60, 70, 85, 100, 120};
        // The options count from 1, and a value outside the list gives 0 for that part of the
        // mode. Resolution option 4 asks for 1024 x 768, frequency option 3 for 85.
        int32_t bits = s.colourDepthOption == 1 ? 16 : s.colourDepthOption == 2 ? 32 : 0;
        bool sized = s.resolutionOption >= 1 && s.resolutionOption <= 6;
        int32_t width = sized ? kWidths[s.resolutionOption - 1] : 0;
        int32_t height = sized ? kHeights[s.resolutionOption - 1] : 0;
        bool timed = s.frequencyOption >= 1 && s.frequencyOption <= 5;
        int32_t frequency = timed ? kRates[s.frequencyOption - 1] : 0;
        Display_SetMode(width, height, frequency, bits);
    }
    Console_Main->Output("GR_D3D_Init()\n");
    // The texture hooks below run only after this has succeeded, since they come after the device
    // exists.
    if (!GR_D3D_Init(s.windowWidth, s.windowHeight, s.infoFlags)) return false;
    Console_Main->Output("Background_InitTextures()\n");
    Call(Graphics_Hooks.backgroundInitTextures);
    Console_Main->Output("Sprite_InitTextures()\n");
    Call(Graphics_Hooks.spriteInitTextures);
    Console_Main->Output("Font_InitTextures()\n");
    Call(Graphics_Hooks.fontInitTextures);
    return true;
}

bool GR_D3D_Init(int32_t width, int32_t height, uint32_t flags) {
    // The drawing size is the smaller of the game's window size and the actual client area, taken
    // for each side separately: 800 x 600 in a client area of 1024 x 500 gives 800 x 500.
    GraphicsDevice.graphicsWidth = width < MainWindow.clientWidth ? width : MainWindow.clientWidth;
    GraphicsDevice.graphicsHeight =
        height < MainWindow.clientHeight ? height : MainWindow.clientHeight;
    int32_t depth = Display_GetColourDepth();
    if (depth != 16 && depth != 32) {
        const char* text = "This program requires 16-bit (High Color) or 32-bit (Full Color) "
                           "mode. Please change this in your display properties and run again.";
        if (Graphics_Platform.errorMessageBox != nullptr)
            Graphics_Platform.errorMessageBox(text);
        else
            Console_Main->Output("%s\n", text);
        return false;
    }
    // A failure does not return at once: the hooks below still run, the steps that need a device
    // check for it, and the result is handed back at the end.
    bool ok = Display_CreateDevice(GraphicsDevice.graphicsWidth, GraphicsDevice.graphicsHeight,
                                   flags);
    // A game that starts fullscreen draws over the whole desktop-sized back buffer, not
    // over the window-sized corner of it.
    if (ok && MainWindow.fullscreen)
        Graphics_SetBackBufferSize(GraphicsDevice.deviceWidth, GraphicsDevice.deviceHeight);
    Call(Graphics_Hooks.worldMatrixIdentity);
    Call(Graphics_Hooks.textureTableReset);
    Call(Graphics_Hooks.renderStateReset);
    Graphics_RestoreDeviceState();
    Graphics_Clear(0, 1.0f, 0, 7);
    if (g_device != nullptr) {
        // Flushed first because the viewport is about to cover the whole back buffer, and the view
        // area is then set to the same rectangle.
        Flush();
        gfx::Viewport v;
        v.width = GraphicsDevice.deviceWidth;
        v.height = GraphicsDevice.deviceHeight;
        g_device->SetViewport(v);
        if (Graphics_Hooks.setViewArea != nullptr)
            Graphics_Hooks.setViewArea(0, 0, v.width, v.height, 0.0f);
    }
    GraphicsDevice.openFrames = 0;
    Call(Graphics_Platform.overlayStart);
    // A negative value means there is no white texture yet, so a repeated initialisation keeps the
    // existing one. GR_D3D_Shutdown sets it back to -1.
    if (GraphicsDevice.whiteTexture < 0 && Graphics_Hooks.createWhiteTexture != nullptr)
        GraphicsDevice.whiteTexture = Graphics_Hooks.createWhiteTexture();
    return ok;
}

bool Display_CreateDevice(int32_t width, int32_t height, uint32_t flags) {
    GraphicsDeviceState& d = GraphicsDevice;
    // There is no desktop window manager library here: the plain interface is used,
    // and with it the alternate sync method is off.
    d.alternateSync = Runner_Options.manualVSync || Graphics_GameSettings.alternateSyncOption;
    if (d.plainInterface) d.alternateSync = false;
    d.vsync = (flags & kInfoVSync) != 0;
    // Has to follow the two sync flags above, from which it is computed.
    d.interval = PresentInterval();
    d.interpolate = (flags & kInfoInterpolate) != 0;
    bool software = (flags & kInfoSoftwareVertexProcessing) || Runner_Options.softwareVertexProcessing;
    d.behaviourFlags = software ? 0x22 : 0x42;
    d.keepAspect = (flags & kInfoKeepAspect) != 0;

    Console_Main->Output(d.plainInterface ? "Create D3D9 interface\n" : "Create D3D9Ex interface\n");
    gfx::CreateDesc create;
    create.backend = Graphics_Backend;
    create.window = Graphics_GetDisplay()->NativeWindow();
    create.backBuffer = BackBuffer(width, height);
    create.present = PresentSettings();
    std::string error;
    g_device = gfx::CreateDevice(create, &error);
    // Nothing can be retried without a device object, so this returns straight away. The fallbacks
    // further down deal only with the back buffer.
    if (g_device == nullptr) {
        Console_Main->Output("%s\n", error.c_str());
        Display_MessageBox(d.plainInterface ? "Failed to create Direct3D 9 device"
                                            : "Failed to create Direct3D 9ex device");
        return false;
    }
    const gfx::Caps& caps = g_device->GetCaps();

    Console_Main->Output("Enumerate Adapters\n");
    std::string description = caps.vendor + " " + caps.renderer;
    Display_EnumerateAdapters(description.c_str());
    Display_CheckIntelAdapter();
    // Looked up with the size that was asked for, before a fullscreen start replaces it with the
    // desktop size. Without a matching mode, adapter 0 is used.
    const DisplayModeEntry* mode = Display_FindMode(width, height);
    d.adapter = mode != nullptr ? mode->ordinal : 0;
    // Must come after the adapters are enumerated, because the desktop size is read from their
    // table.
    if (flags & kInfoStartFullscreen) FirstAdapterDesktop(&width, &height);
    Console_Main->Output("Selected Resolution: %dx%d\n", width, height);
    Console_Main->Output("Prepare to create device\n");

    d.backBufferCount = d.alternateSync ? 2 : 1;
    d.swapEffect = d.alternateSync ? 5 : 3;
    d.windowed = (flags & kInfoStartFullscreen) == 0;
    d.depth16 = false;
    // Display_ResetDevice goes back to this value whenever alternate sync is off, so a fallback
    // chosen there lasts for later resets.
    d.savedSwapEffect = d.swapEffect;
    d.multisampleType = 0;
    MainWindow.fullscreen = (flags & kInfoStartFullscreen) != 0;
    if (MainWindow.fullscreen) Graphics_GetDisplay()->SetStyle(MainWindow.fullscreenStyle, true);

    Console_Main->Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                         (d.behaviourFlags & 0x20) ? "Software vertex processing"
                                                   : "Hardware vertex processing");
    bool created = ApplyParameters(width, height);
    // The attempts step down in order: the settings as wanted, then without alternate sync, then
    // with a 16-bit depth buffer. If the last one fails too, the process ends with a message.
    if (!created && d.alternateSync) {
        d.alternateSync = false;
        d.interval = d.vsync ? 0 : 0x80000000u;
        d.backBufferCount = 1;
        d.swapEffect = 3;
        created = ApplyParameters(width, height);
    }
    if (!created) {
        d.depth16 = true;
        d.swapEffect = 1;
        Console_Main->Output("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, "
                             "Software Vertex Processing\n");
        d.behaviourFlags = 0x22;
        if (!ApplyParameters(width, height)) {
            Display_MessageBox("Failed to create Direct3D Device. Please check that your drivers "
                               "are up-to-date. Alternatively try switching your computer to a "
                               "lower resolution to reduce graphics memory requirements.");
            Runner_ExitProcess(-1);
        }
    }

    Console_Main->Output("Creating screen render target\n");
    d.deviceWidth = width;
    d.deviceHeight = height;
    Console_Main->Output("Get Device Caps\n");
    // Bit n stands for n samples, and only 2, 4, 8 and 16 are kept. Support for 2 and 4 samples
    // gives 0x14, which Display_ResetDevice tests with 1 << multisampleType.
    d.multisampleSupport = caps.multisampleLevels & ((1u << 2) | (1u << 4) | (1u << 8) | (1u << 16));
    d.renderTargetCount = caps.maxRenderTargets < 4 ? caps.maxRenderTargets : 4;
    // A negative width means that no size change is waiting.
    MainWindow.pendingWidth = MainWindow.pendingHeight = -1;
    Console_Main->Output("Graphics initialisation end...\n");
    return true;
}

bool Display_ResetDevice() {
    GraphicsDeviceState& d = GraphicsDevice;
    MainWindowState& w = MainWindow;
    // A requested size becomes the pending one only in windowed mode, and only if no other size is
    // already pending. In fullscreen the request is kept until the window is back.
    if (!w.fullscreen && w.requestedWidth >= 0) {
        if (w.pendingWidth < 0) {
            w.pendingWidth = w.requestedWidth;
            w.pendingHeight = w.requestedHeight;
        }
        w.requestedWidth = w.requestedHeight = -1;
    }
    Call(Graphics_Hooks.renderTargetsReset);
    if (g_device == nullptr) return false;
    display::Monitor monitor;
    if (!Graphics_GetDisplay()->GetMonitor(0, &monitor)) return false;
    // A sample count the device lacks is dropped before the reset is tried: type 8 needs bit 0x100
    // in multisampleSupport.
    if (d.multisampleType != 0 && !(d.multisampleSupport & (1u << d.multisampleType))) {
        d.multisampleType = 0;
        d.savedSwapEffect = 3;
    }
    d.interval = PresentInterval();

    bool pending = w.pendingWidth >= 0;
    int32_t width = pending ? w.pendingWidth : d.deviceWidth;
    int32_t height = pending ? w.pendingHeight : d.deviceHeight;
    if (!w.fullscreen) {
        d.windowed = true;
        // Without a pending size the window goes back to its saved one, which is how leaving
        // fullscreen restores the earlier window.
        if (!pending) {
            width = w.savedWidth;
            height = w.savedHeight;
            w.clientWidth = width;
            w.clientHeight = height;
        }
    } else {
        d.windowed = false;
        // Replaces even a pending size, because fullscreen covers the desktop; the pending size is
        // only remembered for the window further down.
        CurrentDesktop(&width, &height);
        d.deviceWidth = width;
        d.deviceHeight = height;
    }
    // The style is set before the size because the frame around the client area depends on it.
    ApplyWindowStyle(w.fullscreen);

    d.backBufferCount = d.alternateSync ? 2 : 1;
    d.swapEffect = d.alternateSync ? 5 : d.savedSwapEffect;
    bool ok = ApplyParameters(width, height);
    if (!ok) {
        Console_Main->Output("Reset() Failed: %X\n", kResetFailed);
        // Steps down as at creation: first without alternate sync, then without multisampling.
        // Both changes stay in GraphicsDevice, so later resets start from the settings that
        // worked.
        if (d.alternateSync) {
            d.alternateSync = false;
            d.interval = d.vsync ? 0 : 0x80000000u;
            d.swapEffect = d.savedSwapEffect;
            d.backBufferCount = 1;
            ok = ApplyParameters(width, height);
        }
        if (!ok) {
            d.multisampleType = 0;
            d.savedSwapEffect = 1;
            d.swapEffect = 1;
            Console_Main->Output("Change SWAP+Multisample type effect, try Reset() again\n");
            // On this failure the pending size is not cleared, so the next reset tries it again.
            if (!ApplyParameters(width, height)) return false;
        }
    }

    if (pending) {
        if (!w.fullscreen) {
            d.deviceWidth = w.pendingWidth;
            d.deviceHeight = w.pendingHeight;
        }
        Graphics_SetBackBufferSize(d.deviceWidth, d.deviceHeight);
    }
    if (!w.fullscreen) {
        // The saved size takes over the pending one only after the reset has succeeded, and the
        // lines below then make client area, device and saved size agree.
        if (pending) {
            w.savedWidth = w.pendingWidth;
            w.savedHeight = w.pendingHeight;
        }
        w.clientWidth = d.deviceWidth = w.savedWidth;
        w.clientHeight = d.deviceHeight = w.savedHeight;
        display::Display* host = Graphics_GetDisplay();
        int32_t l, t, r, b;
        // The outer window is the client area plus the borders: 640 x 480 with 4 left, 4 right, 24
        // above and 4 below gives 648 x 508.
        host->FrameExtents(w.windowedStyle, &l, &t, &r, &b);
        display::Rect outer;
        host->GetOuterRect(&outer);
        outer.width = d.deviceWidth + l + r;
        outer.height = d.deviceHeight + t + b;
        if (!w.userResized) {
            // Centred by the client size, so on a screen 1920 wide a 640 wide window gets x = 640.
            outer.x = (Display_GetScreenWidth() - d.deviceWidth) / 2;
            outer.y = (Display_GetScreenHeight() - d.deviceHeight) / 2;
            host->SetOuterRect(outer);
            Graphics_SetBackBufferSize(d.deviceWidth, d.deviceHeight);
        } else {
            // A window sized by the user or the game keeps its place; it still takes the
            // new size when it does not have it yet.
            display::Rect client;
            if (host->GetClientRect(&client) &&
                (client.width != d.deviceWidth || client.height != d.deviceHeight))
                host->SetOuterRect(outer);
        }
    } else if (pending) {
        w.savedWidth = w.pendingWidth;
        w.savedHeight = w.pendingHeight;
    }

    // Whatever changed the size (fullscreen, a resize, a new display mode), the viewport,
    // the view area and the application surface's target follow the new back buffer; a
    // fullscreen switch without a pending size would otherwise keep drawing into the old
    // window-sized corner.
    Graphics_SetBackBufferSize(d.deviceWidth, d.deviceHeight);
    w.userResized = false;
    Graphics_Clear(0, 1.0f, 0, 7);
    // Cleared only here at the end, since the steps above still read the pending size.
    w.pendingWidth = w.pendingHeight = -1;
    Graphics_RestoreDeviceState();
    return true;
}

bool Graphics_ResetDevice() {
    // The surfaces are freed before the reset and also when it then fails, so callers can't count
    // on them surviving in either case.
    Call(Graphics_Hooks.surfacesFreeAll);
    bool ok = Display_ResetDevice();
    if (ok) {
        Graphics_Clear(0, 1.0f, 0, 7);
        Graphics_RestoreDeviceState();
    }
    return ok;
}

void Graphics_RestoreDeviceState() {
    if (g_device == nullptr) return;
    Call(Graphics_Hooks.restoreDeviceState);
}

void Graphics_ApplyPendingWindowSize() { Window_ApplyPendingSize(); }

void Graphics_SetBackBufferSize(int32_t width, int32_t height) {
    int32_t screenWidth = Display_GetScreenWidth(), screenHeight = Display_GetScreenHeight();
    int32_t w = width < screenWidth ? width : screenWidth;
    int32_t h = height < screenHeight ? height : screenHeight;
    // Returns when the size, cut to the screen, is already the current one, so repeated calls cost
    // no flush and leave viewport and view area alone.
    if (w == GraphicsDevice.graphicsWidth && h == GraphicsDevice.graphicsHeight) return;
    GraphicsDevice.graphicsWidth = w;
    GraphicsDevice.graphicsHeight = h;
    if (g_device != nullptr) {
        Flush();
        gfx::Viewport v;
        v.width = width;
        v.height = height;
        g_device->SetViewport(v);
    }
    if (Graphics_Hooks.setViewArea != nullptr) Graphics_Hooks.setViewArea(0, 0, width, height, 0.0f);
}

void Graphics_GetBackBufferSize(int32_t* width, int32_t* height) {
    *width = GraphicsDevice.graphicsWidth;
    *height = GraphicsDevice.graphicsHeight;
}

bool Start_Frame() {
    if (g_device == nullptr) return false;
    if (Graphics_Platform.profilerBegin != nullptr) Graphics_Platform.profilerBegin("Start_Frame");
    // End_Frame measures from this moment, so the measured time covers the whole frame and not
    // just the drawing calls.
    g_frameOpened = std::chrono::steady_clock::now();
    Display_BeginScene();
    Call(Graphics_Platform.profilerEnd);
    return true;
}

bool End_Frame(bool present) {
    if (g_device == nullptr) return false;
    if (Graphics_Platform.profilerBegin != nullptr) Graphics_Platform.profilerBegin("End_Frame");
    Display_EndScene();
    // Both times are in microseconds and are taken only for presented frames: presentTime covers
    // the present alone, while the drawing measure runs from Start_Frame to the end of the
    // present.
    if (present) {
        auto start = std::chrono::steady_clock::now();
        Display_Present();
        const auto end = std::chrono::steady_clock::now();
        GraphicsDevice.presentTime =
            std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
        DrawingMeasure_AddFrame(
            std::chrono::duration_cast<std::chrono::microseconds>(end - g_frameOpened).count());
    }
    Call(Graphics_Platform.profilerEnd);
    return true;
}

void Display_BeginScene() {
    // openFrames works as a flag of 0 or 1, so beginning a frame that is already open does
    // nothing.
    if (g_device == nullptr || GraphicsDevice.openFrames != 0) return;
    g_device->BeginScene();
    Call(Graphics_Hooks.renderTargetsReset);
    Window_RefreshClientSize();
    Call(Graphics_Platform.overlayBeginFrame);
    // Set last, so Graphics_Clear stays without effect while the hooks above run.
    GraphicsDevice.openFrames = 1;
}

void Display_EndScene() {
    if (g_device == nullptr || GraphicsDevice.openFrames != 1) return;
    Flush();
    // The overlay is drawn after the game's own geometry has been flushed and so lands on top of
    // it. The flush after it sends what the overlay queued before the render targets are unwound.
    Call(Graphics_Platform.overlayDraw);
    GraphicsDevice.openFrames = 0;
    Flush();
    Call(Graphics_Hooks.renderTargetsUnwind);
    Flush();
    Call(Graphics_Hooks.batchEndFrame);
    g_device->EndScene();
    Call(Graphics_Hooks.renderTargetsReset);
}

// The wait for the vertical blank of the alternate sync method is the device's own
// presentation interval (one frame per blank).
bool Display_Present() {
    // Comes before the device check, so a hidden window is shown even if there is nothing to
    // present.
    Window_ShowIfHidden();
    if (g_device == nullptr) return false;
    return g_device->Present();
}

bool Display_ShadersSupported() { return g_device != nullptr && g_device->GetCaps().shaders; }

void Graphics_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
    if (g_device == nullptr || flags == 0 || GraphicsDevice.openFrames == 0) return;
    Flush();
    // Exchanges the red and blue bytes and keeps alpha and green: 0x80112233 becomes 0x80332211.
    uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
    // If manual clearing is on and a hook is set, the hook replaces the device's clear completely.
    if (GraphicsDevice.manualClear && Graphics_Hooks.manualClear != nullptr) {
        Graphics_Hooks.manualClear(argb, depth, flags);
        return;
    }
    g_device->Clear(flags & 7, argb, 1.0f, 0);
}

bool Graphics_ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t bufferWidth, int32_t bufferHeight, uint8_t* out) {
    if (g_device == nullptr || width < 1 || height < 1 || x < 0 || y < 0) return false;
    gfx::BackBufferDesc bb = g_device->GetBackBuffer();
    // The rectangle has to lie inside both the area the caller assumes and the real back buffer;
    // nothing is clipped, and a rectangle that sticks out fails as a whole. The output needs 4
    // bytes per pixel.
    if (x + width > bufferWidth || y + height > bufferHeight || x + width > bb.width ||
        y + height > bb.height)
        return false;
    return g_device->ReadBackBuffer(x, y, width, height, out);
}

uint32_t Graphics_GetPixel(int32_t x, int32_t y) {
    uint8_t p[4];
    // A failed read gives 0, which can't be told apart from a pixel whose four bytes are all 0.
    if (!Graphics_ReadBackBuffer(x, y, 1, 1, GraphicsDevice.graphicsWidth,
                                 GraphicsDevice.graphicsHeight, p))
        return 0;
    // Bytes blue, green, red, alpha -> 0xAABBGGRR.
    return static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The readable area is the world rectangle that the current view area shows (the matrix
// layer's screen bounds), measured from the screen's top-left pixel.
TBitmap* Graphics_GrabScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t* bounds = Graphics_Matrices.screenBounds;
    int32_t areaWidth = bounds[2] - bounds[0], areaHeight = bounds[3] - bounds[1];
    // A negative origin is moved to 0 without shortening the rectangle, so x = -10 with a width of
    // 100 reads columns 0 to 99. The far side is cut: x = 600 and a width of 100 in an area 640
    // wide leaves 40.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (width > areaWidth - x) width = areaWidth - x;
    if (height > areaHeight - y) height = areaHeight - y;
    if (width < 1 || height < 1) return nullptr;
    size_t size = static_cast<size_t>(width) * height * 4;
    uint8_t* block = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
    TBitmap* bitmap = nullptr;
    // A bitmap is created only after the pixels have been read, so a failed read returns null with
    // nothing but the block to free.
    if (Graphics_ReadBackBuffer(x, y, width, height, areaWidth, areaHeight, block)) {
        bitmap = TBitmap_Create();
        bitmap->SetFormat(kBitmapFormat32);
        bitmap->SetWidth(width);
        bitmap->SetHeight(height);
        std::memcpy(bitmap->Lock(0, nullptr, nullptr), block, size);
    }
    MemoryManager::Free(block);
    return bitmap;
}

void GR_D3D_Shutdown() {
    if (GraphicsDevice.whiteTexture >= 0 && Graphics_Hooks.freeTexture != nullptr)
        Graphics_Hooks.freeTexture(GraphicsDevice.whiteTexture);
    GraphicsDevice.whiteTexture = -1;
    // These hooks give up what other modules hold on the device, so they run while it still
    // exists; g_device is reset only after them.
    Call(Graphics_Hooks.surfacesFreeAll);
    Call(Graphics_Hooks.vertexBuffersReleaseDevice);
    Call(Graphics_Hooks.batchFreeAll);
    Call(Graphics_Hooks.renderTargetsReset);
    // A window's measure is kept for the next run's rasterizer threads.
    if (g_device != nullptr && !Runner_Options.headless &&
        Graphics_Backend != gfx::Backend::Recording)
        DrawingMeasure_Save(gfx::RasterizerThreads::Chosen());
    DrawingMeasure_Reset();
    g_device.reset();
    GraphicsDevice.openFrames = 0;
    Display_FreeAdapters();
    MainWindow.requestedWidth = MainWindow.requestedHeight = -1;
}

void Graphics_FrameTick() {
    // Sizes are applied on each tick while the countdown runs, and the costly device reset happens
    // once on its last step. A countdown of 3 applies sizes on two ticks and resets on the third.
    if (MainWindow.resetCountdown > 1) {
        Graphics_ApplyPendingWindowSize();
        --MainWindow.resetCountdown;
    } else if (MainWindow.resetCountdown == 1) {
        Graphics_ResetDevice();
        // Set to 0 after the reset and whatever its outcome, so a failed reset is not repeated on
        // the next tick.
        MainWindow.resetCountdown = 0;
    }
}
