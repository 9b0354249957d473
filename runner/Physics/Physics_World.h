// The physics world of a room: a rigid-body library world that knows the room's pixel-to-
// metre scale, how often it is stepped per second, the room's collision categories and the
// contacts gathered during a step. Each frame the motion stage calls PhysicsWorldUpdate
// instead of the ordinary motion: path followers move, the library steps in sub-steps,
// bodies are written back into their instances and the gathered contacts become collision
// events on both instances.
//
// Units: the library works in metres, radians and seconds; instances in pixels and
// degrees. Pixels × scale = metres; metres × single(1 / scale) = pixels. A body's library
// angle is the negated image_angle in radians. Main thread only.
#pragma once

#include "host/particles/particles.h"

#include <cstdint>

class CInstance;
class b2World;
class CRunnerContactListener;
class CRunnerContactFilter;
class CPhysicsDebugRender;
struct CPhysicsObject;
struct PhysicsContact;

// Collision category slots of a world.
constexpr int32_t kPhysicsCategories = 32;

// The particle group being built by the particle built-ins: the library's group definition
// in metres and radians, and its shape (none at first; a polygon collects up to 8 points
// before the group is made).
struct PhysicsParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    float x = 0, y = 0; // metres
    float angle = 0;    // radians, the library's sense
    float linearVelocityX = 0, linearVelocityY = 0; // metres per second
    float angularVelocity = 0;                       // radians per second
    particles::Colour colour;
    float strength = 1;
    particles::Shape shape; // kind None: no shape
    bool destroyAutomatically = true;
    int32_t userData = 0; // the category
};

// One category slot: the object that owns it (-1: free), its bit (1 << slot) and the bits of
// the slots it collides with.
struct PhysicsCollisionCategory {
    int32_t objectIndex;
    uint32_t categoryBits;
    uint32_t maskBits;
};

class CPhysicsWorld {
  public:
    // A world with gravity (0, 10) m/s², `scale` metres per pixel, stepped `updateSpeed`
    // times a second.
    CPhysicsWorld(float scale, int32_t updateSpeed);
    // A new world with the other's iterations, update speed, scale and gravity; no body,
    // joint, contact or category is copied.
    CPhysicsWorld(const CPhysicsWorld& other);
    // Empties the particle group table and destroys the particle system, then the bodies of
    // instances in this world (their physics objects are deleted and cleared), the world's
    // joints, then the library world.
    ~CPhysicsWorld();
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    // The contact stack: a growable array, 10 entries at first, 10 more at a time.
    PhysicsContact* contacts = nullptr;
    int32_t contactCount = 0;
    int32_t contactCapacity = 0;
    // The entry whose collision events are running; null outside the dispatch.
    PhysicsContact* currentContact = nullptr;
    b2World* world = nullptr;
    CPhysicsDebugRender* debugRender = nullptr;
    CRunnerContactListener* contactListener = nullptr;
    CRunnerContactFilter* contactFilter = nullptr;
    int32_t updateSpeed = 0; // library steps per second
    int32_t iterations = 10; // velocity and position iterations per step
    float scale = 0;         // metres per pixel
    bool paused = false;
    PhysicsCollisionCategory categories[kPhysicsCategories];
    // The world's particle system, its group definition under construction and its group
    // table: a handle is a slot index; an empty slot holds 0 (tracked memory, grown
    // 0 -> 1 -> 3 -> 6 -> 10 ...).
    particles::ParticleSystem* particleSystem = nullptr;
    PhysicsParticleGroupDef groupDef;
    particles::GroupId* groupSlots = nullptr;
    int32_t groupSlotCount = 0;

  private:
    void SetUp();
};

// Gravity in m/s², y positive downwards on screen, unscaled. A non-zero gravity wakes every
// sleeping dynamic body.
void PhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y);
void PhysicsWorld_GetGravity(const CPhysicsWorld* world, float* x, float* y);

// The motion stage of a room with a world: `roomSpeed` is the room's speed in frames per
// second (nothing happens at 0 or below); `anyPath` is true when some instance had a path
// this frame. Steps the current room's world.
void PhysicsWorldUpdate(int32_t roomSpeed, bool anyPath);

// Destroys every body of the world that carries an instance: its joints, the body and its
// fixture table; the physics object is deleted and the instance's field cleared.
void PhysicsWorld_DestroyRoomBodies(CPhysicsWorld* world);

// Draws the whole world's debug view from the library's debug-draw walk: flags 1 shapes,
// 2 joints, 4 centres of mass, 8 bounding boxes, 64 broad-phase pairs (16 and 32 draw
// nothing).
void PhysicsWorld_DrawDebug(CPhysicsWorld* world, uint32_t flags);

// ---- The contact being dispatched (phy_collision_* and phy_col_normal_*) ----

// The sum of the point counts of the current contact's manifolds; 0 outside the dispatch or
// for an instance that is not one of the contact's two.
int32_t PhysicsWorld_GetContactPointCount(CPhysicsWorld* world, CInstance* instance);
// Point n, counted over the manifolds in order, in pixels; false under the same conditions
// or when n is not below the point count.
bool PhysicsWorld_GetContactPoint(CPhysicsWorld* world, CInstance* instance, int32_t n, float* x,
                                  float* y);
// The world normal (a unit vector, y downwards) of the manifold that holds point n.
bool PhysicsWorld_GetContactNormal(CPhysicsWorld* world, CInstance* instance, int32_t n, float* x,
                                   float* y);
