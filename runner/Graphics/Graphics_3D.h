// The 3-D primitive builder and the solid shapes: scripts gather 36-byte vertices between
// Primitive3D_Begin and Primitive3D_End, or draw a block, cylinder, cone, ellipsoid, wall
// or floor with one call. A finished primitive goes to the vertex batch, or, while a 3-D
// model is being recorded (GraphicsRecorder_Target), to that recorder. Main thread only.
#pragma once

#include <cstdint>

struct TPageEntry;

// The batcher's 36-byte vertex: position, normal, device colour word, texture coordinates.
struct Vertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour; // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(Vertex3D) == 36, "the 36-byte vertex of the batcher");

constexpr int32_t kPrimitive3DCapacity = 1001;

// The one builder of the program.
struct Primitive3DBuilder {
    int32_t kind = 0;           // primitive type 1..6; anything else is never drawn
    int32_t texture = -1;       // texture id, -1 for none
    TPageEntry* page = nullptr; // the page entry the texture was given as, or none
    float pageWidth = 1.0f;     // size of the page entry's device texture, texels
    float pageHeight = 1.0f;
    int32_t count = 0; // vertices gathered
    int32_t limit = 0; // vertex limit of the kind (0 for an unknown kind)
    Vertex3D vertices[kPrimitive3DCapacity];
};
extern Primitive3DBuilder Primitive3D;

// Vertex limit of a primitive kind: 1000, 999 for triangle lists, 0 outside 1..6.
int32_t Primitive3D_Limit(int32_t kind);

// Starts a primitive of `kind`; `texture` is -1, a texture id or a page-entry handle
// (anything else draws untextured). Discards what was gathered.
void Primitive3D_Begin(int32_t kind, int64_t texture);
// Ends the gathered vertices as a primitive (the count stays: ending again redraws).
void Primitive3D_End();
// Ends the gathered part and starts the next one of the same kind so that long strips
// and fans join seamlessly.
void Primitive3D_Continue();

// The eight vertex forms. Colours: without one the drawing colour with bit 0 cleared;
// with one (game colour 0x00BBGGRR and alpha 0..1) the device word of the colour with
// bit 0 set, so the red channel's lowest bit tells the two apart. u, v of 0..1 span the
// page entry's area when the texture is a page entry.
void Primitive3D_AddVertex(float x, float y, float z);
void Primitive3D_AddVertexColour(float x, float y, float z, uint32_t colour, float alpha);
void Primitive3D_AddVertexTexture(float x, float y, float z, float u, float v);
void Primitive3D_AddVertexTextureColour(float x, float y, float z, float u, float v,
                                        uint32_t colour, float alpha);
void Primitive3D_AddVertexNormal(float x, float y, float z, float nx, float ny, float nz);
void Primitive3D_AddVertexNormalColour(float x, float y, float z, float nx, float ny, float nz,
                                       uint32_t colour, float alpha);
void Primitive3D_AddVertexNormalTexture(float x, float y, float z, float nx, float ny, float nz,
                                        float u, float v);
void Primitive3D_AddVertexNormalTextureColour(float x, float y, float z, float nx, float ny,
                                              float nz, float u, float v, uint32_t colour,
                                              float alpha);

// Solid shapes between the opposite corners (x1, y1, z1) and (x2, y2, z2), in the drawing
// colour, texture repeated hrepeat × vrepeat times. Each flushes the batch before and
// after and leaves texture repeat as it found it. Steps are clamped to 3..128.
void Shape3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                   float hrepeat, float vrepeat);
void Shape3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                      float hrepeat, float vrepeat, bool closed, int32_t steps);
void Shape3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                  float hrepeat, float vrepeat, bool closed, int32_t steps);
void Shape3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                       float hrepeat, float vrepeat, int32_t steps);
// A vertical wall from (x1, y1) to (x2, y2) between z1 and z2; nothing when the two
// points coincide.
void Shape3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                  float hrepeat, float vrepeat);
// A floor from (x1, y1, z1) to (x2, y2, z2); nothing when x and z do not change.
void Shape3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                   float hrepeat, float vrepeat);
