// The sprite module's drawing entry as particles call it, in the least form while that
// module is written elsewhere: the name and signature are the sprite module's own, and
// this header and its source go when it is joined (Particle_Sprite.cpp then includes the
// sprite module's headers instead).
#pragma once

#include <cstdint>

class CSprite;

// Draws the frame at (x, y) scaled, rotated (degrees) and blended with a game colour and
// an alpha 0..1.
void SpriteDraw(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                float angle, uint32_t colour, float alpha);
