// Operations on one instance's body: state for the physics variables, position, rotation
// and velocities, forces and impulses, mass data and the overlap test.
#include "Physics/Physics_Internal.h"
#include "Physics/Physics_Object.h"

#include "Object/Object_Instance.h"

#include <cmath>

namespace {

b2Body* BodyOf(const CPhysicsObject* object) {
    return object != nullptr ? object->body : nullptr;
}

} // namespace

bool PhysicsObject_GetState(const CPhysicsObject* object, PhysicsBodyState* state) {
    const b2Body* body = BodyOf(object);
    if (body == nullptr) return false;
    state->x = body->GetPosition().x;
    state->y = body->GetPosition().y;
    state->angle = body->GetAngle();
    state->linearVelocityX = body->GetLinearVelocity().x;
    state->linearVelocityY = body->GetLinearVelocity().y;
    state->angularVelocity = body->GetAngularVelocity();
    state->linearDamping = body->GetLinearDamping();
    state->angularDamping = body->GetAngularDamping();
    state->mass = body->GetMass();
    state->inertia = body->GetInertia();
    state->worldCentreX = body->GetWorldCenter().x;
    state->worldCentreY = body->GetWorldCenter().y;
    switch (body->GetType()) {
    case b2_staticBody: state->type = PHYSICS_BODY_STATIC; break;
    case b2_kinematicBody: state->type = PHYSICS_BODY_KINEMATIC; break;
    case b2_dynamicBody: state->type = PHYSICS_BODY_DYNAMIC; break;
    }
    state->bullet = body->IsBullet();
    state->fixedRotation = body->IsFixedRotation();
    state->active = body->IsEnabled();
    state->awake = body->IsAwake();
    return true;
}

bool PhysicsObject_IsDynamic(const CPhysicsObject* object) {
    const b2Body* body = BodyOf(object);
    return body != nullptr && body->GetType() == b2_dynamicBody;
}

void PhysicsObject_SetPosition(CPhysicsObject* object, float x, float y) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Physics_Wake(body);
}

void PhysicsObject_SetRotation(CPhysicsObject* object, float degrees) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    body->SetTransform(body->GetPosition(), degrees * kPhysicsPi / 180.0f);
    Physics_Wake(body);
}

void PhysicsObject_SetLinearVelocity(CPhysicsObject* object, float vx, float vy) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    float n = vx * vx + vy * vy;
    if (n > 0 && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) {
        if (n > 0) Physics_Wake(body);
        body->SetLinearVelocity(b2Vec2(vx, vy));
    }
    Physics_Wake(body);
}

void PhysicsObject_SetAngularVelocity(CPhysicsObject* object, float degreesPerSecond) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    float a = degreesPerSecond * kPhysicsPi / 180.0f;
    if (body->GetType() != b2_staticBody) {
        if (a * a > 0) Physics_Wake(body);
        body->SetAngularVelocity(a);
    }
    Physics_Wake(body);
}

void PhysicsObject_SetLinearDamping(CPhysicsObject* object, float damping) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    if (!(damping >= 0) || !std::isfinite(damping)) {
        Physics_Refuse("phy_linear_damping must not be negative");
        return;
    }
    body->SetLinearDamping(damping);
}

void PhysicsObject_SetAngularDamping(CPhysicsObject* object, float damping) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    if (!(damping >= 0) || !std::isfinite(damping)) {
        Physics_Refuse("phy_angular_damping must not be negative");
        return;
    }
    body->SetAngularDamping(damping);
}

void PhysicsObject_SetBullet(CPhysicsObject* object, bool on) {
    if (b2Body* body = BodyOf(object)) body->SetBullet(on);
}

void PhysicsObject_SetFixedRotation(CPhysicsObject* object, bool on) {
    if (b2Body* body = BodyOf(object)) body->SetFixedRotation(on);
}

void PhysicsObject_SetActive(CPhysicsObject* object, bool on) {
    if (b2Body* body = BodyOf(object)) body->SetEnabled(on);
}

void PhysicsObject_SetMassData(CPhysicsObject* object, float mass, float centreX, float centreY,
                               float inertia) {
    b2Body* body = BodyOf(object);
    if (body == nullptr || body->GetType() != b2_dynamicBody) return;
    float effectiveMass = mass > 0 ? mass : 1.0f;
    if (inertia > 0 && body->IsFixedRotation() == false &&
        !(inertia - effectiveMass * (centreX * centreX + centreY * centreY) > 0)) {
        Physics_Refuse("physics_mass_properties: the inertia must be greater than the mass times "
                       "the squared distance of the centre of mass from the body origin");
        return;
    }
    b2MassData data;
    data.mass = mass;
    data.center.Set(centreX, centreY);
    data.I = inertia;
    body->SetMassData(&data);
}

void PhysicsObject_ApplyForce(CPhysicsObject* object, float px, float py, float fx, float fy) {
    if (b2Body* body = BodyOf(object)) body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void PhysicsObject_ApplyImpulse(CPhysicsObject* object, float px, float py, float jx, float jy) {
    if (b2Body* body = BodyOf(object))
        body->ApplyLinearImpulse(b2Vec2(jx, jy), b2Vec2(px, py), true);
}

void PhysicsObject_ApplyLocalForce(CPhysicsObject* object, float px, float py, float fx,
                                   float fy) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    body->ApplyForce(body->GetWorldVector(b2Vec2(fx, fy)), body->GetWorldPoint(b2Vec2(px, py)),
                     true);
}

void PhysicsObject_ApplyLocalImpulse(CPhysicsObject* object, float px, float py, float jx,
                                     float jy) {
    b2Body* body = BodyOf(object);
    if (body == nullptr) return;
    body->ApplyLinearImpulse(body->GetWorldVector(b2Vec2(jx, jy)),
                             body->GetWorldPoint(b2Vec2(px, py)), true);
}

void PhysicsObject_ApplyTorque(CPhysicsObject* object, float torque) {
    if (b2Body* body = BodyOf(object)) body->ApplyTorque(torque, true);
}

void PhysicsObject_ApplyAngularImpulse(CPhysicsObject* object, float impulse) {
    if (b2Body* body = BodyOf(object)) body->ApplyAngularImpulse(impulse, true);
}

bool PhysicsWorld_TestOverlap(CInstance* instance, CInstance* other, float x, float y,
                              float angle) {
    b2Body* first = BodyOf(instance->physicsBody);
    b2Body* second = BodyOf(other->physicsBody);
    if (first == nullptr || second == nullptr) return false;
    b2Transform placed(b2Vec2(x, y), b2Rot(angle));
    for (b2Fixture* a = first->GetFixtureList(); a != nullptr; a = a->GetNext())
        for (b2Fixture* b = second->GetFixtureList(); b != nullptr; b = b->GetNext())
            if (b2TestOverlap(a->GetShape(), 0, b->GetShape(), 0, placed, second->GetTransform()))
                return true;
    return false;
}
