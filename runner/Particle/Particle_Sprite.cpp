// Particles drawn with sprites: the one place the particle engine meets the sprite module.
#include "Particle/Particle_Sprite.h"

#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

int32_t ParticleSprite_FrameCount(int32_t sprite) {
    if (!Sprite_Exists(sprite)) return -1;
    const CSprite* data = Sprite_Data(sprite);
    return data != nullptr ? data->frameCount : -1;
}

void ParticleSprite_Draw(int32_t sprite, int32_t frame, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
    SpriteDraw(Sprite_Data(sprite), frame, x, y, xscale, yscale, angle, colour, alpha);
}
