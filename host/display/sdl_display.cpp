// The display over SDL2: monitors and modes from SDL's video subsystem, one window,
// system cursors, and SDL's events turned into the layer's events with Windows
// virtual-key numbers.
#include "host/display/display.h"
#include "host/display/null_display.h"

#include <SDL.h>

#include <deque>

namespace display {
namespace {

// SDL scan code -> Windows virtual key, plus whether Windows calls the key extended.
// Ordered by scan code; keys not listed have no virtual key and are not reported.
struct KeyMapping {
    SDL_Scancode scancode;
    int32_t vk;
    bool extended;
};

constexpr KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_RETURN, 0x0D, false},    {SDL_SCANCODE_ESCAPE, 0x1B, false},
    {SDL_SCANCODE_BACKSPACE, 0x08, false}, {SDL_SCANCODE_TAB, 0x09, false},
    {SDL_SCANCODE_SPACE, 0x20, false},     {SDL_SCANCODE_MINUS, 0xBD, false},
    {SDL_SCANCODE_EQUALS, 0xBB, false},    {SDL_SCANCODE_LEFTBRACKET, 0xDB, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, false}, {SDL_SCANCODE_BACKSLASH, 0xDC, false},
    {SDL_SCANCODE_SEMICOLON, 0xBA, false}, {SDL_SCANCODE_APOSTROPHE, 0xDE, false},
    {SDL_SCANCODE_GRAVE, 0xC0, false},     {SDL_SCANCODE_COMMA, 0xBC, false},
    {SDL_SCANCODE_PERIOD, 0xBE, false},    {SDL_SCANCODE_SLASH, 0xBF, false},
    {SDL_SCANCODE_CAPSLOCK, 0x14, false},  {SDL_SCANCODE_PRINTSCREEN, 0x2C, true},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, false}, {SDL_SCANCODE_PAUSE, 0x13, false},
    {SDL_SCANCODE_INSERT, 0x2D, true},     {SDL_SCANCODE_HOME, 0x24, true},
    {SDL_SCANCODE_PAGEUP, 0x21, true},     {SDL_SCANCODE_DELETE, 0x2E, true},
    {SDL_SCANCODE_END, 0x23, true},        {SDL_SCANCODE_PAGEDOWN, 0x22, true},
    {SDL_SCANCODE_RIGHT, 0x27, true},      {SDL_SCANCODE_LEFT, 0x25, true},
    {SDL_SCANCODE_DOWN, 0x28, true},       {SDL_SCANCODE_UP, 0x26, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, true}, {SDL_SCANCODE_KP_DIVIDE, 0x6F, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, false}, {SDL_SCANCODE_KP_MINUS, 0x6D, false},
    {SDL_SCANCODE_KP_PLUS, 0x6B, false},   {SDL_SCANCODE_KP_ENTER, 0x0D, true},
    {SDL_SCANCODE_KP_1, 0x61, false},      {SDL_SCANCODE_KP_2, 0x62, false},
    {SDL_SCANCODE_KP_3, 0x63, false},      {SDL_SCANCODE_KP_4, 0x64, false},
    {SDL_SCANCODE_KP_5, 0x65, false},      {SDL_SCANCODE_KP_6, 0x66, false},
    {SDL_SCANCODE_KP_7, 0x67, false},      {SDL_SCANCODE_KP_8, 0x68, false},
    {SDL_SCANCODE_KP_9, 0x69, false},      {SDL_SCANCODE_KP_0, 0x60, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, false}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, false},
    {SDL_SCANCODE_APPLICATION, 0x5D, true}, {SDL_SCANCODE_LCTRL, 0x11, false},
    {SDL_SCANCODE_LSHIFT, 0x10, false},    {SDL_SCANCODE_LALT, 0x12, false},
    {SDL_SCANCODE_LGUI, 0x5B, true},       {SDL_SCANCODE_RCTRL, 0x11, true},
    {SDL_SCANCODE_RSHIFT, 0x10, false},    {SDL_SCANCODE_RALT, 0x12, true},
    {SDL_SCANCODE_RGUI, 0x5C, true},
};

bool MapKey(SDL_Scancode code, int32_t* vk, bool* extended) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        *vk = 'A' + (code - SDL_SCANCODE_A);
        *extended = false;
        return true;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        *vk = '1' + (code - SDL_SCANCODE_1);
        *extended = false;
        return true;
    }
    if (code == SDL_SCANCODE_0) {
        *vk = '0';
        *extended = false;
        return true;
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        *vk = 0x70 + (code - SDL_SCANCODE_F1);
        *extended = false;
        return true;
    }
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) {
        *vk = 0x7C + (code - SDL_SCANCODE_F13);
        *extended = false;
        return true;
    }
    for (const KeyMapping& m : kKeyMap) {
        if (m.scancode == code) {
            *vk = m.vk;
            *extended = m.extended;
            return true;
        }
    }
    return false;
}

// Virtual keys whose held state KeyIsDown reads, with the scan code that holds them.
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
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = SDL_GetError();
            return false;
        }
        m_started = true;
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
        m_window = SDL_CreateWindow(desc.title.c_str(), desc.outer.x, desc.outer.y,
                                    desc.outer.width, desc.outer.height, flags);
        if (m_window == nullptr) return false;
        m_style = desc.style;
        SetOuterRect(desc.outer);
        return true;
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

    void SetTitle(const char* utf8) override {
        if (m_window != nullptr) SDL_SetWindowTitle(m_window, utf8 != nullptr ? utf8 : "");
    }

    void SetStyle(uint32_t style, bool fullscreen) override {
        if (m_window == nullptr) return;
        m_style = style;
        if (fullscreen) {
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
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        for (const HeldKey& k : kHeldKeys)
            if (k.vk == vk) return state[k.scancode] != 0;
        return false;
    }

    bool PollEvent(Event* out) override {
        SDL_Event e;
        while (m_pending.empty() && SDL_PollEvent(&e)) Translate(e);
        if (m_pending.empty()) return false;
        *out = m_pending.front();
        m_pending.pop_front();
        return true;
    }

private:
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
            if (!MapKey(e.key.keysym.scancode, &ev.vk, &extended)) break;
            ev.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
            ev.extended = extended;
            ev.scanCode = static_cast<uint32_t>(e.key.keysym.scancode);
            ev.repeat = e.key.repeat != 0;
            ev.system = (e.key.keysym.mod & KMOD_ALT) != 0;
            m_pending.push_back(ev);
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
        default:
            break;
        }
    }

    bool m_started = false;
    SDL_Window* m_window = nullptr;
    uint32_t m_style = 0;
    SDL_Cursor* m_cursors[kCursorCount] = {};
    std::deque<Event> m_pending;
};

} // namespace

std::unique_ptr<Display> OpenSdlDisplay(bool headless, std::string* error) {
    std::string ignored;
    auto display = std::make_unique<SdlDisplay>();
    if (!display->Start(headless, error != nullptr ? error : &ignored)) return nullptr;
    return display;
}

// SDL with the driver it picks, then SDL's offscreen driver, then the null display.
std::unique_ptr<Display> OpenDisplay(bool headless) {
    std::unique_ptr<Display> display = OpenSdlDisplay(headless, nullptr);
    if (display == nullptr && !headless) display = OpenSdlDisplay(true, nullptr);
    if (display == nullptr) display = std::make_unique<NullDisplay>();
    return display;
}

} // namespace display
