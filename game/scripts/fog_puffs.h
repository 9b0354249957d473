// A fog gate's puff as the gates draw it, shared by the arena gate's script
// (drawFogGateFX, game/scripts/fog_lighting.cpp) and the crest gate, which draws its puffs
// itself at their full alpha.
#pragma once

class CInstance;

// Draws self, a puff, three times about its own scale (less half its `rdm`, less `rdm`,
// plus `rdm`), in white at `alphaShare` of its image_alpha (0 to 1).
void DrawFogPuff(CInstance* self, CInstance* other, double alphaShare);
