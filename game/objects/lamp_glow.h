// What the lamps share: the flicker of their glow, and its draw. A lamp's glow is its
// `sLampShine` frame `type` drawn twice, added to what is behind, the second pass larger by
// `rdmvalue`, over a faint halo (`sprite169`) larger by `rdmvalue2`; the two values are drawn
// again every 5 and every 8 steps, the first time on the lamp's first step.
#pragma once

#include "vtl.h"

// The glow's start: `image_xscale` follows `image_yscale`, alpha 0.5, glow frame `type`, and
// the two flicker values (rdmvalue, then rdmvalue2).
void StartLampGlow(CInstance* self, double type);

// The part of a lamp's step that keeps its glow: the frame and scale held, `step` counted and
// the flicker values drawn again on their steps.
void FlickerLampGlow(CInstance* self);

// The halo around (gx, gy) at `fade` of the lamp's alpha, in the blend mode in force.
void DrawLampHalo(CInstance* self, CInstance* other, const vtl::Value& gx, const vtl::Value& gy,
                  double fade);

// The two passes of `sprite` (frame `type`) at (gx, gy) at `fade` of the lamp's alpha, in the
// blend mode in force.
void DrawLampGlow(CInstance* self, CInstance* other, const vtl::Value& sprite, const vtl::Value& gx,
                  const vtl::Value& gy, double fade);
