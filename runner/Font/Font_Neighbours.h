// Services of other modules that the fonts and the text layer use, in the least form they
// need while those modules are written elsewhere: the debug overlay's frame counter, font
// image and timing bars, and the sprites a sprite font draws with. This header and its
// source are replaced by the owners' modules when they are joined.
#pragma once

#include <cstdint>

// ---- Debug overlay -------------------------------------------------------------------------

// The frame number that the overlay's per-frame drawing increments once per presented
// frame; the glyph cache stamps its cells with it.
extern int64_t Frame_Counter;

// The overlay's font: a 256 x 128 image of 32-bit pixels (bytes blue, green, red, alpha)
// and a table of 105 entries {x, y, width, height} for the characters 32 to 136.
struct DebugOverlayFont {
    const uint8_t* image; // 256 * 128 * 4 bytes
    const uint8_t* glyphs;
};
extern DebugOverlayFont DebugOverlay_Font;


// ---- Sprites ---------------------------------------------------------------------------------

// What a sprite font needs of the sprite list. Each member may be null (no sprite module:
// no sprite exists). `frameSpan` gives a frame's left and right edge: the page entry's
// target x and target x + target width when the sprite's frames have page entries, else
// the frame's bounding box. The draws are SpriteDraw and CSprite::DrawGeneral (whole frame).
struct FontSpriteLink {
    bool (*exists)(int32_t sprite);
    void (*size)(int32_t sprite, int32_t* frameCount, int32_t* width, int32_t* height);
    void (*frameSpan)(int32_t sprite, int32_t frame, int32_t* left, int32_t* right);
    void (*draw)(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                 float angle, uint32_t colour, float alpha);
    void (*drawGeneral)(int32_t sprite, int32_t frame, float x, float y, float xscale,
                        float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
};
extern FontSpriteLink Font_Sprites;

bool FontSprite_Exists(int32_t sprite);
