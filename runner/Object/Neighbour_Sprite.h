// Sprites and skeletons as instances see them: the least form of the sprite module's
// record and table, and of the skeleton state. The sprite module replaces these with its
// own when it is joined; names and fields are the ones it gives them.
#pragma once

#include <cstdint>

struct InstanceBox;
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
    // Collision masks: maskCount blocks of width * height bytes, row-major from the top-left,
    // 1 solid, 0 empty (not owned here). Frame f uses mask f modulo maskCount. A sprite
    // without masks counts as solid everywhere.
    bool hasMasks = false;
    int32_t maskCount = 0;
    const uint8_t* const* masks = nullptr;

    // Pixel tests of the sprite placed at an instance: `frame` is the instance's image,
    // `box` its bounding box in room pixels (already found to meet the shape), x and y its
    // rounded position, then its scales and angle (degrees). True without masks; false
    // without frames.
    bool PreciseCollisionPoint(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                               float xscale, float yscale, float angle, int32_t px,
                               int32_t py) const;
    bool PreciseCollisionRectangle(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                   float xscale, float yscale, float angle,
                                   const InstanceBox& rectangle) const;
    // The ellipse inscribed in the rectangle.
    bool PreciseCollisionEllipse(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                                 float xscale, float yscale, float angle,
                                 const InstanceBox& rectangle) const;
    // The segment from (x1, y1) to (x2, y2), x1 <= x2.
    bool PreciseCollisionLine(int32_t frame, const InstanceBox& box, int32_t x, int32_t y,
                              float xscale, float yscale, float angle, int32_t x1, int32_t y1,
                              int32_t x2, int32_t y2) const;
    // Whether a solid pixel of this sprite (placed as above) lies on a solid pixel of
    // `other` placed at its own instance; false when either has no frames.
    bool PreciseCollision(int32_t frame, const InstanceBox& box, int32_t x, int32_t y, float xscale,
                          float yscale, float angle, const CSprite* other, int32_t otherFrame,
                          const InstanceBox& otherBox, int32_t otherX, int32_t otherY,
                          float otherXScale, float otherYScale, float otherAngle) const;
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
