// A body drawn as it stands (its scales, `angle`, colour and alpha) with the hit-stop shake:
// offsets floor(random(m) - m / 2) with m = min(`shake_max`, `freeze`), x rolled first. In
// debug mode its collision mask is drawn over it, shaken with offsets of its own.
#pragma once

#include "vtl.h"

void DrawShakenBody(CInstance* self, CInstance* other);
