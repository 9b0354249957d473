// What a sprite font needs of the sprite list, filled with the sprite module's routines.
#pragma once

#include <cstdint>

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
    void (*drawGeneral)(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                        float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha);
};
extern FontSpriteLink Font_Sprites;

// True when the link has a sprite of that index.
bool FontSprite_Exists(int32_t sprite);
