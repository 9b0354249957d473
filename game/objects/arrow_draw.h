// How the arrows that take the arrow palette are drawn, in flight and stuck in a wall.
#pragma once

#include "vtl.h"

// When `figure`: the first frame of the instance's sprite at its `imageangle`, blend colour and
// alpha, through the colour-swap shader `my_shader` in palette row `current_pal` (forced, so row
// 0 too), the shader reset after. Then, while debug drawing is on, its mask over it in white.
void DrawPalettedArrow(CInstance* self, CInstance* other, bool figure);
