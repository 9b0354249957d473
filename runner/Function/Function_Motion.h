// The motion, path-following, motion-planning and motion-planning-grid built-ins over the
// motion steps (Motion/Motion_Main.h) and the grids (Motion/Motion_Grid.h).
//
// They belong to the game group, which registers, in this order: move_random, the place
// tests (place_free, place_empty, place_meeting, place_snapped), then everything from
// move_snap to mp_grid_to_ds_grid, then the collision searches, the instance, room and
// game commands and the geometry tests. Routines read their arguments only when they were
// given as many as they need and act on self (nothing without one); a routine that yields
// nothing leaves the result as the caller prepared it.
#pragma once

// Registers move_random.
void InitMotionFunctions_Random();
// Registers move_snap ... mp_potential_path_object, then the mp_grid_ built-ins, in their
// fixed order.
void InitMotionFunctions();
// Registers the mp_grid_ built-ins (mp_grid_create ... mp_grid_to_ds_grid); called by
// InitMotionFunctions.
void InitMotionGridFunctions();
