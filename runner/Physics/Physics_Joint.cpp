// Joints: creation from script values, the program-wide joint table, value codes and
// deletion one by one, per body or per world.
//
// The library's distance joint stands in for the rope joint: a distance joint with no
// spring, no lower limit and its upper limit at the rope's length holds its bodies at most
// that far apart and lets them come closer, which is what a rope does. Its record says
// PHYSICS_JOINT_ROPE, so it reports and answers value codes as a rope.
//
// The library takes spring stiffness and damping where scripts give frequency (Hz) and
// damping ratio; the record keeps the script's values and the library gets the stiffness
// and damping they make for the two bodies' masses.
#include "Physics/Physics_Joint.h"

#include "Base/Common.h"
#include "Physics/Physics_Internal.h"
#include "Physics/Physics_Object.h"

#include <cmath>
#include <vector>

namespace {

// The joint table: 512 buckets; ids from one program-wide counter, never reused.
CHashMap<PhysicsJointRecord*>* g_joints = nullptr;
// Counted up before use, so ids start at 1, and it survives PhysicsJoint_ClearTable. An id kept
// after its joint is gone finds nothing rather than a newer joint.
int32_t g_lastJointId = 0;

// The table is made on the first store; the lookups test for null themselves and do not create it.
CHashMap<PhysicsJointRecord*>& Joints() {
    if (g_joints == nullptr) g_joints = new CHashMap<PhysicsJointRecord*>(512);
    return *g_joints;
}

// Every record, in table order.
std::vector<PhysicsJointRecord*> AllRecords() {
    // The copy lets a caller delete joints without disturbing a table walk. It holds pointers, so
    // a caller that deletes should keep ids instead, as the deletion functions below do.
    std::vector<PhysicsJointRecord*> records;
    if (g_joints == nullptr) return records;
    HashIterator<PhysicsJointRecord*> it;
    for (PhysicsJointRecord* r = HashIterator_Begin(g_joints, &it); r != nullptr;
         r = HashIterator_Step(&it))
        records.push_back(r);
    return records;
}

// Takes pixels and returns metres: at a scale of 0.1, pixel 50, 20 becomes 5, 2.
b2Vec2 Pixels(const CPhysicsWorld* world, float x, float y) {
    return b2Vec2(x * world->scale, y * world->scale);
}

// The bodies of both objects when the library can join them; null after a report.
bool JoinableBodies(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b, b2Body** bodyA,
                    b2Body** bodyB) {
    if (a == nullptr || b == nullptr || a->body == nullptr || b->body == nullptr) {
        Physics_Refuse("A joint needs two instances with physics bodies");
        return false;
    }
    // The library asserts that a joint's two bodies differ.
    if (a->body == b->body) {
        Physics_Refuse("A joint cannot join an instance's body to itself");
        return false;
    }
    // Each library world keeps its own joint list and solves its own bodies, so a joint must stay
    // within one.
    if (a->body->GetWorld() != world->world || b->body->GetWorld() != world->world) {
        Physics_Refuse("A joint cannot join bodies of another room's physics world");
        return false;
    }
    // Reached only when every check has passed, so a refused joint leaves both bodies as they
    // were. Sleeping bodies are not solved, and the new joint would not act on them until
    // something woke them.
    Physics_Wake(a->body);
    Physics_Wake(b->body);
    *bodyA = a->body;
    *bodyB = b->body;
    return true;
}

// The shared end of every creation: makes the library joint, then the record that ties it to an
// id. The kind must match the class of the definition, since later casts go by the kind alone.
// Frequency and ratio stay 0 for kinds without a spring.
int32_t Store(CPhysicsWorld* world, const b2JointDef& def, int32_t kind, float frequency = 0,
              float dampingRatio = 0) {
    b2Joint* joint = world->world->CreateJoint(&def);
    int32_t id = ++g_lastJointId;
    Joints().Insert(id, new PhysicsJointRecord{world, joint, id, kind, frequency, dampingRatio});
    return id;
}

// A NaN on either side fails the comparison, so it is refused too. Equal limits pass.
bool Ordered(float lower, float upper, const char* what) {
    if (lower <= upper) return true;
    Physics_Refuse("The lower %s limit of a joint must not be above the upper one", what);
    return false;
}

// A distance joint with a frequency is a spring about its length, without limits; with
// none it holds its length rigidly.
void ApplyDistanceSpring(PhysicsJointRecord* record) {
    auto* joint = static_cast<b2DistanceJoint*>(record->joint);
    // The library works from the pair's reduced mass m: stiffness is m * w * w and damping 2 * m *
    // ratio * w, with w = 2 * pi * frequency. Two bodies of mass 1 give m = 0.5; at 1 Hz and ratio
    // 0.5 that is about 19.7 and 3.14.
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio,
                      joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(record->frequency > 0 ? stiffness : 0);
    joint->SetDamping(record->frequency > 0 ? damping : 0);
    float length = joint->GetLength();
    // The library clamps the minimum to the current maximum, so the maximum is opened first. Going
    // from length 2 to 5 without this step would leave the minimum stuck at 2. For a rigid joint
    // both limits then end on the length.
    joint->SetMaxLength(b2_maxFloat);
    joint->SetMinLength(record->frequency > 0 ? 0 : length);
    joint->SetMaxLength(record->frequency > 0 ? b2_maxFloat : length);
}

// A frequency of 0 gives stiffness and damping 0, which leaves the wheel without a spring. No
// limits depend on it, so both values are set as they come.
void ApplyWheelSpring(PhysicsJointRecord* record) {
    auto* joint = static_cast<b2WheelJoint*>(record->joint);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio,
                      joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// A weld's spring resists turning, so the stiffness comes from the bodies' rotational inertia, not
// their mass. With stiffness 0 the library holds the angle rigidly.
void ApplyWeldSpring(PhysicsJointRecord* record) {
    auto* joint = static_cast<b2WeldJoint*>(record->joint);
    float stiffness = 0, damping = 0;
    b2AngularStiffness(stiffness, damping, record->frequency, record->dampingRatio,
                       joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// These kinds are the ones marked springy in PhysicsJoint_GetValue and PhysicsJoint_SetValue; a
// new kind with a spring has to be added in all three places.
void ApplySpring(PhysicsJointRecord* record) {
    switch (record->kind) {
    case PHYSICS_JOINT_DISTANCE: ApplyDistanceSpring(record); break;
    case PHYSICS_JOINT_WHEEL: ApplyWheelSpring(record); break;
    case PHYSICS_JOINT_WELD: ApplyWeldSpring(record); break;
    default: break;
    }
}

void WakeBodies(b2Joint* joint) {
    Physics_Wake(joint->GetBodyA());
    Physics_Wake(joint->GetBodyB());
}

// The gear joints that drive the joint.
std::vector<int32_t> GearsOf(const b2Joint* joint) {
    // Gives ids, not records, so that PhysicsJoint_Delete can go through them while the records
    // disappear.
    std::vector<int32_t> gears;
    for (PhysicsJointRecord* r : AllRecords()) {
        // The kind must be tested before the cast, as the other records hold joints of other
        // classes.
        if (r->kind != PHYSICS_JOINT_GEAR) continue;
        auto* gear = static_cast<b2GearJoint*>(r->joint);
        if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) gears.push_back(r->id);
    }
    return gears;
}

} // namespace

// ---- Creation ----

int32_t PhysicsWorld_CreateDistanceJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                         CPhysicsObject* b, float x1, float y1, float x2, float y2,
                                         bool collide) {
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2DistanceJointDef def;
    // Initialize takes the present distance between the anchors as the length. With no stiffness
    // the joint starts rigid at it; a spring comes only through PhysicsJoint_SetValue with a
    // frequency.
    def.Initialize(bodyA, bodyB, Pixels(world, x1, y1), Pixels(world, x2, y2));
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_DISTANCE);
}

int32_t PhysicsWorld_CreateRopeJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                     float x1, float y1, float x2, float y2, float maxLength,
                                     bool collide) {
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2DistanceJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    // The anchors are set by hand because Initialize would take the length from where the bodies
    // are now, while a rope's length is the caller's.
    def.localAnchorA = bodyA->GetLocalPoint(Pixels(world, x1, y1));
    def.localAnchorB = bodyB->GetLocalPoint(Pixels(world, x2, y2));
    // At a scale of 0.1 a rope of 200 pixels gets a maximum of 20 metres.
    def.length = maxLength * world->scale;
    def.minLength = 0;
    def.maxLength = maxLength * world->scale;
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_ROPE);
}

int32_t PhysicsWorld_CreateRevoluteJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                         CPhysicsObject* b, float x, float y, float lower,
                                         float upper, bool limit, float maxMotorTorque,
                                         float motorSpeed, bool motor, bool collide) {
    // Tested before the bodies, so bad limits do not wake them.
    if (!Ordered(lower, upper, "angle")) return -1;
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2RevoluteJointDef def;
    def.Initialize(bodyA, bodyB, Pixels(world, x, y));
    // The angles go to the library unchanged and so are in radians here, whereas the angle limits
    // in PhysicsJoint_GetValue and PhysicsJoint_SetValue are in degrees.
    def.lowerAngle = lower;
    def.upperAngle = upper;
    def.enableLimit = limit;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    def.enableMotor = motor;
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_REVOLUTE);
}

int32_t PhysicsWorld_CreatePrismaticJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                          CPhysicsObject* b, float x, float y, float axisX,
                                          float axisY, float lower, float upper, bool limit,
                                          float maxMotorForce, float motorSpeed, bool motor,
                                          bool collide) {
    if (!Ordered(lower, upper, "translation")) return -1;
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2PrismaticJointDef def;
    def.Initialize(bodyA, bodyB, Pixels(world, x, y), b2Vec2(axisX, axisY));
    // The limits are distances along the axis and are scaled like positions: -50 to 100 pixels at
    // 0.1 become -5 to 10 metres. Force and speed go through unscaled.
    def.lowerTranslation = lower * world->scale;
    def.upperTranslation = upper * world->scale;
    def.enableLimit = limit;
    def.maxMotorForce = maxMotorForce;
    def.motorSpeed = motorSpeed;
    def.enableMotor = motor;
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_PRISMATIC);
}

int32_t PhysicsWorld_CreatePulleyJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                       CPhysicsObject* b, float groundX1, float groundY1,
                                       float groundX2, float groundY2, float localX1,
                                       float localY1, float localX2, float localY2, float ratio,
                                       bool collide) {
    // Written as a negated comparison so that NaN is refused too; infinity passes that test and
    // needs the second one.
    if (!(ratio > b2_epsilon) || !std::isfinite(ratio)) {
        Physics_Refuse("The ratio of a pulley joint must be greater than 0");
        return -1;
    }
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    // The local anchors are not scaled: they are metres from each body's origin, while the ground
    // anchors arrive in pixels. Initialize expects world points, hence the conversion.
    b2Vec2 anchorA = bodyA->GetWorldPoint(b2Vec2(localX1, localY1));
    b2Vec2 anchorB = bodyB->GetWorldPoint(b2Vec2(localX2, localY2));
    b2PulleyJointDef def;
    def.Initialize(bodyA, bodyB, Pixels(world, groundX1, groundY1),
                   Pixels(world, groundX2, groundY2), anchorA, anchorB, ratio);
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_PULLEY);
}

int32_t PhysicsWorld_CreateWheelJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                      float x, float y, float axisX, float axisY, bool motor,
                                      float maxMotorTorque, float motorSpeed, float frequency,
                                      float dampingRatio, bool collide) {
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2WheelJointDef def;
    def.Initialize(bodyA, bodyB, Pixels(world, x, y), b2Vec2(axisX, axisY));
    def.enableMotor = motor;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    // The stiffness is worked out from the masses the bodies have now. The record keeps frequency
    // and ratio, so changing one later recomputes both values with the masses of that moment.
    b2LinearStiffness(def.stiffness, def.damping, frequency, dampingRatio, bodyA, bodyB);
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_WHEEL, frequency, dampingRatio);
}

int32_t PhysicsWorld_CreateWeldJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                     float x, float y, float referenceDegrees, float frequency,
                                     float dampingRatio, bool collide) {
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2WeldJointDef def;
    def.Initialize(bodyA, bodyB, Pixels(world, x, y));
    // Must follow Initialize, which sets the reference angle from the bodies' present angles. The
    // sign is turned and degrees become radians: 90 gives about -1.571.
    def.referenceAngle = -referenceDegrees * kPhysicsPi / 180.0f;
    b2AngularStiffness(def.stiffness, def.damping, frequency, dampingRatio, bodyA, bodyB);
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_WELD, frequency, dampingRatio);
}

int32_t PhysicsWorld_CreateFrictionJoint(CPhysicsWorld* world, CPhysicsObject* a,
                                         CPhysicsObject* b, float x, float y, float maxForce,
                                         float maxTorque, bool collide) {
    // Negated comparisons, so NaN is refused along with negative values.
    if (!(maxForce >= 0) || !(maxTorque >= 0)) {
        Physics_Refuse("The maximum force and torque of a friction joint must not be negative");
        return -1;
    }
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2FrictionJointDef def;
    def.Initialize(bodyA, bodyB, Pixels(world, x, y));
    def.maxForce = maxForce;
    def.maxTorque = maxTorque;
    def.collideConnected = collide;
    return Store(world, def, PHYSICS_JOINT_FRICTION);
}

int32_t PhysicsWorld_CreateGearJoint(CPhysicsWorld* world, CPhysicsObject* a, CPhysicsObject* b,
                                     PhysicsJointRecord* joint1, PhysicsJointRecord* joint2,
                                     float ratio) {
    // The library's gear joint accepts only these two kinds and asserts on others. Such a request
    // gets -1 without a report. Both records must be non-null, as they are read at once.
    auto geared = [](const PhysicsJointRecord* r) {
        return r->kind == PHYSICS_JOINT_REVOLUTE || r->kind == PHYSICS_JOINT_PRISMATIC;
    };
    if (!geared(joint1) || !geared(joint2)) return -1;
    // PhysicsJoint_Delete destroys each joint through its record's world, and a gear can only be
    // solved along with the joints it refers to.
    if (joint1->world != world || joint2->world != world) {
        Physics_Refuse("A gear joint cannot join joints of another room's physics world");
        return -1;
    }
    if (!std::isfinite(ratio)) {
        Physics_Refuse("The ratio of a gear joint must be a number");
        return -1;
    }
    b2Body *bodyA, *bodyB;
    if (!JoinableBodies(world, a, b, &bodyA, &bodyB)) return -1;
    b2GearJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    // From here the gear holds raw pointers to both joints, so neither may be destroyed before it;
    // PhysicsJoint_Delete sees to that order.
    def.joint1 = joint1->joint;
    def.joint2 = joint2->joint;
    def.ratio = ratio;
    def.collideConnected = false;
    return Store(world, def, PHYSICS_JOINT_GEAR);
}

// ---- The table ----

PhysicsJointRecord* PhysicsJoint_Find(int32_t id) {
    return g_joints != nullptr ? g_joints->Find(id) : nullptr;
}

// The only function here that destroys a library joint; the other deletions come down to it. The
// recursion goes one level deep, because a gear cannot itself be driven by a gear. An unknown id
// gives false and changes nothing.
bool PhysicsJoint_Delete(int32_t id) {
    PhysicsJointRecord* record = PhysicsJoint_Find(id);
    if (record == nullptr) return false;
    // A gear joint keeps pointers to the joints it drives: it goes first.
    for (int32_t gear : GearsOf(record->joint))
        PhysicsJoint_Delete(gear);
    // The table entry goes first and the record last, because DestroyJoint still needs the world
    // and joint it holds.
    g_joints->Delete(id);
    record->world->world->DestroyJoint(record->joint);
    delete record;
    return true;
}

bool PhysicsWorld_DeleteJoint(int32_t id) {
    return PhysicsJoint_Delete(id);
}

// Compares pointers over a fresh copy of the whole table, so each call costs time in proportion to
// all joints of the program. A joint without a record gives null.
PhysicsJointRecord* PhysicsJoint_FindByJoint(const b2Joint* joint) {
    for (PhysicsJointRecord* r : AllRecords())
        if (r->joint == joint) return r;
    return nullptr;
}

void PhysicsWorld_DeleteAllJoints(CPhysicsWorld* world) {
    // Ids are gathered first because deleting one joint can remove others from the table.
    std::vector<int32_t> ids;
    for (PhysicsJointRecord* r : AllRecords())
        if (r->world == world) ids.push_back(r->id);
    for (int32_t id : ids)
        PhysicsJoint_Delete(id); // an id a gear deletion took already is simply absent
}

// Belongs before the body is destroyed: the library destroys a body's joints along with it, and
// their records would then point at freed joints.
void PhysicsJoint_DeleteBodyJoints(b2Body* body) {
    // Destroying a joint also unlinks its edge from this list, so the list is read to its end
    // before anything is deleted.
    std::vector<int32_t> ids;
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (PhysicsJointRecord* r = PhysicsJoint_FindByJoint(edge->joint)) ids.push_back(r->id);
    for (int32_t id : ids)
        PhysicsJoint_Delete(id); // an id a gear deletion took already is simply absent
}

// Deletes the records only and leaves the library joints to their worlds. A joint that still
// exists afterwards can no longer be found by id or pointer.
void PhysicsJoint_ClearTable() {
    for (PhysicsJointRecord* r : AllRecords())
        delete r;
    delete g_joints;
    g_joints = nullptr;
}

// ---- Motor and values ----

void PhysicsJoint_EnableMotor(PhysicsJointRecord* record, bool on) {
    b2Joint* joint = record->joint;
    switch (record->kind) {
    case PHYSICS_JOINT_REVOLUTE:
        WakeBodies(joint);
        static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on);
        break;
    case PHYSICS_JOINT_PRISMATIC:
        WakeBodies(joint);
        static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on);
        break;
    case PHYSICS_JOINT_WHEEL:
        WakeBodies(joint);
        static_cast<b2WheelJoint*>(joint)->EnableMotor(on);
        break;
    default: break;
    }
}

// A code that does not fit the joint's kind gives 0, so a caller cannot tell it from a real value
// of 0. Positions and lengths are returned in pixels; forces, torques and speeds stay in the
// library's units.
float PhysicsJoint_GetValue(PhysicsJointRecord* record, int32_t code) {
    b2Joint* joint = record->joint;
    const float s = record->world->scale;
    // The library keeps impulses per step and multiplies by steps per second to get a force: an
    // impulse of 0.5 at 60 steps a second reads as 30.
    const float invDt = static_cast<float>(record->world->updateSpeed);
    const int32_t kind = record->kind;
    // A joint is cast to its class only where its kind says it is one.
    auto revolute = [joint] { return static_cast<b2RevoluteJoint*>(joint); };
    auto prismatic = [joint] { return static_cast<b2PrismaticJoint*>(joint); };
    auto wheel = [joint] { return static_cast<b2WheelJoint*>(joint); };
    auto distance = [joint] { return static_cast<b2DistanceJoint*>(joint); };
    auto pulley = [joint] { return static_cast<b2PulleyJoint*>(joint); };
    auto friction = [joint] { return static_cast<b2FrictionJoint*>(joint); };
    // Leaves out ropes, although they are library distance joints too, so frequency and ratio read
    // 0 for them.
    const bool springy = kind == PHYSICS_JOINT_DISTANCE || kind == PHYSICS_JOINT_WHEEL ||
                         kind == PHYSICS_JOINT_WELD;
    switch (code) {
    case PHYSICS_JOINT_ANCHOR_1_X: return joint->GetAnchorA().x / s;
    case PHYSICS_JOINT_ANCHOR_1_Y: return joint->GetAnchorA().y / s;
    case PHYSICS_JOINT_ANCHOR_2_X: return joint->GetAnchorB().x / s;
    case PHYSICS_JOINT_ANCHOR_2_Y: return joint->GetAnchorB().y / s;
    case PHYSICS_JOINT_REACTION_FORCE_X: return joint->GetReactionForce(invDt).x;
    case PHYSICS_JOINT_REACTION_FORCE_Y: return joint->GetReactionForce(invDt).y;
    case PHYSICS_JOINT_REACTION_TORQUE: return joint->GetReactionTorque(invDt);
    case PHYSICS_JOINT_MOTOR_SPEED:
        if (kind == PHYSICS_JOINT_REVOLUTE) return revolute()->GetMotorSpeed();
        if (kind == PHYSICS_JOINT_PRISMATIC) return prismatic()->GetMotorSpeed();
        if (kind == PHYSICS_JOINT_WHEEL) return wheel()->GetMotorSpeed();
        return 0;
    // Given in radians, unlike the limits further down. A revolute joint answers its present
    // angle, a weld the fixed reference angle it was created with.
    case PHYSICS_JOINT_ANGLE:
        if (kind == PHYSICS_JOINT_REVOLUTE) return revolute()->GetJointAngle();
        if (kind == PHYSICS_JOINT_WELD) return static_cast<b2WeldJoint*>(joint)->GetReferenceAngle();
        return 0;
    case PHYSICS_JOINT_MOTOR_TORQUE:
        if (kind == PHYSICS_JOINT_REVOLUTE) return revolute()->GetMotorTorque(invDt);
        if (kind == PHYSICS_JOINT_WHEEL) return wheel()->GetMotorTorque(invDt);
        return 0;
    case PHYSICS_JOINT_MAX_MOTOR_TORQUE:
        if (kind == PHYSICS_JOINT_REVOLUTE) return revolute()->GetMaxMotorTorque();
        if (kind == PHYSICS_JOINT_WHEEL) return wheel()->GetMaxMotorTorque();
        return 0;
    // Divided by the scale to give pixels: 1.5 metres at 0.1 is 15.
    case PHYSICS_JOINT_TRANSLATION:
        if (kind == PHYSICS_JOINT_PRISMATIC) return prismatic()->GetJointTranslation() / s;
        if (kind == PHYSICS_JOINT_WHEEL) return wheel()->GetJointTranslation() / s;
        return 0;
    case PHYSICS_JOINT_SPEED:
        if (kind == PHYSICS_JOINT_PRISMATIC) return prismatic()->GetJointSpeed();
        if (kind == PHYSICS_JOINT_WHEEL) return wheel()->GetJointLinearSpeed();
        return 0;
    case PHYSICS_JOINT_MOTOR_FORCE:
        return kind == PHYSICS_JOINT_PRISMATIC ? prismatic()->GetMotorForce(invDt) : 0;
    case PHYSICS_JOINT_MAX_MOTOR_FORCE:
        return kind == PHYSICS_JOINT_PRISMATIC ? prismatic()->GetMaxMotorForce() : 0;
    // The length the joint is set to, not the present distance between its anchors.
    case PHYSICS_JOINT_LENGTH_1:
        if (kind == PHYSICS_JOINT_DISTANCE) return distance()->GetLength() / s;
        if (kind == PHYSICS_JOINT_PULLEY) return pulley()->GetLengthA() / s;
        return 0;
    case PHYSICS_JOINT_LENGTH_2:
        return kind == PHYSICS_JOINT_PULLEY ? pulley()->GetLengthB() / s : 0;
    // Read from the record, since the library joint holds only the stiffness and damping made from
    // these values.
    case PHYSICS_JOINT_DAMPING_RATIO: return springy ? record->dampingRatio : 0;
    case PHYSICS_JOINT_FREQUENCY: return springy ? record->frequency : 0;
    case PHYSICS_JOINT_LOWER_ANGLE:
        return kind == PHYSICS_JOINT_REVOLUTE ? revolute()->GetLowerLimit() * 180.0f / kPhysicsPi
                                              : 0;
    case PHYSICS_JOINT_UPPER_ANGLE:
        return kind == PHYSICS_JOINT_REVOLUTE ? revolute()->GetUpperLimit() * 180.0f / kPhysicsPi
                                              : 0;
    case PHYSICS_JOINT_LIMIT_ENABLED:
        return kind == PHYSICS_JOINT_REVOLUTE && revolute()->IsLimitEnabled() ? 1 : 0;
    case PHYSICS_JOINT_MAX_LENGTH:
        // The cast holds because a rope is created as a library distance joint.
        return kind == PHYSICS_JOINT_ROPE ? distance()->GetMaxLength() / s : 0;
    case PHYSICS_JOINT_MAX_TORQUE:
        return kind == PHYSICS_JOINT_FRICTION ? friction()->GetMaxTorque() : 0;
    case PHYSICS_JOINT_MAX_FORCE:
        return kind == PHYSICS_JOINT_FRICTION ? friction()->GetMaxForce() : 0;
    default: return 0;
    }
}

// A code that does not fit the joint's kind changes nothing and reports nothing.
void PhysicsJoint_SetValue(PhysicsJointRecord* record, int32_t code, float value) {
    b2Joint* joint = record->joint;
    const int32_t kind = record->kind;
    // A joint is cast to its class only where its kind says it is one.
    auto revolute = [joint] { return static_cast<b2RevoluteJoint*>(joint); };
    auto friction = [joint] { return static_cast<b2FrictionJoint*>(joint); };
    auto distance = [joint] { return static_cast<b2DistanceJoint*>(joint); };
    const bool springy = kind == PHYSICS_JOINT_DISTANCE || kind == PHYSICS_JOINT_WHEEL ||
                         kind == PHYSICS_JOINT_WELD;
    switch (code) {
    case PHYSICS_JOINT_MOTOR_SPEED:
        if (kind == PHYSICS_JOINT_REVOLUTE) {
            // Both bodies are woken so that a new speed acts at once, even on a pair at rest.
            WakeBodies(joint);
            revolute()->SetMotorSpeed(value);
        } else if (kind == PHYSICS_JOINT_PRISMATIC) {
            WakeBodies(joint);
            static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(value);
        } else if (kind == PHYSICS_JOINT_WHEEL) {
            WakeBodies(joint);
            static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(value);
        }
        break;
    case PHYSICS_JOINT_MAX_MOTOR_TORQUE:
        if (kind == PHYSICS_JOINT_REVOLUTE) revolute()->SetMaxMotorTorque(value);
        else if (kind == PHYSICS_JOINT_WHEEL) static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(value);
        break;
    case PHYSICS_JOINT_MAX_MOTOR_FORCE:
        if (kind == PHYSICS_JOINT_PRISMATIC)
            static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(value);
        break;
    case PHYSICS_JOINT_LENGTH_1:
        if (kind == PHYSICS_JOINT_DISTANCE) {
            distance()->SetLength(value);
            // The limits still stand at the old length. Applying the spring again moves them to
            // the new one, or opens them when the joint has a frequency.
            ApplyDistanceSpring(record);
        }
        break;
    case PHYSICS_JOINT_DAMPING_RATIO:
        if (springy) {
            // Stored before the spring is applied, because ApplySpring reads it from the record.
            record->dampingRatio = value;
            ApplySpring(record);
        }
        break;
    case PHYSICS_JOINT_FREQUENCY:
        if (springy) {
            // Setting 0 on a distance joint takes the spring away and makes it rigid at its set
            // length again.
            record->frequency = value;
            ApplySpring(record);
        }
        break;
    case PHYSICS_JOINT_LOWER_ANGLE:
    case PHYSICS_JOINT_UPPER_ANGLE:
        if (kind == PHYSICS_JOINT_REVOLUTE) {
            float radians = value * kPhysicsPi / 180.0f;
            // The library takes both limits at once, so the one not named is read back and kept.
            // Each call must leave the pair in order: going from 0..30 to 60..90 needs the upper
            // limit first, since a lower limit of 60 above 30 is refused and the old pair stays.
            float lower = code == PHYSICS_JOINT_LOWER_ANGLE ? radians : revolute()->GetLowerLimit();
            float upper = code == PHYSICS_JOINT_UPPER_ANGLE ? radians : revolute()->GetUpperLimit();
            if (Ordered(lower, upper, "angle")) revolute()->SetLimits(lower, upper);
        }
        break;
    case PHYSICS_JOINT_LIMIT_ENABLED:
        // The value is a float used as a switch: 1 turns the limit on, 0 and anything up to 0.5
        // turn it off.
        if (kind == PHYSICS_JOINT_REVOLUTE) revolute()->EnableLimit(value > 0.5f);
        break;
    case PHYSICS_JOINT_MAX_LENGTH:
        if (kind == PHYSICS_JOINT_ROPE) {
            distance()->SetMaxLength(value);
            distance()->SetLength(value);
        }
        break;
    case PHYSICS_JOINT_MAX_TORQUE:
    case PHYSICS_JOINT_MAX_FORCE:
        // Both codes share the kind test and the range test, and the code then picks the setter. A
        // refused value leaves the old maximum in place.
        if (kind != PHYSICS_JOINT_FRICTION) break;
        if (!(value >= 0) || !std::isfinite(value)) {
            Physics_Refuse("The maximum force and torque of a friction joint must not be "
                           "negative");
            break;
        }
        if (code == PHYSICS_JOINT_MAX_TORQUE) friction()->SetMaxTorque(value);
        else friction()->SetMaxForce(value);
        break;
    default: break;
    }
}
