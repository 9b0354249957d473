// Eri's poses: for each of her sprites the animation speed it plays at and what the end of
// its animation does (hold a frame, go on to another sprite, or loop). Every Eri figure and
// character plays her poses by this one table.
#pragma once

#include "vtl.h"

#include <cstdint>

struct EriPose {
    int32_t sprite;
    double speed;       // the image_speed of the pose; below 0: the pose keeps the speed it has
    int32_t holdFrame;  // the frame the animation end holds; -1 when it goes on to thenSprite
    int32_t thenSprite; // the sprite the animation end switches to at frame 0; -1 when it holds
};

// The pose of `sprite`; null for a sprite that is none of Eri's.
const EriPose* FindEriPose(int32_t sprite);

// The animation end of self's current pose: holds its frame, switches to the next sprite at
// frame 0, or leaves a looping pose alone.
void StepEriPoseEnd(CInstance* self, CInstance* other);
