// Services of modules that are written elsewhere (the debug overlay's flags), in the least
// form the audio built-ins need meanwhile. This header and its source are dropped as those
// modules join.
#pragma once

#include <cstdint>

// ---- Debug overlay --------------------------------------------------------------------------

// The debug overlay's flag word: 0x10 the audio display, 0x20 the sync-group display.
extern uint32_t DebugOverlay_Flags;

