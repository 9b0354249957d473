// What buffers take from the graphics device: surface pixels and vertex buffer bytes. The
// graphics modules install these services at start-up; until then no surface and no vertex
// buffer exists, and the transfers report them missing.
#pragma once

#include <cstdint>

struct BufferSurfaceService {
    // True when the surface id names a surface.
    bool (*exists)(int32_t surface);
    // Size of an existing surface in pixels.
    int32_t (*width)(int32_t surface);
    int32_t (*height)(int32_t surface);
    // A new tracked block of width x height 32-bit pixels, row after row, as the surface's
    // texture holds them; the caller frees it.
    uint32_t* (*readPixels)(int32_t surface);
    // Writes width x height 32-bit pixels, row after row, into the surface's texture.
    void (*writePixels)(int32_t surface, const uint32_t* pixels);
};

// The parts of a vertex buffer that buffers copy from.
struct BufferVertexView {
    bool frozen;
    int32_t vertexCount;
    int32_t vertexSize; // bytes per vertex of its format; 0 when it has no format
    const uint8_t* vertices;
};

struct BufferVertexService {
    // Fills *view for an existing vertex buffer; false when the index names none.
    bool (*get)(int32_t index, BufferVertexView* view);
};

// Installs the services (null removes them). The records must outlive their use.
void Buffer_SetSurfaceService(const BufferSurfaceService* service);
void Buffer_SetVertexService(const BufferVertexService* service);

// The installed services' answers; a missing service answers "none".
bool Buffer_SurfaceExists(int32_t surface);
bool Buffer_GetVertexBuffer(int32_t index, BufferVertexView* view);
