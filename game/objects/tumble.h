// The fall of a small thing thrown out into the level (a coin, a bone): it moves and falls
// against solids and platforms, bounces off the floor by its own y_bounce, slides to a stop
// (0.02 a step), keeps 85 percent of its speed off a wall the other way and stops rising at
// a ceiling. One made inside a solid (`solid_ignore` 1) passes through everything until it
// overlaps no solid.
#pragma once

#include "vtl.h"

// One step of that fall (the actor variables of initPhysics, and `solid_ignore`).
void Tumble(CInstance* self, CInstance* other);
