/*
 * Creates the main window, routes the display layer's events to the input module, and turns size
 * changes into a delayed device reset. Window_PumpMessages pulls the events and Window_Proc sorts
 * them; keys, characters and mouse events go on to Window_Input when one is installed. A size
 * change does not touch the device at once: it leaves a pending size and a countdown in
 * MainWindow, and Window_ApplyPendingSize later gives that size to the window and the back buffer.
 * The display object has to exist before these functions run.
 */
#include "Graphics_API/Graphics_Window.h"
#include "Function/Function_Service.h"

#include "Code/Code_Console.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_DrawingMeasure.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Window_Operations.h"
#include "Linux/Linux_CommandLine.h"
#include "host/display/display.h"

MainWindowState MainWindow;
bool Window_QuitPosted = false;

namespace {

// Windows virtual keys the key handling tells apart.
enum : int32_t {
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_F4 = 0x73,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
};

display::Display* Host() { return Graphics_GetDisplay(); }

uint32_t InfoFlags() { return Graphics_GameSettings.infoFlags; }

void InputKeyDown(int32_t vk, bool repeat) {
    if (Window_Input != nullptr) Window_Input->KeyDown(vk, repeat);
}

void InputKeyUp(int32_t vk) {
    if (Window_Input != nullptr) Window_Input->KeyUp(vk);
}

void HandleKeyDown(const display::Event& e) {
    switch (e.vk) {
    // Alt, Control and Shift are each reported twice: first the general key, then the left or
    // right one, so the input state can answer for both. HandleKeyUp releases them in the same
    // pairs.
    case VK_MENU:
        Window_KeyDown(VK_MENU, e.repeat);
        Window_KeyDown(e.extended ? VK_RMENU : VK_LMENU, e.repeat);
        break;
    case VK_CONTROL:
        Window_KeyDown(VK_CONTROL, e.repeat);
        Window_KeyDown(e.extended ? VK_RCONTROL : VK_LCONTROL, e.repeat);
        break;
    case VK_SHIFT:
        Window_KeyDown(VK_SHIFT, e.repeat);
        // Shift is told apart by asking for the right key's state, not by the extended flag as Alt
        // and Control are. The scan code is kept because HandleKeyUp recognises the right shift by
        // it.
        if (Host()->KeyIsDown(VK_RSHIFT)) {
            MainWindow.rightShiftScan = e.scanCode;
            Window_KeyDown(VK_RSHIFT, e.repeat);
        } else {
            Window_KeyDown(VK_LSHIFT, e.repeat);
        }
        break;
    default:
        // The key press still reaches the input state after the game's end has been requested.
        if (e.system && e.vk == VK_F4 && Graphics_Platform.endOnError &&
            Graphics_Platform.gameEnd != nullptr)
            Graphics_Platform.gameEnd();
        Window_KeyDown(e.vk, e.repeat);
        // Alt+Enter: the system's fullscreen toggle, when the game allows it.
        if (e.system && e.vk == VK_RETURN && !e.repeat && Graphics_GameSettings.altEnterFullscreen)
            Window_SetFullscreen(!Window_GetFullscreen());
        break;
    }
}

void HandleKeyUp(const display::Event& e) {
    switch (e.vk) {
    case VK_MENU:
        Window_KeyUp(VK_MENU);
        Window_KeyUp(e.extended ? VK_RMENU : VK_LMENU);
        break;
    case VK_CONTROL:
        Window_KeyUp(VK_CONTROL);
        Window_KeyUp(e.extended ? VK_RCONTROL : VK_LCONTROL);
        break;
    case VK_SHIFT:
        Window_KeyUp(VK_SHIFT);
        // Compares with the scan code stored at the press, since the key's own state no longer
        // tells the side once it is up.
        Window_KeyUp(e.scanCode == MainWindow.rightShiftScan ? VK_RSHIFT : VK_LSHIFT);
        break;
    default:
        Window_KeyUp(e.vk);
        break;
    }
}

void StartResetCountdown(int32_t width, int32_t height) {
    MainWindow.userResized = true;
    MainWindow.pendingWidth = width;
    MainWindow.pendingHeight = height;
    // Each further size change puts the count back to 10, so a run of changes leads to one reset
    // after the last of them.
    MainWindow.resetCountdown = 10;
}

} // namespace

void Window_Create(int32_t width, int32_t height) {
    display::Display* d = Host();
    uint32_t flags = InfoFlags();
    bool borderless = (flags & kInfoBorderless) != 0;
    uint32_t framedStyle = display::kStyleCaption | display::kStyleMinimisable;
    int32_t screenWidth = Display_GetScreenWidth();
    int32_t screenHeight = Display_GetScreenHeight();
    if (width > screenWidth) width = screenWidth;
    int32_t frameHeight = 0;
    if (!borderless) {
        int32_t l, t, r, b;
        // The height limit leaves room for the frame's top and bottom: with a 1080 pixel screen
        // and 40 pixels of frame, the client area gets at most 1040. A borderless window may use
        // the full height.
        d->FrameExtents(framedStyle, &l, &t, &r, &b);
        frameHeight = t + b;
    }
    if (height > screenHeight - frameHeight) height = screenHeight - frameHeight;

    MainWindow.clientWidth = MainWindow.windowWidth = width;
    MainWindow.clientHeight = MainWindow.windowHeight = height;
    MainWindow.exists = false;
    MainWindow.notYetShown = true; // a new window starts hidden until the first present
    MainWindow.fullscreenStyle = display::kStylePopup;
    if (borderless)
        MainWindow.windowedStyle = display::kStylePopup;
    else if (flags & kInfoSizeable)
        MainWindow.windowedStyle = framedStyle | display::kStyleSizeable;
    else
        MainWindow.windowedStyle = framedStyle;
    // The windowed style is chosen above even for a fullscreen start, so that it is ready when the
    // window leaves fullscreen.
    MainWindow.fullscreen = (flags & kInfoStartFullscreen) != 0;
    uint32_t style = MainWindow.fullscreen ? display::kStylePopup : MainWindow.windowedStyle;
    MainWindow.savedWidth = Graphics_GameSettings.windowWidth;
    MainWindow.savedHeight = Graphics_GameSettings.windowHeight;

    Console_Main->Output("AdjustWindowRectEx\n");
    int32_t l, t, r, b;
    d->FrameExtents(style, &l, &t, &r, &b);
    // The requested size is the client area's, so the frame is added around it. With 8 pixels
    // left, right and below and 31 above, 1024 x 768 becomes 1040 x 807, and on a 1920 x 1080
    // screen its corner lands at (440, 136).
    MainWindow.windowWidth = width + l + r;
    MainWindow.windowHeight = height + t + b;
    display::WindowDesc desc;
    desc.outer = display::Rect{(screenWidth - MainWindow.windowWidth) / 2,
                               (screenHeight - MainWindow.windowHeight) / 2,
                               MainWindow.windowWidth, MainWindow.windowHeight};
    desc.style = style;
    desc.openGl = !Runner_Options.headless;
    // Has to come before CreateWindow, because the thread count is fixed when the display opens.
    // When nothing can be loaded, the description keeps its own defaults.
    if (desc.openGl) DrawingMeasure_Load(&desc.lastDrawMilliseconds, &desc.lastDrawThreads);
    Console_Main->Output("RegisterClassEx\n");
    Console_Main->Output("CreateWindowEx\n");
    if (!d->CreateWindow(desc)) {
        // The return leaves MainWindow.exists false and skips the caption, the cursor and the size
        // limits.
        Console_Debug->Output("Failed to create mainwindow\n");
        return;
    }
    MainWindow.exists = true;
    Window_SetCaption(Graphics_GameSettings.displayName);

    // The arrow needs both the header flag and the game option. The value is recorded through
    // Window_SetCursorValue, which leaves the shown cursor alone: 0 for the arrow, -1 for none.
    if ((flags & kInfoShowCursor) && Graphics_GameSettings.cursorVisible) {
        MainWindow.currentCursor = static_cast<int32_t>(display::Cursor::Arrow);
        d->SetCursor(display::Cursor::Arrow);
        Window_SetCursorValue(0);
    } else {
        MainWindow.currentCursor = -1;
        d->SetCursor(display::Cursor::None);
        Window_SetCursorValue(-1);
    }
    // Comes last because the limits are worked out from the rectangles of a window that exists.
    Window_ApplySizeLimits();
}

void Window_Proc(const display::Event& e) {
    using display::EventKind;
    switch (e.kind) {
    case EventKind::Destroyed:
    case EventKind::Quit:
        Window_QuitPosted = true;
        break;
    case EventKind::Close:
        // Closing only destroys the window; the quit flag is raised by the Destroyed or Quit
        // event.
        Window_Destroy();
        break;
    case EventKind::Size:
        // Sizes reported during an interactive drag are passed over, since SizeMoveEnd starts a
        // single countdown with the final size.
        if (MainWindow.sizing || MainWindow.fullscreen || (e.sizeKind != 0 && e.sizeKind != 2))
            break;
        {
            int32_t w = Window_GetWidth(), h = Window_GetHeight();
            // A zero width, which Window_GetWidth also gives on failure, stores -1 as the pending
            // size, and Window_ApplyPendingSize then leaves the window as it is.
            if (w == 0)
                StartResetCountdown(-1, -1);
            else
                StartResetCountdown(w, h);
        }
        break;
    case EventKind::Deactivated:
        if (Window_Input != nullptr) Window_Input->RequestPauseEvent();
        MainWindow.focus = false;
        break;
    case EventKind::Activated:
    case EventKind::FocusGained:
        MainWindow.focus = true;
        break;
    case EventKind::FocusLost:
        MainWindow.focus = false;
        Pause_Signal();
        break;
    case EventKind::KeyDown:
        HandleKeyDown(e);
        break;
    case EventKind::KeyUp:
        HandleKeyUp(e);
        break;
    case EventKind::Char:
        if (Window_Input != nullptr) Window_Input->Char(e.character);
        break;
    case EventKind::MouseMove:
        // Keeps the low 16 bits as a signed number, so 65531 reads as -5, a position left of the
        // client area.
        MainWindow.mouseX = static_cast<int16_t>(e.x);
        MainWindow.mouseY = static_cast<int16_t>(e.y);
        if (Window_Input != nullptr) Window_Input->RawMouse(MainWindow.mouseX, MainWindow.mouseY);
        break;
    case EventKind::ButtonDown:
        Window_MouseDown(e.button, e.x, e.y);
        break;
    case EventKind::ButtonUp:
        Window_MouseUp(e.button, e.x, e.y);
        break;
    case EventKind::Wheel:
        Window_MouseWheel(e.buttonState, e.wheelDelta, e.x, e.y);
        break;
    case EventKind::SizingBegin:
        MainWindow.sizing = true;
        break;
    case EventKind::SizeMoveEnd:
        // An end without a matching SizingBegin is ignored. The size is raised to at least 1 here,
        // so the pending size is never the -1 that means no size.
        if (MainWindow.sizing) {
            MainWindow.sizing = false;
            int32_t w = Window_GetWidth(), h = Window_GetHeight();
            StartResetCountdown(w < 1 ? 1 : w, h < 1 ? 1 : h);
        }
        break;
    case EventKind::DeviceChange:
        if (Window_Input != nullptr) Window_Input->DevicesChanged();
        break;
    case EventKind::DisplayChange:
        // Fullscreen over a display whose size changed: the back buffer takes the new
        // desktop size at the next frame (a reset already counting down does it too).
        if (MainWindow.fullscreen && MainWindow.resetCountdown == 0 &&
            (Window_GetWidth() != GraphicsDevice.deviceWidth ||
             Window_GetHeight() != GraphicsDevice.deviceHeight))
            MainWindow.resetCountdown = 1;
        break;
    }
}

void Window_PumpMessages() {
    display::Event e;
    while (Host()->PollEvent(&e)) Window_Proc(e);
}

bool Window_ShowIfHidden() {
    if (!MainWindow.notYetShown) return false;
    // Shows the window and handles its events ten times over, once when borderless. The flag is
    // cleared after the loop, so handlers that run inside it still see the window as not yet
    // shown.
    int repeats = (InfoFlags() & kInfoBorderless) ? 1 : 10;
    for (int i = 0; i < repeats; ++i) {
        Host()->Show();
        Window_PumpMessages();
    }
    MainWindow.notYetShown = false;
    return true;
}

void Window_ApplyPendingSize() {
    if (MainWindow.fullscreen || MainWindow.pendingWidth < 0) return;
    display::Rect outer;
    if (!Host()->GetOuterRect(&outer)) return;
    int32_t l, t, r, b;
    // The pending size is a client size, so the windowed frame is added for the outer rectangle,
    // while the back buffer takes it unchanged. Only width and height are altered, which keeps the
    // corner in place.
    Host()->FrameExtents(MainWindow.windowedStyle, &l, &t, &r, &b);
    outer.width = MainWindow.pendingWidth + l + r;
    outer.height = MainWindow.pendingHeight + t + b;
    Host()->SetOuterRect(outer);
    Graphics_SetBackBufferSize(MainWindow.pendingWidth, MainWindow.pendingHeight);
}

void Window_BringToFront() {
    if (MainWindow.exists) Host()->BringToFront();
}

void Window_Destroy() {
    Host()->DestroyWindow();
    MainWindow.exists = false;
}

void Graphics_LeaveFullscreen() {
    Window_ShowIfHidden();
    if (!MainWindow.fullscreen) return;
    MainWindow.fullscreen = false;
    // An open frame is closed before the device reset and a new one started after it, so the
    // caller goes on inside a frame if it was in one. The fullscreen flag is cleared first, so the
    // reset already finds windowed mode.
    bool frameOpen = GraphicsDevice.openFrames > 0;
    if (frameOpen) End_Frame(false);
    Display_ResetDevice();
    if (frameOpen) Start_Frame();
}

void Window_GetTrackingLimits(int32_t outerWidth, int32_t outerHeight, int32_t clientWidth,
                              int32_t clientHeight, int32_t out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
    // Without a client width the frame's size cannot be worked out, so all four limits stay 0.
    if (clientWidth <= 0) return;
    int32_t frameWidth = outerWidth - clientWidth;
    int32_t frameHeight = outerHeight - clientHeight;
    // Stored limits are client sizes; the frame turns them into outer ones. With outer 1040 x 807
    // and client 1024 x 768, a least width of 640 becomes 656 and a least height of 480 becomes
    // 519.
    if (MainWindow.minWidth > 0) out[0] = MainWindow.minWidth + frameWidth;
    if (MainWindow.minHeight > 0) out[1] = MainWindow.minHeight + frameHeight;
    if (MainWindow.maxWidth > 0) out[2] = MainWindow.maxWidth + frameWidth;
    if (MainWindow.maxHeight > 0) out[3] = MainWindow.maxHeight + frameHeight;
}

void Window_ApplySizeLimits() {
    display::Rect outer, client;
    if (!Host()->GetOuterRect(&outer) || !Host()->GetClientRect(&client)) return;
    int32_t limits[4];
    Window_GetTrackingLimits(outer.width, outer.height, client.width, client.height, limits);
    Host()->SetSizeLimits(limits[0], limits[1], limits[2], limits[3]);
}

void Window_KeyDown(int32_t vk, bool repeat) { InputKeyDown(vk, repeat); }

void Window_KeyUp(int32_t vk) { InputKeyUp(vk); }

void Window_MouseDown(int32_t button, int32_t x, int32_t y) {
    // The mouse is captured with the first button held and let go with the last: left then right
    // counts 1, 2, and the capture ends when both are up.
    if (++MainWindow.captureCount == 1) Host()->CaptureMouse(true);
    if (Window_Input != nullptr) Window_Input->MouseDown(button, x, y);
}

void Window_MouseUp(int32_t button, int32_t x, int32_t y) {
    // A release whose press was never seen would take the count to -1; it is set back to 0 so that
    // the next press captures again.
    if (--MainWindow.captureCount <= 0) {
        MainWindow.captureCount = 0;
        Host()->CaptureMouse(false);
    }
    if (Window_Input != nullptr) Window_Input->MouseUp(button, x, y);
}

bool Window_MouseWheel(uint32_t buttonState, int32_t delta, int32_t x, int32_t y) {
    if (delta == 0 || Window_Input == nullptr) return true;
    // The result is the reverse of the hook's: true means the input state did not consume the
    // wheel step.
    return !Window_Input->Wheel(delta > 0, buttonState, x, y);
}

void Window_RefreshClientSize() {
    display::Rect client;
    // When the rectangle cannot be read, the last known size stays.
    if (!Host()->GetClientRect(&client)) return;
    MainWindow.clientWidth = client.width;
    MainWindow.clientHeight = client.height;
}
