// The debug view of the Vuzor fight's attacks: while `sys_debug` is 1, the frame
// `image_index` of the `mask_index` sprite at half alpha, shaken by the enemy parent's
// hit-stop offset (floor(random(m) - m / 2) per axis, m = min(`shake_max`, `freeze`), y rolled
// first as the later argument), x scale `image_xscale`, y scale 1, turned by `rotation`
// degrees.
#pragma once

#include "vtl.h"

void DrawVuzorMaskView(CInstance* self, CInstance* other, const vtl::Value& rotation);
