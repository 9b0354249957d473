// The game group of built-ins: the motion and motion-planning built-ins (registered by the
// motion module in their places), the collision searches and place tests, the instance,
// room and game commands, and the point and rectangle geometry tests.
//
// Every routine reads its arguments only when it was given as many as it registers, and a
// routine that acts on self does nothing without one; a routine that yields nothing leaves
// the result as the caller prepared it. Results are reals: instance ids (-4 for none),
// counts, 1 or 0.
#pragma once

// Registers the 91 built-ins of the group in their fixed order: move_random, the place
// tests, move_snap ... mp_grid_to_ds_grid (the motion module's), then the collision
// searches, the instance, position, activation, room and game built-ins, the transitions,
// sleep and the geometry tests.
void InitGameFunctions();
