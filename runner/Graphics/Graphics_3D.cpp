/*
 * Gathers 3-D vertices into primitives and hands each finished one to the vertex batch or to the
 * model recorder. All of it works on the one global builder: Primitive3D_Begin sets the kind,
 * texture and vertex limit, the vertex functions append through Append3D, and Primitive3D_End
 * copies the result out. When the limit is reached, Append3D calls Primitive3D_Continue, which
 * ends the part and carries over the vertices the next part shares with it. The solid shapes take
 * the same path inside a ShapeFrame3D, so drawing one discards whatever a caller had gathered
 * since its own Begin.
 */
#include "Graphics/Graphics_3D.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/GraphicsRecorder.h"

#include <cmath>
#include <cstring>

Primitive3DBuilder Primitive3D;

namespace {

// The single-precision pi the shapes have always used.
constexpr float kPi3D = 3.1415927f;

// Drawing-colour vertices carry DrawColour with bit 0 cleared.
uint32_t DrawingColour3D() {
    return DrawColour & ~1u;
}

// Explicit colours have the red channel's lowest bit set.
uint32_t ExplicitColour3D(uint32_t colour, float alpha) {
    return ConvertColourAlpha(colour | 1u, Colour_AlphaToByte(alpha));
}

// With a page entry, u and v of 0..1 span the entry's area of its texture page.
void MapToPage3D(float* u, float* v) {
    // The builder's page sizes turn texels into coordinates. With an entry 64 wide at sourceX 128
    // on a page 1024 wide, u = 0.5 becomes (32 + 128) / 1024 = 0.15625. Without a page entry u and
    // v stay as given.
    const TPageEntry* e = Primitive3D.page;
    if (e == nullptr) return;
    *u = static_cast<float>((static_cast<double>(e->targetWidth) * *u + e->sourceX) /
                            Primitive3D.pageWidth);
    *v = static_cast<float>((static_cast<double>(e->targetHeight) * *v + e->sourceY) /
                            Primitive3D.pageHeight);
}

void Append3D(const Vertex3D& vertex) {
    Primitive3DBuilder& b = Primitive3D;
    // The split waits for the vertex that no longer fits, so a primitive of exactly the limit goes
    // out whole. An unknown kind has limit 0 and comes through here for every vertex; Continue
    // then resets the count, so no more than one vertex is ever held.
    if (b.count >= b.limit) Primitive3D_Continue();
    if (b.count >= kPrimitive3DCapacity) return; // not reached: Continue leaves at most 3
    b.vertices[b.count++] = vertex;
}

// Vertices of the whole primitives among `count` of a list kind (strips, fans and points
// take every vertex). A list's partial primitive is not drawn, so that it cannot shift
// the primitives that later requests add to the same batch.
int32_t WholeVertices3D(int32_t kind, int32_t count) {
    if (kind == kPrimLineList) return count - count % 2;
    if (kind == kPrimTriangleList) return count - count % 3;
    return count;
}

// The frame every shape draws in: the batch flushed on both sides and texture repeat on
// in between, put back as stage 0 had it.
class ShapeFrame3D {
  public:
    // The old repeat setting is read before it is changed. Waiting vertices are flushed first, as
    // they belong to the earlier setting.
    ShapeFrame3D() : repeat_(Texture_GetRepeat()) {
        GraphicsFlush();
        Texture_SetRepeat(true);
    }
    // The shape's own vertices must leave the batch while repeat is still on, so the flush comes
    // before the restore. Each shape declares its frame first, which makes this run on early
    // returns too.
    ~ShapeFrame3D() {
        GraphicsFlush();
        Texture_SetRepeat(repeat_);
    }
    // A copy would flush and restore a second time when it is destroyed, so copying is ruled out.
    ShapeFrame3D(const ShapeFrame3D&) = delete;
    ShapeFrame3D& operator=(const ShapeFrame3D&) = delete;

  private:
    bool repeat_;
};

// Shapes go through the vertex form without a colour, so they take the drawing colour and get the
// page mapping like scripted vertices.
void ShapeVertex3D(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    Primitive3D_AddVertexNormalTexture(x, y, z, nx, ny, nz, u, v);
}

// Centre and half extent of a box side, formed in doubles and kept as floats.
float Centre3D(float a, float b) {
    return static_cast<float>((static_cast<double>(a) + b) / 2);
}
// The sign is kept. For a = 10 and b = 4 the centre is 7 and the radius -3, so centre plus radius
// is b whichever corner is larger.
float Radius3D(float a, float b) {
    return static_cast<float>((static_cast<double>(b) - a) / 2);
}

// Three steps are the fewest that enclose an area, and 128 is the most the tables in Ring3D can
// hold. At 128 steps a side strip has 258 vertices, well below the limit, so a shape's strips and
// fans are never split.
int32_t ClampSteps3D(int32_t steps) {
    return steps < 3 ? 3 : steps > 128 ? 128 : steps;
}

// The ring table of the round shapes: cos, sin and u of each step i = 0..steps.
struct Ring3D {
    int32_t steps;
    // Room for 128 steps and the closing entry at i = steps.
    float c[129], s[129], u[129];
    // The last entry returns to the starting angle but has its own u, so the texture runs to its
    // end instead of jumping back to 0. With 4 steps and hrepeat 2, u is 0, 0.5, 1, 1.5, 2.
    Ring3D(int32_t n, float hrepeat) : steps(ClampSteps3D(n)) {
        for (int32_t i = 0; i <= steps; ++i) {
            float a = static_cast<float>(i) * 2 * kPi3D / static_cast<float>(steps);
            c[i] = std::cos(a);
            s[i] = std::sin(a);
            u[i] = static_cast<float>(i) * hrepeat / static_cast<float>(steps);
        }
    }
};

// The closing fan at z1, its ring turned backwards so that it faces -z.
void BottomCap3D(const Ring3D& r, float cx, float cy, float rx, float ry, float z1,
                 int64_t texture) {
    // The hub comes first and the ring includes its closing entry, so the fan meets itself. All
    // its vertices share the texture coordinate (0, 0), so the cap does not spread the texture.
    Primitive3D_Begin(kPrimTriangleFan, texture);
    ShapeVertex3D(cx, cy, z1, 0, 0, -1, 0, 0);
    for (int32_t i = r.steps; i >= 0; --i)
        ShapeVertex3D(r.c[i] * rx + cx, r.s[i] * ry + cy, z1, 0, 0, -1, 0, 0);
    Primitive3D_End();
}

} // namespace

int32_t Primitive3D_Limit(int32_t kind) {
    // 999 is a multiple of 3 and 1000 a multiple of 2, so an automatic split of a list falls
    // between whole primitives and loses no vertex.
    if (kind == kPrimTriangleList) return 999;
    return kind >= kPrimPointList && kind <= kPrimTriangleFan ? 1000 : 0;
}

void Primitive3D_Begin(int32_t kind, int64_t texture) {
    Primitive3DBuilder& b = Primitive3D;
    b.count = 0;
    b.kind = kind;
    // Cleared on each Begin, since a page entry left from an earlier primitive would remap the
    // coordinates of this one.
    b.page = nullptr;
    b.limit = Primitive3D_Limit(kind);
    b.texture = -1;
    int32_t id = -1;
    TPageEntry* entry = nullptr;
    switch (TextureHandle_Resolve(texture, &id, &entry)) {
    case TextureHandleKind::Texture:
        b.texture = id;
        break;
    case TextureHandleKind::PageEntry: {
        b.texture = id;
        // The pointer is kept, not the entry's content, and is read for each textured vertex, so
        // the entry must live until the last of them is added.
        b.page = entry;
        const TextureEntry* t = TextureTable_Entry(id);
        // The table holds the size of one texel, so its reciprocal is the page width: 1/1024 gives
        // 1024. A missing entry or a size of 0 falls back to 1, which avoids dividing by zero here
        // and in MapToPage3D.
        b.pageWidth = t != nullptr && t->texelWidth > 0 ? 1.0f / t->texelWidth : 1.0f;
        b.pageHeight = t != nullptr && t->texelHeight > 0 ? 1.0f / t->texelHeight : 1.0f;
        break;
    }
    case TextureHandleKind::None:
    case TextureHandleKind::Invalid: // names nothing that could be read: untextured
        break;
    }
}

void Primitive3D_End() {
    Primitive3DBuilder& b = Primitive3D;
    // Unknown kinds stop here, before both the recorder and the batch.
    if (b.kind < kPrimPointList || b.kind > kPrimTriangleFan) return;
    // While a model is recorded nothing reaches the batch. The recorder gets all gathered
    // vertices, without the trimming below, and their page coordinates are already worked out.
    if (GraphicsRecorder_Target != nullptr) {
        GraphicsRecorder_Record(GraphicsRecorder_Target, b.kind, b.vertices, b.count);
        return;
    }
    int32_t n = WholeVertices3D(b.kind, b.count);
    // Too few vertices for one primitive, such as 2 of a triangle strip, reserve nothing in the
    // batch.
    if (Batch_PrimitiveCount(b.kind, n) < 1) return;
    TextureRecord* record = Texture_Exists(b.texture) ? Texture_GetNative(b.texture) : nullptr;
    // The size of 36 has to equal sizeof(Vertex3D), because the copy below writes n vertices of
    // that size. A null record stands for no texture.
    void* out = Graphics_AllocVerts(b.kind, record, 36, n);
    std::memcpy(out, b.vertices, sizeof(Vertex3D) * static_cast<size_t>(n));
}

void Primitive3D_Continue() {
    Primitive3DBuilder& b = Primitive3D;
    // The finished part must go out first, because the carried vertices are then written over the
    // start of the same array.
    Primitive3D_End();
    Vertex3D* v = b.vertices;
    int32_t n = b.count;
    if (n < 1) return;
    switch (b.kind) {
    case kPrimLineStrip:
        // The next line starts where the last one ended, so a single vertex is carried over.
        v[0] = v[n - 1];
        b.count = 1;
        break;
    case kPrimTriangleStrip:
        if (n < 2) {
            b.count = 0;
        } else if (n % 2 == 0) {
            // The next triangle is formed with the last two vertices. After an even count the
            // winding alternation starts afresh in step, so they can simply move to the front.
            v[0] = v[n - 2];
            v[1] = v[n - 1];
            b.count = 2;
        } else {
            // Repeating the second-to-last vertex keeps the winding of what follows.
            Vertex3D last = v[n - 1], before = v[n - 2];
            // Example: after vertices 0 to 4 the next triangle is 3, 4, 5 with odd winding. The
            // new part holds 3, 3, 4, whose first triangle has no area, so 3, 4, 5 comes second
            // and keeps that winding. As the strip limit is even, this case arises from direct
            // calls of Primitive3D_Continue.
            v[0] = before;
            v[1] = before;
            v[2] = last;
            b.count = 3;
        }
        break;
    case kPrimTriangleFan:
        // The hub stays in v[0], and the last rim vertex becomes the start of the next triangle.
        // With the hub alone the count stays 1, so the copy in v[1] is ignored.
        v[1] = v[n - 1];
        b.count = n > 1 ? 2 : 1;
        break;
    default:
        // Points and list primitives share no vertices with their successors, so nothing is
        // carried over.
        b.count = 0;
        break;
    }
}

void Primitive3D_AddVertex(float x, float y, float z) {
    // The drawing colour is read as the vertex is added, so a later change affects later vertices
    // only. The normal and texture coordinates are zero.
    Append3D(Vertex3D{x, y, z, 0, 0, 0, DrawingColour3D(), 0, 0});
}

void Primitive3D_AddVertexColour(float x, float y, float z, uint32_t colour, float alpha) {
    Append3D(Vertex3D{x, y, z, 0, 0, 0, ExplicitColour3D(colour, alpha), 0, 0});
}

void Primitive3D_AddVertexTexture(float x, float y, float z, float u, float v) {
    // The mapping uses the page set by the current Begin and is stored in the vertex; nothing
    // remaps it when the primitive ends.
    MapToPage3D(&u, &v);
    Append3D(Vertex3D{x, y, z, 0, 0, 0, DrawingColour3D(), u, v});
}

void Primitive3D_AddVertexTextureColour(float x, float y, float z, float u, float v,
                                        uint32_t colour, float alpha) {
    MapToPage3D(&u, &v);
    Append3D(Vertex3D{x, y, z, 0, 0, 0, ExplicitColour3D(colour, alpha), u, v});
}

void Primitive3D_AddVertexNormal(float x, float y, float z, float nx, float ny, float nz) {
    Append3D(Vertex3D{x, y, z, nx, ny, nz, DrawingColour3D(), 0, 0});
}

void Primitive3D_AddVertexNormalColour(float x, float y, float z, float nx, float ny, float nz,
                                       uint32_t colour, float alpha) {
    Append3D(Vertex3D{x, y, z, nx, ny, nz, ExplicitColour3D(colour, alpha), 0, 0});
}

void Primitive3D_AddVertexNormalTexture(float x, float y, float z, float nx, float ny, float nz,
                                        float u, float v) {
    MapToPage3D(&u, &v);
    Append3D(Vertex3D{x, y, z, nx, ny, nz, DrawingColour3D(), u, v});
}

void Primitive3D_AddVertexNormalTextureColour(float x, float y, float z, float nx, float ny,
                                              float nz, float u, float v, uint32_t colour,
                                              float alpha) {
    MapToPage3D(&u, &v);
    Append3D(Vertex3D{x, y, z, nx, ny, nz, ExplicitColour3D(colour, alpha), u, v});
}

// ---- solid shapes ----

void Shape3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                   float hrepeat, float vrepeat) {
    ShapeFrame3D frame;
    struct Face {
        float n[3];
        float p[4][3];
    };
    // Each face has its own four corners, so that its flat normal is not shared around an edge.
    // The corner order makes (p2 - p1) x (p3 - p1) point along the listed normal when the second
    // corner is the greater on every axis.
    const Face faces[6] = {
        {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}},
        {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
        {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}},
        {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}},
        {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}},
        {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}},
    };
    const float H = hrepeat, V = vrepeat;
    // Texture coordinates of the corners p1..p4; the top face runs the other way round.
    const float sideUV[4][2] = {{0, 0}, {0, V}, {H, V}, {H, 0}};
    const float topUV[4][2] = {{0, 0}, {H, 0}, {H, V}, {0, V}};
    // Two triangles share the diagonal between the first and third corner and have the same
    // winding. Six faces make 36 vertices in one list.
    static const int32_t kOrder[6] = {0, 1, 2, 2, 3, 0};
    Primitive3D_Begin(kPrimTriangleList, texture);
    for (int32_t f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        const float(*uv)[2] = f == 1 ? topUV : sideUV;
        for (int32_t k : kOrder)
            ShapeVertex3D(face.p[k][0], face.p[k][1], face.p[k][2], face.n[0], face.n[1], face.n[2],
                          uv[k][0], uv[k][1]);
    }
    Primitive3D_End();
}

void Shape3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                      float hrepeat, float vrepeat, bool closed, int32_t steps) {
    ShapeFrame3D frame;
    const Ring3D r(steps, hrepeat);
    float cx = Centre3D(x1, x2), rx = Radius3D(x1, x2);
    float cy = Centre3D(y1, y2), ry = Radius3D(y1, y2);
    if (closed) {
        Primitive3D_Begin(kPrimTriangleFan, texture);
        // All vertices of the top cap share one texture coordinate, as in the bottom cap. The ring
        // runs forwards here, so that the cap faces +z.
        ShapeVertex3D(cx, cy, z2, 0, 0, 1, 0, vrepeat);
        for (int32_t i = 0; i <= r.steps; ++i)
            ShapeVertex3D(r.c[i] * rx + cx, r.s[i] * ry + cy, z2, 0, 0, 1, 0, vrepeat);
        Primitive3D_End();
    }
    Primitive3D_Begin(kPrimTriangleStrip, texture);
    // Each step adds a top and a bottom vertex: 4 steps give 10 vertices and 8 triangles. The
    // normal is the ring direction, not scaled by rx and ry.
    for (int32_t i = 0; i <= r.steps; ++i) {
        float x = r.c[i] * rx + cx, y = r.s[i] * ry + cy;
        ShapeVertex3D(x, y, z2, r.c[i], r.s[i], 0, r.u[i], vrepeat);
        ShapeVertex3D(x, y, z1, r.c[i], r.s[i], 0, r.u[i], 0);
    }
    Primitive3D_End();
    if (closed) BottomCap3D(r, cx, cy, rx, ry, z1, texture);
}

void Shape3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                  float hrepeat, float vrepeat, bool closed, int32_t steps) {
    ShapeFrame3D frame;
    const Ring3D r(steps, hrepeat);
    float cx = Centre3D(x1, x2), rx = Radius3D(x1, x2);
    float cy = Centre3D(y1, y2), ry = Radius3D(y1, y2);
    Primitive3D_Begin(kPrimTriangleStrip, texture);
    for (int32_t i = 0; i <= r.steps; ++i) {
        // The tip is repeated for each step, so that every side triangle gets its own u there.
        // Every other triangle of the strip has two tip vertices and no area.
        ShapeVertex3D(cx, cy, z2, 0, 0, 1, r.u[i], vrepeat);
        ShapeVertex3D(r.c[i] * rx + cx, r.s[i] * ry + cy, z1, r.c[i], r.s[i], 0, r.u[i], 0);
    }
    Primitive3D_End();
    if (closed) BottomCap3D(r, cx, cy, rx, ry, z1, texture);
}

void Shape3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                       float hrepeat, float vrepeat, int32_t steps) {
    ShapeFrame3D frame;
    const Ring3D r(steps, hrepeat);
    float cx = Centre3D(x1, x2), rx = Radius3D(x1, x2);
    float cy = Centre3D(y1, y2), ry = Radius3D(y1, y2);
    float cz = Centre3D(z1, z2), rz = Radius3D(z1, z2);
    // Half as many rings as steps, rounded up, because phi covers half a turn: 32 steps give 16
    // rings and 5 give 3.
    const int32_t rings = (r.steps + 1) / 2;
    for (int32_t j = 0; j < rings; ++j) {
        // phi runs from 0 at z2 to pi at z1. A ring's lower edge uses the same formula as the
        // upper edge of the next, so both come out as the same floats and no gap opens.
        const float phi[2] = {static_cast<float>(j) * kPi3D / static_cast<float>(rings),
                              static_cast<float>(j + 1) * kPi3D / static_cast<float>(rings)};
        const float v[2] = {static_cast<float>(j) * vrepeat / static_cast<float>(rings),
                            static_cast<float>(j + 1) * vrepeat / static_cast<float>(rings)};
        // Every ring is a strip of its own; joining them in one strip would draw extra triangles
        // between the rings.
        Primitive3D_Begin(kPrimTriangleStrip, texture);
        for (int32_t i = 0; i <= r.steps; ++i)
            for (int32_t k = 0; k < 2; ++k) {
                float sp = std::sin(phi[k]), cp = std::cos(phi[k]);
                // The point on the unit sphere is the normal as it stands, and scaled by the radii
                // and moved to the centre it is the position.
                float nx = r.c[i] * sp, ny = r.s[i] * sp;
                ShapeVertex3D(nx * rx + cx, ny * ry + cy, cp * rz + cz, nx, ny, cp, r.u[i], v[k]);
            }
        Primitive3D_End();
    }
}

void Shape3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                  float hrepeat, float vrepeat) {
    ShapeFrame3D frame;
    double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    double d = std::sqrt(dy * dy + dx * dx);
    // Tested before the division, and before Begin, so the builder is left as it was.
    if (d == 0) return;
    // The wall's direction turned by a right angle: from (0, 0) to (3, 4), d is 5 and the normal
    // is (0.8, -0.6).
    float nx = static_cast<float>(dy / d), ny = static_cast<float>(-dx / d);
    Primitive3D_Begin(kPrimTriangleFan, texture);
    ShapeVertex3D(x1, y1, z1, nx, ny, 0, 0, 0);
    ShapeVertex3D(x2, y2, z1, nx, ny, 0, hrepeat, 0);
    ShapeVertex3D(x2, y2, z2, nx, ny, 0, hrepeat, vrepeat);
    ShapeVertex3D(x1, y1, z2, nx, ny, 0, 0, vrepeat);
    Primitive3D_End();
}

void Shape3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                   float hrepeat, float vrepeat) {
    ShapeFrame3D frame;
    double dx = static_cast<double>(x2) - x1, dz = static_cast<double>(z2) - z1;
    double d = std::sqrt(dz * dz + dx * dx);
    if (d == 0) return;
    // The floor slopes along x only, so the normal has no y part. With x from 0 to 4 and z from 0
    // to 3 it is (-0.6, 0, 0.8); a level floor with rising x gives (0, 0, 1).
    float nx = static_cast<float>(-dz / d), nz = static_cast<float>(dx / d);
    Primitive3D_Begin(kPrimTriangleFan, texture);
    ShapeVertex3D(x1, y1, z1, nx, 0, nz, 0, 0);
    ShapeVertex3D(x1, y2, z1, nx, 0, nz, 0, vrepeat);
    ShapeVertex3D(x2, y2, z2, nx, 0, nz, hrepeat, vrepeat);
    ShapeVertex3D(x2, y1, z2, nx, 0, nz, hrepeat, 0);
    Primitive3D_End();
}
