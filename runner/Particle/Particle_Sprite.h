// What the particle engine needs of sprites (not part of its interface).
#pragma once

#include <cstdint>

// The frame count of an existing sprite; -1 when the sprite does not exist.
int32_t ParticleSprite_FrameCount(int32_t sprite);
// SpriteDraw of an existing sprite's frame.
void ParticleSprite_Draw(int32_t sprite, int32_t frame, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
