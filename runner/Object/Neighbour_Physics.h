// Physics bodies as instances build them: the least form of the physics module's fixture
// definition, physics object and world. No rigid-body world steps here: a body records
// the fixture and offset it was built from. The physics module replaces this when it is
// joined; names and fields are the ones it gives them.
#pragma once

#include <cstdint>

class CInstance;

constexpr int32_t kFixtureMaxPoints = 8;

enum : int32_t {
    FIXTURE_SHAPE_NONE = -1,
    FIXTURE_SHAPE_CIRCLE = 0,
    FIXTURE_SHAPE_POLYGON = 1,
};

struct CPhysicsFixture {
    int32_t id = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    bool awake = true;
    bool kinematic = false;
    // Shape definition.
    float friction = 0;
    float restitution = 0;
    float density = 0;
    bool sensor = false;
    int32_t collisionGroup = 0;
    int32_t shape = FIXTURE_SHAPE_NONE;
    float radius = 0;
    int32_t pointCount = 0;
    float points[2 * kFixtureMaxPoints] = {};

    void SetCircleShape(float r);
    void SetPolygonShape();
};

// A new fixture definition with the next fixture id; deleted by PhysicsFixture_Delete.
CPhysicsFixture* PhysicsFixture_Create();
void PhysicsFixture_Delete(int32_t id);
// Adds a point to a polygon shape (at most 8; later points are dropped).
void PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);

// An instance's physics object.
struct CPhysicsObject {
    void* body = nullptr; // the world's body
    float previousX = 0;  // world units
    float previousY = 0;
    int32_t fixtureCount = 0;
    CPhysicsFixture fixture; // the first fixture the body was built from
    float offsetX = 0;
    float offsetY = 0;
};
// Destroys the object's joints and body in the current room's world.
void CPhysicsObject_Release(CPhysicsObject* object);

class CPhysicsWorld {
  public:
    CPhysicsWorld() = default;
    // A world of a room: `pixelsPerMetre` room pixels to one metre (scale 1 / that, 0.1
    // when it is not above 0), stepped `roomSpeed` times a second. No gravity, no bodies.
    CPhysicsWorld(float pixelsPerMetre, int32_t roomSpeed);
    // A copy of the settings (scale, speed, gravity); bodies are not copied.
    CPhysicsWorld(const CPhysicsWorld& other);
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;
    // Gravity in metres per second squared.
    void SetGravity(float x, float y);

    float pixelToMetreScale = 0.1f;
    int32_t bodyCount = 0;
    int32_t updateSpeed = 30;
    float gravityX = 0;
    float gravityY = 0;
};

// Builds the instance's body from the fixture at the instance's position (or adds the
// fixture to its existing body); "No fixture shape data present for %s\n" (the object's
// name) and -1 when the fixture has no shape, else 0.
int32_t PhysicsWorld_CreateBody(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance,
                                float offsetX, float offsetY);
// Destroys an instance's body in the world and deletes its physics object.
void PhysicsWorld_DestroyBody(CPhysicsWorld* world, CPhysicsObject* object);
