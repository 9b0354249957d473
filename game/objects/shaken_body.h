// A body drawn as it stands (its scales, `angle`, colour and alpha) with the hit-stop shake:
// offsets floor(random(m) - m / 2) with m = min(`shake_max`, `freeze`), x rolled first. In
// debug mode its collision mask is drawn over it, shaken with offsets of its own.
#pragma once

#include "vtl.h"

void DrawShakenBody(CInstance* self, CInstance* other);

// One shaken drawing of `sprite` at frame `image_index`, x scale `image_xscale` and colour
// `image_blend`, with the given y scale, angle and alpha.
void DrawShaken(CInstance* self, CInstance* other, const vtl::Value& sprite,
                const vtl::Value& yscale, const vtl::Value& rotation, const vtl::Value& alpha);
