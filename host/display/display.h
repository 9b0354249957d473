// The display host layer: monitors and their display modes, the one top-level window
// (created hidden), its cursor and the system mouse, and the window's events.
//
// Back ends: SDL (the video driver SDL picks; its "offscreen" driver when headless) and
// a null display held in memory, which tests drive and which stands in when SDL cannot
// start. Positions are screen pixels; sizes of the window are client sizes unless
// named "outer". Main thread only; no call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace display {

struct Mode {
    int32_t width = 0, height = 0;
    int32_t bitsPerPixel = 0; // 0 when unknown
    int32_t refreshRate = 0;  // Hz, 0 when unknown
};

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Monitor {
    std::string name;    // the display's name
    Rect bounds;         // the whole monitor on the desktop
    Rect workArea;       // the part not taken by panels and bars
    bool modeKnown = false;
    Mode current;        // valid when modeKnown
};

// Window styles (bit set).
enum : uint32_t {
    kStylePopup = 1,       // no caption or border
    kStyleCaption = 2,     // title bar and border
    kStyleSizeable = 4,    // the user may resize it
    kStyleMinimisable = 8, // a minimise box
    kStyleVisible = 16,    // shown
};

// The system cursors, in the order of the runner's cursor table.
enum class Cursor : int32_t {
    Arrow, None, Cross, IBeam, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow, Wait, Hand, No,
    AppStarting, Help, SizeAll,
};
constexpr int32_t kCursorCount = 15;

enum class EventKind {
    Close,        // the user asked to close the window
    Destroyed,    // the window is gone
    FocusGained,  // keyboard focus came to the window
    FocusLost,
    Activated,    // the application became active
    Deactivated,
    Size,         // the client size changed: sizeKind 0 restored, 1 minimised, 2 maximised
    SizingBegin,  // an interactive move or size loop started
    SizeMoveEnd,  // and ended
    KeyDown,      // vk, scanCode, extended, repeat, system
    KeyUp,        // vk, scanCode, extended, system
    Char,         // character (a code point)
    MouseMove,    // x, y client pixels
    ButtonDown,   // button 1 left, 2 right, 3 middle; x, y client pixels
    ButtonUp,     // button, x, y, nonClient
    Wheel,        // wheelDelta (positive up), buttonState, x, y
    DeviceChange, // an input device was added or removed
    DisplayChange, // the window's display changed: another monitor, mode or resolution
    Quit,         // the program was asked to end
};

struct Event {
    EventKind kind = EventKind::Quit;
    int32_t sizeKind = 0;
    int32_t vk = 0;          // a Windows virtual-key number
    uint32_t scanCode = 0;   // the key's scan-code bits
    bool extended = false;   // right-hand Alt and Control, keypad keys
    bool repeat = false;     // the key was already down
    bool system = false;     // Alt was held (a "system" key)
    uint32_t character = 0;
    int32_t x = 0, y = 0;
    int32_t button = 0;
    bool nonClient = false;
    int32_t wheelDelta = 0;
    uint32_t buttonState = 0;
};

struct WindowDesc {
    Rect outer;              // outer position and size
    uint32_t style = 0;      // kStyle* bits; kStyleVisible is ignored: windows start hidden
    bool openGl = false;     // the window will carry an OpenGL context
    std::string title;       // UTF-8
    // What the last run measured of its frames' drawing (gfx::DrawingMeasure): the mean
    // milliseconds a frame, below 0 for none, and the rasterizer threads it drew with. A GL
    // window's software rasterizer takes its thread count from it (host/gfx/rasterizer_threads.h).
    double lastDrawMilliseconds = -1;
    int32_t lastDrawThreads = 0;
};

class Display {
public:
    virtual ~Display() = default;

    virtual const char* Name() const = 0;

    // Monitors; index 0 is the primary one.
    virtual int32_t MonitorCount() = 0;
    virtual bool GetMonitor(int32_t index, Monitor* out) = 0;
    // The modes a monitor offers, in the system's order.
    virtual std::vector<Mode> Modes(int32_t monitor) = 0;
    // Switches the primary monitor's mode; fields of 0 or less keep their current value.
    // With testOnly nothing changes. True when the switch succeeds (would succeed).
    virtual bool SetMode(const Mode& request, bool testOnly) = 0;

    // Frame sizes that a style adds around the client area (left, top, right, bottom).
    virtual void FrameExtents(uint32_t style, int32_t* left, int32_t* top, int32_t* right,
                              int32_t* bottom) = 0;
    // The window: created hidden; false when it cannot be made.
    virtual bool CreateWindow(const WindowDesc& desc) = 0;
    virtual void DestroyWindow() = 0;
    virtual bool HasWindow() const = 0;
    // The native window for the graphics layer (SDL_Window*), null when there is none.
    virtual void* NativeWindow() = 0;
    virtual void Show() = 0;
    // The window is shown and not minimised; false when there is no window.
    virtual bool IsVisible() = 0;
    virtual void SetTitle(const char* utf8) = 0;
    // Changes the style; with fullscreen the window covers the primary monitor, and its
    // client rectangle is that monitor's from then on.
    virtual void SetStyle(uint32_t style, bool fullscreen) = 0;
    virtual void SetOuterRect(const Rect& outer) = 0;
    // The client area in screen pixels; false when there is no window.
    virtual bool GetClientRect(Rect* out) = 0;
    virtual bool GetOuterRect(Rect* out) = 0;
    // Outer-size limits that the user's resizing keeps to (0: none).
    virtual void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                               int32_t maxHeight) = 0;
    virtual void BringToFront() = 0;

    virtual void SetCursor(Cursor cursor) = 0;
    virtual void CaptureMouse(bool on) = 0;
    virtual void GetGlobalMouse(int32_t* x, int32_t* y) = 0;
    // Whether a key (a Windows virtual-key number) is held now; the left and right
    // shift, control and alt keys are told apart.
    virtual bool KeyIsDown(int32_t vk) = 0;
    virtual void SetGlobalMouse(int32_t x, int32_t y) = 0;

    // Takes the next pending event; false when none is left.
    virtual bool PollEvent(Event* out) = 0;
};

// Opens the display. Headless: SDL's offscreen driver, else the null display; never null.
// Windowed: SDL with the driver it picks, which must reach a real display (SDL's offscreen
// and dummy drivers count only when SDL_VIDEODRIVER names them); null, with the reason in
// *error, when none can be reached.
std::unique_ptr<Display> OpenDisplay(bool headless, std::string* error);
std::unique_ptr<Display> OpenSdlDisplay(bool headless, std::string* error);

} // namespace display
