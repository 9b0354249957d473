/*
 * Simulates monitors, one window, the mouse and the keys in memory, without calling the system.
 * Window calls change the stored state, and GetClientRect derives the client area from outerRect
 * and the frame of the current style. PollEvent hands out queued events oldest first, and
 * DestroyWindow adds its own event to that queue.
 */
#include "host/display/null_display.h"

namespace display {

NullDisplay::NullDisplay() {
    Monitor m;
    m.name = "Null display";
    m.bounds = Rect{0, 0, 1024, 768};
    m.workArea = m.bounds;
    m.modeKnown = true;
    m.current = Mode{1024, 768, 32, 60};
    monitors.push_back(m);
    // modes runs parallel to monitors: entry i lists what monitor i offers.
    modes.push_back({m.current});
}

bool NullDisplay::GetMonitor(int32_t index, Monitor* out) {
    if (index < 0 || index >= MonitorCount()) return false;
    *out = monitors[index];
    return true;
}

std::vector<Mode> NullDisplay::Modes(int32_t monitor) {
    if (monitor < 0 || monitor >= static_cast<int32_t>(modes.size())) return {};
    return modes[monitor];
}

bool NullDisplay::SetMode(const Mode& request, bool testOnly) {
    if (monitors.empty() || !modeSwitchWorks) return false;
    Mode wanted = monitors[0].current;
    if (request.width > 0) wanted.width = request.width;
    if (request.height > 0) wanted.height = request.height;
    if (request.bitsPerPixel > 0) wanted.bitsPerPixel = request.bitsPerPixel;
    if (request.refreshRate > 0) wanted.refreshRate = request.refreshRate;
    // The completed mode must match a listed one in all four fields. From the constructor's state,
    // a request of zeros becomes 1024x768, 32 bits, 60 Hz and succeeds, while a width of 800 alone
    // becomes 800x768 and fails.
    for (const Mode& m : Modes(0)) {
        if (m.width == wanted.width && m.height == wanted.height &&
            m.bitsPerPixel == wanted.bitsPerPixel && m.refreshRate == wanted.refreshRate) {
            if (!testOnly) {
                monitors[0].current = wanted;
                monitors[0].bounds.width = wanted.width;
                monitors[0].bounds.height = wanted.height;
                monitors[0].workArea = monitors[0].bounds;
            }
            return true;
        }
    }
    return false;
}

void NullDisplay::FrameExtents(uint32_t s, int32_t* left, int32_t* top, int32_t* right,
                               int32_t* bottom) {
    // The popup bit wins over the caption bit, so a style with both has no frame.
    bool framed = (s & kStyleCaption) != 0 && (s & kStylePopup) == 0;
    *left = *right = *bottom = framed ? borderWidth : 0;
    *top = framed ? borderWidth + captionHeight : 0;
}

bool NullDisplay::CreateWindow(const WindowDesc& desc) {
    if (!windowCreationWorks) return false;
    hasWindow = true;
    shown = false;
    style = desc.style & ~kStyleVisible;
    outerRect = desc.outer;
    title = desc.title;
    return true;
}

void NullDisplay::DestroyWindow() {
    // A repeated call stops here, so one window yields one Destroyed event.
    if (!hasWindow) return;
    hasWindow = false;
    Event e;
    e.kind = EventKind::Destroyed;
    events.push_back(e);
}

void NullDisplay::Show() {
    shown = true;
    ++showCount;
}

void NullDisplay::SetStyle(uint32_t newStyle, bool full) {
    style = newStyle;
    fullscreen = full;
    if (newStyle & kStyleVisible) shown = true;
    // This overwrites outerRect; a later call without fullscreen does not bring the old rectangle
    // back.
    if (full && !monitors.empty()) outerRect = monitors[0].bounds;
}

void NullDisplay::SetOuterRect(const Rect& outer) { outerRect = outer; }

bool NullDisplay::GetClientRect(Rect* out) {
    if (!hasWindow) return false;
    int32_t l, t, r, b;
    // Fullscreen counts as a popup, so the client area fills outerRect. With a border of 4 and a
    // caption of 20, an outer 200x100 at (10, 10) gives a client 192x72 at (14, 34).
    FrameExtents(fullscreen ? kStylePopup : style, &l, &t, &r, &b);
    *out = Rect{outerRect.x + l, outerRect.y + t, outerRect.width - l - r,
                outerRect.height - t - b};
    if (out->width < 0) out->width = 0;
    if (out->height < 0) out->height = 0;
    return true;
}

bool NullDisplay::GetOuterRect(Rect* out) {
    if (!hasWindow) return false;
    *out = outerRect;
    return true;
}

void NullDisplay::SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                                int32_t maxHeight) {
    limits = Rect{minWidth, minHeight, maxWidth, maxHeight};
}

void NullDisplay::GetGlobalMouse(int32_t* x, int32_t* y) {
    *x = mouseX;
    *y = mouseY;
}

void NullDisplay::SetGlobalMouse(int32_t x, int32_t y) {
    mouseX = x;
    mouseY = y;
}

bool NullDisplay::KeyIsDown(int32_t vk) {
    for (int32_t k : keysDown)
        if (k == vk) return true;
    return false;
}

bool NullDisplay::PollEvent(Event* out) {
    if (events.empty()) return false;
    *out = events.front();
    events.pop_front();
    return true;
}

} // namespace display
