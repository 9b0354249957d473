// Eri's poses: the animation speed each of her sprites runs at and what the end of its
// animation does. The scene figure in the cells and the talking Eri of the city and the
// forest all play their poses from this one table.
#pragma once

#include "vtl.h"

#include <cstdint>

struct EriPose {
    int32_t sprite;
    // The animation speed the pose runs at; below 0 when the pose keeps the speed it has.
    double speed;
    // The frame the pose holds at its end; -1 when its end switches to `thenSprite`.
    int32_t holdFrame;
    // The sprite the pose turns into at its end (from frame 0); -1 when it holds.
    // A pose with neither simply loops.
    int32_t thenSprite;
};

// The row of `sprite`; null for a sprite that is none of Eri's poses.
const EriPose* FindEriPose(int32_t sprite);

// The animation-end rule for self's current sprite: hold its last pose or return to the
// idle sprite; nothing for looping poses and for sprites that are none of Eri's.
void StepEriPoseEnd(CInstance* self, CInstance* other);
