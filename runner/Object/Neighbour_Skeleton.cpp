/*
 * Creates, copies and frees the animation state of a skeleton instance in MemoryManager blocks,
 * and answers the collision queries with no hit. A state from Create or Copy must go back through
 * SkeletonInstance_Free, not delete, because its memory does not come from operator new.
 */
#include "Object/Neighbour_Skeleton.h"

#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

SkeletonInstance* SkeletonInstance_Create(const SkeletonData* data) {
    void* block = MemoryManager::Alloc(sizeof(SkeletonInstance), __FILE__, __LINE__, true);
    // Placement new runs the member initialisers in the block, so time starts at 0; null data is
    // accepted and gives a duration of 0.
    auto* skeleton = new (block) SkeletonInstance;
    skeleton->data = data;
    skeleton->duration = data != nullptr ? data->duration : 0;
    return skeleton;
}

// The source must not be null. Both states point to the same SkeletonData, which neither owns, so
// it must outlive them both.
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* source) {
    void* block = MemoryManager::Alloc(sizeof(SkeletonInstance), __FILE__, __LINE__, false);
    return new (block) SkeletonInstance(*source);
}

void SkeletonInstance_Free(SkeletonInstance* skeleton) {
    // No destructor call is needed while the members are plain values; a member that owns
    // something would need one here.
    MemoryManager::Free(skeleton);
}

// The least skeleton has no bounding polygons: no box, and no query meets anything.
bool SkeletonInstance_GetBoundingBox(SkeletonInstance*, InstanceBox*, int32_t, float, float, float,
                                     float, float) {
    // The box is left unwritten, so a caller must check the result before reading it.
    return false;
}
bool SkeletonInstance_PointCollision(SkeletonInstance*, int32_t, float, float, float, float, float,
                                     float, float) {
    return false;
}
bool SkeletonInstance_RectangleCollision(SkeletonInstance*, int32_t, float, float, float, float,
                                         float, const InstanceBox&) {
    return false;
}
bool SkeletonInstance_EllipseCollision(SkeletonInstance*, int32_t, float, float, float, float,
                                       float, const InstanceBox&) {
    return false;
}
bool SkeletonInstance_LineCollision(SkeletonInstance*, int32_t, float, float, float, float, float,
                                    float, float, float, float) {
    return false;
}
bool SkeletonInstance_SkeletonCollision(SkeletonInstance*, int32_t, float, float, float, float,
                                        float, SkeletonInstance*, int32_t, float, float, float,
                                        float, float) {
    return false;
}
bool SkeletonInstance_SpriteCollision(SkeletonInstance*, int32_t, float, float, float, float, float,
                                      const CSprite*, int32_t, const InstanceBox&, float, float,
                                      float, float, float) {
    return false;
}
