// What the moving mechanisms (platforms, walls, doors, the bridge) share beyond the
// oscillator and the moving-solid scripts.
#pragma once

#include "vtl.h"

namespace moving_mechanism {

// The direction override of a mechanism's step: `dir` 1 makes it fall one pixel a step, -1
// rise 0.2 pixel a step; any other value leaves this step's move as it is.
void DirectionOverride(CInstance* self);

// The plain draw of a mechanism: its sprite at its place, frame by image_index.
void DrawSelf(CInstance* self, CInstance* other);

} // namespace moving_mechanism
