// The after-images the trail effect objects draw: a still copy of an instance's present
// frame, made where the instance stands and remembered in its `myson`.
#pragma once

#include "vtl.h"

#include <optional>

struct TrailLook {
    vtl::Value angle, xscale, yscale, depth;
    std::optional<vtl::Value> colour; // none: the trail object's own colour stands
};

// Makes a trail object (oTrailFx or oTrailFx_BmAdd) copying self's sprite and frame with the
// given look, and returns it.
vtl::Value MakeTrailCopy(CInstance* self, CInstance* other, int32_t object, const TrailLook& look);
