/*
 * Keeps reusable shape and material templates in a table and turns their collected points into
 * library shapes. A shape setter starts a definition afresh, PhysicsFixture_AddPoint fills a
 * polygon or chain, and FinishShape builds the library shape, refusing input on which the library
 * would assert. Until FinishShape has succeeded, a new polygon or chain has points but no
 * geometry, so that call must come after the last point. A definition owns its shape, its point
 * buffer and its b2FixtureDef, and the setters keep the b2FixtureDef pointing at the current
 * shape.
 */
#include "Physics/Physics_Fixture.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Physics/Physics_Internal.h"
#include "Platform/MemoryManager.h"

#include <cfloat>
#include <cstdio>

namespace {

constexpr float kShapeSkin = 0.01f;
// Must be at least 2: growth is by half with the fraction dropped, and a capacity of 1 would stay
// 1.
constexpr int32_t kChainFirstCapacity = 8;

// The definition table: 1024 buckets; ids from a running counter, never reused.
CHashMap<CPhysicsFixture*>* g_fixtures = nullptr;
int32_t g_lastId = 0;

CHashMap<CPhysicsFixture*>& Fixtures() {
    if (g_fixtures == nullptr) g_fixtures = new CHashMap<CPhysicsFixture*>(1024);
    return *g_fixtures;
}

// The z part of the cross product: positive when b turns from a the way y turns from x, zero when
// they are parallel.
float Cross(const b2Vec2& a, const b2Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

} // namespace

// ---- Shape checks the library would otherwise assert on ----

bool Physics_PolygonAcceptable(const b2Vec2* points, int32_t count) {
    // The upper bound also protects the two fixed arrays below.
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // Welding as the library does it.
    b2Vec2 ps[b2_maxPolygonVertices];
    int32_t n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int32_t i = 0; i < count; ++i) {
        bool unique = true;
        for (int32_t j = 0; j < n && unique; ++j)
            if (b2DistanceSquared(points[i], ps[j]) < weld * weld) unique = false;
        // The first point of a close group is kept and later ones are dropped, so three given
        // points can end as two and be refused.
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return false;
    // The library's gift-wrapping hull.
    int32_t i0 = 0;
    // The rightmost point, the one with the least y on a tie, is sure to be a hull corner, so the
    // walk can start there.
    float x0 = ps[0].x;
    for (int32_t i = 1; i < n; ++i) {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int32_t hull[b2_maxPolygonVertices];
    int32_t m = 0;
    int32_t ih = i0;
    for (;;) {
        // Bounds the walk if odd coordinates such as NaN keep it from getting back to its start.
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int32_t ie = 0;
        for (int32_t j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            // A candidate on the negative side of the current best edge replaces it, and of points
            // in line the farthest wins, which drops those in between. For the square 0,0 1,0 1,1
            // 0,1 the walk starts at index 1 and goes 1, 2, 3, 0.
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    // Points all on one line leave a hull of two corners.
    if (m < 3) return false;
    float area = 0;
    for (int32_t i = 0; i < m; ++i) {
        const b2Vec2& a = ps[hull[i]];
        const b2Vec2& b = ps[hull[(i + 1) % m]];
        if ((b - a).LengthSquared() <= FLT_EPSILON * FLT_EPSILON) return false;
        // Adds up twice the area as triangles from the first hull corner; the unit square gives 0
        // + 1 + 1 + 0 = 2, halved to 1 below.
        area += Cross(a - ps[hull[0]], b - ps[hull[0]]);
    }
    return 0.5f * area > FLT_EPSILON;
}

bool Physics_ChainAcceptable(const b2Vec2* points, int32_t count, bool loop) {
    // Also turns away a count of 0 before the points are indexed.
    if (count < (loop ? 3 : 2)) return false;
    const float slop2 = b2_linearSlop * b2_linearSlop;
    for (int32_t i = 1; i < count; ++i)
        if (b2DistanceSquared(points[i - 1], points[i]) <= slop2) return false;
    return !loop || b2DistanceSquared(points[count - 1], points[0]) > slop2;
}

// ---- Definitions ----

CPhysicsFixture::CPhysicsFixture(int32_t id_) : id(id_), definition(new b2FixtureDef) {
    definition->friction = 0.2f;
    definition->restitution = 0;
    definition->density = 0;
    definition->isSensor = false;
    definition->filter.categoryBits = 1;
    definition->filter.maskBits = 0xFFFF;
    definition->filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() {
    // Must run before the definition is deleted, since it writes to definition->shape.
    ClearShape();
    delete definition;
}

void CPhysicsFixture::ClearShape() {
    delete shape;
    shape = nullptr;
    definition->shape = nullptr;
    shapeKind = PHYSICS_SHAPE_NONE;
    MemoryManager::Free(points);
    points = nullptr;
    pointCount = pointCapacity = 0;
}

bool CPhysicsFixture::HasShape() const {
    return shape != nullptr;
}

// A circle has no point buffer, so FinishShape lets it through without a check.
void CPhysicsFixture::SetCircleShape(float radius) {
    ClearShape();
    auto* circle = new b2CircleShape;
    circle->m_radius = radius;
    circle->m_p.Set(0, 0);
    shape = circle;
    shapeKind = PHYSICS_SHAPE_CIRCLE;
    definition->shape = shape;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
    ClearShape();
    auto* box = new b2PolygonShape;
    box->SetAsBox(halfWidth, halfHeight);
    // SetAsBox leaves the corners at the half sizes; the skin is extra and does not move them.
    box->m_radius = kShapeSkin;
    shape = box;
    shapeKind = PHYSICS_SHAPE_BOX;
    definition->shape = shape;
}

void CPhysicsFixture::SetPolygonShape() {
    ClearShape();
    auto* polygon = new b2PolygonShape;
    polygon->m_radius = kShapeSkin;
    shape = polygon;
    shapeKind = PHYSICS_SHAPE_POLYGON;
    definition->shape = shape;
    // The whole capacity is taken at once, so adding points to a polygon does not reallocate.
    pointCapacity = kPhysicsPolygonPoints;
    points = static_cast<PhysicsPoint*>(MemoryManager::Alloc(
        sizeof(PhysicsPoint) * kPhysicsPolygonPoints, __FILE__, __LINE__, true));
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
    ClearShape();
    auto* edge = new b2EdgeShape;
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    edge->m_radius = kShapeSkin;
    shape = edge;
    shapeKind = PHYSICS_SHAPE_EDGE;
    definition->shape = shape;
    // An edge is complete here. The points are only a copy of its ends, and FinishShape has
    // nothing to build from them.
    pointCount = pointCapacity = 2;
    points = static_cast<PhysicsPoint*>(
        MemoryManager::Alloc(sizeof(PhysicsPoint) * 2, __FILE__, __LINE__, true));
    points[0] = PhysicsPoint{x1, y1};
    points[1] = PhysicsPoint{x2, y2};
}

void CPhysicsFixture::SetChainShape(bool loop) {
    ClearShape();
    auto* chain = new b2ChainShape;
    chain->m_radius = kShapeSkin;
    shape = chain;
    shapeKind = PHYSICS_SHAPE_CHAIN;
    definition->shape = shape;
    chainLoop = loop;
    pointCapacity = kChainFirstCapacity;
    points = static_cast<PhysicsPoint*>(MemoryManager::Alloc(
        sizeof(PhysicsPoint) * kChainFirstCapacity, __FILE__, __LINE__, true));
}

// Tests every other point against every edge, and all must lie strictly on the inner side. For 0,0
// 1,0 1,1 the first edge is (1, 0) and the third point gives 1 * 1 - 1 * 0 = 1, which passes; in
// reverse order the sign flips. Points in line and repeated points give 0 and fail. Up to two
// points pass untested.
bool CPhysicsFixture::CheckConvex() {
    int32_t n = pointCount;
    if (n <= 2) return true;
    for (int32_t i = 0; i < n; ++i) {
        int32_t i1 = (i + 1) % n;
        float ex = points[i1].x - points[i].x;
        float ey = points[i1].y - points[i].y;
        for (int32_t j = 0; j < n; ++j) {
            if (j == i || j == i1) continue;
            float dx = points[j].x - points[i].x;
            float dy = points[j].y - points[i].y;
            float cross = dy * ex - dx * ey;
            if (cross <= 0) {
                char text[256];
                std::snprintf(text, sizeof(text),
                              "ERROR: The polygon shape for fixture %d is concave or ordered "
                              "anti-clockwise",
                              id);
                RuntimeError_Report(text, false);
                return false;
            }
        }
    }
    return true;
}

bool CPhysicsFixture::FinishShape(CInstance* instance) {
    const char* name = Object_GetName(instance->objectIndex);
    if (shapeKind == PHYSICS_SHAPE_BOX) {
        // SetAsBox puts the corner (halfWidth, halfHeight) at index 2, so the area is four times
        // the product of its parts. The negated test refuses NaN as well.
        const b2Vec2& corner = static_cast<b2PolygonShape*>(shape)->m_vertices[2];
        if (!(corner.x > 0 && corner.y > 0 && 4 * corner.x * corner.y > FLT_EPSILON)) {
            Physics_Refuse("The box shape of fixture %d for %s has no area", id, name);
            return false;
        }
        return true;
    }
    // Circles and definitions without a shape leave here.
    if (points == nullptr) return true;
    b2Vec2 vertices[kPhysicsPolygonPoints];
    if (shapeKind == PHYSICS_SHAPE_POLYGON) {
        if (pointCount <= 2) {
            char text[512];
            std::snprintf(text, sizeof(text), "Too few vertices in polygon shape fixture for %s",
                          name);
            RuntimeError_Report(text, true);
            return false;
        }
        for (int32_t i = 0; i < pointCount; ++i)
            vertices[i].Set(points[i].x, points[i].y);
        if (!Physics_PolygonAcceptable(vertices, pointCount)) {
            Physics_Refuse("The polygon shape of fixture %d for %s has no area", id, name);
            return false;
        }
        // Set replaces the earlier geometry, so one definition can be finished again for each
        // binding.
        static_cast<b2PolygonShape*>(shape)->Set(vertices, pointCount);
        return true;
    }
    if (shapeKind == PHYSICS_SHAPE_CHAIN) {
        // Relies on PhysicsPoint and b2Vec2 both being two floats, x then y.
        auto* chainPoints = reinterpret_cast<b2Vec2*>(points);
        if (!Physics_ChainAcceptable(chainPoints, pointCount, chainLoop)) {
            Physics_Refuse("The chain shape of fixture %d for %s needs at least %d points, each "
                           "apart from the next",
                           id, name, chainLoop ? 3 : 2);
            return false;
        }
        auto* chain = static_cast<b2ChainShape*>(shape);
        // The library asserts that a chain is empty before it is created, and an earlier binding
        // may have filled this one.
        chain->Clear();
        if (chainLoop) {
            chain->CreateLoop(chainPoints, pointCount);
        } else {
            // Straight continuations stand for the ends' missing neighbours.
            b2Vec2 first = chainPoints[0], last = chainPoints[pointCount - 1];
            // Mirrors the second point through the first: a chain starting 0,0 1,0 gets -1,0
            // before it. The far end is treated likewise.
            b2Vec2 before = first + (first - chainPoints[1]);
            b2Vec2 after = last + (last - chainPoints[pointCount - 2]);
            chain->CreateChain(chainPoints, pointCount, before, after);
        }
        chain->m_radius = kShapeSkin;
    }
    return true;
}

// This and the setters below change the template only; fixtures already made from a copy keep
// their values.
void CPhysicsFixture::SetDensity(float density) {
    definition->density = density;
}
void CPhysicsFixture::SetFriction(float friction) {
    definition->friction = friction;
}
void CPhysicsFixture::SetRestitution(float restitution) {
    definition->restitution = restitution;
}
void CPhysicsFixture::SetSensor(bool sensor) {
    definition->isSensor = sensor;
}
void CPhysicsFixture::SetCollisionGroup(int16_t group) {
    definition->filter.groupIndex = group;
}
float CPhysicsFixture::Density() const {
    return definition->density;
}
float CPhysicsFixture::Friction() const {
    return definition->friction;
}
float CPhysicsFixture::Restitution() const {
    return definition->restitution;
}
bool CPhysicsFixture::Sensor() const {
    return definition->isSensor;
}
int16_t CPhysicsFixture::CollisionGroup() const {
    return definition->filter.groupIndex;
}

// ---- The table ----

CPhysicsFixture* PhysicsFixture_Create() {
    // Counts up before use, so the first id is 1.
    int32_t id = ++g_lastId;
    auto* fixture = new CPhysicsFixture(id);
    Fixtures().Insert(id, fixture);
    return fixture;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
    return g_fixtures != nullptr ? g_fixtures->Find(id) : nullptr;
}

bool PhysicsFixture_Delete(int32_t id) {
    CPhysicsFixture* fixture = PhysicsFixture_Find(id);
    if (fixture == nullptr) return false;
    g_fixtures->Delete(id);
    delete fixture;
    return true;
}

// Frees the definitions first, as the table holds only pointers to them. A later
// PhysicsFixture_Create makes a new table.
void PhysicsFixture_DeleteAll() {
    if (g_fixtures == nullptr) return;
    HashIterator<CPhysicsFixture*> it;
    for (CPhysicsFixture* f = HashIterator_Begin(g_fixtures, &it); f != nullptr;
         f = HashIterator_Step(&it))
        delete f;
    delete g_fixtures;
    g_fixtures = nullptr;
}

bool PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y) {
    if (fixture->shapeKind == PHYSICS_SHAPE_POLYGON) {
        if (fixture->pointCount >= kPhysicsPolygonPoints) return false;
        // The point stays stored even when the convexity check then fails. The first check that
        // can fail comes with the third point.
        fixture->points[fixture->pointCount++] = PhysicsPoint{x, y};
        return fixture->CheckConvex();
    }
    if (fixture->shapeKind == PHYSICS_SHAPE_CHAIN) {
        if (fixture->pointCount == fixture->pointCapacity) {
            // Capacities run 8, 12, 18, 27, 40.
            int32_t capacity = (3 * fixture->pointCount) / 2;
            fixture->points = static_cast<PhysicsPoint*>(MemoryManager::ReAlloc(
                fixture->points, sizeof(PhysicsPoint) * static_cast<size_t>(capacity), __FILE__,
                __LINE__));
            fixture->pointCapacity = capacity;
        }
        fixture->points[fixture->pointCount++] = PhysicsPoint{x, y};
        return true;
    }
    return false;
}
