// Shapes for filling and region tests, transforms, and the solver's questions about the
// world's colliders.
#include "host/particles/particle_geometry.h"

#include <algorithm>
#include <cmath>

namespace particles {

namespace {

// Points closer than this are one point of a polygon (half the library's linear slop).
constexpr float kWeldDistance = 0.5f * 0.005f;

// A vector of zero length comes back as zero instead of dividing by zero; the negated test also
// sends a NaN length down that path.
Vec2 Normalised(Vec2 v) {
    float length = std::sqrt(Dot(v, v));
    if (!(length > 0)) return Vec2{0, 0};
    return (1.0f / length) * v;
}

// Projects p onto the line through a and b as a fraction t of the segment, then clamps t so the
// result never leaves the segment. With a = (0,0), b = (4,0) and p = (6,3), t is 24 / 16 = 1.5,
// clamped to 1, which gives (4,0). Coincident ends give a.
Vec2 ClosestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 e = b - a;
    float ee = Dot(e, e);
    if (!(ee > 0)) return a;
    float t = std::clamp(Dot(p - a, e) / ee, 0.0f, 1.0f);
    return a + t * e;
}

// The convex hull by gift wrapping from the rightmost (then lowest) point, counter-clockwise
// in the library's sense; fewer than three points when the input has no area.
int32_t Hull(const Vec2* input, int32_t n, Vec2* out) {
    // Both work arrays hold eight points, so n must not exceed 8; MakePolygon clamps its count
    // before calling.
    Vec2 points[8];
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        bool unique = true;
        for (int32_t j = 0; j < count && unique; ++j) {
            Vec2 d = input[i] - points[j];
            // Of a cluster of near-coincident points only the first is kept, since a tiny edge
            // would have an unreliable normal.
            if (Dot(d, d) < kWeldDistance * kWeldDistance) unique = false;
        }
        if (unique) points[count++] = input[i];
    }
    if (count < 3) return 0;
    int32_t first = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].x > points[first].x ||
            (points[i].x == points[first].x && points[i].y < points[first].y))
            first = i;
    }
    int32_t hull[8];
    int32_t m = 0;
    int32_t current = first;
    for (;;) {
        // A full hull of eight leaves through the test at the bottom of the loop, so arriving here
        // with m at 8 means the wrap never got back to its start. Stopping keeps hull[] from
        // overflowing.
        if (m == 8) return 0;
        hull[m++] = current;
        int32_t next = 0;
        for (int32_t j = 1; j < count; ++j) {
            if (next == current) {
                next = j;
                continue;
            }
            Vec2 r = points[next] - points[current];
            Vec2 v = points[j] - points[current];
            float c = Cross(r, v);
            // A negative cross product puts j to the right of the candidate edge, so j replaces
            // it; at the end no point lies to the right and the walk is counter-clockwise.
            if (c < 0) next = j;
            // Among points in line the farthest wins, which leaves out vertices in the middle of a
            // straight side.
            if (c == 0 && Dot(v, v) > Dot(r, r)) next = j;
        }
        current = next;
        if (next == first) break;
    }
    if (m < 3) return 0;
    for (int32_t i = 0; i < m; ++i)
        out[i] = points[hull[i]];
    // A hull whose points are all on one line has no area.
    float area = 0;
    // A triangle fan from out[0] sums to twice the signed area: a unit square gives 2.
    for (int32_t i = 1; i + 1 < m; ++i)
        area += Cross(out[i] - out[0], out[i + 1] - out[0]);
    return area > 1.1920929e-07f ? m : 0;
}

// Reads v[0] before looking at count, so callers must supply at least one point.
Aabb PointsBounds(const Vec2* v, int32_t count, float skin) {
    Aabb box{v[0], v[0]};
    for (int32_t i = 1; i < count; ++i) {
        box.lower = Vec2{std::min(box.lower.x, v[i].x), std::min(box.lower.y, v[i].y)};
        box.upper = Vec2{std::max(box.upper.x, v[i].x), std::max(box.upper.y, v[i].y)};
    }
    box.lower -= Vec2{skin, skin};
    box.upper += Vec2{skin, skin};
    return box;
}

// Solves for where p1 + t * r lies at the radius from the centre and takes the smaller root, the
// entry. For a unit circle at the origin and a path from (-3,0) to (1,0), c = -12, rr = 16 and
// sigma = 16, so a = 8 and the fraction is 0.5, at (-1,0). A start inside makes b negative and
// therefore a negative, which is rejected.
bool RayCastCircle(Vec2 centre, float radius, Vec2 p1, Vec2 p2, float* fraction, Vec2* normal) {
    Vec2 s = p1 - centre;
    float b = Dot(s, s) - radius * radius;
    Vec2 r = p2 - p1;
    float c = Dot(s, r);
    float rr = Dot(r, r);
    float sigma = c * c - rr * b;
    if (sigma < 0 || rr < 1.1920929e-07f) return false;
    float a = -(c + std::sqrt(sigma));
    if (!(0 <= a && a <= rr)) return false;
    *fraction = a / rr;
    *normal = Normalised(s + *fraction * r);
    return true;
}

// Clips the segment against each edge's half-plane: lower is the latest entry so far, upper the
// earliest exit, and a miss shows when they cross. The bare vertices are used, without the skin.
bool RayCastPolygon(const Vec2* v, int32_t count, Vec2 p1, Vec2 p2, float* fraction,
                    Vec2* normal) {
    Vec2 d = p2 - p1;
    float lower = 0, upper = 1;
    int32_t index = -1;
    for (int32_t i = 0; i < count; ++i) {
        Vec2 n = Geometry_EdgeNormal(v, count, i);
        float numerator = Dot(n, v[i] - p1);
        float denominator = Dot(n, d);
        // Parallel to this edge: a start outside its plane can never get in, while one inside
        // leaves the range as it is.
        if (denominator == 0) {
            if (numerator < 0) return false;
        } else if (denominator < 0 && numerator < lower * denominator) {
            lower = numerator / denominator;
            index = i;
        } else if (denominator > 0 && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower) return false;
    }
    // No plane was entered after the start, so p1 was already inside.
    if (index < 0) return false;
    *fraction = lower;
    *normal = Geometry_EdgeNormal(v, count, index);
    return true;
}

// Edges are hit from either side. t is the fraction along the path and s the fraction along the
// edge; both must lie within 0 to 1.
bool RayCastEdge(Vec2 v1, Vec2 v2, Vec2 p1, Vec2 p2, float* fraction, Vec2* normal) {
    Vec2 e = v2 - v1;
    Vec2 n = Normalised(Vec2{e.y, -e.x});
    Vec2 d = p2 - p1;
    float numerator = Dot(n, v1 - p1);
    float denominator = Dot(n, d);
    if (denominator == 0) return false;
    float t = numerator / denominator;
    if (!(t >= 0 && t <= 1)) return false;
    Vec2 q = p1 + t * d;
    float ee = Dot(e, e);
    if (!(ee > 0)) return false;
    float s = Dot(q - v1, e) / ee;
    if (!(s >= 0 && s <= 1)) return false;
    *fraction = t;
    *normal = numerator > 0 ? Vec2{-n.x, -n.y} : n;
    return true;
}

} // namespace

// Turns the edge a quarter clockwise, which points outward only for counter-clockwise vertices: a
// bottom edge from (-1,-1) to (1,-1) gives (0,-1). The modulo joins the last vertex to the first.
Vec2 Geometry_EdgeNormal(const Vec2* vertices, int32_t count, int32_t i) {
    Vec2 e = vertices[(i + 1) % count] - vertices[i];
    return Normalised(Vec2{e.y, -e.x});
}

Shape Shape::MakeCircle(float radius) {
    Shape shape;
    shape.kind = Circle;
    shape.radius = radius;
    return shape;
}

// hx and hy are half extents. The corners run counter-clockwise, as Geometry_EdgeNormal needs.
Shape Shape::MakeBox(float hx, float hy) {
    Shape shape;
    shape.kind = Polygon;
    shape.radius = kPolygonSkin;
    shape.count = 4;
    shape.vertices[0] = Vec2{-hx, -hy};
    shape.vertices[1] = Vec2{hx, -hy};
    shape.vertices[2] = Vec2{hx, hy};
    shape.vertices[3] = Vec2{-hx, hy};
    return shape;
}

// Points past the eighth are ignored, and input without a usable hull becomes a 2 by 2 box, so the
// result is a polygon either way.
Shape Shape::MakePolygon(const Vec2* points, int32_t count) {
    Vec2 hull[8];
    int32_t m = Hull(points, std::clamp(count, 0, 8), hull);
    if (m < 3) return MakeBox(1, 1);
    Shape shape;
    shape.kind = Polygon;
    shape.radius = kPolygonSkin;
    shape.count = m;
    for (int32_t i = 0; i < m; ++i)
        shape.vertices[i] = hull[i];
    return shape;
}

// Points on the boundary count as inside, and a polygon's skin is not included.
bool Shape::TestPoint(Vec2 p) const {
    if (kind == Circle) {
        Vec2 d = p - centre;
        return Dot(d, d) <= radius * radius;
    }
    if (kind != Polygon || count < 3) return false;
    for (int32_t i = 0; i < count; ++i)
        if (Dot(Geometry_EdgeNormal(vertices, count, i), p - vertices[i]) > 0) return false;
    return true;
}

Vec2 Transform::Apply(Vec2 local) const {
    float c = std::cos(angle), s = std::sin(angle);
    return Vec2{position.x + c * local.x - s * local.y, position.y + s * local.x + c * local.y};
}

// Undoes Apply in reverse order: the translation comes off first, then the rotation by the
// negative angle.
Vec2 Transform::ApplyInverse(Vec2 world) const {
    float c = std::cos(angle), s = std::sin(angle);
    Vec2 d = world - position;
    return Vec2{c * d.x + s * d.y, -s * d.x + c * d.y};
}

Aabb Geometry_ShapeBounds(const Shape& shape) {
    if (shape.kind == Shape::Circle) {
        Vec2 r{shape.radius, shape.radius};
        return Aabb{shape.centre - r, shape.centre + r};
    }
    if (shape.kind != Shape::Polygon || shape.count < 1) return Aabb{};
    return PointsBounds(shape.vertices, shape.count, shape.radius);
}

Aabb Geometry_ColliderBounds(const Collider& collider) {
    if (collider.kind == Collider::Circle) {
        Vec2 r{collider.radius, collider.radius};
        return Aabb{collider.centre - r, collider.centre + r};
    }
    // An edge has two vertices whatever its count field holds.
    int32_t count = collider.kind == Collider::Edge ? 2 : collider.count;
    return PointsBounds(collider.vertices, std::max(count, 1), collider.radius);
}

SurfacePoint Geometry_Distance(const Collider& collider, Vec2 p) {
    if (collider.kind == Collider::Circle) {
        Vec2 d = p - collider.centre;
        float length = std::sqrt(Dot(d, d));
        // At the exact centre no direction is nearest, so a fixed one keeps the normal at unit
        // length for the solver's push.
        Vec2 n = length > 0 ? (1.0f / length) * d : Vec2{0, -1};
        return SurfacePoint{length - collider.radius, n};
    }
    if (collider.kind == Collider::Edge) {
        Vec2 a = collider.vertices[0], b = collider.vertices[1];
        Vec2 q = ClosestOnSegment(a, b, p);
        Vec2 d = p - q;
        float length = std::sqrt(Dot(d, d));
        Vec2 n = length > 0 ? (1.0f / length) * d : Geometry_EdgeNormal(collider.vertices, 2, 0);
        return SurfacePoint{length - collider.radius, n};
    }
    const Vec2* v = collider.vertices;
    int32_t count = collider.count;
    float separation = -3.4e38f;
    int32_t best = 0;
    // Finds the edge plane with the largest signed distance. If that is not positive p is inside,
    // and this edge is the shortest way out.
    for (int32_t i = 0; i < count; ++i) {
        float s = Dot(Geometry_EdgeNormal(v, count, i), p - v[i]);
        if (s > separation) {
            separation = s;
            best = i;
        }
    }
    if (separation <= 0)
        return SurfacePoint{separation - collider.radius, Geometry_EdgeNormal(v, count, best)};
    // Outside: the nearest point of the boundary.
    float nearest = 3.4e38f;
    Vec2 closest = v[0];
    // Plane distance falls short beyond a corner: for a box of half extents 1 and p = (4,5) it is
    // 4, while the corner (1,1) is 5 away. So each side is measured as a segment.
    for (int32_t i = 0; i < count; ++i) {
        Vec2 q = ClosestOnSegment(v[i], v[(i + 1) % count], p);
        Vec2 d = p - q;
        float dd = Dot(d, d);
        if (dd < nearest) {
            nearest = dd;
            closest = q;
        }
    }
    float length = std::sqrt(nearest);
    Vec2 n = length > 0 ? (1.0f / length) * (p - closest) : Geometry_EdgeNormal(v, count, best);
    return SurfacePoint{length - collider.radius, n};
}

// The outputs are written only on a hit, so callers must check the result before reading them. The
// solver follows this with Geometry_Distance, which handles starts inside and the skin.
bool Geometry_RayCast(const Collider& collider, Vec2 p1, Vec2 p2, float* fraction, Vec2* normal) {
    switch (collider.kind) {
    case Collider::Circle:
        return RayCastCircle(collider.centre, collider.radius, p1, p2, fraction, normal);
    case Collider::Edge:
        return RayCastEdge(collider.vertices[0], collider.vertices[1], p1, p2, fraction, normal);
    case Collider::Polygon:
        return collider.count >= 3 &&
               RayCastPolygon(collider.vertices, collider.count, p1, p2, fraction, normal);
    }
    return false;
}

} // namespace particles
