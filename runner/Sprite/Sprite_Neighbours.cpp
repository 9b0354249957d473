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
