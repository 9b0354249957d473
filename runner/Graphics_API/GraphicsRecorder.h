// The graphics recorder: the triangles, lines and points that one replay of a 3-D model's
// commands produced, kept as plain lists and drawn from device vertex buffers that are
// filled once. Main thread only.
#pragma once

#include "Graphics/Graphics_3D.h"

#include <cstdint>

struct TextureRecord;

enum : int32_t { kRecorderTriangles = 0, kRecorderLines = 1, kRecorderPoints = 2 };

struct RecorderList {
    Vertex3D* vertices = nullptr; // owned, `capacity` vertices
    int32_t count = 0;
    int32_t capacity = 0;
    uint32_t deviceBuffer = 0; // device vertex buffer, made at the first draw; 0 for none
};

struct GraphicsRecorder {
    // The drawing colour (bit 0 cleared) that its drawing-colour vertices carry, or 1 when
    // none of its vertices follows the drawing colour.
    uint32_t colour = 1;
    int64_t textureValue = -1;        // the texture argument it was made for
    TextureRecord* texture = nullptr; // that texture's device record, or none
    RecorderList lists[3];            // triangles, lines, points
};

// The recorder that finished primitives go to instead of the vertex batch; null for none.
extern GraphicsRecorder* GraphicsRecorder_Target;

// Frees the vertex lists and releases the device buffers; the record itself stays.
void GraphicsRecorder_Free(GraphicsRecorder* recorder);
// Appends a primitive of `kind` with `n` vertices, strips and fans flattened into lists
// (odd triangles of a strip reversed so that all keep one winding). Kinds other than
// 2..6 count as points. Partial primitives of the list kinds are left out.
void GraphicsRecorder_Record(GraphicsRecorder* recorder, int32_t kind, const Vertex3D* vertices,
                             int32_t n);
// Room for `n` more vertices: a capacity of 0 starts at n, then doubles until it fits.
void GraphicsRecorder_Reserve(RecorderList* list, int32_t n);
// Gives the drawing-colour vertices the device word `colour` with bit 0 cleared, and drops
// the device buffers so that the next draw fills them again.
void GraphicsRecorder_Recolour(GraphicsRecorder* recorder, uint32_t colour);
// Releases the three device buffers (they are made again at the next draw).
void GraphicsRecorder_ReleaseBuffers(GraphicsRecorder* recorder);
// Draws the lists translated by (x, y, z) in front of the world matrix, texture repeat
// on, the recorder's texture on the base texture stage; world matrix and repeat are put
// back afterwards. Nothing without a device.
void GraphicsRecorder_Draw(GraphicsRecorder* recorder, float x, float y, float z);
