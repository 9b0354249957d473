// The display: screen size and mode, display-mode switches, the system mouse, the
// adapter table with its mode lists, the display-mode choice for the device, and the
// detection of drivers that need clears drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace display {
class Display;
}

// The display layer in use: opened on first use (SDL, else the null display); tests
// install their own. Graphics_CloseDisplay releases it.
display::Display* Graphics_GetDisplay();
// Opens the display for this run when none is open yet: false, with the reason in *error,
// when a windowed run reaches no display (a headless run always gets one).
bool Graphics_OpenDisplay(std::string* error);
void Graphics_SetDisplay(std::unique_ptr<display::Display> display);
void Graphics_CloseDisplay();

// Screen pixels of the primary screen (640 x 480 when it cannot be read).
int32_t Display_GetScreenWidth();
int32_t Display_GetScreenHeight();
// Refresh rate in Hz, -1 when it cannot be read.
int32_t Display_GetFrequency();
// Bits per pixel of the current mode: 32 for a 24-bit desktop and when no mode is known.
int32_t Display_GetColourDepth();
// Mode switches of the primary display; values of 0 or less keep that part. True on
// success (TestMode only tests).
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t frequency);
bool Display_SetColourDepth(int32_t bits);
// The system cursor in screen pixels; SetMouse does nothing while the window lacks focus.
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMouse(int32_t x, int32_t y);
// display_reset: 2, 4, 8 or 16 samples with swap effect "discard", anything else none
// with "copy"; both take effect at the next device reset.
void Display_SetAntialias(int32_t level);
void Display_SetVsync(bool on);
// An information box (UTF-8) captioned with the runner's dialog caption.
void Display_MessageBox(const char* text);

// One entry of the display-mode lists.
struct DisplayModeEntry {
    uint16_t width;
    uint16_t height;
    uint8_t bits;
    uint8_t frequency;
    int16_t number;  // enumeration number of the mode
    int32_t ordinal; // the adapter's ordinal
};

struct DisplayAdapter {
    uint32_t flags;          // bit 0: taller than wide; bit 1: not the master of a group
    int32_t adaptersInGroup;
    int32_t modeCount;
    char description[512];
    char deviceName[512];
    DisplayModeEntry* modes; // modeCount entries, tracked memory
    int32_t desktopX, desktopY, desktopWidth, desktopHeight;
    int32_t desktopBits, desktopFrequency;
    int32_t monitor;         // the display layer's monitor index
    int32_t ordinal;
    int32_t masterOrdinal;   // for a non-master: its master's ordinal
    DisplayAdapter* master;  // for a non-master: its master's entry
    DisplayAdapter* nextInGroup;
};

extern DisplayAdapter* Display_Adapters;
extern int32_t Display_AdapterCount;

// Builds the adapter table from the display layer's monitors; `description` names the
// graphics device on every adapter (the device's vendor and renderer).
void Display_EnumerateAdapters(const char* description);
void Display_FreeAdapters();
// The mode of the first adapter chosen for a device of width x height: the smallest
// mode that fits, else the closest in area. Null when the adapter has no modes.
const DisplayModeEntry* Display_FindMode(int32_t width, int32_t height);
// Sets the manual-clear and one-batch-per-buffer workarounds for matching adapters.
void Display_CheckIntelAdapter();
