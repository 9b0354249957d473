// The vertex writers that the files of the draw module share. Not for use outside it:
// other code draws through Graphics_Draw.h.
#pragma once

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"

#include <cstdint>

namespace DrawVertex {

// The 16-byte vertex: position and device colour word.
struct V16 {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(V16) == 16, "the 16-byte vertex of the batcher");
using V24 = PrimitiveVertex;

// The pixel offsets that primitives add to their corners (pixels).
constexpr double kOffsetX = 1.0;
constexpr double kOffsetY = 1.0;

inline float OffsetX(float x) {
    return static_cast<float>(static_cast<double>(x) + kOffsetX);
}
inline float OffsetY(float y) {
    return static_cast<float>(static_cast<double>(y) + kOffsetY);
}

// The z of every 2-D vertex.
inline float Depth() {
    return Graphics_Matrices.drawDepth;
}

// The device word of a game colour with the current alpha.
inline uint32_t WordOf(uint32_t colour) {
    return ConvertColourAlpha(colour, DrawAlpha);
}

inline V16* Alloc16(int32_t type, int32_t count) {
    return static_cast<V16*>(Graphics_AllocVerts(type, nullptr, 16, count));
}
inline V24* Alloc24(int32_t type, int32_t count) {
    return static_cast<V24*>(Graphics_AllocVerts(type, nullptr, 24, count));
}

inline void Put(V16* v, float x, float y, uint32_t colour) {
    *v = V16{x, y, Depth(), colour};
}
// Untextured 24-byte vertices carry u = v = 0.
inline void Put(V24* v, float x, float y, uint32_t colour) {
    *v = V24{x, y, Depth(), colour, 0.0f, 0.0f};
}

} // namespace DrawVertex
