// Vector sprites: reading vector data into the sprite's records, baking gradients, and
// drawing a frame: placed objects transformed to room coordinates, filled with a colour, a
// gradient or a bitmap, clipped through the stencil buffer by clip objects, with an optional
// antialiasing fringe along outlines.
#include "Sprite/Sprite_Vector.h"

#include "Function/Function_Display.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"
#include "Support/Support_Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Stencil comparisons and operations as the render-state cache takes them.
constexpr uint32_t kCompareEqual = 3;
constexpr uint32_t kCompareAlways = 8;
constexpr uint32_t kStencilKeep = 1;
// Entering a clip raises the stencil value of the pixels its shape covers, and leaving it draws
// the same shape again to lower them. The two must remain exact opposites.
constexpr uint32_t kStencilIncr = 7;
constexpr uint32_t kStencilDecr = 8;

// The most points of one array that a subshape draws.
constexpr size_t kWorkPoints = 65536;

// Bounded little-endian reader over the vector data: a read past the end sets `failed`
// and yields zeros, so a truncated file cannot be read beyond its bytes.
class Reader {
  public:
    // The bytes are not copied, so they must outlive the reader and the pointers that Bytes hands
    // out.
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint32_t U32() {
        if (!Have(4)) return 0;
        // Copying through memcpy works for data at any address, with no need for 4-byte alignment.
        uint32_t v;
        std::memcpy(&v, m_data + m_at, 4);
        m_at += 4;
        return v;
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // `n` bytes, then padding to a multiple of 4; null when they are not there.
    const uint8_t* Bytes(uint32_t n) {
        // A block of 5 bytes takes up 8 in the data. A length of 0 succeeds, moves nothing and
        // still gives a pointer.
        const size_t padded = (static_cast<size_t>(n) + 3) & ~size_t{3};
        if (!Have(padded)) return nullptr;
        const uint8_t* p = m_data + m_at;
        m_at += padded;
        return p;
    }
    // A count of items of at least `itemBytes` bytes each that the data can still hold.
    uint32_t Count(size_t itemBytes) {
        // Checked before anything is allocated, so a damaged count cannot ask for a huge array.
        // With 100 bytes left and items of 8 bytes, 12 is accepted and 13 fails. The product is
        // formed in 64 bits so that it cannot wrap.
        const uint32_t n = U32();
        if (itemBytes != 0 && static_cast<uint64_t>(n) * itemBytes > m_size - m_at) {
            m_failed = true;
            m_at = m_size;
            return 0;
        }
        return n;
    }
    // Lets the caller refuse data for a reason of its own. Moving to the end makes later reads of
    // words fail as well.
    void Fail() {
        m_failed = true;
        m_at = m_size;
    }
    void Skip(uint32_t words) {
        // Goes through U32 so that skipped words are checked against the end like words that are
        // used.
        for (uint32_t i = 0; i < words; ++i)
            U32();
    }
    bool Failed() const { return m_failed; }

  private:
    bool Have(size_t n) {
        // m_at is never larger than m_size, so the subtraction cannot wrap; adding n to m_at
        // instead could.
        if (m_failed || m_size - m_at < n) {
            m_failed = true;
            m_at = m_size;
            return false;
        }
        return true;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_failed = false;
};

// A stored colour word (bytes red, green, blue, alpha) as 0xAARRGGBB.
uint32_t DeviceColour(uint32_t stored) {
    // Red and blue change places while green and alpha stay. The bytes 10 20 FF 80, read as the
    // word 0x80FF2010, become 0x801020FF.
    const uint32_t r = stored & 0xFF, g = (stored >> 8) & 0xFF, b = (stored >> 16) & 0xFF,
                   a = stored >> 24;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The 2-D affine map x' = a x + c y + tx, y' = b x + d y + ty as a row-vector 4 x 4 matrix.
void AffineMatrix(float out[16], float a, float c, float tx, float b, float d, float ty) {
    // The arguments come one equation at a time, x' first and then y', while the matrix holds them
    // by column of that equation. Starting from the identity keeps z and w unchanged.
    Matrix_Identity(out);
    out[0] = a;
    out[1] = b;
    out[4] = c;
    out[5] = d;
    out[12] = tx;
    out[13] = ty;
}

void ReadMatrix(Reader& r, float out[16]) {
    // Each value is read in a declaration of its own because these run from left to right. As
    // arguments of one call, the reads could happen in any order and mix up the matrix.
    const float a = r.F32(), c = r.F32(), tx = r.F32(), b = r.F32(), d = r.F32(), ty = r.F32();
    AffineMatrix(out, a, c, tx, b, d, ty);
}

// Uses just the x and y parts, which is enough for the affine matrices built here. x and y are
// passed by value, so the outputs may overwrite the variables they came from.
void Transform(const float m[16], float x, float y, float* ox, float* oy) {
    *ox = x * m[0] + y * m[4] + m[12];
    *oy = x * m[1] + y * m[5] + m[13];
}

std::vector<float> ReadPoints(Reader& r, uint32_t count) {
    // Two floats for each point, x then y. If the data run out, the rest are filled with zeros and
    // the reader is marked as failed.
    std::vector<float> points(static_cast<size_t>(count) * 2);
    for (float& v : points)
        v = r.F32();
    return points;
}

std::vector<uint16_t> ReadIndices(Reader& r, uint32_t count) {
    std::vector<uint16_t> indices(count);
    // An index takes a full 32-bit word in the data, although it is kept in 16 bits.
    for (uint16_t& v : indices)
        v = static_cast<uint16_t>(r.U32());
    return indices;
}

// Drops index lists whose entries point past their vertex arrays, so drawing never reads
// outside them.
void KeepValidIndices(std::vector<uint16_t>& indices, size_t per, size_t vertexCount) {
    std::vector<uint16_t> kept;
    kept.reserve(indices.size());
    // Whole groups of per entries are kept or dropped. With triangles (per = 3) and 4 vertices, 0
    // 1 2 stays and 2 3 4 goes, since 4 is not below 4. A leftover shorter than a group is dropped
    // too.
    for (size_t i = 0; i + per <= indices.size(); i += per) {
        bool ok = true;
        for (size_t k = 0; k < per; ++k)
            ok = ok && indices[i + k] < vertexCount;
        if (ok) kept.insert(kept.end(), indices.begin() + static_cast<long>(i),
                            indices.begin() + static_cast<long>(i + per));
    }
    indices.swap(kept);
}

// Reads one filled and outlined piece of a shape. The counts come first, then the arrays in a
// fixed order, and the indices are checked once both points and indices are known.
VectorSubshape ReadSubshape(Reader& r, int32_t version) {
    VectorSubshape s;
    r.U32(); // not used
    s.fillStyle = r.S32();
    s.lineStyle = r.S32();
    // The sizes given to Count are those of one stored item: 8 bytes for a pair of words, 12 for
    // the three index words of a triangle.
    const uint32_t fillVertices = r.Count(8);
    const uint32_t unusedPairs = r.Count(8);
    const uint32_t fillTriangles = r.Count(12);
    const uint32_t lineVertices = r.Count(8);
    const uint32_t lineTriangles = r.Count(12);
    uint32_t fillEdges = 0, fillVectors = 0, lineEdges = 0, lineVectors = 0;
    // Fringe data depend on the version: version 4 has none, version 5 adds it for fills and
    // version 6 for lines. Reading these counts from older data would shift everything that
    // follows.
    if (version >= 5) {
        fillEdges = r.Count(8);
        fillVectors = r.Count(8);
    }
    if (version >= 6) {
        lineEdges = r.Count(8);
        lineVectors = r.Count(8);
    }
    // The arrays must be read in the order in which they are stored, including the unused pairs,
    // which are stepped over to reach the triangles.
    s.fillPoints = ReadPoints(r, fillVertices);
    r.Skip(unusedPairs * 2);
    s.fillTriangles = ReadIndices(r, fillTriangles * 3);
    s.linePoints = ReadPoints(r, lineVertices);
    s.lineTriangles = ReadIndices(r, lineTriangles * 3);
    s.fillFringeEdges = ReadIndices(r, fillEdges * 2);
    s.fillFringeVectors = ReadPoints(r, fillVectors);
    s.lineFringeEdges = ReadIndices(r, lineEdges * 2);
    s.lineFringeVectors = ReadPoints(r, lineVectors);

    const size_t fillCount = s.fillPoints.size() / 2, lineCount = s.linePoints.size() / 2;
    KeepValidIndices(s.fillTriangles, 3, fillCount);
    KeepValidIndices(s.lineTriangles, 3, lineCount);
    // Fringes need one vector per vertex.
    if (s.fillFringeVectors.size() < s.fillPoints.size()) s.fillFringeEdges.clear();
    // DrawTriangles looks up a fringe vector by vertex number without checking the length, so
    // edges may stay only when the vectors cover the vertices.
    if (s.lineFringeVectors.size() < s.linePoints.size()) s.lineFringeEdges.clear();
    KeepValidIndices(s.fillFringeEdges, 2, fillCount);
    KeepValidIndices(s.lineFringeEdges, 2, lineCount);
    return s;
}

// Reads one fill style. The type word decides what follows it; for an unknown type nothing more is
// read, and RenderVectorObject does not draw such a fill.
VectorFill ReadFill(Reader& r, const VectorCharacter* characters, int32_t charactersRead) {
    VectorFill f;
    f.type = r.S32();
    switch (f.type) {
    case kVectorFillSolid:
        f.colour = DeviceColour(r.U32());
        break;
    case kVectorFillGradient: {
        f.kind = r.S32();
        ReadMatrix(r, f.matrix);
        r.Skip(3);
        const uint32_t n = r.Count(8);
        f.stops.resize(n);
        for (VectorGradientStop& stop : f.stops) {
            stop.ratio = r.S32();
            stop.colour = DeviceColour(r.U32());
        }
        break;
    }
    case kVectorFillBitmap: {
        f.kind = r.S32();
        const int32_t id = r.S32();
        ReadMatrix(r, f.matrix);
        r.Skip(3);
        // A bitmap is found by its stored id among the characters read before this one, so it must
        // come earlier in the data. The position in the array is kept, and the first match wins.
        for (int32_t i = 0; i < charactersRead; ++i)
            if (characters[i].type == kVectorCharacterBitmap && characters[i].id == id) {
                f.bitmap = i;
                break;
            }
        break;
    }
    default:
        break;
    }
    return f;
}

// Reads one placed object. The words are kept raw, and colour factors, bounds and matrix are then
// taken from fixed positions among them.
VectorObject ReadObject(Reader& r) {
    VectorObject o;
    for (int32_t& w : o.words)
        w = r.S32();
    // Stored red, green, blue, alpha; kept blue, green, red, alpha.
    static constexpr int kOrder[4] = {2, 1, 0, 3};
    for (int i = 0; i < 4; ++i) {
        // The order now matches Channel, where 0 is blue. So multiply[0] comes from word 6 and
        // multiply[2], red, from word 4.
        o.multiply[i] = o.words[4 + kOrder[i]];
        o.add[i] = o.words[8 + kOrder[i]];
        o.fringeAdd[i] = o.add[i];
    }
    for (int i = 0; i < 4; ++i) {
        float v;
        // These words were read as integers but hold float bits, so the bits are copied; a cast
        // would convert the number instead.
        std::memcpy(&v, &o.words[12 + i], 4);
        o.bounds[i] = v * kVectorScale;
    }
    float m[6];
    for (int i = 0; i < 6; ++i)
        std::memcpy(&m[i], &o.words[16 + i], 4);
    // The six floats are stored in the same order as in ReadMatrix: a, c, tx, b, d, ty.
    AffineMatrix(o.matrix, m[0], m[1], m[2], m[3], m[4], m[5]);
    return o;
}

// For a colour 0xAARRGGBB, channel 0 is blue, 1 green, 2 red and 3 alpha.
uint8_t Channel(uint32_t word, int i) {
    return static_cast<uint8_t>(word >> (8 * i));
}

// The colour rule of placed objects: each channel (blue, green, red, alpha) of `style`
// weighted by the draw colour's channel and the object's multiplier, plus its add.
uint32_t ObjectColour(uint32_t style, uint32_t draw, const int32_t multiply[4],
                      const int32_t add[4]) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const int64_t c = Channel(style, i);
        // A multiplier of 256 leaves a channel as it is, but the division by 256 for the draw
        // colour loses a little: 255 * 255 / 256 = 254, so full white comes out as 254. The 64-bit
        // type holds any multiplier from the data, and the clamp follows the add because the sum
        // may be negative or above 255.
        int64_t v = (c * Channel(draw, i) / 256 * multiply[i]) / 256 + add[i];
        v = std::clamp<int64_t>(v, 0, 255);
        out |= static_cast<uint32_t>(v) << (8 * i);
    }
    return out;
}

struct Vertex24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct Vertex16 {
    float x, y, z;
    uint32_t colour;
};
// Vertices are written straight into batch memory requested as 24 or 16 bytes each, so padding or
// a new field would put the following ones in the wrong place.
static_assert(sizeof(Vertex24) == 24 && sizeof(Vertex16) == 16, "batcher vertex sizes");

// The work arrays: inner and outer points of fills and of lines, room coordinates.
struct WorkArrays {
    // The four arrays take 2 MiB together (65536 points * 2 floats * 4 bytes * 4), which is too
    // much for the stack. The point limit matches the range of a 16-bit index.
    float fillInner[kWorkPoints * 2];
    float fillOuter[kWorkPoints * 2];
    float lineInner[kWorkPoints * 2];
    float lineOuter[kWorkPoints * 2];
};
WorkArrays& Work() {
    // Made at the first draw and then reused by each object and subshape. The contents last just
    // until the next transform, so two draws must not run at the same time.
    static WorkArrays* arrays = new WorkArrays;
    return *arrays;
}

// One triangle-list vertex stream through the batcher, split where a request would exceed
// the batch's largest count (splits fall on whole triangles).
class TriangleWriter {
  public:
    // The number of vertices must equal the number of later Put calls. Space is requested from it,
    // and vertices that are requested but not written would hold undefined data.
    TriangleWriter(TextureRecord* texture, bool textured, size_t vertices)
        : m_texture(texture), m_textured(textured), m_left(vertices) {}
    void Put(float x, float y, uint32_t colour, float u, float v) {
        if (m_room == 0) Reserve();
        if (m_textured) {
            *static_cast<Vertex24*>(m_at) = Vertex24{x, y, Graphics_Matrices.drawDepth, colour, u, v};
            m_at = static_cast<Vertex24*>(m_at) + 1;
        } else {
            *static_cast<Vertex16*>(m_at) = Vertex16{x, y, Graphics_Matrices.drawDepth, colour};
            m_at = static_cast<Vertex16*>(m_at) + 1;
        }
        --m_room;
        --m_left;
    }

  private:
    void Reserve() {
        // Rounds the batch limit down to whole triangles, with one triangle as the least. For a
        // limit of 1000, a run of 1500 vertices is split into 999 and 501. Callers announce
        // multiples of 3, so the last part is whole as well.
        const size_t most = static_cast<size_t>(std::max(Batch_MaxVertices() / 3 * 3, 3));
        const size_t n = std::min(m_left, most);
        m_at = Graphics_AllocVerts(kPrimTriangleList, m_texture, m_textured ? 24 : 16,
                                   static_cast<int32_t>(n));
        m_room = n;
    }
    TextureRecord* m_texture;
    bool m_textured;
    size_t m_left;
    size_t m_room = 0;
    void* m_at = nullptr;
};

// How a fill or line is painted: its texture (none for solid colours) and the map from
// shape coordinates to texture coordinates.
struct Paint {
    TextureRecord* texture = nullptr;
    bool textured = false; // 24-byte vertices
    bool mapped = false;   // texture coordinates from `uvMatrix`
    float uvMatrix[16] = {};
};

// Solid colours: the white texture while a shader is in use, else untextured vertices.
Paint SolidPaint() {
    Paint p;
    // With a shader in use, a white texture gives it something to sample that leaves the vertex
    // colour unchanged. mapped stays false, so the texture coordinates are 0, 0.
    if (Shader_Current() != nullptr && GraphicsDevice.whiteTexture >= 0 &&
        Texture_Exists(GraphicsDevice.whiteTexture)) {
        p.texture = Texture_GetNative(GraphicsDevice.whiteTexture);
        p.textured = true;
    }
    return p;
}

// Draws one set of triangles with their fringe: `inner` and `outer` are the transformed
// points, `shape` the stored ones (for texture coordinates), `vectors` the fringe vectors.
void DrawTriangles(const Paint& paint, const float* inner, const float* outer,
                   const std::vector<float>& shape, const std::vector<float>& vectors,
                   size_t points, const std::vector<uint16_t>& triangles,
                   const std::vector<uint16_t>& edges, bool fringe, float f, uint32_t innerColour,
                   uint32_t outerColour) {
    // Texture coordinates are computed from the shape's own points, not from room positions, so
    // the image stays fixed to the shape however it is placed. The fringe offset is the same as in
    // TransformPoints, which carries the texture on into the fringe.
    auto uv = [&](size_t i, bool offset, float* u, float* v) {
        *u = *v = 0;
        if (!paint.mapped) return;
        float x = shape[2 * i], y = shape[2 * i + 1];
        if (offset) {
            x += vectors[2 * i] * f;
            y += vectors[2 * i + 1] * f;
        }
        Transform(paint.uvMatrix, x, y, u, v);
    };
    // On loading, indices were compared with the stored points; here they are compared with the
    // points really transformed, since the work arrays may hold old values beyond them.
    auto inside = [&](uint16_t i) { return i < points; };
    if (fringe && !edges.empty()) {
        // The writer needs the exact number beforehand, so the edges are counted with the same
        // test that the loop below uses to skip them. An edge becomes a quad of two triangles, 6
        // vertices.
        size_t count = 0;
        for (size_t e = 0; e + 1 < edges.size(); e += 2)
            if (inside(edges[e]) && inside(edges[e + 1])) count += 6;
        if (count > 0) {
            TriangleWriter w(paint.texture, paint.textured, count);
            for (size_t e = 0; e + 1 < edges.size(); e += 2) {
                const uint16_t i = edges[e], j = edges[e + 1];
                if (!inside(i) || !inside(j)) continue;
                float ui, vi, uj, vj, uio, vio, ujo, vjo;
                uv(i, false, &ui, &vi);
                uv(j, false, &uj, &vj);
                uv(i, true, &uio, &vio);
                uv(j, true, &ujo, &vjo);
                // The two triangles are inner i, inner j, outer j and inner i, outer j, outer i.
                // Colour is interpolated across them from the inner to the outer edge, which makes
                // the soft border.
                w.Put(inner[2 * i], inner[2 * i + 1], innerColour, ui, vi);
                w.Put(inner[2 * j], inner[2 * j + 1], innerColour, uj, vj);
                w.Put(outer[2 * j], outer[2 * j + 1], outerColour, ujo, vjo);
                w.Put(inner[2 * i], inner[2 * i + 1], innerColour, ui, vi);
                w.Put(outer[2 * j], outer[2 * j + 1], outerColour, ujo, vjo);
                w.Put(outer[2 * i], outer[2 * i + 1], outerColour, uio, vio);
            }
        }
    }
    // The fill itself is counted and then written in the same way, after the fringe and with the
    // inner points and colour.
    size_t count = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        if (inside(triangles[t]) && inside(triangles[t + 1]) && inside(triangles[t + 2]))
            count += 3;
    if (count == 0) return;
    TriangleWriter w(paint.texture, paint.textured, count);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        if (!inside(triangles[t]) || !inside(triangles[t + 1]) || !inside(triangles[t + 2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            const uint16_t i = triangles[t + k];
            float u, v;
            uv(i, false, &u, &v);
            w.Put(inner[2 * i], inner[2 * i + 1], innerColour, u, v);
        }
    }
}

// Transforms up to kWorkPoints points (and their fringe points) into the work arrays;
// returns how many.
size_t TransformPoints(const float m[16], const std::vector<float>& points,
                       const std::vector<float>& vectors, bool fringe, float f, float* inner,
                       float* outer) {
    // More points than the work arrays can hold are left out, and the returned count lets
    // DrawTriangles skip the triangles that use them.
    const size_t n = std::min(points.size() / 2, kWorkPoints);
    for (size_t i = 0; i < n; ++i) {
        const float x = points[2 * i], y = points[2 * i + 1];
        Transform(m, x, y, &inner[2 * i], &inner[2 * i + 1]);
        // The fringe vector is scaled by f in shape units before the transform, so it turns and
        // stretches with the shape. Without a vector the outer point equals the inner one and the
        // fringe has no width.
        if (fringe && 2 * i + 1 < vectors.size())
            Transform(m, x + vectors[2 * i] * f, y + vectors[2 * i + 1] * f, &outer[2 * i],
                      &outer[2 * i + 1]);
        else {
            outer[2 * i] = inner[2 * i];
            outer[2 * i + 1] = inner[2 * i + 1];
        }
    }
    return n;
}

// The on-screen length, in pixels, of the larger unit axis of `shapeToRoom` through the
// device's current world, view and projection.
float LargerAxisPixels(const float shapeToRoom[16]) {
    // RenderVectorObject uses the result to turn a fringe width in pixels into shape units.
    float world[16], view[16], projection[16], a[16], b[16], all[16];
    Graphics_GetMatrix(2, world);
    Graphics_GetMatrix(0, view);
    Graphics_GetMatrix(1, projection);
    // Points are row vectors, so the matrix applied first stands on the left: shape to room, then
    // world, view and projection.
    Matrix_Multiply(a, shapeToRoom, world);
    Matrix_Multiply(b, a, view);
    Matrix_Multiply(all, b, projection);
    // The viewport as given to the device; before any was given, the whole drawing area.
    int32_t width = Graphics_Matrices.viewport[2], height = Graphics_Matrices.viewport[3];
    if (width <= 0 || height <= 0) {
        width = GraphicsDevice.graphicsWidth;
        height = GraphicsDevice.graphicsHeight;
    }
    // After projection the visible range runs from -1 to 1, two units wide, so half the viewport
    // converts to pixels. On a width of 640, a length of 0.1 is 32 pixels.
    const float halfW = static_cast<float>(width) * 0.5f;
    const float halfH = static_cast<float>(height) * 0.5f;
    auto screen = [&](float x, float y, float* sx, float* sy) {
        const float px = x * all[0] + y * all[4] + all[12];
        const float py = x * all[1] + y * all[5] + all[13];
        float w = x * all[3] + y * all[7] + all[15];
        // A w of 0 has no point on the screen; 1 is used in its place to avoid dividing by zero.
        if (w == 0) w = 1;
        *sx = px / w * halfW;
        *sy = py / w * halfH;
    };
    float x0, y0, x1, y1, x2, y2;
    screen(0, 0, &x0, &y0);
    screen(1, 0, &x1, &y1);
    screen(0, 1, &x2, &y2);
    // Only differences from the transformed origin count, so the viewport's position does not
    // matter and is left out of screen.
    const float lx = std::hypot(x1 - x0, y1 - y0), ly = std::hypot(x2 - x0, y2 - y0);
    return std::max(lx, ly);
}

// Sets the two sampler addressing modes of stage 0 (true: clamp).
void SetAddressing(bool clamp) {
    // The modes stay set after the call. DrawVector saves both before it draws and puts them back
    // at the end.
    RenderState_SetSampler(0, kSamplerAddressU, clamp ? 1 : 0);
    RenderState_SetSampler(0, kSamplerAddressV, clamp ? 1 : 0);
}

} // namespace

// ---- Gradients --------------------------------------------------------------------------------

uint32_t VectorGradient_Sample(const VectorFill& gradient, int32_t ratio) {
    // Finds the colour at a position from 0 to 255. Positions before the first stop or after the
    // last take that stop's colour, those between are blended, and the search expects the stops in
    // ascending order. Without stops the result is 0.
    const std::vector<VectorGradientStop>& stops = gradient.stops;
    if (stops.empty()) return 0;
    ratio = std::clamp(ratio, 0, 255);
    if (ratio < stops[0].ratio) return stops[0].colour;
    size_t i = 1;
    // Stops at the first one that is not below ratio. Starting at 1 means that a stop i - 1
    // exists, and a gradient with a single stop falls through to the last colour.
    while (i < stops.size() && stops[i].ratio < ratio)
        ++i;
    if (i >= stops.size()) return stops.back().colour;
    const int32_t r0 = stops[i - 1].ratio, r1 = stops[i].ratio;
    // t is the share of the later stop in 256ths. For stops at 0 and 255, ratio 128 gives 128 *
    // 256 / 255 = 128. Two stops at the same position would divide by zero, so the earlier one is
    // taken whole.
    const int32_t t = r1 == r0 ? 0 : ((ratio - r0) * 256) / (r1 - r0);
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t c0 = Channel(stops[i - 1].colour, k), c1 = Channel(stops[i].colour, k);
        // Both parts are rounded down separately, so a blend can lose 1: two stops of 255 at t =
        // 128 give 127 + 127 = 254. At t = 0 and t = 256 the stop's colour is exact.
        const int32_t c = (c0 * (256 - t)) / 256 + (t * c1) / 256;
        out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << (8 * k);
    }
    return out;
}

std::vector<uint32_t> VectorGradient_Texels(const VectorFill& gradient, int32_t* width,
                                            int32_t* height) {
    // A gradient of any other kind leaves the list empty and the size 0, by which the caller knows
    // that there is no image to make.
    std::vector<uint32_t> texels;
    *width = *height = 0;
    if (gradient.kind == kVectorGradientLinear) {
        *width = 256;
        *height = 1;
        for (int32_t i = 0; i < 256; ++i)
            texels.push_back(VectorGradient_Sample(gradient, i));
    } else if (gradient.kind == kVectorGradientRadial) {
        *width = *height = 64;
        for (int32_t i = 0; i < 64; ++i)
            for (int32_t j = 0; j < 64; ++j) {
                // The centre is texel 31, 31, and a distance of 31 corresponds to position 255.
                // The corners lie further out: texel 0, 0 is about 43.8 away, which gives 360 and
                // is clamped to 255 by the sampler.
                const double d = std::sqrt(static_cast<double>((j - 31) * (j - 31) + (i - 31) * (i - 31)));
                texels.push_back(VectorGradient_Sample(gradient, static_cast<int32_t>(d / 31.0 * 255.0)));
            }
    }
    return texels;
}

// Bakes the gradient into a texture when the sprite is loaded, so that drawing needs just a
// lookup. The fill then owns the texture id, which FreeVectorData releases.
void VectorGradient_CreateTexture(VectorFill& gradient) {
    int32_t width, height;
    std::vector<uint32_t> texels = VectorGradient_Texels(gradient, &width, &height);
    if (texels.empty()) return;
    // Words 0xAARRGGBB are the bytes blue, green, red, alpha in memory.
    const int32_t size = width * height * 4;
    gradient.textureId =
        Texture_CreateFromData(width, height, reinterpret_cast<uint8_t*>(texels.data()), size);
    gradient.texture = gradient.textureId >= 0 ? Texture_GetNative(gradient.textureId) : nullptr;
}

// ---- Bounds -----------------------------------------------------------------------------------

bool VectorTimeline_Bounds(const VectorTimeline* timeline, SpriteRect* bounds) {
    if (timeline == nullptr) return false;
    *bounds = SpriteRect{static_cast<int32_t>(timeline->left), static_cast<int32_t>(timeline->top),
                         static_cast<int32_t>(timeline->right),
                         static_cast<int32_t>(timeline->bottom)};
    return true;
}

SpriteRect VectorTimeline_FrameBounds(const VectorTimeline* timeline, int32_t frame) {
    // A frame number outside the timeline gives an empty rectangle here; it is not wrapped as it
    // is for drawing.
    if (timeline == nullptr || frame < 0 || static_cast<size_t>(frame) >= timeline->frames.size())
        return SpriteRect{};
    const VectorFrame& f = timeline->frames[static_cast<size_t>(frame)];
    return SpriteRect{static_cast<int32_t>(f.left), static_cast<int32_t>(f.top),
                      static_cast<int32_t>(f.right), static_cast<int32_t>(f.bottom)};
}

// ---- Reading ----------------------------------------------------------------------------------

void CSprite::LoadVectorBitmap(VectorCharacter* bitmap, int32_t format, int32_t w, int32_t h,
                               uint32_t s1, uint32_t s2, uint32_t s3, const uint8_t* data1,
                               const uint8_t* data2, const uint8_t* data3,
                               const uint8_t* jpegTables, uint32_t tableLength) {
    // Set before any decoding, so that an early return leaves a character without a texture.
    // RenderVectorObject does not draw such a bitmap and FreeVectorData has nothing to release for
    // it.
    bitmap->textureId = -1;
    bitmap->texture = nullptr;
    bitmap->width = w;
    bitmap->height = h;
    uint8_t* pixels = nullptr; // tracked memory, bytes blue, green, red, alpha
    int32_t pw = 0, ph = 0;
    // Formed in 64 bits so that a large size from the data cannot overflow, with negative sizes
    // taken as 0.
    const int64_t count = static_cast<int64_t>(std::max(w, 0)) * std::max(h, 0);
    // For the formats with raw pixels. These carry no size of their own, so the size given in the
    // record becomes the size of the image.
    auto allocate = [&](int64_t n) {
        pw = w;
        ph = h;
        return static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<size_t>(std::max<int64_t>(n, 1)) * 4, __FILE__,
                                 __LINE__, true));
    };
    switch (format) {
    case 0:
        // Images of this format may share one set of JPEG tables for the whole file. The tables
        // are put in front of the image data so that the decoder sees a single stream.
        if (jpegTables != nullptr && tableLength > 0) {
            std::vector<uint8_t> joined(jpegTables, jpegTables + tableLength);
            joined.insert(joined.end(), data1, data1 + s1);
            pixels = JPEG_DecodeImage(joined.data(), joined.size(), &pw, &ph);
        } else {
            pixels = JPEG_DecodeImage(data1, s1, &pw, &ph);
        }
        break;
    case 1:
        pixels = JPEG_DecodeImage(data1, s1, &pw, &ph);
        break;
    case 2: {
        pixels = JPEG_DecodeImage(data1, s1, &pw, &ph);
        if (pixels == nullptr) break;
        // The second block holds compressed alpha values, one byte for each pixel. The
        // decompressor is given a stream that starts with the length, rewound to its beginning.
        CStream source(0);
        source.WriteInteger(static_cast<int32_t>(s2));
        source.Write(data2, static_cast<int32_t>(s2));
        source.SetPosition(0);
        if (CStream* alpha = ZDecompressStream(&source)) {
            // The smaller of the two counts is used, so too few alpha bytes leave the remaining
            // pixels as decoded and extra ones are ignored.
            const int64_t n = std::min<int64_t>(alpha->GetSize(), static_cast<int64_t>(pw) * ph);
            for (int64_t i = 0; i < n; ++i)
                pixels[4 * i + 3] = alpha->GetBuffer()[i];
            alpha->Delete();
        }
        break;
    }
    case 3: {
        uint8_t* held = PNG_LoadImage(data1, s1, &pw, &ph);
        if (held != nullptr) {
            // The decoded image belongs to the PNG reader, so it is copied into memory of our own
            // before the reader is released.
            const size_t n = static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4;
            pixels = static_cast<uint8_t*>(MemoryManager::Alloc(n, __FILE__, __LINE__, false));
            std::memcpy(pixels, held, n);
        }
        PNG_ReleaseReader();
        break;
    }
    case 4:
        pixels = GIF_DecodeImage(data1, s1, &pw, &ph);
        break;
    case 5:
    case 8: {
        // One byte per pixel selects a palette entry in the third block, and rows are padded to a
        // multiple of 4. A width of 5 gives a stride of 8, so the row start cannot be computed
        // from the width alone.
        const int64_t stride = (static_cast<int64_t>(std::max(w, 0)) + 3) & ~int64_t{3};
        if (count == 0 || stride * h > s1) break;
        pixels = allocate(count);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t index = data1[stride * y + x];
                uint8_t* out = pixels + 4 * (static_cast<int64_t>(y) * w + x);
                // The whole 4-byte entry must fit. A palette of 64 bytes holds 16 entries: index
                // 15 ends at 64 and is used, index 16 would end at 68 and is skipped.
                if (4 * static_cast<uint64_t>(index) + 4 > s3) continue; // outside the palette
                const uint8_t* entry = data3 + 4 * index;
                // Palette entries are stored red, green, blue, alpha, while textures take blue
                // first.
                out[0] = entry[2];
                out[1] = entry[1];
                out[2] = entry[0];
                out[3] = entry[3];
            }
        break;
    }
    case 6:
    case 7:
    case 9: {
        // Dividing the length by 4 compares pixels with pixels and avoids a product that could
        // overflow. Too little data leaves the bitmap without a texture.
        if (count == 0 || s1 / 4 < count) break;
        pixels = allocate(count);
        for (int64_t i = 0; i < count; ++i) {
            pixels[4 * i] = data1[4 * i + 2];
            pixels[4 * i + 1] = data1[4 * i + 1];
            pixels[4 * i + 2] = data1[4 * i];
            pixels[4 * i + 3] = data1[4 * i + 3];
        }
        break;
    }
    default:
        break;
    }
    // A texture's byte count is an int32.
    if (pixels == nullptr || pw <= 0 || ph <= 0 || static_cast<int64_t>(pw) * ph > INT32_MAX / 4) {
        MemoryManager::Free(pixels);
        return;
    }
    bitmap->textureId = Texture_CreateFromData(pw, ph, pixels, pw * ph * 4);
    bitmap->texture = bitmap->textureId >= 0 ? Texture_GetNative(bitmap->textureId) : nullptr;
    // The decoded size replaces the one in the record. RenderVectorObject divides by it to map
    // bitmap pixels to texture coordinates.
    bitmap->width = pw;
    bitmap->height = ph;
    MemoryManager::Free(pixels);
}

// Builds the sprite's characters and timeline from vector data, then sets its size, origin,
// bounding box and culling radius. Existing vector data are released first, so a failed load
// leaves the sprite with none; null data return before that and change nothing.
bool CSprite::LoadVectorData(const uint8_t* data, size_t size, int32_t xo, int32_t yo) {
    if (data == nullptr) return false;
    FreeVectorData();
    Reader r(data, size);
    const uint32_t h = r.U32();
    uint32_t tableLength = h;
    int32_t version = 4;
    // If the top bit is set, the other 31 bits are the table length and a version word follows:
    // 0x80000010 means 16 bytes of tables. If not, the whole word is the length and the version is
    // 4.
    if ((h & 0x80000000u) != 0) {
        tableLength = h & 0x7FFFFFFFu;
        version = r.S32();
    }
    const uint8_t* tables = r.Bytes(tableLength);

    const uint32_t characterCount = r.Count(8);
    auto* characters = new VectorCharacter[std::max<uint32_t>(characterCount, 1)];
    // Stored in the sprite before it is filled, so that FreeVectorData can release what was read
    // if the data end early.
    vectorCharacters = characters;
    vectorCharacterCount = static_cast<int32_t>(characterCount);
    for (uint32_t c = 0; c < characterCount && !r.Failed(); ++c) {
        VectorCharacter& ch = characters[c];
        ch.type = r.S32();
        ch.id = r.S32();
        if (ch.type == kVectorCharacterShape) {
            r.Skip(4);
            const uint32_t groups = r.Count(12);
            ch.groups.resize(groups);
            for (VectorStyleGroup& g : ch.groups) {
                // The sizes are the least that an item can take: a word for a fill or a line
                // colour, and 32 bytes for a subshape, whose fixed part has eight words.
                const uint32_t nf = r.Count(4), nl = r.Count(4), ns = r.Count(32);
                g.fills.reserve(nf);
                for (uint32_t i = 0; i < nf && !r.Failed(); ++i) {
                    g.fills.push_back(ReadFill(r, characters, static_cast<int32_t>(c)));
                    // The texture is made for the fill already in the list, so its id is recorded
                    // where FreeVectorData will find it.
                    if (g.fills.back().type == kVectorFillGradient)
                        VectorGradient_CreateTexture(g.fills.back());
                }
                for (uint32_t i = 0; i < nl; ++i)
                    g.lineColours.push_back(DeviceColour(r.U32()));
                g.subshapes.reserve(ns);
                for (uint32_t i = 0; i < ns && !r.Failed(); ++i)
                    g.subshapes.push_back(ReadSubshape(r, version));
            }
        } else if (ch.type == kVectorCharacterBitmap) {
            const int32_t format = r.S32(), w = r.S32(), hh = r.S32();
            const uint32_t s1 = r.U32(), s2 = r.U32(), s3 = r.U32();
            // The three lengths are added in 64 bits because their sum can exceed 32. The blocks
            // follow each other without gaps, and padding comes once, after the last.
            const uint64_t total = static_cast<uint64_t>(s1) + s2 + s3;
            const uint8_t* block =
                total <= 0xFFFFFFFFu ? r.Bytes(static_cast<uint32_t>(total)) : nullptr;
            if (block == nullptr) {
                // When the total is too large, Bytes is not called and the reader does not know of
                // the error, so it is marked here and the whole load is refused.
                r.Fail();
                break;
            }
            LoadVectorBitmap(&ch, format, w, hh, s1, s2, s3, block, block + s1, block + s1 + s2,
                             tables, tables != nullptr ? tableLength : 0);
        }
    }

    auto* timeline = new VectorTimeline;
    vectorTimeline = timeline;
    r.U32(); // not used
    const uint32_t frames = r.Count(20);
    // The bounds are stored left, right, top, bottom, here and in each frame, not in the order of
    // SpriteRect.
    timeline->left = r.F32() * kVectorScale;
    timeline->right = r.F32() * kVectorScale;
    timeline->top = r.F32() * kVectorScale;
    timeline->bottom = r.F32() * kVectorScale;
    timeline->maskCount = static_cast<int32_t>(r.Count(4));
    timeline->width = r.S32();
    timeline->height = r.S32();
    timeline->frames.resize(frames);
    for (VectorFrame& f : timeline->frames) {
        // An object takes at least 100 bytes, 25 words, which limits how many the remaining data
        // can announce.
        const uint32_t objects = r.Count(100);
        f.left = r.F32() * kVectorScale;
        f.right = r.F32() * kVectorScale;
        f.top = r.F32() * kVectorScale;
        f.bottom = r.F32() * kVectorScale;
        f.objects.reserve(objects);
        for (uint32_t i = 0; i < objects && !r.Failed(); ++i)
            f.objects.push_back(ReadObject(r));
    }
    std::vector<const uint8_t*> runs;
    std::vector<int32_t> lengths;
    // The runs are pointers into the vector data, not copies, so they must be used by LoadMaskRuns
    // before the caller frees that data.
    for (int32_t m = 0; m < timeline->maskCount && !r.Failed(); ++m) {
        const uint32_t n = r.U32();
        const uint8_t* bytes = r.Bytes(n);
        runs.push_back(bytes);
        lengths.push_back(static_cast<int32_t>(n));
    }
    if (r.Failed()) {
        // Data that end early are refused whole: nothing half-read is kept.
        FreeVectorData();
        return false;
    }

    const int32_t masksRead = static_cast<int32_t>(runs.size());
    if (masksRead > 0) {
        // With collision masks the stored size is used, because the masks go with it. Without
        // them, the size is the right and bottom bound cut to whole pixels, so 63.8 becomes 63.
        width = timeline->width;
        height = timeline->height;
        if (!vectorFromGameData) precise = true;
        LoadMaskRuns(runs.data(), lengths.data(), masksRead);
    } else {
        width = static_cast<int32_t>(timeline->right);
        height = static_cast<int32_t>(timeline->bottom);
        if (!vectorFromGameData) precise = false;
    }
    // A game sprite without precise collision keeps the bounding box and origin it already has,
    // and xo and yo are then ignored.
    if (!vectorFromGameData || precise) {
        bboxMode = SPRITE_BBOX_AUTOMATIC;
        preload = true;
        bboxLeft = static_cast<int32_t>(timeline->left);
        bboxRight = static_cast<int32_t>(timeline->right);
        bboxTop = static_cast<int32_t>(timeline->top);
        bboxBottom = static_cast<int32_t>(timeline->bottom);
        xOrigin = xo;
        yOrigin = yo;
    }
    frameCount = static_cast<int32_t>(timeline->frames.size());
    transparent = true;
    // The radius is the distance from the origin to the furthest corner of the bounding box, for
    // culling in the draw functions. A box from 0, 0 to 30, 40 with its origin at 0, 0 gives 50.
    double radius = 0;
    const int32_t cx[4] = {bboxLeft, bboxRight, bboxLeft, bboxRight};
    const int32_t cy[4] = {bboxTop, bboxTop, bboxBottom, bboxBottom};
    for (int i = 0; i < 4; ++i) {
        const double dx = cx[i] - xOrigin, dy = cy[i] - yOrigin;
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
    }
    cullRadius = static_cast<int32_t>(radius);
    return true;
}

// A file in the save area takes precedence over one of the same name that came with the game.
bool CSprite::LoadVectorFile(const char* fileName, int32_t xo, int32_t yo) {
    int32_t size = 0;
    uint8_t* data = nullptr;
    if (LoadSave_SaveFileExists(fileName))
        data = LoadSave_ReadSaveFile(fileName, &size);
    else if (LoadSave_FileExists(fileName))
        data = LoadSave_ReadFile(fileName, &size);
    if (data == nullptr) return false;
    const bool loaded = LoadVectorData(data, static_cast<size_t>(std::max(size, 0)), xo, yo);
    // The kind changes after a successful load, so a failed one does not turn the sprite into a
    // vector sprite.
    if (loaded) kind = SPRITE_KIND_VECTOR;
    MemoryManager::Free(data);
    return loaded;
}

// Textures are owned by gradient fills and bitmap characters. A bitmap fill merely refers to a
// character by its index, so nothing is released twice.
void CSprite::FreeVectorData() {
    for (int32_t c = 0; c < vectorCharacterCount && vectorCharacters != nullptr; ++c) {
        VectorCharacter& ch = vectorCharacters[c];
        for (VectorStyleGroup& g : ch.groups)
            for (VectorFill& f : g.fills)
                if (f.textureId >= 0) Texture_Free(f.textureId);
        if (ch.textureId >= 0) Texture_Free(ch.textureId);
    }
    delete[] vectorCharacters;
    // Pointers and count are reset so that a second call, or a draw after this one, finds nothing
    // to work on.
    vectorCharacters = nullptr;
    vectorCharacterCount = 0;
    delete vectorTimeline;
    vectorTimeline = nullptr;
}

// ---- Drawing ----------------------------------------------------------------------------------

void CSprite::RenderVectorObject(const VectorObject& object, const float world[16],
                                 const float textureMatrix[16], uint32_t drawColour,
                                 uint32_t fringeColour, bool antialias) {
    if (!object.Drawn()) return;
    // This is a position in the character array, not the id stored in the data.
    const int32_t c = object.Character();
    if (c < 0 || c >= vectorCharacterCount) return;
    const VectorCharacter& ch = vectorCharacters[c];
    if (ch.type != kVectorCharacterShape) return;
    float shapeToRoom[16];
    Matrix_Multiply(shapeToRoom, object.matrix, world);

    float f = 1;
    if (antialias) {
        const float length = LargerAxisPixels(shapeToRoom);
        // Turns the antialias level, in pixels, into shape units. At level 1 with a unit 0.05
        // pixels long, f is 20, so the fringe stays about a pixel wide at any zoom. A length of 0
        // skips the division.
        f = length == 0 ? VectorSprite_AntialiasLevel : VectorSprite_AntialiasLevel / length;
    }
    WorkArrays& work = Work();
    for (const VectorStyleGroup& g : ch.groups) {
        for (const VectorSubshape& s : g.subshapes) {
            const size_t fillCount =
                TransformPoints(shapeToRoom, s.fillPoints, s.fillFringeVectors, antialias, f,
                                work.fillInner, work.fillOuter);
            // Style numbers count within the subshape's own group. A negative number, or one past
            // the list, means that there is no fill to paint.
            if (s.fillStyle >= 0 && static_cast<size_t>(s.fillStyle) < g.fills.size()) {
                const VectorFill& fill = g.fills[static_cast<size_t>(s.fillStyle)];
                Paint paint;
                bool drawable = true;
                // Textured fills start from white, so their vertices carry the draw colour and the
                // object's colour change, and the texture supplies the rest.
                uint32_t style = 0xFFFFFFFFu;
                if (fill.type == kVectorFillSolid) {
                    paint = SolidPaint();
                    style = fill.colour;
                } else if (fill.type == kVectorFillGradient) {
                    drawable = fill.texture != nullptr;
                    paint.texture = fill.texture;
                    paint.textured = paint.mapped = true;
                    Matrix_Multiply(paint.uvMatrix, fill.matrix, textureMatrix);
                    // Clamping extends the end colours beyond the gradient's image; with
                    // repetition the gradient would start again there.
                    SetAddressing(true);
                } else if (fill.type == kVectorFillBitmap) {
                    const VectorCharacter* bitmap =
                        fill.bitmap >= 0 && fill.bitmap < vectorCharacterCount
                            ? &vectorCharacters[fill.bitmap]
                            : nullptr;
                    // Checked before the scale is computed, since the bitmap's width and height
                    // are divisors there.
                    drawable = bitmap != nullptr && bitmap->type == kVectorCharacterBitmap &&
                               bitmap->texture != nullptr && bitmap->width > 0 &&
                               bitmap->height > 0;
                    if (drawable) {
                        float scale[16];
                        Matrix_Identity(scale);
                        // The image may fill just part of its texture. If 100 pixels span 0.78125
                        // of the texture width, the factor is 0.0078125 and pixel 100 lands on
                        // 0.78125.
                        scale[0] = Texture_GetUVWidth(bitmap->textureId) /
                                   static_cast<float>(bitmap->width);
                        scale[5] = Texture_GetUVHeight(bitmap->textureId) /
                                   static_cast<float>(bitmap->height);
                        Matrix_Multiply(paint.uvMatrix, fill.matrix, scale);
                        paint.texture = bitmap->texture;
                        paint.textured = paint.mapped = true;
                        // Kinds 1 and 3 clamp at the bitmap's edge; the other kinds repeat the
                        // bitmap.
                        SetAddressing(fill.kind == 1 || fill.kind == 3);
                    }
                } else {
                    drawable = false;
                }
                if (drawable) {
                    const uint32_t inner =
                        ObjectColour(style, drawColour, object.multiply, object.add);
                    // fringeColour has zero alpha, so the outer alpha is the object's fringeAdd
                    // alone. With an add of 0 the border fades out completely.
                    const uint32_t outer =
                        ObjectColour(style, fringeColour, object.multiply, object.fringeAdd);
                    DrawTriangles(paint, work.fillInner, work.fillOuter, s.fillPoints,
                                  s.fillFringeVectors, fillCount, s.fillTriangles,
                                  s.fillFringeEdges, antialias, f, inner, outer);
                }
            }
            // Lines are stored as triangles with points of their own. If there are none, the line
            // is skipped together with its fringe.
            if (s.lineStyle >= 0 && static_cast<size_t>(s.lineStyle) < g.lineColours.size() &&
                !s.lineTriangles.empty()) {
                const size_t lineCount =
                    TransformPoints(shapeToRoom, s.linePoints, s.lineFringeVectors, antialias, f,
                                    work.lineInner, work.lineOuter);
                const uint32_t style = g.lineColours[static_cast<size_t>(s.lineStyle)];
                const uint32_t inner = ObjectColour(style, drawColour, object.multiply, object.add);
                const uint32_t outer =
                    ObjectColour(style, fringeColour, object.multiply, object.fringeAdd);
                DrawTriangles(SolidPaint(), work.lineInner, work.lineOuter, s.linePoints,
                              s.lineFringeVectors, lineCount, s.lineTriangles, s.lineFringeEdges,
                              antialias, f, inner, outer);
            }
        }
    }
}

// Draws one frame at x, y with its origin, scale and an angle in degrees. Objects are taken in
// stored order; clip objects mark the stencil buffer, and objects after them are drawn where the
// marks match. The render states changed on the way are saved first and restored at the end.
void CSprite::DrawVector(int32_t frame, float xo, float yo, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
    if (vectorCharacters == nullptr || vectorTimeline == nullptr ||
        vectorTimeline->frames.empty())
        return;
    const int32_t count = static_cast<int32_t>(vectorTimeline->frames.size());
    const VectorFrame& f = vectorTimeline->frames[static_cast<size_t>(Sprite_WrapFrame(frame, count))];

    const uint32_t savedAddressU = RenderState_GetSampler(0, kSamplerAddressU);
    const uint32_t savedAddressV = RenderState_GetSampler(0, kSamplerAddressV);
    const uint32_t savedRef = RenderState_Get(kRSStencilRef);
    const uint32_t savedEnable = RenderState_Get(kRSStencilEnable);
    const uint32_t savedFunc = RenderState_Get(kRSStencilFunc);
    const uint32_t savedPass = RenderState_Get(kRSStencilPass);
    const uint32_t savedColourWrite = RenderState_Get(kRSColourWriteEnable);
    const uint32_t savedZWrite = RenderState_Get(kRSZWriteEnable);

    const uint32_t drawColour = Colour_ToARGB(colour, alpha);
    // The same colour with its alpha removed, so that the fringe fades without changing its tint.
    const uint32_t fringeColour = drawColour & 0x00FFFFFFu;

    // Shape twips to room pixels: origin, scale, rotation, position.
    float world[16], m[16], t[16];
    // The origin is in pixels but this step works in shape units. The division is undone by the
    // scale that follows, which leaves an offset of -xo * xscale.
    AffineMatrix(world, 1, 0, -xo / kVectorScale, 0, 1, -yo / kVectorScale);
    AffineMatrix(m, kVectorScale * xscale, 0, 0, 0, kVectorScale * yscale, 0);
    // Results alternate between t and world so that a product is never written over one of its own
    // factors.
    Matrix_Multiply(t, world, m);
    const double radians = static_cast<double>(angle) * static_cast<double>(3.1415927f) / 180.0;
    const float cs = static_cast<float>(std::cos(radians)), sn = static_cast<float>(std::sin(radians));
    // With y pointing down, positive angles turn counter-clockwise on the screen: at 90 degrees
    // the point 1, 0 moves to 0, -1, which is upwards.
    AffineMatrix(m, cs, sn, 0, -sn, cs, 0);
    Matrix_Multiply(world, t, m);
    AffineMatrix(m, 1, 0, x, 0, 1, y);
    Matrix_Multiply(t, world, m);
    std::memcpy(world, t, sizeof world);
    float textureMatrix[16];
    float half;
    const uint32_t scaleBits = 0x38000000u;
    std::memcpy(&half, &scaleBits, 4); // 1 / 32768
    // Maps the gradient square to texture coordinates: -16384 / 32768 + 0.5 = 0 and 16384 / 32768
    // + 0.5 = 1.
    AffineMatrix(textureMatrix, half, 0, 0.5f, 0, half, 0.5f);

    std::vector<const VectorObject*> clips;
    clips.reserve(f.objects.size());
    // Removes one clip by drawing its shape again with the decrement. The stencil holds how many
    // open clips cover a pixel, not which ones, so clips may be removed in any order.
    auto unclip = [&](size_t k) {
        // Each pixel of the shape must be lowered, including those outside the other clips, so the
        // comparison is switched off. Colour and depth writes are off because the shape itself
        // must not show.
        RenderState_Set(kRSStencilFunc, kCompareAlways);
        RenderState_Set(kRSStencilPass, kStencilDecr);
        RenderState_Set(kRSColourWriteEnable, 0);
        RenderState_Set(kRSZWriteEnable, 0);
        RenderVectorObject(*clips[k], world, textureMatrix, drawColour, fringeColour, false);
        clips.erase(clips.begin() + static_cast<long>(k));
        // Pixels inside the clips that remain now hold exactly their number. Of two overlapping
        // clips, a shared pixel goes from 2 to 1 and the reference does the same.
        RenderState_Set(kRSStencilRef, static_cast<uint32_t>(clips.size()));
        RenderState_Set(kRSStencilFunc, kCompareEqual);
        RenderState_Set(kRSStencilPass, kStencilKeep);
        RenderState_Set(kRSColourWriteEnable, savedColourWrite);
        RenderState_Set(kRSZWriteEnable, savedZWrite);
    };
    for (const VectorObject& o : f.objects) {
        // A clip ends before the first object deeper than its clip depth: with a clip depth of 5
        // it still holds for depth 5 and is removed at 6. After a removal k stays, because the
        // next clip has moved into its place.
        for (size_t k = 0; k < clips.size();) {
            if (clips[k]->ClipDepth() < o.Depth())
                unclip(k);
            else
                ++k;
        }
        if (o.ClipDepth() >= 1) {
            // Added before the reference is set, so the size includes this clip: the first one
            // gives 1. The scheme relies on the stencil being 0 where no clip has been drawn.
            clips.push_back(&o);
            RenderState_Set(kRSStencilEnable, 1);
            RenderState_Set(kRSStencilFunc, kCompareAlways);
            // A second clip raises its pixels outside the first one too, but those reach 1 while
            // the reference is 2. Just the overlap passes the test.
            RenderState_Set(kRSStencilPass, kStencilIncr);
            RenderState_Set(kRSColourWriteEnable, 0);
            RenderState_Set(kRSZWriteEnable, 0);
            // Clips are drawn without a fringe both here and in unclip, so that the same pixels
            // are raised and lowered.
            RenderVectorObject(o, world, textureMatrix, drawColour, fringeColour, false);
            RenderState_Set(kRSStencilRef, static_cast<uint32_t>(clips.size()));
            RenderState_Set(kRSStencilFunc, kCompareEqual);
            RenderState_Set(kRSStencilPass, kStencilKeep);
            RenderState_Set(kRSColourWriteEnable, savedColourWrite);
            RenderState_Set(kRSZWriteEnable, savedZWrite);
            continue;
        }
        // Without open clips the object must appear whole, whatever stencil test the caller had
        // set.
        if (clips.empty()) RenderState_Set(kRSStencilEnable, 0);
        RenderVectorObject(o, world, textureMatrix, drawColour, fringeColour,
                           VectorSprite_AntialiasEnabled);
    }
    // Clips still open after the last object are drawn out again, so the stencil buffer returns to
    // its earlier values and the next vector sprite can count from 0.
    while (!clips.empty())
        unclip(0);

    // Puts back the states saved at the start, so later drawing is not affected by this sprite's
    // clips and addressing modes.
    RenderState_SetSampler(0, kSamplerAddressU, savedAddressU);
    RenderState_SetSampler(0, kSamplerAddressV, savedAddressV);
    RenderState_Set(kRSStencilRef, savedRef);
    RenderState_Set(kRSStencilEnable, savedEnable);
    RenderState_Set(kRSStencilFunc, savedFunc);
    RenderState_Set(kRSStencilPass, savedPass);
    RenderState_Set(kRSColourWriteEnable, savedColourWrite);
    RenderState_Set(kRSZWriteEnable, savedZWrite);
}
