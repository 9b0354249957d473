// What the batcher and the render-state cache use of the texture and shader modules:
// binding a texture record to a texture stage (the texture module), and the stage that
// batch textures go to (the shader module's state).
#pragma once

#include "Graphics/Graphics_Texture.h"

#include <cstdint>

// The stage batch textures are bound to: 0 without a shader, else the current shader's
// base-texture sampler; -1 binds nothing. Kept by the shader module (Graphics_Shader).
extern int32_t BaseTextureStage;
