// The course of a glow that fades in, holds for one step and fades out while it narrows:
// the save-point glows and the player's warp sparks. It counts its age in `step`; its height
// follows its width a step late; it is removed at the start of the step after its alpha fell
// below 0.
#pragma once

#include "vtl.h"

struct GlowCourse {
    double holdAt;   // the step at which it neither brightens nor fades
    double brighten; // alpha added per step before holdAt
    double dim;      // alpha taken per step after holdAt
    double narrow;   // width taken per step after holdAt
    double turn;     // degrees added to image_angle every step (0: it does not turn)
};

// One step of the course (the whole step event of such a glow).
void StepGlowCourse(CInstance* self, CInstance* other, const GlowCourse& course);
