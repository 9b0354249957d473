/*
 * Creates and destroys a room's physics world and runs its motion for each frame. An update moves
 * the path followers, records the bodies' old positions, steps particles and bodies, copies the
 * results into the instances and then turns the stacked contacts into collision events. The order
 * matters: events run after the write-back, so event code sees this frame's positions and its own
 * changes to them are not overwritten in the same update. Library positions are in metres and
 * instance positions in pixels, so values crossing between them go through the world's scale.
 */
#include "Physics/Physics_Internal.h"

#include "Code/Code_Error.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Physics/Physics_Joint.h"
#include "Physics/Physics_Object.h"
#include "Physics/Physics_Particle.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kWorldContactGrowth = 10;

// Copies every body's position into its physics object as the previous position.
void SavePreviousPositions(CPhysicsWorld* world) {
    // The values stay in metres. They are taken once before all the sub-steps, so they describe
    // the previous frame and not the previous sub-step.
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (instance == nullptr || instance->physicsBody == nullptr) continue;
        instance->physicsBody->previousX = body->GetPosition().x;
        instance->physicsBody->previousY = body->GetPosition().y;
    }
}

// us / roomSpeed steps of 1 / us seconds, the last one a fraction of a step; the particles
// move before the bodies in each.
void StepWorld(CPhysicsWorld* world, int32_t roomSpeed) {
    float us = static_cast<float>(world->updateSpeed);
    float dt1 = 1.0f / us;
    // t counts the steps still to run. With updateSpeed 60 and room speed 40 it starts at 1.5: one
    // step of 1/60 s, then one of 0.5/60 s, which together make the 1/40 s of a frame.
    float t = us / static_cast<float>(roomSpeed);
    while (t > 0) {
        float dt = t > 1 ? dt1 : t * dt1;
        PhysicsWorld_StepParticles(world, dt);
        world->world->Step(dt, world->iterations, world->iterations);
        t = t - 1;
    }
}

// Instances take their bodies' positions (plus the turned offset) and angles.
void WriteBack(CPhysicsWorld* world) {
    float inv = 1.0f / world->scale;
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (instance == nullptr || instance->physicsBody == nullptr) continue;
        float a = body->GetAngle();
        float ox = instance->physicsBody->offsetX;
        float oy = instance->physicsBody->offsetY;
        float rx = ox, ry = oy;
        if (ox != 0 || oy != 0) {
            // The offset is in pixels and is added after the scaling. It turns with the body: an
            // offset of (8, 0) at a body angle of a quarter turn becomes (0, 8).
            rx = ox * std::cos(a) - oy * std::sin(a);
            ry = ox * std::sin(a) + oy * std::cos(a);
        }
        instance->x = body->GetPosition().x * inv + rx;
        instance->y = body->GetPosition().y * inv + ry;
        // The sign flips because the two angles run in opposite senses: a body angle of pi/2 gives
        // an image angle of -90.
        instance->SetImageAngle(-a * 180.0f / kPhysicsPi);
        instance->MarkBoxDirty();
    }
}

// Newest first: the instance of the first fixture's body gets its collision event with the
// other, then the other way round.
void DispatchContacts(CPhysicsWorld* world) {
    while (PhysicsContact* contact = PhysicsWorld_PopContact(world)) {
        if (contact->fixtureA == nullptr || contact->fixtureB == nullptr) continue;
        b2Body* bodyA = contact->fixtureA->GetBody();
        b2Body* bodyB = contact->fixtureB->GetBody();
        if (bodyA == nullptr || bodyB == nullptr) continue;
        CInstance* a = Physics_BodyInstance(bodyA);
        CInstance* b = Physics_BodyInstance(bodyB);
        // Set only around the two events, so contact queries made by event code read this entry.
        world->currentContact = contact;
        if (a != nullptr && b != nullptr) {
            // Both object indices are read before either event runs, so the second event is still
            // chosen by A's object at this point even if the first event changes it.
            int32_t objectA = a->objectIndex;
            int32_t objectB = b->objectIndex;
            Instance_PerformEvent(a, b, EVENT_COLLISION, objectB);
            Instance_PerformEvent(b, a, EVENT_COLLISION, objectA);
        }
        world->currentContact = nullptr;
    }
}

// Path followers advance even while the world is paused; a static or kinematic body
// follows its instance, a dynamic one is written back over the path's position later.
void MovePathInstances(CPhysicsWorld* world) {
    if (Run_Room == nullptr) return;
    for (CInstance* instance = Run_Room->active.first; instance != nullptr;) {
        // The link is read before any event runs, since event code may alter the list around this
        // instance.
        CInstance* next = instance->next;
        if (!instance->marked && instance->Extra().pathIndex >= 0) {
            if (instance->AdvancePath()) Instance_PerformEvent(instance, instance, EVENT_OTHER, 8);
            // Read after the path event, so a body that the event gave or took away is seen here.
            CPhysicsObject* object = instance->physicsBody;
            if (object != nullptr && object->body != nullptr && !PhysicsObject_IsDynamic(object))
                PhysicsObject_SetPosition(object, instance->x * world->scale,
                                          instance->y * world->scale);
        }
        instance = next;
    }
}

} // namespace

CPhysicsWorld* Physics_CurrentWorld() {
    return Run_Room != nullptr ? Run_Room->physicsWorld : nullptr;
}

void Physics_Refuse(const char* format, ...) {
    // A longer message is cut to 1023 characters; vsnprintf still ends it with a zero.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    RuntimeError_Report(text, false);
}

CPhysicsWorld::CPhysicsWorld(float scale_, int32_t updateSpeed_)
    : updateSpeed(updateSpeed_), scale(scale_) {
    world = new b2World(b2Vec2(0, 10));
    SetUp();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& other)
    : updateSpeed(other.updateSpeed), iterations(other.iterations), scale(other.scale) {
    world = new b2World(other.world->GetGravity());
    SetUp();
}

// Both constructors call this after making the library world, because the listener, filter and
// debug drawer are attached to it here. A copied world therefore starts unpaused, with an empty
// particle system and a fresh group definition.
void CPhysicsWorld::SetUp() {
    contactCapacity = kWorldContactGrowth;
    contacts = static_cast<PhysicsContact*>(MemoryManager::Alloc(
        sizeof(PhysicsContact) * kWorldContactGrowth, __FILE__, __LINE__, true));
    contactCount = 0;
    paused = false;
    currentContact = nullptr;
    contactListener = new CRunnerContactListener(this);
    world->SetContactListener(contactListener);
    contactFilter = new CRunnerContactFilter;
    world->SetContactFilter(contactFilter);
    for (int32_t i = 0; i < kPhysicsCategories; ++i)
        categories[i] = PhysicsCollisionCategory{-1, 0, 0};
    debugRender = new CPhysicsDebugRender(this);
    world->SetDebugDraw(debugRender);
    particleSystem = new particles::ParticleSystem;
    groupDef = PhysicsParticleGroupDef{};
    groupSlots = nullptr;
    groupSlotCount = 0;
}

// The bodies go whichever room is current: an instance must never keep a body whose world
// is gone, nor the joint table a joint of it.
CPhysicsWorld::~CPhysicsWorld() {
    // The groups go first, while the particle system that holds them still exists.
    PhysicsWorld_ReleaseParticleGroups(this);
    delete particleSystem;
    particleSystem = nullptr;
    // Detached before any body goes: destroying a touching body makes the library report the end
    // of its contacts, which would otherwise reach a deleted listener.
    world->SetContactListener(nullptr);
    delete contactListener;
    contactListener = nullptr;
    PhysicsWorld_DestroyRoomBodies(this);
    PhysicsWorld_DeleteAllJoints(this);
    world->SetContactFilter(nullptr);
    delete contactFilter;
    // Only now, since the body and joint clean-up above still works on the library world. Bodies
    // without an instance go with it.
    delete world;
    world = nullptr;
    delete debugRender;
    MemoryManager::Free(contacts);
    contacts = nullptr;
}

void PhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y) {
    world->world->SetGravity(b2Vec2(x, y));
    // Without gravity nothing new pulls on a sleeping body, so it may stay asleep.
    if (x == 0 && y == 0) return;
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && !body->IsAwake()) Physics_Wake(body);
}

void PhysicsWorld_GetGravity(const CPhysicsWorld* world, float* x, float* y) {
    b2Vec2 g = world->world->GetGravity();
    *x = g.x;
    *y = g.y;
}

void PhysicsWorldUpdate(int32_t roomSpeed, bool anyPath) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    // A room speed of 0 would make the step count in StepWorld infinite, and its loop would never
    // end.
    if (world == nullptr || roomSpeed <= 0) return;
    if (anyPath) MovePathInstances(world);
    if (world->paused) return;
    SavePreviousPositions(world);
    StepWorld(world, roomSpeed);
    // Forces left after the last sub-step are dropped here, so they do not carry over into the
    // next frame.
    world->world->ClearForces();
    WriteBack(world);
    // Runs once stepping is over: the library refuses to create or destroy bodies during a step,
    // and event code may do either.
    DispatchContacts(world);
}

void PhysicsWorld_DestroyRoomBodies(CPhysicsWorld* world) {
    b2Body* body = world->world->GetBodyList();
    while (body != nullptr) {
        // Fetched first, because destroying the body frees the link to the next one.
        b2Body* next = body->GetNext();
        CInstance* instance = Physics_BodyInstance(body);
        // The last test skips a body whose instance now holds a different one, so that instance
        // keeps its current physics object.
        if (instance != nullptr && instance->physicsBody != nullptr &&
            instance->physicsBody->body == body) {
            CPhysicsObject* object = instance->physicsBody;
            // Cleared before the object is destroyed, so the instance never points at a deleted
            // physics object.
            instance->physicsBody = nullptr;
            PhysicsObject_Destroy(object);
            delete object;
            // Destroying the body's joints may have destroyed gear joints only; the body
            // list past this body is unchanged.
        }
        body = next;
    }
}
