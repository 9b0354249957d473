// The wisps' two-layer glow: the body at its present frame with the glow over it, drawn
// additively with texture filtering. The glow trembles with the hit-stop like an enemy's
// body (a wisp is never stopped, so it does not).
#pragma once

#include "vtl.h"

struct WispGlow {
    vtl::Value glowYscale; // y scale of the glow layer
    vtl::Value alpha;      // alpha of both layers
};

void DrawWispGlow(CInstance* self, CInstance* other, const WispGlow& glow);
