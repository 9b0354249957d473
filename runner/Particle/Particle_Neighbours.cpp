// Stand-in for the sprite module's SpriteDraw until that module is joined: draws nothing.
#include "Particle/Particle_Neighbours.h"

void SpriteDraw(CSprite*, int32_t, float, float, float, float, float, uint32_t, float) {}
