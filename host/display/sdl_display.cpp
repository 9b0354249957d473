// The display over SDL2: monitors and modes from SDL's video subsystem, one window,
// system cursors, and SDL's events turned into the layer's events with Windows
// virtual-key numbers (the input layer's key table) and the control characters that
// key presses type.
#include "host/display/display.h"
#include "host/display/null_display.h"
#include "host/gfx/rasterizer_threads.h"
#include "host/input/sdl_keys.h"

#include <SDL.h>

#include <deque>

namespace display {
namespace {

// Virtual keys whose held state KeyIsDown reads, with the scan code that holds them. The
// state is the one of the events handed out so far, so while the window procedure handles
// a key event it reads the keys as that event left them (SDL's own state may already be
// ahead of the queue, and keys put into the queue do not change it).
struct HeldKey {
    int32_t vk;
    SDL_Scancode scancode;
};
constexpr HeldKey kHeldKeys[] = {
    {0xA0, SDL_SCANCODE_LSHIFT}, {0xA1, SDL_SCANCODE_RSHIFT}, {0xA2, SDL_SCANCODE_LCTRL},
    {0xA3, SDL_SCANCODE_RCTRL},  {0xA4, SDL_SCANCODE_LALT},   {0xA5, SDL_SCANCODE_RALT},
};

// Cursor table order of the layer -> SDL's system cursor (None has none).
constexpr SDL_SystemCursor kSystemCursors[kCursorCount] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZENESW,  SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZEALL,
};

// Decodes one UTF-8 sequence; returns the number of bytes used (at least 1).
int DecodeUtf8(const unsigned char* s, uint32_t* code) {
    if (s[0] < 0x80) {
        *code = s[0];
        return 1;
    }
    int n = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : 2;
    uint32_t c = s[0] & (0x3F >> (n - 1));
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            *code = 0xFFFD;
            return i;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    *code = c;
    return n;
}

uint32_t ButtonStateBits() {
    uint32_t mouse = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    uint32_t bits = 0;
    if (mouse & SDL_BUTTON_LMASK) bits |= 0x01;
    if (mouse & SDL_BUTTON_RMASK) bits |= 0x02;
    if (mod & KMOD_SHIFT) bits |= 0x04;
    if (mod & KMOD_CTRL) bits |= 0x08;
    if (mouse & SDL_BUTTON_MMASK) bits |= 0x10;
    return bits;
}

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override {
        DestroyWindow();
        for (SDL_Cursor* c : m_cursors)
            if (c != nullptr) SDL_FreeCursor(c);
        if (m_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Start(bool headless, std::string* error) {
        if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // A window's own surface (dialogs draw into theirs; the graphics device shows a
        // software rasterizer's picture through the game window's) is the window system's
        // image, never a renderer SDL would make on a window whose GL context is the device's.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = SDL_GetError();
            return false;
        }
        m_started = true;
        if (!headless && !ReachesADisplay()) {
            *error = "no display is reachable (DISPLAY and WAYLAND_DISPLAY name none that opens)";
            return false;
        }
        for (int i = 0; i < kCursorCount; ++i)
            m_cursors[i] = SDL_CreateSystemCursor(kSystemCursors[i]);
        return true;
    }

    const char* Name() const override { return "SDL"; }

    int32_t MonitorCount() override {
        int n = SDL_GetNumVideoDisplays();
        return n < 0 ? 0 : n;
    }

    bool GetMonitor(int32_t index, Monitor* out) override {
        SDL_Rect bounds, usable;
        if (SDL_GetDisplayBounds(index, &bounds) != 0) return false;
        if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = bounds;
        const char* name = SDL_GetDisplayName(index);
        out->name = name != nullptr ? name : "";
        out->bounds = Rect{bounds.x, bounds.y, bounds.w, bounds.h};
        out->workArea = Rect{usable.x, usable.y, usable.w, usable.h};
        SDL_DisplayMode mode;
        out->modeKnown = SDL_GetCurrentDisplayMode(index, &mode) == 0;
        if (out->modeKnown) out->current = FromSdl(mode);
        return true;
    }

    std::vector<Mode> Modes(int32_t monitor) override {
        std::vector<Mode> modes;
        int n = SDL_GetNumDisplayModes(monitor);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(monitor, i, &mode) == 0) modes.push_back(FromSdl(mode));
        }
        return modes;
    }

    // SDL switches modes only for a window in exclusive fullscreen: the mode found is
    // given to the window, which takes it whenever it is fullscreen.
    bool SetMode(const Mode& request, bool testOnly) override {
        SDL_DisplayMode current;
        if (SDL_GetCurrentDisplayMode(0, &current) != 0) return false;
        Mode wanted = FromSdl(current);
        if (request.width > 0) wanted.width = request.width;
        if (request.height > 0) wanted.height = request.height;
        if (request.bitsPerPixel > 0) wanted.bitsPerPixel = request.bitsPerPixel;
        if (request.refreshRate > 0) wanted.refreshRate = request.refreshRate;
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
            Mode m = FromSdl(mode);
            if (m.width != wanted.width || m.height != wanted.height ||
                m.refreshRate != wanted.refreshRate ||
                BitsMatch(m.bitsPerPixel, wanted.bitsPerPixel) == false)
                continue;
            if (testOnly) return true;
            return m_window == nullptr || SDL_SetWindowDisplayMode(m_window, &mode) == 0;
        }
        return false;
    }

    void FrameExtents(uint32_t style, int32_t* left, int32_t* top, int32_t* right,
                      int32_t* bottom) override {
        *left = *top = *right = *bottom = 0;
        bool framed = (style & kStyleCaption) != 0 && (style & kStylePopup) == 0;
        if (!framed || m_window == nullptr) return;
        int t = 0, l = 0, b = 0, r = 0;
        if (SDL_GetWindowBordersSize(m_window, &t, &l, &b, &r) == 0) {
            *left = l;
            *top = t;
            *right = r;
            *bottom = b;
        }
    }

    bool CreateWindow(const WindowDesc& desc) override {
        DestroyWindow();
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (desc.openGl) flags |= SDL_WINDOW_OPENGL;
        if (desc.style & kStylePopup) flags |= SDL_WINDOW_BORDERLESS;
        if (desc.style & kStyleSizeable) flags |= SDL_WINDOW_RESIZABLE;
        // A GL window asks for the back buffer's format (colour with alpha, 24-bit depth with
        // 8-bit stencil), so that the graphics device can draw straight into it; without such
        // a format it is made with the defaults and the device draws into a buffer of its own.
        if (desc.openGl) SetGlBufferSizes(8, 24, 8);
        // A GL window's creation loads the driver, which fixes its rasterizer threads.
        gfx::RasterizerThreads threads(
            desc.openGl ? desc.outer.width : 0, desc.openGl ? desc.outer.height : 0,
            gfx::DrawingMeasure{desc.lastDrawMilliseconds, desc.lastDrawThreads});
        m_window = SDL_CreateWindow(desc.title.c_str(), desc.outer.x, desc.outer.y,
                                    desc.outer.width, desc.outer.height, flags);
        if (m_window == nullptr && desc.openGl) {
            SetGlBufferSizes(0, 16, 0);
            m_window = SDL_CreateWindow(desc.title.c_str(), desc.outer.x, desc.outer.y,
                                        desc.outer.width, desc.outer.height, flags);
        }
        if (m_window == nullptr) return false;
        m_style = desc.style;
        SetOuterRect(desc.outer);
        return true;
    }

    static void SetGlBufferSizes(int alpha, int depth, int stencil) {
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil);
    }

    void DestroyWindow() override {
        if (m_window == nullptr) return;
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        Event e;
        e.kind = EventKind::Destroyed;
        m_pending.push_back(e);
    }

    bool HasWindow() const override { return m_window != nullptr; }
    void* NativeWindow() override { return m_window; }

    void Show() override {
        if (m_window != nullptr) SDL_ShowWindow(m_window);
    }

    bool IsVisible() override {
        if (m_window == nullptr) return false;
        uint32_t flags = SDL_GetWindowFlags(m_window);
        return (flags & SDL_WINDOW_SHOWN) != 0 &&
               (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    }

    void SetTitle(const char* utf8) override {
        if (m_window != nullptr) SDL_SetWindowTitle(m_window, utf8 != nullptr ? utf8 : "");
    }

    void SetStyle(uint32_t style, bool fullscreen) override {
        if (m_window == nullptr) return;
        m_style = style;
        m_fullscreen = fullscreen;
        if (fullscreen) {
            CoverDisplay();
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(m_window, 0);
            SDL_SetWindowBordered(m_window, (style & kStylePopup) ? SDL_FALSE : SDL_TRUE);
            SDL_SetWindowResizable(m_window, (style & kStyleSizeable) ? SDL_TRUE : SDL_FALSE);
        }
        if (style & kStyleVisible) SDL_ShowWindow(m_window);
    }

    void SetOuterRect(const Rect& outer) override {
        if (m_window == nullptr) return;
        int32_t l, t, r, b;
        FrameExtents(m_style, &l, &t, &r, &b);
        SDL_SetWindowPosition(m_window, outer.x + l, outer.y + t);
        int w = outer.width - l - r, h = outer.height - t - b;
        SDL_SetWindowSize(m_window, w < 1 ? 1 : w, h < 1 ? 1 : h);
    }

    bool GetClientRect(Rect* out) override {
        if (m_window == nullptr) return false;
        // A fullscreen window covers its display; the window system reports the new size
        // only once it has handled the change, frames later (or never, without a window
        // manager), while the game asks for it at once.
        SDL_Rect bounds;
        if (m_fullscreen && SDL_GetDisplayBounds(DisplayOfWindow(), &bounds) == 0) {
            *out = Rect{bounds.x, bounds.y, bounds.w, bounds.h};
            return true;
        }
        SDL_GetWindowPosition(m_window, &out->x, &out->y);
        SDL_GetWindowSize(m_window, &out->width, &out->height);
        return true;
    }

    bool GetOuterRect(Rect* out) override {
        if (!GetClientRect(out)) return false;
        int32_t l, t, r, b;
        FrameExtents(m_style, &l, &t, &r, &b);
        *out = Rect{out->x - l, out->y - t, out->width + l + r, out->height + t + b};
        return true;
    }

    void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                       int32_t maxHeight) override {
        if (m_window == nullptr) return;
        int32_t l, t, r, b;
        FrameExtents(m_style, &l, &t, &r, &b);
        auto client = [](int32_t outer, int32_t frame, int32_t none) {
            return outer > 0 && outer - frame > 0 ? outer - frame : none;
        };
        SDL_SetWindowMinimumSize(m_window, client(minWidth, l + r, 1), client(minHeight, t + b, 1));
        SDL_SetWindowMaximumSize(m_window, client(maxWidth, l + r, 0), client(maxHeight, t + b, 0));
    }

    void BringToFront() override {
        if (m_window == nullptr) return;
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
    }

    void SetCursor(Cursor cursor) override {
        int index = static_cast<int>(cursor);
        if (cursor == Cursor::None || index < 0 || index >= kCursorCount) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        if (m_cursors[index] != nullptr) SDL_SetCursor(m_cursors[index]);
        SDL_ShowCursor(SDL_ENABLE);
    }

    void CaptureMouse(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

    void GetGlobalMouse(int32_t* x, int32_t* y) override { SDL_GetGlobalMouseState(x, y); }
    void SetGlobalMouse(int32_t x, int32_t y) override { SDL_WarpMouseGlobal(x, y); }

    bool KeyIsDown(int32_t vk) override {
        for (const HeldKey& k : kHeldKeys)
            if (k.vk == vk) return m_held[k.scancode];
        return false;
    }

    bool PollEvent(Event* out) override {
        SDL_Event e;
        while (m_pending.empty() && SDL_PollEvent(&e)) Translate(e);
        if (m_pending.empty()) return false;
        *out = m_pending.front();
        m_pending.pop_front();
        bool key = out->kind == EventKind::KeyDown || out->kind == EventKind::KeyUp;
        if (key && out->scanCode < SDL_NUM_SCANCODES)
            m_held[out->scanCode] = out->kind == EventKind::KeyDown;
        return true;
    }

private:
    // SDL falls back to drivers that show nothing when no display opens; they serve a
    // windowed run only when the user asked for them by name.
    static bool ReachesADisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr) return false;
        if (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0) return true;
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        return asked != nullptr && SDL_strcasecmp(asked, driver) == 0;
    }

    // Fullscreen is the window manager's to carry out: with none (a bare X server) the
    // window keeps its place and size, while SDL reports the display's as the window's and
    // the picture is laid out for them. So before asking, the window is made to cover its
    // display itself, borderless: without a window manager that is done at once, and with
    // one its fullscreen takes over. A window that is fullscreen already stays as it is
    // (SDL would take these for the size to come back to).
    void CoverDisplay() {
        if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0) return;
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(DisplayOfWindow(), &bounds) != 0) return;
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
    }

    int DisplayOfWindow() const {
        int index = SDL_GetWindowDisplayIndex(m_window);
        return index < 0 ? 0 : index;
    }

    static Mode FromSdl(const SDL_DisplayMode& mode) {
        return Mode{mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)),
                    mode.refresh_rate};
    }
    // A 24-bit desktop mode serves requests for 32 bits (the alpha byte is padding).
    static bool BitsMatch(int32_t have, int32_t want) {
        return have == want || (want == 32 && have == 24);
    }

    void Push(EventKind kind) {
        Event ev;
        ev.kind = kind;
        m_pending.push_back(ev);
    }

    void PushSize(int32_t sizeKind) {
        Event ev;
        ev.kind = EventKind::Size;
        ev.sizeKind = sizeKind;
        m_pending.push_back(ev);
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            Push(EventKind::Quit);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindow(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Event ev;
            bool extended = false;
            if (!input::SdlScancodeToVirtualKey(e.key.keysym.scancode, &ev.vk, &extended)) break;
            ev.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
            ev.extended = extended;
            ev.scanCode = static_cast<uint32_t>(e.key.keysym.scancode);
            ev.repeat = e.key.repeat != 0;
            ev.system = (e.key.keysym.mod & KMOD_ALT) != 0;
            m_pending.push_back(ev);
            // SDL's text events carry printable text only: the characters that backspace,
            // tab, return, escape and Control+letter type follow their key-down here.
            if (e.type == SDL_KEYDOWN) {
                uint32_t c = input::SdlControlCharacter(e.key.keysym.scancode, e.key.keysym.mod);
                if (c != 0) {
                    Event ch;
                    ch.kind = EventKind::Char;
                    ch.character = c;
                    m_pending.push_back(ch);
                }
            }
            break;
        }
        case SDL_TEXTINPUT: {
            const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*s != 0) {
                Event ev;
                ev.kind = EventKind::Char;
                s += DecodeUtf8(s, &ev.character);
                m_pending.push_back(ev);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Event ev;
            ev.kind = EventKind::MouseMove;
            ev.x = e.motion.x;
            ev.y = e.motion.y;
            m_pending.push_back(ev);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Event ev;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
            if (e.button.button == SDL_BUTTON_LEFT) ev.button = 1;
            else if (e.button.button == SDL_BUTTON_RIGHT) ev.button = 2;
            else if (e.button.button == SDL_BUTTON_MIDDLE) ev.button = 3;
            else break;
            ev.x = e.button.x;
            ev.y = e.button.y;
            m_pending.push_back(ev);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.y == 0) break;
            Event ev;
            ev.kind = EventKind::Wheel;
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.wheelDelta = dy * 120;
            SDL_GetMouseState(&ev.x, &ev.y);
            ev.buttonState = ButtonStateBits();
            m_pending.push_back(ev);
            break;
        }
        case SDL_DISPLAYEVENT:
            Push(EventKind::DisplayChange);
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            Push(EventKind::DeviceChange);
            break;
        default:
            break;
        }
    }

    void TranslateWindow(const SDL_WindowEvent& w) {
        if (m_window == nullptr || w.windowID != SDL_GetWindowID(m_window)) return;
        switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Push(EventKind::Close);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Push(EventKind::Activated);
            Push(EventKind::FocusGained);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Push(EventKind::Deactivated);
            Push(EventKind::FocusLost);
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_RESTORED:
            PushSize(0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PushSize(1);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            PushSize(2);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            Push(EventKind::DisplayChange);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A fullscreen window changes size only with its display's resolution.
            if (m_fullscreen) Push(EventKind::DisplayChange);
            break;
        default:
            break;
        }
    }

    bool m_started = false;
    SDL_Window* m_window = nullptr;
    uint32_t m_style = 0;
    bool m_fullscreen = false;
    SDL_Cursor* m_cursors[kCursorCount] = {};
    std::deque<Event> m_pending;
    bool m_held[SDL_NUM_SCANCODES] = {}; // keys held as of the events handed out
};

} // namespace

std::unique_ptr<Display> OpenSdlDisplay(bool headless, std::string* error) {
    std::string ignored;
    auto display = std::make_unique<SdlDisplay>();
    if (!display->Start(headless, error != nullptr ? error : &ignored)) return nullptr;
    return display;
}

std::unique_ptr<Display> OpenDisplay(bool headless, std::string* error) {
    std::unique_ptr<Display> display = OpenSdlDisplay(headless, error);
    if (display == nullptr && headless) display = std::make_unique<NullDisplay>();
    return display;
}

} // namespace display
