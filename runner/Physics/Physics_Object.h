// Instances in the physics world: the physics object an instance keeps once a fixture is
// bound to it (its library body and the table of its bound fixtures), the binding itself,
// the collision categories derived from the objects' collision events, and the operations
// on one instance's body (position, rotation, velocities, forces, impulses, mass, overlap).
//
// Units are the library's (metres, seconds, newtons; radians unless degrees are named);
// callers convert pixels with the world's scale. Main thread only.
#pragma once

#include "Base/Common.h"

#include <cstdint>

class CInstance;
class CPhysicsFixture;
class CPhysicsWorld;
class b2Body;
class b2Fixture;

struct CPhysicsObject {
    CPhysicsObject(b2Body* body, int32_t category, float offsetX, float offsetY);
    ~CPhysicsObject();
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    b2Body* body; // its user data is the instance; null once destroyed
    // Pixels: where the instance's origin lies relative to the body origin, unrotated.
    float offsetX, offsetY;
    // Metres: the body position before the last update's steps.
    float previousX, previousY;
    int32_t category; // the world's category slot, -1 when none
    int32_t fixtureCount = 0; // the next binding index
    CHashMap<b2Fixture*> fixtures{16}; // binding index -> library fixture
};

// ---- Binding and categories ----

// Binds a copy of the definition to the instance's body, making the body (at the instance's
// position less the turned offset, in pixels) on the first binding. The new fixture's
// binding index, or -1 when the definition cannot be bound.
int32_t PhysicsWorld_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture,
                                 CInstance* instance, float offsetX, float offsetY);
// The category slot of an object, linking the masks of its partners' slots; -1 when the
// object shares no collision event with anything or no slot is free.
int32_t PhysicsWorld_CategoryForObject(CPhysicsWorld* world, int32_t objectIndex);
// The highest ancestor with as many collision partners, whose slot the object shares.
int32_t PhysicsWorld_CategoryOwner(int32_t objectIndex, int32_t partnerCount);
// The object's slot, else a newly taken free one, else -1 after
// "Unable to assign a collision category for object %s. ...".
int32_t PhysicsWorld_CategorySlot(CPhysicsWorld* world, int32_t objectIndex);
// Rewrites the filter of every fixture of every categorised body.
void PhysicsWorld_RefreshFilters(CPhysicsWorld* world);
// (x cos a - y sin a, x sin a + y cos a); (0, 0) stays as it is.
void Physics_RotateVector(float angle, float* x, float* y);

// ---- Fixtures of one body ----

int32_t PhysicsObject_AddFixture(CPhysicsObject* object, b2Fixture* fixture);
// Destroys the bound fixture (the body's mass follows); false when there is none.
bool PhysicsObject_RemoveFixture(CPhysicsObject* object, int32_t id);
// Deletes the body's joints, destroys the body and empties the fixture table. The caller
// deletes the record.
void PhysicsObject_Destroy(CPhysicsObject* object);
// Destroys, deletes and clears the instance's physics object; nothing without one.
void PhysicsObject_Release(CInstance* instance);
// Material values by binding index: 0 for an index not in the table.
float PhysicsObject_GetFriction(CPhysicsObject* object, int32_t id);
float PhysicsObject_GetDensity(CPhysicsObject* object, int32_t id);
float PhysicsObject_GetRestitution(CPhysicsObject* object, int32_t id);
// Unknown indices are ignored. A density below 0 is refused with a report.
void PhysicsObject_SetFriction(CPhysicsObject* object, int32_t id, float value);
void PhysicsObject_SetDensity(CPhysicsObject* object, int32_t id, float value);
void PhysicsObject_SetRestitution(CPhysicsObject* object, int32_t id, float value);

// ---- The body ----

enum : int32_t {
    PHYSICS_BODY_STATIC = 0,
    PHYSICS_BODY_KINEMATIC = 1,
    PHYSICS_BODY_DYNAMIC = 2,
};

// What the physics variables read of a body: metres, radians, seconds.
struct PhysicsBodyState {
    float x = 0, y = 0; // the body's origin
    float angle = 0;
    float linearVelocityX = 0, linearVelocityY = 0;
    float angularVelocity = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    float mass = 0;
    float inertia = 0;                        // about the body's origin
    float worldCentreX = 0, worldCentreY = 0; // the centre of mass
    int32_t type = 0;                         // PHYSICS_BODY_*
    bool bullet = false;
    bool fixedRotation = false;
    bool active = true;
    bool awake = true;
};
// False when the object has no body.
bool PhysicsObject_GetState(const CPhysicsObject* object, PhysicsBodyState* state);
bool PhysicsObject_IsDynamic(const CPhysicsObject* object);

// Each of these wakes the body at the end.
void PhysicsObject_SetPosition(CPhysicsObject* object, float x, float y);
// Degrees in the library's sense (clockwise on screen).
void PhysicsObject_SetRotation(CPhysicsObject* object, float degrees);
// A non-zero velocity makes a static body kinematic.
void PhysicsObject_SetLinearVelocity(CPhysicsObject* object, float vx, float vy);
// Degrees per second, library sense; a static body keeps its type and speed.
void PhysicsObject_SetAngularVelocity(CPhysicsObject* object, float degreesPerSecond);
// Dampings below 0 are refused with a report.
void PhysicsObject_SetLinearDamping(CPhysicsObject* object, float damping);
void PhysicsObject_SetAngularDamping(CPhysicsObject* object, float damping);
void PhysicsObject_SetBullet(CPhysicsObject* object, bool on);
void PhysicsObject_SetFixedRotation(CPhysicsObject* object, bool on);
void PhysicsObject_SetActive(CPhysicsObject* object, bool on);
// Mass, local centre and rotational inertia about the origin, for a dynamic body; an
// inertia that leaves nothing about the centre is refused with a report.
void PhysicsObject_SetMassData(CPhysicsObject* object, float mass, float centreX, float centreY,
                               float inertia);

// Forces and impulses act on dynamic bodies only and wake them. Points are world positions
// (the local forms: body coordinates, forces turned with the body).
void PhysicsObject_ApplyForce(CPhysicsObject* object, float px, float py, float fx, float fy);
void PhysicsObject_ApplyImpulse(CPhysicsObject* object, float px, float py, float jx, float jy);
void PhysicsObject_ApplyLocalForce(CPhysicsObject* object, float px, float py, float fx, float fy);
void PhysicsObject_ApplyLocalImpulse(CPhysicsObject* object, float px, float py, float jx,
                                     float jy);
void PhysicsObject_ApplyTorque(CPhysicsObject* object, float torque);
void PhysicsObject_ApplyAngularImpulse(CPhysicsObject* object, float impulse);

// Draws the body's circle and polygon shapes and its revolute, prismatic, distance and
// pulley joints in the current colour; `factor` turns metres into pixels.
void PhysicsObject_DrawDebug(CPhysicsObject* object, float factor);

// Whether the first instance's fixtures placed at (x, y) metres and `angle` radians overlap
// the other's fixtures where its body is now; false when either has no physics object.
bool PhysicsWorld_TestOverlap(CInstance* instance, CInstance* other, float x, float y,
                              float angle);
