// What the texture modules use of the vertex batcher, the matrix layer and the draw
// state, declared here until those modules publish their headers.
#pragma once

#include <cstdint>

struct TextureRecord;

// The vertex batcher.
// Room for `count` vertices of primitive `type` (4 triangle list, 6 triangle fan) with
// `texture` (null: none) and `format` (a vertex size 16, 24, 36 or a format id).
void* Graphics_AllocVerts(int32_t type, TextureRecord* texture, int32_t format, int32_t count);
// Draws the open batch and sends pending render states.
void GraphicsFlush();
// The largest vertex count one reservation may ask for (65536).
int32_t Batch_MaxVertices();
// The record is going away: the batcher drops every reference it keeps to it.
void Batch_ForgetTexture(TextureRecord* record);

// The matrix layer.
// The z of every 2-D vertex.
float Graphics_GetDrawDepth();
// The culling rectangle as it was last computed (not brought up to date).
void Graphics_GetCullRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// The draw state: the current drawing alpha, 0..1.
float Draw_GetAlpha();
