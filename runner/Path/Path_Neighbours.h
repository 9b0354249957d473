// The primitive builder that path drawing hands its line strip to, in the least form path
// drawing needs while the drawing layer is written elsewhere: it collects the vertices of
// one primitive between Primitive_Begin and Primitive_End, with the names and limits the
// drawing layer gives them. This file is dropped when the drawing layer is joined.
#pragma once

#include <cstdint>

// One collected vertex (24 bytes: position, device colour word, texture coordinates).
struct PrimitiveVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

constexpr int32_t kPrimitiveMaxVertices = 1001;

extern int32_t PrimitiveKind;    // 1 point list ... 6 triangle fan
extern int32_t PrimitiveTexture; // texture id, -1 for none
extern int32_t PrimitiveCount;   // vertices collected
extern PrimitiveVertex PrimitiveVertices[kPrimitiveMaxVertices];

// Empties the builder and starts a primitive of `kind` with `texture`.
void Primitive_Begin(int32_t kind, int32_t texture);
// Appends a vertex; beyond 1001 vertices it is ignored.
void Primitive_AddVertex(float x, float y);
// Submits the collected vertices when they make at least one whole primitive of the kind;
// returns the number of vertices submitted (0: nothing drawn). The vertices stay collected.
int32_t Primitive_End();
