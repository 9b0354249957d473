// The sprite list as sprite fonts see it; tests may install their own link.
#include "Sprite/Sprite_FontLink.h"

#include "Graphics/Graphics_TextureTable.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

void SpriteSize(int32_t sprite, int32_t* frameCount, int32_t* width, int32_t* height) {
    const CSprite* s = Sprite_Data(sprite);
    *frameCount = s->frameCount;
    *width = s->width;
    *height = s->height;
}

// The columns of a frame that hold its image: the page entry's stored part when the sprite
// draws through page entries, else the frame's bounding box.
void SpriteFrameSpan(int32_t sprite, int32_t frame, int32_t* left, int32_t* right) {
    const CSprite* s = Sprite_Data(sprite);
    if (s->pageEntries != nullptr && frame >= 0 && frame < s->frameCount &&
        s->pageEntries[frame] != nullptr) {
        const TPageEntry* entry = s->pageEntries[frame];
        *left = entry->targetX;
        *right = entry->targetX + entry->targetWidth;
        return;
    }
    SpriteRect box = s->FrameBBox(frame);
    *left = box.left;
    *right = box.right;
}

void SpriteFrameDraw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
    SpriteDraw(Sprite_Data(sprite), frame, x, y, xscale, yscale, angle, colour, alpha);
}

void SpriteFrameDrawGeneral(int32_t sprite, int32_t frame, float x, float y, float xscale,
                            float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
    CSprite* s = Sprite_Data(sprite);
    s->DrawGeneral(frame, 0, 0, static_cast<float>(s->width), static_cast<float>(s->height), x, y,
                   xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

} // namespace

FontSpriteLink Font_Sprites = {Sprite_Exists, SpriteSize, SpriteFrameSpan, SpriteFrameDraw,
                               SpriteFrameDrawGeneral};

bool FontSprite_Exists(int32_t sprite) {
    return Font_Sprites.exists != nullptr && Font_Sprites.exists(sprite);
}
