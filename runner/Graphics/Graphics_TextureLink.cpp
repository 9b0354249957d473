// Stand-in for the texture module's stage binding and the shader module's base stage
// until those modules exist: there are no device textures yet, so a stage has nothing to
// bind.
#include "Graphics/Graphics_TextureLink.h"

int32_t BaseTextureStage = 0;

void Texture_SetStage(int32_t, TextureRecord*) {}
