// Services of other modules that the built-in variables read and write, in the least form
// they need while those modules are being written elsewhere. Every declaration carries the
// name its owning module gives it; this header and its source are dropped when the owners'
// modules are joined, and the variables then include theirs.
#pragma once

#include <cstdint>

class CInstance;
struct CPhysicsObject;

// ---- Physics bodies --------------------------------------------------------------------------

// A body of the rigid-body library as the physics variables read it: world units (metres),
// radians and seconds.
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
enum : int32_t {
    PHYSICS_BODY_STATIC = 0,
    PHYSICS_BODY_KINEMATIC = 1,
    PHYSICS_BODY_DYNAMIC = 2,
};

// The physics module's side of an instance's physics object: reads the body and carries
// out the writes of the physics variables (angles in degrees where named, velocities per
// second, positions in metres). The physics module installs it; while none is installed
// no body can be read or written, as if no instance had one.
class IPhysicsBodies {
  public:
    virtual ~IPhysicsBodies() = default;
    // False when the object has no body.
    virtual bool GetState(const CPhysicsObject* object, PhysicsBodyState* state) = 0;
    // PhysicsObject_SetPosition, _SetRotation, _SetAngularVelocity, _SetLinearVelocity.
    virtual void SetPosition(CPhysicsObject* object, float x, float y) = 0;
    virtual void SetRotation(CPhysicsObject* object, float degrees) = 0;
    virtual void SetAngularVelocity(CPhysicsObject* object, float degreesPerSecond) = 0;
    virtual void SetLinearVelocity(CPhysicsObject* object, float vx, float vy) = 0;
    // Written into the body as they are.
    virtual void SetLinearDamping(CPhysicsObject* object, float damping) = 0;
    virtual void SetAngularDamping(CPhysicsObject* object, float damping) = 0;
    virtual void SetBullet(CPhysicsObject* object, bool on) = 0;
    virtual void SetFixedRotation(CPhysicsObject* object, bool on) = 0;
    virtual void SetActive(CPhysicsObject* object, bool on) = 0;
    // PhysicsWorld_GetContactPointCount, _GetContactPoint, _GetContactNormal: the contact
    // being dispatched, as seen from the instance.
    virtual int32_t ContactPointCount(CInstance* instance) = 0;
    virtual bool ContactPoint(CInstance* instance, int32_t n, float* x, float* y) = 0;
    virtual bool ContactNormal(CInstance* instance, int32_t n, float* x, float* y) = 0;
};
extern IPhysicsBodies* Physics_Bodies;
