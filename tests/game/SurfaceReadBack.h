// Surfaces read back from the OpenGL device: pixels 0xAARRGGBB, rows top first; empty when
// they cannot be read.
#pragma once

#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"

#include <cstdint>
#include <vector>

// The `width` x `height` pixels at the top-left corner of `surface`.
inline std::vector<uint32_t> ReadSurfacePixels(int32_t surface, int32_t width, int32_t height) {
    uint32_t* pixels =
        Texture_ReadPixels(Texture_GetNative(Surface_GetTexture(surface)), 0, 0, width, height);
    if (pixels == nullptr) return {};
    std::vector<uint32_t> out(pixels, pixels + static_cast<size_t>(width) * height);
    MemoryManager::Free(pixels);
    return out;
}

// The game image: the 320 x 240 view on the application surface `surface`.
inline std::vector<uint32_t> ReadGameImage(int32_t surface) {
    return ReadSurfacePixels(surface, 320, 240);
}
