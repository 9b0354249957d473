// Sprites and skeletons as instances see them: the least form of the sprite module's
// record and table, and of the skeleton state. The sprite module replaces these with its
// own when it is joined; names and fields are the ones it gives them.
#pragma once

#include <cstdint>

struct SkeletonData;

enum : int32_t {
    SPRITE_KIND_BITMAP = 0,
    SPRITE_KIND_SKELETON = 2,
};

class CSprite {
  public:
    // Bounding box of the mask in sprite pixels, right and bottom inclusive.
    int32_t bboxLeft = 0;
    int32_t bboxTop = 0;
    int32_t bboxRight = 0;
    int32_t bboxBottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    int32_t frameCount = 0;
    bool precise = false;
    int32_t kind = SPRITE_KIND_BITMAP;
    const SkeletonData* skeletonData = nullptr; // kind 2 only
};

// The sprite table: a count and, by sprite number, the records (null for a free slot) and
// their names. The sprite module fills and empties it.
struct SpriteTableRecord {
    int32_t count = 0;
    CSprite** sprites = nullptr;
    char** names = nullptr;
};
extern SpriteTableRecord SpriteTable;

// The sprite of an index, null when out of range or empty.
CSprite* Sprite_Data(int32_t index);
bool Sprite_Exists(int32_t index);
