// The skeleton state of an instance whose sprite is a skeleton sprite, in the least form
// instances need: made from the sprite's skeleton data, copied, freed, and the duration of
// its animation. The skeleton module replaces it when it is joined.
#pragma once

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
