// What the small glowing effects share: the course of a glow that fades in, holds for one
// step and fades out while it narrows (the save-point glows and the player's warp sparks),
// and the additive draw of an effect's own figure (the spell sparkles, the warp sparks, the
// sparkle rings, the arrow streaks and the buff glows).
#pragma once

#include "vtl.h"

// The glow counts its age in `step`; its height follows its width a step late; it is removed
// at the start of the step after its alpha fell below 0.
struct GlowCourse {
    double holdAt;   // the step at which it neither brightens nor fades
    double brighten; // alpha added per step before holdAt
    double dim;      // alpha taken per step after holdAt
    double narrow;   // width taken per step after holdAt
    double turn;     // degrees added to image_angle every step (0: it does not turn)
};

// One step of the course (the whole step event of such a glow).
void StepGlowCourse(CInstance* self, CInstance* other, const GlowCourse& course);

// The instance's sprite at its current frame (not floored), position (`below` pixels lower),
// scales and angle, white, at its alpha, added to what is behind, with smooth texture filtering
// around it when `smooth`; the blend mode is normal (and filtering off) again afterwards.
void DrawAdded(CInstance* self, CInstance* other, double below = 0, bool smooth = false);
