// The player's item use, ground roll and air dash, a section of the begin step run before
// the melee attack while no hit-stop and no cutscene holds the player
// (game/objects/oPlayer_items.cpp).
#pragma once

class CInstance;

// Starts an item use (action 2), produces its effect when the pose reaches it, and starts a
// roll on the ground or a dash in the air (action 1). The timers run down in the physics
// section of the same step.
void PlayerItemSection(CInstance* self, CInstance* other);
