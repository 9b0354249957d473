// What the arrows that take the arrow palette share: their drawing in flight and stuck in a
// wall, the first part of a flying arrow's step, and the stuck arrow it leaves where it breaks
// off.
#pragma once

#include "vtl.h"

// When `figure`: the first frame of the instance's sprite at its `imageangle`, blend colour and
// alpha, through the colour-swap shader `my_shader` in palette row `current_pal` (forced, so row
// 0 too), the shader reset after. Then, while debug drawing is on, its mask over it in white.
void DrawPalettedArrow(CInstance* self, CInstance* other, bool figure);

// A flying arrow's step before it moves: the lighting controller's palette row, `mask` put
// back, the mask turned to last step's `imageangle` (one step behind the picture) and
// `imageangle` turned to the flight (a vertical flight wins; no flight keeps it), `step`
// counted with the launch sound at 1, a pair of trail streaks (`arrowfx`) 16 pixels above it
// every fifth step from step 6, and its removal once more than 8 pixels outside the room (the
// rest of the step still runs).
void ArrowStepBeforeMove(CInstance* self, CInstance* other, int32_t mask);

// A stuck arrow (oFxProjectile) at the flying arrow's place, with its picture and `imageangle`
// and the small arrow mask, holding the solid the flying arrow's mask meets there. A flight
// that `meeting` stopped ends a pixel short of the wall, so when no solid lies under the arrow
// the one a pixel further along its `x_vel`, `y_vel` is held; noone when neither is.
void LeaveStuckArrow(CInstance* self, CInstance* other);
