// The main window: creation, the window procedure that turns the display layer's events
// into input and deferred resize requests, showing, sizing, fullscreen and shutdown.
#pragma once

#include <cstdint>

namespace display {
struct Event;
}

// Program-wide window state.
struct MainWindowState {
    bool exists = false;
    uint32_t windowedStyle = 0;   // display::kStyle* bits used when windowed
    uint32_t fullscreenStyle = 0; // the style used when fullscreen (popup)
    int32_t clientWidth = 0, clientHeight = 0; // last known client size
    int32_t windowWidth = 0, windowHeight = 0; // outer size
    int32_t savedWidth = 0, savedHeight = 0;   // the size windowed mode returns to
    int32_t requestedWidth = -1, requestedHeight = -1; // asked for by the window built-ins
    int32_t pendingWidth = -1, pendingHeight = -1;     // used by the next device reset
    int32_t resetCountdown = 0;   // frames until the device reset
    bool userResized = false;     // a reset keeps the window where it is
    bool sizing = false;          // an interactive move or size loop runs
    int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0; // 0: no limit
    int32_t currentCursor = -1;   // display::Cursor shown over the client area, -1 none
    int32_t captureCount = 0;     // mouse buttons held over the window
    uint32_t rightShiftScan = 0;  // scan code of the last right shift pressed
    bool notYetShown = true;
    bool fullscreen = false;
    bool focus = true;            // the window has the keyboard focus
    int32_t mouseX = 0, mouseY = 0; // last mouse position over the client area
};
extern MainWindowState MainWindow;
// Set when the window is destroyed or the program is asked to end: the main loop stops.
extern bool Window_QuitPosted;

// Creates the window (hidden) for the game's window size; logs failures and goes on.
void Window_Create(int32_t width, int32_t height);
// The window procedure: one event of the display layer.
void Window_Proc(const display::Event& event);
// Drains the display layer's events through Window_Proc.
void Window_PumpMessages();
// Shows the window the first time it is called; true then.
bool Window_ShowIfHidden();
// Windowed, with a pending reset size: the window takes it (top-left corner kept).
void Window_ApplyPendingSize();
void Window_BringToFront();
void Window_Destroy();
// Before a modal dialog: leaves fullscreen, resetting the device (and the frame).
void Graphics_LeaveFullscreen();
// The outer tracking limits of a window of that outer and client size for the stored
// client limits; each output is 0 where there is no limit (min w, min h, max w, max h).
void Window_GetTrackingLimits(int32_t outerWidth, int32_t outerHeight, int32_t clientWidth,
                              int32_t clientHeight, int32_t out[4]);
// Hands the stored limits to the display layer.
void Window_ApplySizeLimits();
// The key and mouse routes of the window procedure.
void Window_KeyDown(int32_t vk, bool repeat);
void Window_KeyUp(int32_t vk);
void Window_MouseDown(int32_t button, int32_t x, int32_t y);
void Window_MouseUp(int32_t button, int32_t x, int32_t y);
bool Window_MouseWheel(uint32_t buttonState, int32_t delta, int32_t x, int32_t y);
// The window's client rectangle read again into the window state.
void Window_RefreshClientSize();
