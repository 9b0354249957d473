// What the texture built-ins ask of the sprite, background and font modules: whether a
// resource exists and the script texture handle of its frame or sheet (a texture id, a
// page-entry handle of TextureHandle_OfPageEntry, or -1). The entries are filled with the
// modules' routines; tests may replace them.
#pragma once

#include <cstdint>

class CInstance;

enum : int32_t {
    kTextureSpriteBitmap = 0,
    kTextureSpriteVector = 1,
    kTextureSpriteSkeleton = 2,
};

struct TextureResourceLinks {
    // False when no sprite has the index; else its kind (kTextureSprite*) and, for a bitmap
    // sprite, the handle of frame `frame` (any number; the sprite reduces it).
    bool (*sprite)(int32_t sprite, int32_t frame, int32_t* kind, int64_t* handle);
    // False when no background has the index; else its handle.
    bool (*background)(int32_t background, int64_t* handle);
    // False when no font has the index; else its handle.
    bool (*font)(int32_t font, int64_t* handle);
};
extern TextureResourceLinks Texture_ResourceLinks;
