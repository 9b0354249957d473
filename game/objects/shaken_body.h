// A body drawn as it stands (its scales, `angle`, colour and alpha) with the hit-stop shake:
// offsets floor(random(m) - m / 2) with m = min(`shake_max`, `freeze`), x rolled first. In
// debug mode its collision mask is drawn over it, shaken with offsets of its own.
#pragma once

#include "vtl.h"

void DrawShakenBody(CInstance* self, CInstance* other);

// Which of the two hit-stop offsets an object rolls first (the order matters to the random
// sequence that follows).
enum class FirstRoll { X, Y };

// One hit-stop offset: floor(random(m) - m / 2) with m = min(`shake_max`, `freeze`), so 0
// unless the instance is frozen.
vtl::Value ShakeOffset(CInstance* self);

// Both hit-stop offsets, rolled in the order given.
struct Shake {
    vtl::Value dx, dy;
};
Shake RollShake(CInstance* self, FirstRoll first = FirstRoll::X);

// One shaken drawing of `sprite` at frame `image_index`, x scale `image_xscale` and colour
// `image_blend`, with the given y scale, angle and alpha.
void DrawShaken(CInstance* self, CInstance* other, const vtl::Value& sprite,
                const vtl::Value& yscale, const vtl::Value& rotation, const vtl::Value& alpha);

// In debug mode (`sys_debug` 1) only: the collision mask over the instance at frame
// `image_index`, x scale `image_xscale`, y scale 1, in white, moved by the hit-stop offsets.
void DrawDebugMask(CInstance* self, CInstance* other, const vtl::Value& rotation, double alpha = 1,
                   FirstRoll first = FirstRoll::X);
