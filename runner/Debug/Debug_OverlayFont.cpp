// The debug overlay's font image, made once from the face table.
#include "Debug/Debug_Overlay.h"

#include <cstring>

namespace {

constexpr int32_t kFontImageWidth = 256, kFontImageHeight = 128;
constexpr int32_t kFontFirst = 32, kFontLast = 136;
constexpr int32_t kFontCellWidth = 8, kFontCellHeight = 12,
                  kFontPerRow = kFontImageWidth / kFontCellWidth;
constexpr int32_t kFontFaceLast = 126;

#include "FontFace.inc"

// The overlay's face: printable ASCII from the face table (white on transparent, ink in
// the top-left 7 x 11 pixels of each 8 x 12 cell); the space is an empty cell, and the
// characters past ASCII (127 to 136) the outline of a box, the sign of a missing glyph.
bool FontInk(int32_t c, int32_t px, int32_t py) {
    if (c <= kFontFaceLast) return (kFontFaceRows[c - kFontFirst][py] & (0x80 >> px)) != 0;
    bool edge = py == 1 || py == 9 || px == 1 || px == 6;
    return edge && py >= 1 && py <= 9 && px >= 1 && px <= 6;
}

struct OverlayFontImage {
    uint8_t pixels[kFontImageWidth * kFontImageHeight * 4];
    uint8_t glyphs[(kFontLast - kFontFirst + 1) * 4];
    OverlayFontImage() {
        std::memset(pixels, 0, sizeof(pixels));
        for (int32_t c = kFontFirst; c <= kFontLast; ++c) {
            int32_t i = c - kFontFirst;
            int32_t x = (i % kFontPerRow) * kFontCellWidth, y = (i / kFontPerRow) * kFontCellHeight;
            uint8_t* g = glyphs + i * 4;
            g[0] = static_cast<uint8_t>(x);
            g[1] = static_cast<uint8_t>(y);
            g[2] = kFontCellWidth;
            g[3] = kFontCellHeight;
            for (int32_t py = 0; py < kFontCellHeight; ++py)
                for (int32_t px = 0; px < kFontCellWidth; ++px) {
                    if (!FontInk(c, px, py)) continue;
                    uint8_t* p = pixels + ((y + py) * kFontImageWidth + x + px) * 4;
                    p[0] = p[1] = p[2] = p[3] = 0xFF;
                }
        }
    }
};

const OverlayFontImage& FontImage() {
    static const OverlayFontImage image;
    return image;
}

} // namespace

DebugOverlayFont DebugOverlay_Font = {FontImage().pixels, FontImage().glyphs};
