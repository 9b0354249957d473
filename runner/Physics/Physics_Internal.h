// The physics module's own declarations: the rigid-body library's headers, the library
// hooks a world installs (contact listener, contact filter, debug renderer), the contact
// stack entry, and the small helpers the module's files share. Nothing outside
// runner/Physics includes this header.
#pragma once

#include "Physics/Physics_World.h"

#include <box2d/box2d.h>

#include <cstdint>

class CInstance;

// Pi rounded to single precision: every degree and radian conversion of the module uses it.
constexpr float kPhysicsPi = 3.1415927410125732f;

// Most manifolds one contact stack entry keeps in one frame.
constexpr int32_t kContactManifolds = 8;

// One world manifold as the contact queries read it: the normal and the two points
// (metres); the library's separations are not kept.
struct PhysicsWorldManifold {
    float normalX, normalY;
    float point0X, point0Y;
    float point1X, point1Y;
};

// One contact stack entry: every report of one fixture pair within a frame.
struct PhysicsContact {
    int32_t manifoldCount; // 1 to 8
    b2Fixture* fixtureA;   // null once the fixture has been destroyed
    b2Fixture* fixtureB;
    b2Manifold manifolds[kContactManifolds];
    PhysicsWorldManifold worldManifolds[kContactManifolds];
};

// Stores contacts as the library reports them during a step (the library world is locked
// then, so no event runs from here).
class CRunnerContactListener final : public b2ContactListener {
  public:
    explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  private:
    CPhysicsWorld* m_world;
};

// The collision filter with 32 category bits: the library's own filter bits are 16 wide,
// so each fixture carries its 32-bit category and mask in its user data (see
// Physics_SetFixtureFilter); the group index stays in the library's filter.
class CRunnerContactFilter final : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// Turns the library's debug-draw primitives into the runner's drawing, in pixels.
class CPhysicsDebugRender final : public b2Draw {
  public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis,
                         const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& transform) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

  private:
    CPhysicsWorld* m_world;
};

// ---- Fixture filters (Physics_Object.cpp) ----

// The 32-bit category and mask bits a fixture was given.
uint32_t Physics_FixtureCategory(b2Fixture* fixture);
uint32_t Physics_FixtureMask(b2Fixture* fixture);
// Sets the fixture's 32-bit bits and its group index; the library re-evaluates its contacts.
void Physics_SetFixtureFilter(b2Fixture* fixture, uint32_t category, uint32_t mask, int16_t group);
// The user data value that carries (category, mask).
uintptr_t Physics_PackFilter(uint32_t category, uint32_t mask);

// ---- Helpers shared by the module's files ----

// The instance a body carries (its user data), or null.
inline CInstance* Physics_BodyInstance(b2Body* body) {
    return reinterpret_cast<CInstance*>(body->GetUserData().pointer);
}
// Awake flag set and sleep time cleared.
inline void Physics_Wake(b2Body* body) {
    body->SetAwake(true);
}
// The current room's world, or null.
CPhysicsWorld* Physics_CurrentWorld();

// Reports a refused library call as a non-fatal run-time error (printf-style).
void Physics_Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether the library accepts these points as a polygon: at least three points that stay
// apart once the library has welded near ones, whose convex hull has edges of non-zero
// length and an area above the library's epsilon.
bool Physics_PolygonAcceptable(const b2Vec2* points, int32_t count);
// Whether the library accepts these points as a chain (`loop`: a closed one): at least two
// points (three for a loop), each apart from the next (and the last from the first).
bool Physics_ChainAcceptable(const b2Vec2* points, int32_t count, bool loop);

// ---- Contact stack (Physics_Contact.cpp) ----

void PhysicsWorld_PushContact(CPhysicsWorld* world, b2Contact* contact);
// The newest entry, removed from the stack; null when it is empty. The entry's storage
// stays valid until the next push.
PhysicsContact* PhysicsWorld_PopContact(CPhysicsWorld* world);
// Clears the fixture from every stored entry (and the one being dispatched); called before
// the fixture is destroyed.
void PhysicsWorld_ForgetFixture(CPhysicsWorld* world, const b2Fixture* fixture);
