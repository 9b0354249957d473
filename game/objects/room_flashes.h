// Making a flash over the whole room from another object's code.
#pragma once

#include "vtl.h"

// A new oModularFlash at (at_x, at_y) that starts at `alpha` and grows ("increasing") or
// fades ("decreasing") by 0.02 a step, drawn as additive light; returns its id.
vtl::Value CreateRoomFlash(CInstance* self, CInstance* other, const vtl::Value& at_x,
                           const vtl::Value& at_y, double alpha, const char* type);
