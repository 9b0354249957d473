// What the fog objects share: each exists at most once and starts the same way, each leaves
// the same way when a room asks for another fog kind (`byebye`), and the city and garden fog
// lay the same banks of ground clouds.
#pragma once

#include "vtl.h"

// The start of a fog object's create: a second instance of `object` removes itself (the rest
// of its create still runs), then the object takes its strength and is wanted.
void FogStart(CInstance* self, CInstance* other, int32_t object, double alpha);

// The leave of a fog object's step: told to leave, it runs `alsoGone` (when given) and loses
// `drop` of its alpha; it is removed once its alpha is below 0.
void FogLeave(CInstance* self, CInstance* other, double drop,
              void (*alsoGone)(CInstance* self, CInstance* other) = nullptr);

// `amount` ground clouds spread along the bottom of the room; each settles on the solid
// nearest to it.
void GroundClouds(CInstance* self, CInstance* other);

// Every ground cloud loses a little of its alpha (a leaving fog takes its clouds along).
void FadeGroundClouds(CInstance* self, CInstance* other);
