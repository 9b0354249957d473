// Least forms of the overlay services and the sprite link (see the header).
#include "Font/Font_Neighbours.h"

#include <cstring>

int64_t Frame_Counter = 0;

namespace {

constexpr int32_t kImageWidth = 256, kImageHeight = 128;
constexpr int32_t kFirst = 32, kLast = 136;
constexpr int32_t kCellWidth = 8, kCellHeight = 12, kPerRow = kImageWidth / kCellWidth;
constexpr int32_t kFaceLast = 126;

#include "FontFace.inc"

// The overlay's face: printable ASCII from the face table (white on transparent, ink in
// the top-left 7 x 11 pixels of each 8 x 12 cell); the space is an empty cell, and the
// characters past ASCII (127 to 136) the outline of a box, the sign of a missing glyph.
bool Ink(int32_t c, int32_t px, int32_t py) {
    if (c <= kFaceLast) return (kFontFaceRows[c - kFirst][py] & (0x80 >> px)) != 0;
    bool edge = py == 1 || py == 9 || px == 1 || px == 6;
    return edge && py >= 1 && py <= 9 && px >= 1 && px <= 6;
}

struct OverlayFontImage {
    uint8_t pixels[kImageWidth * kImageHeight * 4];
    uint8_t glyphs[(kLast - kFirst + 1) * 4];
    OverlayFontImage() {
        std::memset(pixels, 0, sizeof(pixels));
        for (int32_t c = kFirst; c <= kLast; ++c) {
            int32_t i = c - kFirst;
            int32_t x = (i % kPerRow) * kCellWidth, y = (i / kPerRow) * kCellHeight;
            uint8_t* g = glyphs + i * 4;
            g[0] = static_cast<uint8_t>(x);
            g[1] = static_cast<uint8_t>(y);
            g[2] = kCellWidth;
            g[3] = kCellHeight;
            for (int32_t py = 0; py < kCellHeight; ++py)
                for (int32_t px = 0; px < kCellWidth; ++px) {
                    if (!Ink(c, px, py)) continue;
                    uint8_t* p = pixels + ((y + py) * kImageWidth + x + px) * 4;
                    p[0] = p[1] = p[2] = p[3] = 0xFF;
                }
        }
    }
};

const OverlayFontImage& Image() {
    static const OverlayFontImage image;
    return image;
}

} // namespace

DebugOverlayFont DebugOverlay_Font = {Image().pixels, Image().glyphs};


bool FontSprite_Exists(int32_t sprite) {
    return Font_Sprites.exists != nullptr && Font_Sprites.exists(sprite);
}
