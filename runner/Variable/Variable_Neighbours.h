// Services of other modules that the built-in variables read and write, in the least form
// they need while those modules are being written elsewhere. Every declaration carries the
// name its owning module gives it; this header and its source are dropped when the owners'
// modules are joined, and the variables then include theirs.
#pragma once

#include <cstdint>


// ---- Graphics and the debug overlay --------------------------------------------------------

// 1,000,000 divided by the microseconds of the last frame's processing (the debug
// overlay measures it every frame).
extern float DebugOverlay_FpsReal;
