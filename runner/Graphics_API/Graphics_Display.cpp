/*
 * Keeps one display layer object, opens it lazily, and answers screen, mode and mouse calls by
 * forwarding them to it. Mode switches funnel through one helper, and single-value reads look at
 * monitor 0. Display_EnumerateAdapters copies the layer's monitors and modes into a global table,
 * which Display_FindMode and Display_CheckIntelAdapter then read, so it has to run before either
 * has adapters to look at. Antialiasing, vertical sync and the driver workarounds are only
 * recorded in GraphicsDevice here.
 */
#include "Graphics_API/Graphics_Display.h"

#include "Code/Code_Console.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "host/display/display.h"
#include "host/display/null_display.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

DisplayAdapter* Display_Adapters = nullptr;
// Counts the filled entries, which can be fewer than the monitors the table was allocated for.
int32_t Display_AdapterCount = 0;

namespace {

// Sole owner of the layer. Replacing or resetting it destroys the old object, so a pointer from
// Graphics_GetDisplay must not be kept across Graphics_SetDisplay or Graphics_CloseDisplay.
std::unique_ptr<display::Display> g_display;

// Bits per pixel as the runner reports them: a 24-bit mode (32-bit pixels whose top byte
// is padding) and an unknown depth count as 32.
int32_t ReportedBits(int32_t bits) { return bits == 24 || bits <= 0 ? 32 : bits; }

bool PrimaryMonitor(display::Monitor* out) { return Graphics_GetDisplay()->GetMonitor(0, out); }

// Negative parts become 0, the value that stands for "keep this part", so a request of (0, 0, 75,
// 0) changes just the refresh rate. With `test` set, the same request is only tried out.
bool SwitchMode(int32_t width, int32_t height, int32_t frequency, int32_t bits, bool test) {
    display::Mode request{width > 0 ? width : 0, height > 0 ? height : 0,
                          bits > 0 ? bits : 0, frequency > 0 ? frequency : 0};
    return Graphics_GetDisplay()->SetMode(request, test);
}

} // namespace

// Opens the layer again if it is called after Graphics_CloseDisplay, so late display calls during
// shutdown bring a new one into being.
display::Display* Graphics_GetDisplay() {
    if (g_display == nullptr) {
        std::string ignored;
        // Without a display the runner still answers every display call; Runner_Main has
        // refused a windowed run that reaches none before anything gets here.
        if (!Graphics_OpenDisplay(&ignored)) g_display = std::make_unique<display::NullDisplay>();
    }
    return g_display.get();
}

// An already open or installed display is kept as it is, and *error is then left untouched.
bool Graphics_OpenDisplay(std::string* error) {
    if (g_display == nullptr) g_display = display::OpenDisplay(Runner_Options.headless, error);
    return g_display != nullptr;
}

// Takes ownership. Passing null has the same effect as closing: the next Graphics_GetDisplay opens
// a display again.
void Graphics_SetDisplay(std::unique_ptr<display::Display> display) {
    g_display = std::move(display);
}

void Graphics_CloseDisplay() { g_display.reset(); }

// Uses the monitor's bounds rather than its current mode, so it does not depend on modeKnown.
int32_t Display_GetScreenWidth() {
    display::Monitor m;
    return PrimaryMonitor(&m) ? m.bounds.width : 640;
}

int32_t Display_GetScreenHeight() {
    display::Monitor m;
    return PrimaryMonitor(&m) ? m.bounds.height : 480;
}

int32_t Display_GetFrequency() {
    display::Monitor m;
    if (!PrimaryMonitor(&m) || !m.modeKnown || m.current.refreshRate <= 0) return -1;
    return m.current.refreshRate;
}

int32_t Display_GetColourDepth() {
    display::Monitor m;
    if (!PrimaryMonitor(&m) || !m.modeKnown) return 32;
    return ReportedBits(m.current.bitsPerPixel);
}

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
    return SwitchMode(width, height, frequency, bits, true);
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
    return SwitchMode(width, height, frequency, bits, false);
}

bool Display_SetSize(int32_t width, int32_t height) {
    return SwitchMode(width, height, 0, 0, false);
}

bool Display_SetFrequency(int32_t frequency) { return SwitchMode(0, 0, frequency, 0, false); }

bool Display_SetColourDepth(int32_t bits) { return SwitchMode(0, 0, 0, bits, false); }

// X and Y are fetched by separate queries, so a pair read through both functions can straddle a
// mouse movement.
int32_t Display_GetMouseX() {
    int32_t x = 0, y = 0;
    Graphics_GetDisplay()->GetGlobalMouse(&x, &y);
    return x;
}

int32_t Display_GetMouseY() {
    int32_t x = 0, y = 0;
    Graphics_GetDisplay()->GetGlobalMouse(&x, &y);
    return y;
}

void Display_SetMouse(int32_t x, int32_t y) {
    // Without this check the runner would move the pointer while the user works in another window.
    if (!MainWindow.focus) return;
    Graphics_GetDisplay()->SetGlobalMouse(x, y);
}

// Sample count and swap effect are changed together so that they stay a matching pair. A level of
// 3, for example, is not rounded: it gives 0 samples and swap effect 3. The active swapEffect
// field is not touched.
void Display_SetAntialias(int32_t level) {
    if (level == 2 || level == 4 || level == 8 || level == 16) {
        GraphicsDevice.multisampleType = level;
        GraphicsDevice.savedSwapEffect = 1;
    } else {
        GraphicsDevice.multisampleType = 0;
        GraphicsDevice.savedSwapEffect = 3;
    }
}

void Display_SetVsync(bool on) { GraphicsDevice.vsync = on; }

void Display_MessageBox(const char* text) {
    // The hook receives `text` unchanged, null included; the empty-string substitute belongs to
    // the console path.
    if (Graphics_Platform.informationBox != nullptr)
        Graphics_Platform.informationBox(text, Graphics_GameSettings.displayName);
    else
        Console_Main->Output("%s\n", text != nullptr ? text : "");
}

// The mode lists go first because their pointers live in the table. Resetting pointer and count
// leaves a valid empty table, which lets Display_EnumerateAdapters call this every time. Entries
// obtained from Display_FindMode dangle afterwards.
void Display_FreeAdapters() {
    for (int32_t i = 0; i < Display_AdapterCount; ++i) MemoryManager::Free(Display_Adapters[i].modes);
    MemoryManager::Free(Display_Adapters);
    Display_Adapters = nullptr;
    Display_AdapterCount = 0;
}

// One adapter per monitor of the display layer, each with its modes of 16 or 32 bits
// in the layer's order; non-master adapters are chained behind their master.
void Display_EnumerateAdapters(const char* description) {
    Display_FreeAdapters();
    display::Display* d = Graphics_GetDisplay();
    int32_t count = d->MonitorCount();
    if (count <= 0) return;
    // The code below increments modeCount and ORs into flags without setting them first, so the
    // memory has to start zeroed.
    Display_Adapters = static_cast<DisplayAdapter*>(MemoryManager::Alloc(
        sizeof(DisplayAdapter) * count, __FILE__, __LINE__, true));
    for (int32_t ordinal = 0; ordinal < count; ++ordinal) {
        display::Monitor monitor;
        // A monitor that cannot be read leaves no gap: if monitor 1 of 0, 1 and 2 fails, table
        // entries 0 and 1 carry ordinals 0 and 2. Index and ordinal are therefore not
        // interchangeable.
        if (!d->GetMonitor(ordinal, &monitor)) continue;
        DisplayAdapter& a = Display_Adapters[Display_AdapterCount++];
        std::snprintf(a.description, sizeof(a.description), "%s", description ? description : "");
        std::snprintf(a.deviceName, sizeof(a.deviceName), "%s", monitor.name.c_str());
        a.adaptersInGroup = 1;
        a.ordinal = ordinal;
        a.monitor = ordinal;
        // These values stay when the monitor's mode is unknown. The 8 bits then differ from
        // Display_GetColourDepth, which reports 32 in the same case.
        a.desktopX = 0, a.desktopY = 0, a.desktopWidth = 640, a.desktopHeight = 480;
        a.desktopBits = 8, a.desktopFrequency = 60;
        if (monitor.modeKnown) {
            a.desktopX = monitor.bounds.x;
            a.desktopY = monitor.bounds.y;
            a.desktopWidth = monitor.bounds.width;
            a.desktopHeight = monitor.bounds.height;
            a.desktopBits = ReportedBits(monitor.current.bitsPerPixel);
            a.desktopFrequency = monitor.current.refreshRate;
        }
        std::vector<display::Mode> modes = d->Modes(ordinal);
        // Counts first to size the list. The filter must match the one in the filling loop, or
        // that loop would write past the allocation.
        int32_t usable = 0;
        for (const display::Mode& m : modes) {
            int32_t bits = ReportedBits(m.bitsPerPixel);
            if (bits == 16 || bits == 32) ++usable;
        }
        a.modes = static_cast<DisplayModeEntry*>(MemoryManager::Alloc(
            sizeof(DisplayModeEntry) * (usable > 0 ? usable : 1),
            __FILE__, __LINE__, true));
        int16_t number = 0;
        for (const display::Mode& m : modes) {
            int32_t bits = ReportedBits(m.bitsPerPixel);
            if (bits == 16 || bits == 32) {
                a.modes[a.modeCount++] =
                    DisplayModeEntry{static_cast<uint16_t>(m.width), static_cast<uint16_t>(m.height),
                                     static_cast<uint8_t>(bits), static_cast<uint8_t>(m.refreshRate),
                                     number, ordinal};
            }
            // Advances for skipped modes too, so the number is the position in the layer's full
            // list: after one 8-bit mode, the first kept entry has number 1.
            ++number;
        }
        if (a.desktopWidth < a.desktopHeight) a.flags |= 1;
        if (a.adaptersInGroup == 0) {
            a.flags |= 2;
            a.masterOrdinal = 0;
        }
    }
    for (int32_t i = 0; i < Display_AdapterCount; ++i) {
        DisplayAdapter& a = Display_Adapters[i];
        if (!(a.flags & 2)) continue;
        for (int32_t j = 0; j < Display_AdapterCount; ++j) {
            if (Display_Adapters[j].ordinal == a.masterOrdinal && j != i) {
                a.master = &Display_Adapters[j];
                a.nextInGroup = a.master->nextInGroup;
                a.master->nextInGroup = &a;
                break;
            }
        }
    }
}

const DisplayModeEntry* Display_FindMode(int32_t width, int32_t height) {
    if (Display_AdapterCount <= 0) return nullptr;
    const DisplayAdapter& a = Display_Adapters[0];
    // Fit pass: the lowest mode at least as tall, preferring one also at least as wide.
    int64_t bestHeight = 999999999, bestWidth = 999999999;
    const DisplayModeEntry* candidate = nullptr;
    for (int32_t i = 0; i < a.modeCount; ++i) {
        const DisplayModeEntry& m = a.modes[i];
        // A negative difference means the mode is smaller than the request. Widening to 64 bits
        // keeps the subtraction from overflowing for extreme sizes.
        int64_t dh = static_cast<int64_t>(m.height) - height;
        int64_t dw = static_cast<int64_t>(m.width) - width;
        if (dh >= 0 && dh < bestHeight) {
            candidate = &m;
            if (dw >= 0 && dw < bestWidth) {
                bestHeight = dh;
                bestWidth = dw;
            }
        }
    }
    // The area pass below is reached only when no mode is as tall as the request.
    if (candidate != nullptr) return candidate;
    // Closest-area pass; ties go to 32 bits, then to the rate nearest 60 Hz.
    double best = 99999999.0;
    const DisplayModeEntry* result = nullptr;
    double area = static_cast<double>(width) * height;
    for (int32_t i = 0; i < a.modeCount; ++i) {
        const DisplayModeEntry& m = a.modes[i];
        // Relative difference in area. For 1600 x 1200 (1,920,000 pixels), 1920 x 1080 gives about
        // 0.08 and 1280 x 1024 about 0.32, so the former wins although it is less tall than asked.
        double d = std::fabs(1.0 - (static_cast<double>(m.width) * m.height) / area);
        if (d < best) {
            result = &m;
            // Modes of equal size give exactly equal differences, so they meet in the tie branch.
            // Among 32-bit entries at 144, 75 and 59 Hz the distances from 60 are 84, 15 and 1,
            // and 59 Hz is taken; an equal distance keeps the earlier entry.
            best = d;
        } else if (d == best && result != nullptr) {
            if (m.bits == 32 && result->bits != 32) {
                result = &m;
            } else if (m.bits == 32 && result->bits == 32 &&
                       std::abs(60 - m.frequency) < std::abs(60 - result->frequency)) {
                result = &m;
            }
        }
    }
    return result;
}

// The flags are only ever switched on here, so a later call with another adapter does not clear
// them. Checking entry 0 is enough because enumeration gives every adapter the same description.
void Display_CheckIntelAdapter() {
    if (!Runner_Options.vanillaGraphics && Display_AdapterCount > 0) {
        std::string text = Display_Adapters[0].description;
        // The cast to unsigned char matters: tolower is undefined for negative values, which plain
        // char can hold for non-ASCII bytes.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text.find("intel") != std::string::npos) {
            GraphicsDevice.manualClear = true;
            GraphicsDevice.oneBatchPerBuffer = true;
            Console_Main->Output("Switching to manual clears\n");
        }
    }
    // Stands outside the vanillaGraphics test, so this option forces both workarounds even when
    // detection is skipped or the table is empty.
    if (Runner_Options.intelWorkarounds) {
        GraphicsDevice.manualClear = true;
        GraphicsDevice.oneBatchPerBuffer = true;
    }
}
