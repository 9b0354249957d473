// The vector data of vector sprites: polygons cut into triangles (ear clipping), outlines as
// one quad per edge, a fringe vector per fill vertex, gradients as matrices onto the runner's
// gradient square, and a timeline of placed shapes. Everything is stored in twips.
#include "Qfpack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qfpack {

namespace {

// Turns a VectorArt into one little-endian block of words: the shapes first, then the frames that
// place them. VectorArt_Write hands each shape's fills to WriteFill and its parts to WritePart,
// which scales the polygon to twips before Triangulate and FringeVectors work on it. Everything
// goes through one append-only Words, so the order of the calls is the layout and a count must be
// known before it is written. The frames are therefore walked twice: once to work out matrices and
// bounds, once to write them.
constexpr float kTwips = 20.0f;
// WriteFill's matrices send the start of a linear gradient to -16384 and its end to 16384, and the
// rim of a radial one to 16384 from its centre.
constexpr float kGradientHalf = 16384.0f;

struct Words {
    std::vector<uint8_t> bytes;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
};

using Point = std::array<float, 2>;

// Shoelace sum, closed by the wrap from the last point to the first. The sign tells the winding:
// (0,0) (20,0) (20,20) (0,20) gives 400, the same points in reverse give -400.
double SignedArea(const std::vector<Point>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += static_cast<double>(u[0]) * v[1] - static_cast<double>(v[0]) * u[1];
    }
    return a / 2;
}

// Twice the signed area of the triangle o, a, b: positive for a turn in the sense that SignedArea
// counts as positive, 0 when the three lie on one line.
double Cross(const Point& o, const Point& a, const Point& b) {
    return (static_cast<double>(a[0]) - o[0]) * (static_cast<double>(b[1]) - o[1]) -
           (static_cast<double>(a[1]) - o[1]) * (static_cast<double>(b[0]) - o[0]);
}

// Triangles of a simple polygon (indices into it) by ear clipping; a polygon of fewer than
// three points has none.
std::vector<uint32_t> Triangulate(const std::vector<Point>& p) {
    std::vector<uint32_t> out;
    if (p.size() < 3) return out;
    std::vector<uint32_t> ring(p.size());
    for (uint32_t i = 0; i < ring.size(); ++i)
        ring[i] = i;
    // Multiplying by the winding lets the tests below read the same for both directions.
    const double sign = SignedArea(p) >= 0 ? 1 : -1;
    size_t guard = 0;
    while (ring.size() > 3 && guard < p.size() * p.size()) {
        ++guard;
        bool clipped = false;
        for (size_t k = 0; k < ring.size(); ++k) {
            const uint32_t a = ring[(k + ring.size() - 1) % ring.size()], b = ring[k],
                           c = ring[(k + 1) % ring.size()];
            if (Cross(p[a], p[b], p[c]) * sign <= 0) continue; // reflex or flat
            bool empty = true;
            for (uint32_t q : ring) {
                if (q == a || q == b || q == c) continue;
                // On the inner side of all three edges, or on one of them: such a vertex blocks
                // the ear, since the cut could cover area outside the polygon.
                if (Cross(p[a], p[b], p[q]) * sign >= 0 && Cross(p[b], p[c], p[q]) * sign >= 0 &&
                    Cross(p[c], p[a], p[q]) * sign >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            // For the square (0,0) (20,0) (20,20) (0,20) the first ear is 3, 0, 1, and the three
            // vertices left over give 1, 2, 3. Both keep the winding of the polygon.
            out.insert(out.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) break; // not a simple polygon: what is left is dropped
    }
    // A ring abandoned with more than three vertices adds nothing here.
    if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

// The outward unit vector at each vertex: the mean of the two edge normals beside it.
std::vector<Point> FringeVectors(const std::vector<Point>& p) {
    std::vector<Point> out(p.size(), Point{0, 0});
    if (p.size() < 3) return out;
    // Turns (dy, -dx) outward for either winding: the edge from (0,0) to (20,0) of a square lying
    // below it gets (0,-1).
    const float sign = SignedArea(p) >= 0 ? 1.0f : -1.0f;
    auto normal = [&](size_t i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        float nx = (b[1] - a[1]) * sign, ny = -(b[0] - a[0]) * sign;
        const float len = std::hypot(nx, ny);
        // A repeated point makes an edge of no length; its zero normal leaves the vertex to the
        // other edge's normal.
        return len > 0 ? Point{nx / len, ny / len} : Point{0, 0};
    };
    for (size_t i = 0; i < p.size(); ++i) {
        // n1 belongs to the edge ending at vertex i, n2 to the one starting there. With (-1,0) and
        // (0,-1) the result is about (-0.71,-0.71).
        const Point n1 = normal((i + p.size() - 1) % p.size()), n2 = normal(i);
        float x = n1[0] + n2[0], y = n1[1] + n2[1];
        const float len = std::hypot(x, y);
        out[i] = len > 0 ? Point{x / len, y / len} : Point{0, 0};
    }
    return out;
}

void WriteFill(Words& w, const VectorFillStyle& f) {
    w.S32(f.type);
    if (f.type == 1) {
        w.U32(f.colour);
        return;
    }
    if (f.type != 2) return;
    w.S32(f.kind);
    const float fx = f.from[0] * kTwips, fy = f.from[1] * kTwips;
    float a = 0, c = 0, tx = 0, b = 0, d = 0, ty = 0;
    if (f.kind == 0) {
        const float dx = f.to[0] * kTwips - fx, dy = f.to[1] * kTwips - fy;
        // The floor keeps a gradient whose two ends coincide from dividing 0 by 0.
        const float l2 = std::max(dx * dx + dy * dy, std::numeric_limits<float>::min());
        // From (0,0) to (10,0) gives dx = 200, l2 = 40000, a = 163.84 and tx = -16384, so x = 0
        // maps to -16384 and x = 200 to 16384. b, d and ty stay 0.
        a = dx * 2 * kGradientHalf / l2;
        c = dy * 2 * kGradientHalf / l2;
        tx = -(fx * dx + fy * dy) * 2 * kGradientHalf / l2 - kGradientHalf;
    } else {
        const float r = std::max(f.radius * kTwips, std::numeric_limits<float>::min());
        a = d = kGradientHalf / r;
        tx = -fx * kGradientHalf / r;
        ty = -fy * kGradientHalf / r;
    }
    for (float v : {a, c, tx, b, d, ty})
        w.F32(v);
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(static_cast<uint32_t>(f.stops.size()));
    for (const auto& [ratio, colour] : f.stops) {
        w.S32(ratio);
        w.U32(colour);
    }
}

// Twelve header words, then six arrays whose lengths the header states, so the counts and the
// loops below must change together. A filled, outlined square has 4 vertices and 2 triangles, 16
// line points and 8 line triangles, 4 fringe edges and 4 fringe vectors.
void WritePart(Words& w, const VectorPart& part) {
    std::vector<Point> p;
    for (const Point& q : part.polygon)
        p.push_back(Point{q[0] * kTwips, q[1] * kTwips});
    const std::vector<uint32_t> triangles = Triangulate(p);
    const std::vector<Point> vectors = FringeVectors(p);
    // Outline: a quad across each edge, lineWidth wide.
    std::vector<Point> linePoints;
    std::vector<uint32_t> lineTriangles;
    // The wrap closes the outline. Two points are enough for a line though not for a fill.
    if (part.line >= 0 && p.size() >= 2) {
        const float half = part.lineWidth * kTwips / 2;
        for (size_t i = 0; i < p.size(); ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % p.size()];
            float nx = -(b[1] - a[1]), ny = b[0] - a[0];
            const float len = std::hypot(nx, ny);
            if (len == 0) continue;
            nx = nx / len * half;
            ny = ny / len * half;
            // Index of this quad's first corner, taken before the pushes: the second quad uses 4,
            // 5, 6 and 4, 6, 7.
            const auto base = static_cast<uint32_t>(linePoints.size());
            linePoints.push_back(Point{a[0] + nx, a[1] + ny});
            linePoints.push_back(Point{b[0] + nx, b[1] + ny});
            linePoints.push_back(Point{b[0] - nx, b[1] - ny});
            linePoints.push_back(Point{a[0] - nx, a[1] - ny});
            lineTriangles.insert(lineTriangles.end(),
                                 {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    // A polygon that yields no triangle is written as having no fill: index -1, no vertices and no
    // fringe.
    const bool fill = part.fill >= 0 && !triangles.empty();
    const auto fillVertices = static_cast<uint32_t>(fill ? p.size() : 0);
    w.U32(0);
    w.S32(fill ? part.fill : -1);
    w.S32(lineTriangles.empty() ? -1 : part.line);
    w.U32(fillVertices);
    w.U32(0);
    w.U32(fill ? static_cast<uint32_t>(triangles.size() / 3) : 0);
    w.U32(static_cast<uint32_t>(linePoints.size()));
    w.U32(static_cast<uint32_t>(lineTriangles.size() / 3));
    w.U32(fillVertices);  // fringe edges: one per polygon edge
    w.U32(fillVertices);  // fringe vectors: one per vertex
    w.U32(0);
    w.U32(0);
    if (fill)
        for (const Point& q : p) {
            w.F32(q[0]);
            w.F32(q[1]);
        }
    if (fill)
        for (uint32_t i : triangles)
            w.U32(i);
    for (const Point& q : linePoints) {
        w.F32(q[0]);
        w.F32(q[1]);
    }
    for (uint32_t i : lineTriangles)
        w.U32(i);
    if (fill) {
        for (uint32_t i = 0; i < fillVertices; ++i) {
            w.U32(i);
            w.U32((i + 1) % fillVertices);
        }
        for (const Point& v : vectors) {
            w.F32(v[0]);
            w.F32(v[1]);
        }
    }
}

// Starts inside out, so the first point added sets all four sides. An empty box must not be added
// as points, since its extreme values would swallow the result; a box of one point is not empty.
struct Box {
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
    bool Empty() const { return left > right; }
    void Add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void Add(const Box& b) {
        if (b.Empty()) return;
        Add(b.left, b.top);
        Add(b.right, b.bottom);
    }
};

} // namespace

std::vector<uint8_t> VectorArt_Write(const VectorArt& art) {
    Words w;
    w.U32(0x80000000u); // no JPEG tables; a version word follows
    w.U32(6);
    w.U32(static_cast<uint32_t>(art.shapes.size()));
    for (size_t s = 0; s < art.shapes.size(); ++s) {
        const VectorShape& shape = art.shapes[s];
        w.S32(1);
        w.S32(static_cast<int32_t>(s + 1));
        for (int i = 0; i < 4; ++i)
            w.U32(0);
        w.U32(1); // one style group
        w.U32(static_cast<uint32_t>(shape.fills.size()));
        w.U32(static_cast<uint32_t>(shape.lines.size()));
        w.U32(static_cast<uint32_t>(shape.parts.size()));
        for (const VectorFillStyle& f : shape.fills)
            WriteFill(w, f);
        for (uint32_t colour : shape.lines)
            w.U32(colour);
        for (const VectorPart& part : shape.parts)
            WritePart(w, part);
    }

    // Each placement's matrix and bounds (twips).
    struct Placed {
        float m[6];
        Box box;
    };
    // placed[f][i] belongs to art.frames[f][i]; the second pass relies on it, so a frame without
    // placements gets an empty list too.
    std::vector<std::vector<Placed>> placed;
    Box all;
    for (const std::vector<VectorPlacement>& frame : art.frames) {
        placed.emplace_back();
        for (const VectorPlacement& o : frame) {
            const double radians = static_cast<double>(o.angle) * 3.14159265358979 / 180.0;
            const auto cs = static_cast<float>(std::cos(radians)), sn = static_cast<float>(std::sin(radians));
            // Scale, then rotation, then the move in twips, row by row. At 90 degrees with scales
            // of 1 the point (20,0) goes to (0,-20), towards the top.
            Placed p{{o.xscale * cs, o.yscale * sn, o.x * kTwips, -o.xscale * sn, o.yscale * cs,
                      o.y * kTwips},
                     Box{}};
            // An unknown shape leaves the box empty; the placement is still written, with zero
            // bounds.
            if (o.shape >= 0 && static_cast<size_t>(o.shape) < art.shapes.size())
                for (const VectorPart& part : art.shapes[static_cast<size_t>(o.shape)].parts)
                    for (const Point& q : part.polygon) {
                        // The outline reaches half its width past the points: width 2 around
                        // (10,10) spans 180 to 220 twips each way. All four corners are
                        // transformed, so the bounds hold under rotation as well.
                        const float pad = part.line >= 0 ? part.lineWidth / 2 : 0;
                        for (float dx : {-pad, pad})
                            for (float dy : {-pad, pad}) {
                                const float x = (q[0] + dx) * kTwips, y = (q[1] + dy) * kTwips;
                                p.box.Add(p.m[0] * x + p.m[1] * y + p.m[2],
                                          p.m[3] * x + p.m[4] * y + p.m[5]);
                            }
                    }
            all.Add(p.box);
            placed.back().push_back(p);
        }
    }
    // With nothing drawn, zeros replace the float limits.
    if (all.Empty()) all = Box{0, 0, 0, 0};

    w.U32(0);
    w.U32(static_cast<uint32_t>(art.frames.size()));
    w.F32(all.left);
    w.F32(all.right);
    w.F32(all.top);
    w.F32(all.bottom);
    w.U32(0); // no masks
    // The far edges in whole units, cut towards zero: 210 twips gives 10. The left and top edges
    // do not count.
    w.S32(static_cast<int32_t>(all.right / kTwips));
    w.S32(static_cast<int32_t>(all.bottom / kTwips));
    for (size_t f = 0; f < art.frames.size(); ++f) {
        Box frameBox;
        for (const Placed& p : placed[f])
            frameBox.Add(p.box);
        if (frameBox.Empty()) frameBox = Box{0, 0, 0, 0};
        w.U32(static_cast<uint32_t>(art.frames[f].size()));
        w.F32(frameBox.left);
        w.F32(frameBox.right);
        w.F32(frameBox.top);
        w.F32(frameBox.bottom);
        for (size_t i = 0; i < art.frames[f].size(); ++i) {
            const VectorPlacement& o = art.frames[f][i];
            const Placed& p = placed[f][i];
            w.U32(1);
            w.S32(o.shape);
            w.S32(o.depth);
            w.S32(o.clipDepth);
            for (int32_t v : o.multiply)
                w.S32(v);
            for (int32_t v : o.add)
                w.S32(v);
            const Box b = p.box.Empty() ? Box{0, 0, 0, 0} : p.box;
            for (float v : {b.left, b.right, b.top, b.bottom})
                w.F32(v);
            for (float v : p.m)
                w.F32(v);
            w.U32(0);
            w.U32(0);
            w.U32(0);
        }
    }
    return w.bytes;
}

} // namespace qfpack
