// What the batcher and the render-state cache use of the texture and shader modules:
// binding a texture record to a texture stage, and the stage that batch textures go to.
#pragma once

#include <cstdint>

struct TextureRecord;

// Binds `record` (null: no texture) to texture stage `stage` of the device.
void Texture_SetStage(int32_t stage, TextureRecord* record);

// The stage batch textures are bound to: 0 without a shader, else the current shader's
// base-texture sampler; -1 binds nothing.
extern int32_t BaseTextureStage;
