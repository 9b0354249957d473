// The physics variables of the instance group: the body of the instance's physics object,
// read and written through the physics module. A variable of an instance without a body
// returns false and leaves its value alone; the scaled ones (pixels, and pixels per step)
// also need the room's physics world for its pixel-to-metre scale s.
#include "Variable/Variable_BuiltInRoutines.h"

#include "Object/Object_Instance.h"
#include "Physics/Physics_Object.h"
#include "Physics/Physics_World.h"
#include "Room/Room_Class.h"

#include <cmath>

namespace {

constexpr float kPi32 = 3.1415927410125732f; // pi rounded to a 32-bit float

// The body's state; false when the instance has no body (or self is no instance).
bool BodyState(CInstance* self, PhysicsBodyState* state) {
    return !Builtin_NoInstance(self) && self->physicsBody != nullptr &&
           PhysicsObject_GetState(self->physicsBody, state);
}

// The room's physics world's scale; false without a world.
bool WorldScale(float* scale) {
    if (Run_Room == nullptr || Run_Room->physicsWorld == nullptr) return false;
    *scale = Run_Room->physicsWorld->scale;
    return true;
}

// The body's state and the world's scale; false without either.
bool ScaledState(CInstance* self, PhysicsBodyState* state, float* scale) {
    return BodyState(self, state) && WorldScale(scale);
}

float RoomSpeed() {
    return static_cast<float>(Run_Room->speed);
}

float Degrees(float radians) {
    return radians * 180.0f / kPi32;
}

// ---- Position and rotation -------------------------------------------------------------

template <bool X> BUILTIN_GETTER(GetPosition) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    Builtin_SetReal(out, (X ? s.x : s.y) / scale);
    return true;
}
template <bool X> BUILTIN_SETTER(SetPosition) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    float metres = Builtin_F(value) * scale;
    PhysicsObject_SetPosition(self->physicsBody, X ? metres : s.x, X ? s.y : metres);
    return true;
}

BUILTIN_GETTER(GetRotation) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Builtin_SetReal(out, Degrees(s.angle));
    return true;
}
BUILTIN_SETTER(SetRotation) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    PhysicsObject_SetRotation(self->physicsBody, Builtin_F(value));
    return true;
}

BUILTIN_GETTER(GetAngularVelocity) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Builtin_SetReal(out, Degrees(s.angularVelocity));
    return true;
}
BUILTIN_SETTER(SetAngularVelocity) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    PhysicsObject_SetAngularVelocity(self->physicsBody, Builtin_F(value));
    return true;
}

// ---- Velocities: per second (linear_velocity) or per step (speed) -------------------------

// Per-second velocities are metres per second / s; per-step ones also / room speed.
template <bool X, bool PerStep> BUILTIN_GETTER(GetVelocity) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    float v = (X ? s.linearVelocityX : s.linearVelocityY) / scale;
    if (PerStep) v /= RoomSpeed();
    Builtin_SetReal(out, v);
    return true;
}
template <bool X, bool PerStep> BUILTIN_SETTER(SetVelocity) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    float v = Builtin_F(value) * scale;
    if (PerStep) v *= RoomSpeed();
    PhysicsObject_SetLinearVelocity(self->physicsBody, X ? v : s.linearVelocityX,
                                    X ? s.linearVelocityY : v);
    return true;
}

BUILTIN_GETTER(GetSpeed) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    float vx = s.linearVelocityX / scale / RoomSpeed();
    float vy = s.linearVelocityY / scale / RoomSpeed();
    Builtin_SetReal(out, std::sqrt(vx * vx + vy * vy));
    return true;
}

// ---- Body properties ------------------------------------------------------------------------

template <float PhysicsBodyState::*Field> BUILTIN_GETTER(GetBodyFloat) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Builtin_SetReal(out, s.*Field);
    return true;
}
template <bool PhysicsBodyState::*Field> BUILTIN_GETTER(GetBodyFlag) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Builtin_SetReal(out, s.*Field ? 1 : 0);
    return true;
}

BUILTIN_SETTER(SetLinearDamping) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    PhysicsObject_SetLinearDamping(self->physicsBody, Builtin_F(value));
    return true;
}
BUILTIN_SETTER(SetAngularDamping) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    PhysicsObject_SetAngularDamping(self->physicsBody, Builtin_F(value));
    return true;
}

// The R rule: on when the real itself is above 0.5.
template <void (*Set)(CPhysicsObject*, bool)> BUILTIN_SETTER(SetBodyFlag) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Set(self->physicsBody, Builtin_R(value));
    return true;
}

template <int32_t Type> BUILTIN_GETTER(GetIsType) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Builtin_SetReal(out, s.type == Type ? 1 : 0);
    return true;
}

BUILTIN_GETTER(GetSleeping) {
    PhysicsBodyState s;
    if (!BodyState(self, &s)) return false;
    Builtin_SetReal(out, s.awake ? 0 : 1);
    return true;
}

template <bool X> BUILTIN_GETTER(GetCentreOfMass) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    Builtin_SetReal(out, (X ? s.worldCentreX : s.worldCentreY) / scale);
    return true;
}

// The body position kept at the start of the last world update.
template <bool X> BUILTIN_GETTER(GetPreviousPosition) {
    PhysicsBodyState s;
    float scale;
    if (!ScaledState(self, &s, &scale)) return false;
    CPhysicsObject* object = self->physicsBody;
    Builtin_SetReal(out, (X ? object->previousX : object->previousY) / scale);
    return true;
}

// ---- The contact being dispatched: only the room's world is needed ------------------------

bool ContactsReadable(const CInstance* self) {
    float scale;
    return !Builtin_NoInstance(self) && WorldScale(&scale);
}

BUILTIN_GETTER(GetCollisionPoints) {
    if (!ContactsReadable(self)) return false;
    Builtin_SetReal(out, PhysicsWorld_GetContactPointCount(Run_Room->physicsWorld, self));
    return true;
}

template <bool X> BUILTIN_GETTER(GetCollisionPoint) {
    float x, y;
    if (!ContactsReadable(self) || !PhysicsWorld_GetContactPoint(Run_Room->physicsWorld, self, index, &x, &y)) return false;
    Builtin_SetReal(out, X ? x : y);
    return true;
}

template <bool X> BUILTIN_GETTER(GetCollisionNormal) {
    float x, y;
    if (!ContactsReadable(self) || !PhysicsWorld_GetContactNormal(Run_Room->physicsWorld, self, index, &x, &y)) return false;
    Builtin_SetReal(out, X ? x : y);
    return true;
}

using B = PhysicsBodyState;

// Registration order of the physics variables: {name, getter, setter}.
const BuiltinVariableDef kPhysicsVariables[] = {
    {"phy_rotation", GetRotation, SetRotation},
    {"phy_position_x", GetPosition<true>, SetPosition<true>},
    {"phy_position_y", GetPosition<false>, SetPosition<false>},
    {"phy_angular_velocity", GetAngularVelocity, SetAngularVelocity},
    {"phy_linear_velocity_x", GetVelocity<true, false>, SetVelocity<true, false>},
    {"phy_linear_velocity_y", GetVelocity<false, false>, SetVelocity<false, false>},
    {"phy_speed_x", GetVelocity<true, true>, SetVelocity<true, true>},
    {"phy_speed_y", GetVelocity<false, true>, SetVelocity<false, true>},
    {"phy_angular_damping", GetBodyFloat<&B::angularDamping>, SetAngularDamping},
    {"phy_linear_damping", GetBodyFloat<&B::linearDamping>, SetLinearDamping},
    {"phy_bullet", GetBodyFlag<&B::bullet>, SetBodyFlag<PhysicsObject_SetBullet>},
    {"phy_fixed_rotation", GetBodyFlag<&B::fixedRotation>, SetBodyFlag<PhysicsObject_SetFixedRotation>},
    {"phy_active", GetBodyFlag<&B::active>, SetBodyFlag<PhysicsObject_SetActive>},
    {"phy_mass", GetBodyFloat<&B::mass>, nullptr},
    {"phy_inertia", GetBodyFloat<&B::inertia>, nullptr},
    {"phy_com_x", GetCentreOfMass<true>, nullptr},
    {"phy_com_y", GetCentreOfMass<false>, nullptr},
    {"phy_speed", GetSpeed, nullptr},
    {"phy_dynamic", GetIsType<PHYSICS_BODY_DYNAMIC>, nullptr},
    {"phy_kinematic", GetIsType<PHYSICS_BODY_KINEMATIC>, nullptr},
    {"phy_sleeping", GetSleeping, nullptr},
    {"phy_position_xprevious", GetPreviousPosition<true>, nullptr},
    {"phy_position_yprevious", GetPreviousPosition<false>, nullptr},
    {"phy_collision_points", GetCollisionPoints, nullptr},
    {"phy_collision_x", GetCollisionPoint<true>, nullptr},
    {"phy_collision_y", GetCollisionPoint<false>, nullptr},
    {"phy_col_normal_x", GetCollisionNormal<true>, nullptr},
    {"phy_col_normal_y", GetCollisionNormal<false>, nullptr},
};

} // namespace

BuiltinVariableSpan BuiltinVariables_PhysicsSpan() {
    return MakeSpan(kPhysicsVariables);
}
