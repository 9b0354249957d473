// The player's two weapons, run by the begin step after item use, roll and dash, while no
// hit-stop and no cutscene holds the player (game/objects/oPlayer_attack.cpp).
#pragma once

class CInstance;

// The melee leaf attack: a press starts ground stage 1 or the air stage; a buffered press
// chains the next ground stage in the last step of the one running.
void PlayerMeleeSection(CInstance* self, CInstance* other);
// The bow: charged while attack-2 is held, shot when it is released.
void PlayerBowSection(CInstance* self, CInstance* other);
// The palette row of the player (and of its swing's after-images) under the lighting
// controller in force: the dark or the lit row of the player's palette set.
void PlayerLightingPalette(CInstance* self, CInstance* other);
