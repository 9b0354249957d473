// The background drawing built-ins: draw_background and its transformed, part, stretched,
// general and tiled forms. Main thread only.
#pragma once

// Registers draw_background .. draw_background_tiled_ext in their order.
void InitBackgroundDrawFunctions();
