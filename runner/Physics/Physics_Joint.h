// Joints between two instances' bodies, addressed by integer ids from one program-wide
// counter (the first joint is 1; ids are never reused). The creation operations take
// anchors, lengths and translations in pixels and multiply them by the world's scale; angles
// are radians unless degrees are named. Values are read and written by the numeric codes of
// PhysicsJoint_GetValue. Main thread only.
#pragma once

#include <cstdint>

class CPhysicsWorld;
class b2Body;
class b2Joint;
struct CPhysicsObject;

// Joint kinds, numbered as the value codes test them.
enum : int32_t {
    PHYSICS_JOINT_REVOLUTE = 1,
    PHYSICS_JOINT_PRISMATIC = 2,
    PHYSICS_JOINT_DISTANCE = 3,
    PHYSICS_JOINT_PULLEY = 4,
    PHYSICS_JOINT_GEAR = 6,
    PHYSICS_JOINT_WHEEL = 7,
    PHYSICS_JOINT_WELD = 8,
    PHYSICS_JOINT_FRICTION = 9,
    PHYSICS_JOINT_ROPE = 10,
};

// Value codes; 19 to 24 have no script constant.
enum : int32_t {
    PHYSICS_JOINT_ANCHOR_1_X = 0,
    PHYSICS_JOINT_ANCHOR_1_Y = 1,
    PHYSICS_JOINT_ANCHOR_2_X = 2,
    PHYSICS_JOINT_ANCHOR_2_Y = 3,
    PHYSICS_JOINT_REACTION_FORCE_X = 4,
    PHYSICS_JOINT_REACTION_FORCE_Y = 5,
    PHYSICS_JOINT_REACTION_TORQUE = 6,
    PHYSICS_JOINT_MOTOR_SPEED = 7,
    PHYSICS_JOINT_ANGLE = 8,
    PHYSICS_JOINT_MOTOR_TORQUE = 9,
    PHYSICS_JOINT_MAX_MOTOR_TORQUE = 10,
    PHYSICS_JOINT_TRANSLATION = 11,
    PHYSICS_JOINT_SPEED = 12,
    PHYSICS_JOINT_MOTOR_FORCE = 13,
    PHYSICS_JOINT_MAX_MOTOR_FORCE = 14,
    PHYSICS_JOINT_LENGTH_1 = 15,
    PHYSICS_JOINT_LENGTH_2 = 16,
    PHYSICS_JOINT_DAMPING_RATIO = 17,
    PHYSICS_JOINT_FREQUENCY = 18,
    PHYSICS_JOINT_LOWER_ANGLE = 19, // degrees
    PHYSICS_JOINT_UPPER_ANGLE = 20, // degrees
    PHYSICS_JOINT_LIMIT_ENABLED = 21,
    PHYSICS_JOINT_MAX_LENGTH = 22,
    PHYSICS_JOINT_MAX_TORQUE = 23,
    PHYSICS_JOINT_MAX_FORCE = 24,
};

// One joint: its world, the library joint, its id and kind. Frequency (Hz) and damping ratio
// are kept here: the library holds the stiffness and damping made from them.
struct PhysicsJointRecord {
    CPhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
    int32_t kind; // PHYSICS_JOINT_*
    float frequency;
    float dampingRatio;
};

// Creation: each wakes both bodies and returns the new id, or -1 after a report when the
// library would refuse the joint (a body joined to itself, a body of another world,
// reversed limits, a pulley ratio of 0...). Anchors are room positions in pixels.
int32_t PhysicsWorld_CreateDistanceJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                         CPhysicsObject* b, float x1, float y1, float x2, float y2,
                                         bool collide);
int32_t PhysicsWorld_CreateRopeJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                     float x1, float y1, float x2, float y2, float maxLength,
                                     bool collide);
// Limits in radians.
int32_t PhysicsWorld_CreateRevoluteJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                         CPhysicsObject* b, float x, float y, float lower,
                                         float upper, bool limit, float maxMotorTorque,
                                         float motorSpeed, bool motor, bool collide);
// Translations in pixels; the axis is a direction.
int32_t PhysicsWorld_CreatePrismaticJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                          CPhysicsObject* b, float x, float y, float axisX,
                                          float axisY, float lower, float upper, bool limit,
                                          float maxMotorForce, float motorSpeed, bool motor,
                                          bool collide);
// Ground anchors in pixels; the local anchors in each body's frame, unscaled.
int32_t PhysicsWorld_CreatePulleyJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                       CPhysicsObject* b, float groundX1, float groundY1,
                                       float groundX2, float groundY2, float localX1,
                                       float localY1, float localX2, float localY2, float ratio,
                                       bool collide);
int32_t PhysicsWorld_CreateWheelJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                      float x, float y, float axisX, float axisY, bool motor,
                                      float maxMotorTorque, float motorSpeed, float frequency,
                                      float dampingRatio, bool collide);
// The reference angle in degrees (library angle := -degrees).
int32_t PhysicsWorld_CreateWeldJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                     float x, float y, float referenceDegrees, float frequency,
                                     float dampingRatio, bool collide);
int32_t PhysicsWorld_CreateFrictionJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                         CPhysicsObject* b, float x, float y, float maxForce,
                                         float maxTorque, bool collide);
// -1 unless both joints are revolute or prismatic.
int32_t PhysicsWorld_CreateGearJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                     PhysicsJointRecord* joint1, PhysicsJointRecord* joint2,
                                     float ratio);

PhysicsJointRecord* PhysicsJoint_Find(int32_t id);
// Removes the record and destroys the joint in its world, after every gear joint that
// drives it; false when the id is not in the table.
bool PhysicsJoint_Delete(int32_t id);
// physics_joint_delete.
bool PhysicsWorld_DeleteJoint(int32_t id);
PhysicsJointRecord* PhysicsJoint_FindByJoint(const b2Joint* joint);
// Deletes every joint record of the world.
void PhysicsWorld_DeleteAllJoints(CPhysicsWorld* world);
// Deletes every joint attached to the body through the table (before the body goes).
void PhysicsJoint_DeleteBodyJoints(b2Body* body);
// Forgets every record (program exit; the joints go with their worlds).
void PhysicsJoint_ClearTable();

// Revolute, prismatic and wheel joints: wakes both bodies and switches the motor.
void PhysicsJoint_EnableMotor(PhysicsJointRecord* record, bool on);
// The value for a code; 0 for a code that does not apply to the kind.
float PhysicsJoint_GetValue(PhysicsJointRecord* record, int32_t code);
// Nothing for a code that does not apply; a value the library would refuse (a lower limit
// above the upper one, a negative maximum force) is refused with a report.
void PhysicsJoint_SetValue(PhysicsJointRecord* record, int32_t code, float value);
