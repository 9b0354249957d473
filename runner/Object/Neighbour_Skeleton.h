// The skeleton state of an instance whose sprite is a skeleton sprite, in the least form
// instances need: made from the sprite's skeleton data, copied, freed, and the duration of
// its animation. The skeleton module replaces it when it is joined.
#pragma once

#include <cstdint>

class CSprite;
struct InstanceBox;

// What a skeleton sprite carries (least form): its animation's duration.
struct SkeletonData {
    float duration = 0; // seconds
};

struct SkeletonInstance {
    const SkeletonData* data = nullptr;
    float duration = 0; // seconds of the current animation
    float time = 0;     // position within it, seconds
};

// A new state posed from `data` (tracked by the caller: free with SkeletonInstance_Free).
SkeletonInstance* SkeletonInstance_Create(const SkeletonData* data);
// A copy of a state (the copy constructor of the skeleton module).
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* source);
void SkeletonInstance_Free(SkeletonInstance* skeleton);

// Collision queries against the pose's bounding polygons, the skeleton posed for the
// instance's image, position, scales and angle (degrees) first. The least form carries no
// bounding polygons: there is no box and no query meets anything.
//
// The box of the pose in room pixels; false when the skeleton has no bounding polygons.
bool SkeletonInstance_GetBoundingBox(SkeletonInstance* skeleton, InstanceBox* box, int32_t image,
                                     float x, float y, float xscale, float yscale, float angle);
bool SkeletonInstance_PointCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                     float xscale, float yscale, float angle, float px, float py);
bool SkeletonInstance_RectangleCollision(SkeletonInstance* skeleton, int32_t image, float x,
                                         float y, float xscale, float yscale, float angle,
                                         const InstanceBox& rectangle);
// The ellipse inscribed in the rectangle.
bool SkeletonInstance_EllipseCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                       float xscale, float yscale, float angle,
                                       const InstanceBox& rectangle);
bool SkeletonInstance_LineCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                    float xscale, float yscale, float angle, float x1, float y1,
                                    float x2, float y2);
// Whether the other skeleton's polygons meet this one's, each posed at its instance.
bool SkeletonInstance_SkeletonCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                        float xscale, float yscale, float angle,
                                        SkeletonInstance* other, int32_t otherImage, float otherX,
                                        float otherY, float otherXScale, float otherYScale,
                                        float otherAngle);
// Whether a solid pixel of `sprite` placed at the other instance (its box, position, scales
// and angle) lies in one of the pose's polygons.
bool SkeletonInstance_SpriteCollision(SkeletonInstance* skeleton, int32_t image, float x, float y,
                                      float xscale, float yscale, float angle,
                                      const CSprite* sprite, int32_t otherImage,
                                      const InstanceBox& otherBox, float otherX, float otherY,
                                      float otherXScale, float otherYScale, float otherAngle);
