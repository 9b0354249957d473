// An alpha that breathes: `alpha2` (or the variable named) rises by `increase_rate` up to
// `image_alpha_max`, then falls by it down to `image_alpha_min`, and turns again;
// `increasing` says which way it goes.
#pragma once

#include "vtl.h"

// One step of the breathing of `alpha2`.
void BreatheAlpha(CInstance* self);
// One step of the breathing of `value`.
void BreatheAlpha(CInstance* self, const vtl::Var& value);
