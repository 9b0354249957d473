// The mosquito's dark glow, shared by the boss and its intro figure: the body is drawn twice
// with additive blending, once at a slow pulse (`alpha2`, breathing between
// `image_alpha_min` and `image_alpha_max` by `increase_rate`) and once at a glow (`alpha`)
// that fades in to 0.3 over six steps, and a darkness mote rises from below it every tenth
// step (counted in `step2`).
#pragma once

#include "vtl.h"

// The glow's start: `alpha` 0 and a pulse of random speed and direction drawn anywhere in its
// range (three draws: the speed, the direction, the alpha).
void StartMosquitoGlow(CInstance* self);

// One step: the glow's fade-in, the mote (its x spread by the difference of two draws of 64)
// and the pulse.
void StepMosquitoGlow(CInstance* self, CInstance* other);

// The two additive drawings of the current frame, scaled by `image_xscale`. With `shaken`
// each is moved by the hit-stop jitter, floor(random(s) - s / 2) on each axis with
// s = min(`shake_max`, `freeze`), y drawn first.
void DrawMosquitoGlow(CInstance* self, CInstance* other, bool shaken);
