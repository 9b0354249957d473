// What the flying Silk figures share: the intro figure, the boss and her clones hover the
// same way, pop in with the same stretch, and the boss and the clones dissolve into the same
// red after-image and draw the same palette-swapped figure.
#pragma once

#include "vtl.h"

// The hover's jitter: `rdm` := random(8) - random(8).
void SilkRollJitter(CInstance* self);
// The hover's start: the anchor (`xx`, `yy`) at the creation point, the hover constants (8
// pixels above the anchor, 0.01 a step of acceleration, at most 1 pixel a step across and 0.2
// up and down) and a standing start.
void SilkHoverStart(CInstance* self);
// One hover step: `rdm` rolled again (one roll for both axes), y raised to 0 when above the
// room, then steered toward (`xx` + `rdm`, `yy` + `rdm` - 8).
void SilkHover(CInstance* self);
// The warp-in: both scales 0, then tweened back on the "easeInBack" curve (x from 0.5 to 1
// over 5 steps, y from 10 to 1 over 8 steps).
void SilkPopIn(CInstance* self, CInstance* other);
// Scales the tweens swung below 0 are held at 0 (end step).
void SilkClampScales(CInstance* self);
// x kept within 32 pixels of either side of the room.
void SilkKeepInRoom(CInstance* self);
// The red after-image of a figure that dissolves: a fading additive copy of its frame (alpha
// 0.5, its facing, its y scale), kept in its `myson`.
void SilkRedAfterImage(CInstance* self, CInstance* other);
// The boss's and the clones' figure: facing its way, through the room's palette row, shaken
// up to `shake_max` pixels while frozen (the x offset rolled first).
void SilkDrawFigure(CInstance* self, CInstance* other);
