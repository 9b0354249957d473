// What the dropping blocks share: the hanging spinning block that, once it has
// seen the player, drops at a fixed speed and lands with a sound, a shake and smoke.
#pragma once

#include "vtl.h"

// What a block does in the first step after its movement was stopped.
struct BlockImpact {
    int32_t sound;
    double shake;
    int smoke;             // smoke clouds made
    double smokeBelow;     // how far below the block's y they are made
    double smokeSpeed;     // above 0: each cloud gets a random `dir` and this `spd`
    double settle;         // pixels the block moves down after the impact
    bool sideways = false; // a stop along x counts as well as a stop along y
};

// The impact, once: when `hit_s` is 0 and the last movement was stopped (vertically, or
// also horizontally for a block that flies sideways): the sound, the shake, the smoke, the
// settling move, and `hit_s` := 1.
void StrikeIfStopped(CInstance* self, CInstance* other, const BlockImpact& impact);

// The velocity of a dropping block before it moves: hanging still while `saw` is 0, falling
// at 4 pixels a step while `saw` is 1 and it has not landed; after landing it is left to the
// actor physics.
void HangOrDrop(CInstance* self);

// The spin of a waiting or falling block: 5 degrees a step, 25 within 100 pixels of the
// player; none once it has landed or while it is frozen. A player must exist.
void SpinNearPlayer(CInstance* self, CInstance* other);
