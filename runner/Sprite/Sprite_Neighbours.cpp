#include "Sprite/Sprite_Neighbours.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Device.h"
#include "Object/Neighbour_Skeleton.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"
#include "host/gfx/gfx.h"

#include <algorithm>
#include <cstring>

bool Surface_DrawingToSurface = false;

// The readable part (x, y, n, m) is read from the texture's level 0 (or a render target's
// own surface) and placed into a zeroed w x h buffer, rows w pixels apart.
uint32_t* Texture_ReadPixels(TextureRecord* record, int32_t x, int32_t y, int32_t w, int32_t h) {
    gfx::Device* device = Graphics_GetDevice();
    if (record == nullptr || device == nullptr) return nullptr;
    GraphicsFlush();
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (w <= 0 || h <= 0) return nullptr;
    Texture_Bind(record);
    const int32_t n = std::min(w, TextureRecord_Width(record) - x);
    const int32_t m = std::min(h, TextureRecord_Height(record) - y);
    if (n <= 0 || m <= 0 || record->texture == 0) return nullptr;
    const uint32_t surface = record->renderSurface != 0 ? record->renderSurface
                                                        : device->TextureSurface(record->texture);
    const size_t readBytes = static_cast<size_t>(n) * static_cast<size_t>(m) * 4;
    auto* read = static_cast<uint8_t*>(MemoryManager::Alloc(readBytes, __FILE__, __LINE__, true));
    if (surface == 0 || !device->ReadSurface(surface, x, y, n, m, read)) {
        MemoryManager::Free(read);
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    auto* pixels = static_cast<uint32_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
    for (int32_t row = 0; row < m; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * w, read + static_cast<size_t>(row) * n * 4,
                    static_cast<size_t>(n) * 4);
    MemoryManager::Free(read);
    return pixels;
}

// The least skeleton host: no skeleton files can be read, so no skeleton sprite is made
// from a file and none is drawn.
void SkeletonData_Free(SkeletonData* data) {
    delete data;
}
SkeletonData* SkeletonData_LoadFromFile(const char*) {
    return nullptr;
}
void SkeletonData_Draw(SkeletonData*, int32_t, float, float, float, float, float, uint32_t, float) {
}

// The least vector module: vector data is not read, so a vector sprite has no timeline,
// no frames to draw and no bounds.
bool CSprite::LoadVectorData(const uint8_t* data, int32_t, int32_t) {
    return data != nullptr;
}
void CSprite::FreeVectorData() {
    vectorCharacters = nullptr;
    vectorCharacterCount = 0;
    vectorTimeline = nullptr;
}
void CSprite::DrawVector(int32_t, float, float, float, float, float, float, float, uint32_t,
                         float) {}
bool VectorTimeline_Bounds(const VectorTimeline*, SpriteRect*) {
    return false;
}
SpriteRect VectorTimeline_FrameBounds(const VectorTimeline*, int32_t) {
    return SpriteRect{};
}
