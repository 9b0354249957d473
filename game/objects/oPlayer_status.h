// The last two stretches of the player's begin step, run every step after the sprite choice
// (game/objects/oPlayer_status.cpp).
#pragma once

class CInstance;

// What acts on the player over time: the boss hold, after-images, warp, water and cold
// effects, item and buff auras, poison and curse, and the buff and sprite-override timers.
void PlayerStatusSection(CInstance* self, CInstance* other);
// The footstep sounds of the walking human, the debug move to the mouse, and the start of the
// death when the hit points are gone.
void PlayerFootstepsAndDeathSection(CInstance* self, CInstance* other);
