// Quads as the sprite batcher writes them, and a draw of them through the device whose
// triangles GL counts: for the tests that read what the OpenGL back end leaves out of a draw.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include "host/gfx/gfx.h"

#include <GL/glcorearb.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// One quad in pixels of the target; `turn` turns it about its centre (radians).
struct Quad {
    float x0, y0, x1, y1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    uint32_t colour = 0xFFFFFFFFu;
    float turn = 0;
};

inline void AddQuad(std::vector<QuadVertex>* out, const Quad& q) {
    const float cx = (q.x0 + q.x1) / 2, cy = (q.y0 + q.y1) / 2;
    const float c = std::cos(q.turn), s = std::sin(q.turn);
    auto corner = [&](float x, float y, float u, float v) {
        const float dx = x - cx, dy = y - cy;
        if (q.turn == 0) return QuadVertex{x, y, 0.5f, q.colour, u, v};
        return QuadVertex{cx + dx * c - dy * s, cy + dx * s + dy * c, 0.5f, q.colour, u, v};
    };
    const QuadVertex tl = corner(q.x0, q.y0, q.u0, q.v0), tr = corner(q.x1, q.y0, q.u1, q.v0),
                     br = corner(q.x1, q.y1, q.u1, q.v1), bl = corner(q.x0, q.y1, q.u0, q.v1);
    for (const QuadVertex& v : {tl, tr, br, br, bl, tl})
        out->push_back(v);
}

// Draws `primitives` of `type` from `v`, from memory or through `buffer` (a dynamic vertex
// buffer of room enough); the triangles GL was given, counted by `query`.
inline GLuint CountedDraw(gfx::Device& device, gfx::Primitive type, uint32_t primitives,
                          const std::vector<QuadVertex>& v, bool fromBuffer, uint32_t buffer,
                          GLuint query) {
    const uint32_t stride = sizeof(QuadVertex);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    if (fromBuffer) {
        auto* p = static_cast<uint8_t*>(device.LockVertexBuffer(buffer, 0, 0, gfx::kLockDiscard));
        std::memcpy(p, v.data(), v.size() * stride);
        device.UnlockVertexBuffer(buffer);
        device.SetStreamSource(buffer, 0, stride);
        device.DrawPrimitive(type, 0, primitives);
    } else {
        device.DrawPrimitiveUP(type, primitives, v.data(), stride);
    }
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
    return triangles;
}
