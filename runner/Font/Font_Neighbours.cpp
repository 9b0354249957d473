// Least forms of the overlay services and the sprite link (see the header).
#include "Font/Font_Neighbours.h"

#include <cstring>

int64_t Frame_Counter = 0;

namespace {

constexpr int32_t kImageWidth = 256, kImageHeight = 128;
constexpr int32_t kFirst = 32, kLast = 136;
constexpr int32_t kCellWidth = 8, kCellHeight = 12, kPerRow = kImageWidth / kCellWidth;

// A placeholder face: each printable character is the outline of a 6 x 9 box in its
// 8 x 12 cell, white on transparent; the space is an empty cell.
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
            if (c == 32) continue;
            for (int32_t py = 1; py <= 9; ++py)
                for (int32_t px = 1; px <= 6; ++px) {
                    if (py != 1 && py != 9 && px != 1 && px != 6) continue;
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
