// The display held in memory: monitors and modes as configured, a window that is only a
// rectangle, events that tests queue. Used by tests and when no video system starts.
#pragma once

#include "host/display/display.h"

#include <deque>

namespace display {

class NullDisplay final : public Display {
public:
    // One 1024 x 768 monitor of 32 bits at 60 Hz offering that one mode.
    NullDisplay();

    const char* Name() const override { return "null"; }

    int32_t MonitorCount() override { return static_cast<int32_t>(monitors.size()); }
    bool GetMonitor(int32_t index, Monitor* out) override;
    std::vector<Mode> Modes(int32_t monitor) override;
    bool SetMode(const Mode& request, bool testOnly) override;

    void FrameExtents(uint32_t style, int32_t* left, int32_t* top, int32_t* right,
                      int32_t* bottom) override;
    bool CreateWindow(const WindowDesc& desc) override;
    void DestroyWindow() override;
    bool HasWindow() const override { return hasWindow; }
    void* NativeWindow() override { return nullptr; }
    void Show() override;
    bool IsVisible() override { return hasWindow && shown && !minimised; }
    void SetTitle(const char* utf8) override { title = utf8 != nullptr ? utf8 : ""; }
    void SetStyle(uint32_t newStyle, bool fullscreen) override;
    void SetOuterRect(const Rect& outer) override;
    bool GetClientRect(Rect* out) override;
    bool GetOuterRect(Rect* out) override;
    void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                       int32_t maxHeight) override;
    void BringToFront() override { ++raiseCount; }

    void SetCursor(Cursor c) override { cursor = c; }
    void CaptureMouse(bool on) override { captured = on; }
    void GetGlobalMouse(int32_t* x, int32_t* y) override;
    void SetGlobalMouse(int32_t x, int32_t y) override;
    bool KeyIsDown(int32_t vk) override;

    bool PollEvent(Event* out) override;

    // Configuration and what was done, open to tests.
    std::vector<Monitor> monitors;
    std::vector<std::vector<Mode>> modes; // per monitor
    bool modeSwitchWorks = true;          // SetMode's answer for a listed mode
    int32_t captionHeight = 23;           // frame added by kStyleCaption: the caption,
    int32_t borderWidth = 8;              // and a border on each side
    bool windowCreationWorks = true;

    bool hasWindow = false;
    bool shown = false;
    bool minimised = false; // set by tests: the window is iconified
    int32_t showCount = 0;
    int32_t raiseCount = 0;
    uint32_t style = 0;
    bool fullscreen = false;
    Rect outerRect;
    std::string title;
    Cursor cursor = Cursor::Arrow;
    bool captured = false;
    int32_t mouseX = 0, mouseY = 0;
    Rect limits; // min width, min height in x, y; max in width, height
    std::deque<Event> events;
    std::vector<int32_t> keysDown; // virtual keys held
};

} // namespace display
