// The debug overlay: drawn over the finished frame at the end of every scene, in its own
// bitmap font and in back-buffer pixels: the frame-rate line with the frame's timing bars,
// a hidden panel (opened by a gesture of mouse releases) with the runner and game versions
// and on-screen toggles, and the audio displays. Its text and rectangle drawers serve the
// audio displays and the virtual-key overlay too. Main thread only, inside the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// DebugOverlay_Flags bits.
enum : uint32_t {
    kDebugOverlayPanel = 1,
    kDebugOverlayFrameRate = 2,
    kDebugOverlayMenu = 8,
    kDebugOverlayAudio = 16,
    kDebugOverlayAudioChannels = 32,
};
extern uint32_t DebugOverlay_Flags;

// The frame number, advanced once per presented frame by DebugOverlay_Draw; the font glyph
// cache stamps its cells with it.
extern int64_t Frame_Counter;

// The overlay's font: a 256 x 128 image of 32-bit pixels (bytes blue, green, red, alpha)
// and a table of 105 entries {x, y, width, height} for the characters 32 to 136.
struct DebugOverlayFont {
    const uint8_t* image; // 256 * 128 * 4 bytes
    const uint8_t* glyphs;
};
extern DebugOverlayFont DebugOverlay_Font;

// The line height of the debug font (first glyph's height + 2), read by other overlays.
extern float DebugOverlay_LineHeight;

// At graphics start: the timing-bar scale and state, the font texture (made once), the
// line height.
void DebugOverlay_Init();
// Once per frame at the end of the scene: the frame-rate update, the overlay's input, then
// whatever the flags ask for.
void DebugOverlay_Draw();
// Set up and undo pixel-space drawing (origin top left, one unit one pixel).
void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();
// Draws at most `limit` characters of `text` in the debug font; returns the drawn width.
int32_t DebugOverlay_DrawText(float x, float y, float xscale, float yscale, uint32_t colour,
                              const char* text, int32_t limit);
void DebugOverlay_PrintAt(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Outlined text: four copies in the outline colour one pixel off diagonally, then the text;
// returns the text's width + 2 (0 for a null format).
int32_t DebugOverlay_Print(float x, float y, uint32_t outline, uint32_t colour,
                           const char* format, ...) __attribute__((format(printf, 5, 6)));
void DebugOverlay_PrintCentred(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The sum of the glyph widths of at most `n` characters (tabs advance to the next multiple
// of 64 pixels).
int32_t DebugOverlay_TextWidth(const char* text, int32_t n);
// One untextured rectangle; the colour is in the device's order (0xAARRGGBB).
void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour);

// One piece of a display laid out before it is drawn: a text in the debug font at scale 1
// (the colour a runner colour, red in the low byte) or an untextured rectangle (the colour
// in the device's order, 0xAARRGGBB).
struct DebugOverlayItem {
    bool rect = false;
    float x = 0, y = 0;
    float width = 0, height = 0; // rectangles only
    uint32_t colour = 0;
    std::string text; // texts only
};
// Draws the items in order (inside DebugOverlay_BeginDraw / EndDraw).
void DebugOverlay_DrawItems(const std::vector<DebugOverlayItem>& items);
// The hidden panel across a display `width` pixels wide: its band, the runner's line, the
// game's name and version (when the game data has its header), the close box and, while the
// menu is open, the two toggles.
std::vector<DebugOverlayItem> DebugOverlay_PanelLayout(float width);

// The gesture step of one mouse release at the overlay mouse position: true when the
// gesture of `length` packed cells is complete. Exposed for tests with its state.
bool DebugOverlay_MatchGesture(const uint32_t* gesture, int32_t length);
void DebugOverlay_SetMouse(int32_t x, int32_t y);
int32_t DebugOverlay_GesturePosition();
void DebugOverlay_ResetGesture();
// The gestures that open the panel (7 cells) and its menu (8 cells).
extern const uint32_t DebugOverlay_PanelGesture[7];
extern const uint32_t DebugOverlay_MenuGesture[8];
