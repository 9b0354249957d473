// Geometry the particle system's files share: vector arithmetic and the questions the solver
// asks of the world's shapes (bounds, distance to the surface, where a moving point enters).
// Nothing outside host/particles includes this header.
#pragma once

#include "host/particles/particles.h"

namespace particles {

inline Vec2 operator+(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(float s, Vec2 a) { return Vec2{s * a.x, s * a.y}; }
inline Vec2& operator+=(Vec2& a, Vec2 b) {
    a.x += b.x;
    a.y += b.y;
    return a;
}
inline Vec2& operator-=(Vec2& a, Vec2 b) {
    a.x -= b.x;
    a.y -= b.y;
    return a;
}
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// The velocity of a point at offset r from a centre turning at w radians per second.
inline Vec2 Cross(float w, Vec2 r) { return Vec2{-w * r.y, w * r.x}; }

// The skin the library gives polygons and edges (metres).
constexpr float kPolygonSkin = 0.01f;

// The unit outward normal of polygon edge i (from vertex i to vertex i + 1).
Vec2 Geometry_EdgeNormal(const Vec2* vertices, int32_t count, int32_t i);

// The shape's bounds in its own frame, the polygon skin included.
Aabb Geometry_ShapeBounds(const Shape& shape);
// A collider's bounds, its skin included.
Aabb Geometry_ColliderBounds(const Collider& collider);

// Distance from p to the collider's surface (negative inside) and the unit normal that
// points from the surface towards p.
struct SurfacePoint {
    float distance;
    Vec2 normal;
};
SurfacePoint Geometry_Distance(const Collider& collider, Vec2 p);

// Where the segment from p1 to p2 first enters the collider's surface: the fraction along
// it (0 to 1) and the surface normal there, facing p1. False when it does not enter
// (a segment that starts inside a polygon or circle does not enter it).
bool Geometry_RayCast(const Collider& collider, Vec2 p1, Vec2 p2, float* fraction, Vec2* normal);

} // namespace particles
