// The physics built-ins: thin routines that read their arguments as real payloads (no kind
// check), convert units, check that what they need exists, report a failure as a non-fatal
// run-time error and call one operation of the physics module. A routine with a result sets
// it to its default (-1 or 0) before any check.
#include "Function/Function_Physics.h"
#include "Function/Function_Physics_Routines.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Physics/Physics_Fixture.h"
#include "Physics/Physics_Joint.h"
#include "Physics/Physics_Object.h"
#include "Physics/Physics_World.h"
#include "Room/Room_Class.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace PhysicsRoutines {
namespace {

// Turns script calls into physics-module calls through one table, kPhysicsBuiltins, which
// InitPhysicsFunctions walks to register each name with its routine. A routine wraps its raw
// argument array in PhysicsArgs, then uses the Need helpers, which report and return null so that
// it can stop at the first thing missing. Templates share that checking among setters, forces and
// joint creation, leaving only the argument layout to small functions. ForTarget and JointInstance
// resolve target numbers to instances. The routines share Run_Room's world and the instances'
// bodies, so a script must create the world before it binds fixtures or makes joints.
const char kNoWorld[] = "The current room does not have a physics world representation";
const char kNoRoomForWorld[] = "No room is available to create a physics world for";
const char kNoFixture[] = "The physics fixture does not exist";
const char kNoBody[] = "The instance does not have an associated physics representation";
const char kBindNoWorld[] = "Cannot bind a fixture if no physics world exists for the current room";
// Covers any refusal by PhysicsFixture_AddPoint: only a bool comes back, so the text lists the
// conditions together and cannot say which one failed.
const char kBadPoint[] =
    "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";
const char kNoJoint[] = "A joint does not exist";

// Reports nothing, for callers that word the failure themselves (PauseEnable, BindTarget,
// RemoveFixture) or only ask whether a world exists (JointBodies).
CPhysicsWorld* World() {
    return Run_Room != nullptr ? Run_Room->physicsWorld : nullptr;
}

// The world, or null after the world message.
CPhysicsWorld* NeedWorld() {
    // A missing room and a room without a world end the same way here, so routines that must tell
    // them apart test Run_Room first.
    CPhysicsWorld* world = World();
    if (world == nullptr) Report(kNoWorld);
    return world;
}

// The calling instance's physics object, or null after its message.
CPhysicsObject* NeedBody(CInstance* self) {
    // A missing caller counts as a caller without a body, so after a non-null return self can be
    // dereferenced without another test; TestOverlap relies on this.
    CPhysicsObject* object = self != nullptr ? self->physicsBody : nullptr;
    if (object == nullptr) Report(kNoBody);
    return object;
}

CPhysicsFixture* NeedFixture(int32_t id) {
    CPhysicsFixture* fixture = PhysicsFixture_Find(id);
    if (fixture == nullptr) Report(kNoFixture);
    return fixture;
}

// Filters the list walks of ForTarget, since a marked or deactivated instance can still be linked
// in a list. Targets given as -1 or as an instance id do not pass through it.
bool Listed(const CInstance* instance) {
    return !instance->marked && !instance->deactivated;
}

// Runs `each` over the instances a target names (-1 the caller, -3 the room, an object's
// family list, an instance id); false when an instance id names no instance.
bool ForTarget(int32_t target, CInstance* self, const std::function<void(CInstance*)>& each) {
    // Without a caller nothing runs, yet the answer is true: false is kept for an unknown instance
    // id, which the callers turn into a report.
    if (target == -1) {
        if (self != nullptr) each(self);
        return true;
    }
    if (target == -3) {
        if (Run_Room == nullptr) return true;
        for (CInstance* i = Run_Room->active.first; i != nullptr;) {
            // Saved before the callback so that the walk does not depend on i still being linked,
            // or existing, once the callback returns.
            CInstance* next = i->next;
            if (Listed(i)) each(i);
            i = next;
        }
        return true;
    }
    // Target numbers split at 100000: 99999 is looked up as an object, 100000 as an instance.
    if (target >= 0 && target < 100000) {
        CObject* object = Object_Find(target);
        // An unknown object is treated like one without instances: nothing runs, and callers keep
        // their default result without a message.
        if (object == nullptr) return true;
        for (ObjectInstanceNode* n = object->familyInstances.first; n != nullptr;) {
            ObjectInstanceNode* next = n->next;
            if (Listed(n->instance)) each(n->instance);
            n = next;
        }
        return true;
    }
    if (target >= 100000) {
        // No Listed test here: an instance named by its id is acted on even when marked or
        // deactivated, as long as Instance_Find returns it.
        CInstance* instance = Instance_Find(target);
        if (instance == nullptr) return false;
        each(instance);
    }
    // Other negative numbers, such as -2, also end here: no instance is visited and the answer is
    // still true.
    return true;
}

// The instance argument of the joint built-ins: -1 self, -2 other, an object's first
// family instance, an instance id.
CInstance* JointInstance(int32_t which, CInstance* self, CInstance* other) {
    if (which == -1) return self;
    if (which == -2) return other;
    if (which >= 0 && which < 100000) {
        CObject* object = Object_Find(which);
        // A joint needs one body at each end, so the head of the family list stands for the whole
        // object. Unlike ForTarget this skips the Listed test, and an object without instances
        // gives null.
        return object != nullptr && object->familyInstances.first != nullptr
                   ? object->familyInstances.first->instance
                   : nullptr;
    }
    if (which >= 100000) return Instance_Find(which);
    return nullptr;
}

// ---- World ----

void WorldCreate(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    if (Run_Room == nullptr) return Report(kNoRoomForWorld);
    // A second call in the same room keeps the world object and what it holds, and changes only
    // its scale and speed. Lengths converted earlier are not converted again, so settle the scale
    // before shapes and positions go through Px.
    if (CPhysicsWorld* world = Run_Room->physicsWorld) {
        world->scale = a.F(0);
        world->updateSpeed = Run_Room->speed;
        return;
    }
    // The world starts at the room's own speed. physics_world_update_speed can replace that later,
    // but another create call puts the room's speed back.
    Run_Room->physicsWorld = new CPhysicsWorld(a.F(0), Run_Room->speed);
}

void WorldGravity(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    // Tested first so that a missing room gets its own message; NeedWorld alone would report it as
    // a missing world.
    if (Run_Room == nullptr) return Report(kNoRoomForWorld);
    if (CPhysicsWorld* world = NeedWorld()) PhysicsWorld_SetGravity(world, a.F(0), a.F(1));
}

void WorldUpdateSpeed(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    if (Run_Room == nullptr) return Report(kNoRoomForWorld);
    if (CPhysicsWorld* world = NeedWorld()) world->updateSpeed = PhysicsArgs(argv).I(0);
}

void WorldUpdateIterations(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    if (Run_Room == nullptr) return Report(kNoRoomForWorld);
    if (CPhysicsWorld* world = NeedWorld()) world->iterations = PhysicsArgs(argv).I(0);
}

// The argument is cut to its low 32 bits, so 4294967297 (2^32 + 1) arrives as 1.
void WorldDrawDebug(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    if (CPhysicsWorld* world = NeedWorld())
        PhysicsWorld_DrawDebug(world, static_cast<uint32_t>(PhysicsArgs(argv).T64(0)));
}

void PauseEnable(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    // World() and not NeedWorld(), because the message below carries the built-in's name and
    // NeedWorld would add a second one.
    CPhysicsWorld* world = World();
    if (world == nullptr)
        return Report("physics_pause_enable() The current room does not have a physics world "
                      "representation");
    world->paused = PhysicsArgs(argv).B(0);
}

// ---- Fixture definitions ----

void FixtureCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // The script keeps this number as its handle for the setters, the bind built-ins and the
    // delete. Made unsigned first, it cannot reach the script as a negative number.
    SetPhysicsReal(result, static_cast<uint32_t>(PhysicsFixture_Create()->id));
}

// A setter on the definition named by argument 0.
template <void (*Apply)(CPhysicsFixture*, const PhysicsArgs&)>
void FixtureSetter(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    // Apply is a template argument, so each instantiation is a plain function that fits a TRoutine
    // slot in the table. Apply runs only when the definition exists, which is why the small
    // setters below have no null test and read from argument 1 on.
    PhysicsArgs a(argv);
    if (CPhysicsFixture* f = NeedFixture(a.I(0))) Apply(f, a);
}

// A setter that needs the world's scale.
template <void (*Apply)(CPhysicsFixture*, const PhysicsArgs&, const CPhysicsWorld*)>
void FixtureScaledSetter(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    // Checked before the world, so with both missing only the fixture message appears. Apply hands
    // the definition lengths already converted; a later change of the world's scale does not redo
    // them here.
    CPhysicsFixture* f = NeedFixture(a.I(0));
    if (f == nullptr) return;
    if (CPhysicsWorld* world = NeedWorld()) Apply(f, a, world);
}

// Takes no flag, so it can only switch the property on; none of the built-ins in this table sets
// it back to false.
void SetKinematic(CPhysicsFixture* f, const PhysicsArgs&) {
    f->kinematic = true;
}
void SetAwake(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->awake = a.B(1);
}
void SetDensity(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->SetDensity(a.F(1));
}
void SetRestitution(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->SetRestitution(a.F(1));
}
void SetFriction(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->SetFriction(a.F(1));
}
void SetGroup(CPhysicsFixture* f, const PhysicsArgs& a) {
    // Keeps the low 16 bits and reads them as signed, so negative groups survive: -1 becomes
    // 0xFFFF and then -1 again. Numbers outside the 16-bit range wrap: 65537 becomes 1 and 40000
    // becomes -25536.
    f->SetCollisionGroup(static_cast<int16_t>(static_cast<uint32_t>(a.I(1)) & 0xFFFF));
}
void SetSensor(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->SetSensor(a.B(1));
}
void SetLinearDamping(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->linearDamping = a.F(1);
}
void SetAngularDamping(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->angularDamping = a.F(1);
}
// No vertices pass through here, so no scale is needed; physics_fixture_add_point supplies them
// one at a time.
void SetPolygon(CPhysicsFixture* f, const PhysicsArgs&) {
    f->SetPolygonShape();
}
void SetChain(CPhysicsFixture* f, const PhysicsArgs& a) {
    f->SetChainShape(a.B(1));
}
void SetCircle(CPhysicsFixture* f, const PhysicsArgs& a, const CPhysicsWorld* w) {
    f->SetCircleShape(a.Px(1, w));
}
void SetBox(CPhysicsFixture* f, const PhysicsArgs& a, const CPhysicsWorld* w) {
    f->SetBoxShape(a.Px(1, w), a.Px(2, w));
}
void SetEdge(CPhysicsFixture* f, const PhysicsArgs& a, const CPhysicsWorld* w) {
    f->SetEdgeShape(a.Px(1, w), a.Px(2, w), a.Px(3, w), a.Px(4, w));
}
void AddPoint(CPhysicsFixture* f, const PhysicsArgs& a, const CPhysicsWorld* w) {
    // The built-in sets no result, so this message is the script's only sign that a point was
    // refused.
    if (!PhysicsFixture_AddPoint(f, a.Px(1, w), a.Px(2, w))) Report(kBadPoint);
}

void FixtureDelete(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    // The id goes straight on without NeedFixture, so this routine itself reports nothing for an
    // unknown one.
    PhysicsFixture_Delete(PhysicsArgs(argv).I(0));
}

// ---- Binding and removal ----

int32_t BindTarget(int32_t id, int32_t target, CInstance* self, float ox, float oy) {
    // Shared by both bind built-ins. Fixture, world and target are checked in that order, and
    // every failure returns -1, so the callers store the return value without testing it.
    CPhysicsFixture* fixture = NeedFixture(id);
    if (fixture == nullptr) return -1;
    CPhysicsWorld* world = World();
    if (world == nullptr) {
        Report(kBindNoWorld);
        return -1;
    }
    // The caller is replaced by its own id, so ForTarget reaches it through the instance lookup
    // and not through its -1 branch.
    if (target == -1) {
        if (self == nullptr) return -1;
        target = self->id;
    }
    int32_t last = -1;
    bool any = false;
    bool found = ForTarget(target, self, [&](CInstance* instance) {
        // Overwritten on each visit, so the script gets the value for the last instance bound: if
        // three instances yield 0, 0 and 2, the result is 2.
        last = PhysicsWorld_BindFixture(world, fixture, instance, ox, oy);
        any = true;
    });
    if (!found) {
        Report("  is not valid.");
        return -1;
    }
    return any ? last : -1;
}

void FixtureBind(RValue& result, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    SetPhysicsReal(result, -1);
    SetPhysicsReal(result, BindTarget(a.I(0), a.I(1), self, 0, 0));
}

void FixtureBindExt(RValue& result, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    SetPhysicsReal(result, -1);
    // The offset goes down as plain floats, not through Px, so any scaling of it is left to
    // PhysicsWorld_BindFixture.
    SetPhysicsReal(result, BindTarget(a.I(0), a.I(1), self, a.F(2), a.F(3)));
}

void RemoveFixture(RValue& result, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    SetPhysicsReal(result, -1);
    if (World() == nullptr) return Report(kBindNoWorld);
    // Read once and applied to every body the target covers.
    int32_t index = a.I(1);
    bool found = ForTarget(a.I(0), self, [&](CInstance* instance) {
        // Instances without a body leave the result alone, so -1 means that no body was reached.
        // Otherwise the last body decides: success on the first of two and failure on the second
        // gives 0.
        if (instance->physicsBody == nullptr) return;
        SetPhysicsReal(result, PhysicsObject_RemoveFixture(instance->physicsBody, index) ? 1 : 0);
    });
    if (!found) Report("  is not valid.");
}

// ---- The calling instance's body ----

// (x, y) pixels as metres, then two floats.
template <void (*Apply)(CPhysicsObject*, float, float, float, float)>
void PointAndVector(RValue&, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    CPhysicsObject* object = NeedBody(self);
    if (object == nullptr) return;
    CPhysicsWorld* world = NeedWorld();
    if (world == nullptr) return;
    // Only the first pair is a position and gets scaled; the second goes down as given, for the
    // local variants too.
    Apply(object, a.Px(0, world), a.Px(1, world), a.F(2), a.F(3));
}

void MassProperties(RValue&, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    CPhysicsObject* object = NeedBody(self);
    if (object == nullptr) return;
    CPhysicsWorld* world = NeedWorld();
    if (world == nullptr) return;
    // The scaled pair sits at arguments 1 and 2 here, not 0 and 1, so PointAndVector cannot serve
    // this built-in.
    PhysicsObject_SetMassData(object, a.F(0), a.Px(1, world), a.Px(2, world), a.F(3));
}

void ApplyTorque(RValue&, CInstance* self, CInstance*, int, RValue* argv) {
    if (CPhysicsObject* object = NeedBody(self)) PhysicsObject_ApplyTorque(object, PhysicsArgs(argv).F(0));
}

void ApplyAngularImpulse(RValue&, CInstance* self, CInstance*, int, RValue* argv) {
    CPhysicsObject* object = NeedBody(self);
    // The world is only a condition; its value is not used. The body is tested first, so a caller
    // without one causes a single message even when the world is missing too.
    if (object == nullptr || NeedWorld() == nullptr) return;
    PhysicsObject_ApplyAngularImpulse(object, PhysicsArgs(argv).F(0));
}

template <float (*Get)(CPhysicsObject*, int32_t)>
void MaterialGet(RValue& result, CInstance* self, CInstance*, int, RValue* argv) {
    SetPhysicsReal(result, -1);
    if (CPhysicsObject* object = NeedBody(self)) SetPhysicsReal(result, Get(object, PhysicsArgs(argv).I(0)));
}

template <void (*Set)(CPhysicsObject*, int32_t, float)>
void MaterialSet(RValue& result, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    // The result is 0 whether or not the value was set, so only the report tells a script that the
    // body was missing.
    SetPhysicsReal(result, 0);
    if (CPhysicsObject* object = NeedBody(self)) Set(object, a.I(0), a.F(1));
}

void DrawDebug(RValue&, CInstance* self, CInstance*, int, RValue*) {
    CPhysicsWorld* world = NeedWorld();
    // A missing world is reported, but a caller without a body is passed over in silence, unlike
    // in the force routines.
    if (world == nullptr || self == nullptr || self->physicsBody == nullptr) return;
    // The inverse of the scale turns metres back into pixels: a scale of 0.25 gives a factor of 4.
    float factor = static_cast<float>(1.0 / static_cast<double>(world->scale));
    PhysicsObject_DrawDebug(self->physicsBody, factor);
}

void TestOverlap(RValue& result, CInstance* self, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    SetPhysicsReal(result, 0);
    if (NeedBody(self) == nullptr) return;
    int32_t target = a.I(3);
    // self is non-null from here on, since NeedBody found its body. Using its id sends -1 down the
    // single-instance branch below.
    if (target == -1) target = self->id;
    CPhysicsWorld* world = NeedWorld();
    if (world == nullptr) return;
    float x = a.Px(0, world), y = a.Px(1, world), angle = a.Deg(2);
    if (target >= 100000) {
        CInstance* other = Instance_Find(target);
        if (other == nullptr) return Report("physics_test_overlap:   is not valid.");
        SetPhysicsReal(result, PhysicsWorld_TestOverlap(self, other, x, y, angle) ? 1 : 0);
        return;
    }
    bool hit = false;
    ForTarget(target, self, [&](CInstance* other) {
        // ForTarget cannot be stopped early, so the flag skips the remaining tests after the first
        // hit. Its return value is ignored because only ids from 100000 up can make it false, and
        // those were handled above.
        if (!hit && PhysicsWorld_TestOverlap(self, other, x, y, angle)) hit = true;
    });
    if (hit) SetPhysicsReal(result, 1);
}

// ---- Joints ----

// Resolves both instances and checks bodies and world in that order; the two bodies'
// objects, or false after a report.
bool JointBodies(const PhysicsArgs& a, CInstance* self, CInstance* other, const char* noBody,
                 CPhysicsObject** first, CPhysicsObject** second) {
    char text[256];
    CInstance* i1 = JointInstance(a.I(0), self, other);
    if (i1 == nullptr) {
        // Shows the argument as read: an object without instances appears by its object index, and
        // a missing caller as -1.
        std::snprintf(text, sizeof(text), "Unable to find instance: %d", a.I(0));
        Report(text);
        return false;
    }
    CInstance* i2 = JointInstance(a.I(1), self, other);
    if (i2 == nullptr) {
        std::snprintf(text, sizeof(text), "Unable to find instance: %d", a.I(1));
        Report(text);
        return false;
    }
    if (i1->physicsBody == nullptr || i2->physicsBody == nullptr) {
        // Without a world, the lack of one is the more useful thing to report, so it replaces the
        // joint's own message.
        Report(World() != nullptr ? noBody : kNoWorld);
        return false;
    }
    *first = i1->physicsBody;
    *second = i2->physicsBody;
    // The two outputs are written only on this path, and the callers declare them uninitialised,
    // so a false return must end the routine.
    return true;
}

// A named array because JointCreate takes the message as a template argument, and C++ does not
// accept a string literal there.
const char kPulleyNoBody[] =
    "physics_joint_pulley_create: An instance does not have an associated physics representation";

// One creation routine: the instances' bodies, the world, then `make` with the arguments.
template <const char* NoBody,
          int32_t (*Make)(CPhysicsWorld*, CPhysicsObject*, CPhysicsObject*, const PhysicsArgs&)>
void JointCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* argv) {
    PhysicsArgs a(argv);
    SetPhysicsReal(result, -1);
    CPhysicsObject *first, *second;
    if (!JointBodies(a, self, other, NoBody, &first, &second)) return;
    CPhysicsWorld* world = NeedWorld();
    if (world == nullptr) return;
    // Make runs only with a world and two bodies in hand, so the Make functions test nothing. What
    // it returns replaces the -1 and is the number the script passes to the other joint built-ins.
    SetPhysicsReal(result, Make(world, first, second, a));
}

// Pixels stay pixels here: the world operations scale them.
int32_t MakeDistance(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    // JointBodies has used arguments 0 and 1, so the Make functions read from 2 on. The highest
    // index must stay one below the count in the table: 6 here against 7 there. Change both
    // together when adding a parameter.
    return PhysicsWorld_CreateDistanceJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.IB(6));
}
int32_t MakeRope(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    return PhysicsWorld_CreateRopeJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.IB(7));
}
int32_t MakeRevolute(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    // Arguments 4 and 5 are angles, so they go through Deg; the anchor point in 2 and 3 is passed
    // on unscaled.
    return PhysicsWorld_CreateRevoluteJoint(w, p, q, a.F(2), a.F(3), a.Deg(4), a.Deg(5), a.IB(6),
                                            a.F(7), a.F(8), a.IB(9), a.IB(10));
}
int32_t MakePrismatic(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    return PhysicsWorld_CreatePrismaticJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6),
                                             a.F(7), a.IB(8), a.F(9), a.F(10), a.IB(11), a.IB(12));
}
int32_t MakePulley(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    return PhysicsWorld_CreatePulleyJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.F(7),
                                          a.F(8), a.F(9), a.F(10), a.IB(11));
}
int32_t MakeWheel(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    return PhysicsWorld_CreateWheelJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.IB(6), a.F(7),
                                         a.F(8), a.F(9), a.F(10), a.IB(11));
}
int32_t MakeWeld(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    return PhysicsWorld_CreateWeldJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.F(6), a.IB(7));
}
int32_t MakeFriction(CPhysicsWorld* w, CPhysicsObject* p, CPhysicsObject* q, const PhysicsArgs& a) {
    return PhysicsWorld_CreateFrictionJoint(w, p, q, a.F(2), a.F(3), a.F(4), a.F(5), a.IB(6));
}

const char kDistanceNoBody[] =
    "physics_joint_distance_create: An instance does not have an associated physics representation";
const char kRopeNoBody[] =
    "physics_rope_distance_create: An instance does not have an associated physics representation";
const char kRevoluteNoBody[] =
    "physics_joint_revolute_create: An instance does not have an associated physics representation";
const char kPrismaticNoBody[] = "physics_joint_prismatic_create: An instance does not have an "
                                "associated physics representation";
const char kGearNoBody[] =
    "physics_joint_gear_create: An instance does not have an associated physics representation";

void GearCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* argv) {
    PhysicsArgs a(argv);
    SetPhysicsReal(result, -1);
    CPhysicsObject *first, *second;
    if (!JointBodies(a, self, other, kGearNoBody, &first, &second)) return;
    // Arguments 2 and 3 name existing joints, so a script must create those first. JointCreate has
    // no step for this lookup between the bodies and the world, hence the separate routine.
    PhysicsJointRecord* joint1 = PhysicsJoint_Find(a.I(2));
    PhysicsJointRecord* joint2 = PhysicsJoint_Find(a.I(3));
    // One message covers either joint or both being missing; calling NeedJoint twice could report
    // twice.
    if (joint1 == nullptr || joint2 == nullptr) return Report(kNoJoint);
    CPhysicsWorld* world = NeedWorld();
    if (world == nullptr) return;
    SetPhysicsReal(result, PhysicsWorld_CreateGearJoint(world, first, second, joint1, joint2, a.F(4)));
}

PhysicsJointRecord* NeedJoint(int32_t id) {
    PhysicsJointRecord* record = PhysicsJoint_Find(id);
    if (record == nullptr) Report(kNoJoint);
    return record;
}

void JointEnableMotor(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    if (PhysicsJointRecord* record = NeedJoint(a.I(0))) PhysicsJoint_EnableMotor(record, a.IB(1));
}

// The kind is set to real before the lookup; the payload only on success.
void JointGetValue(RValue& result, CInstance*, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    // Must be read before SetPhysicsReal overwrites the kind. With an unknown joint, a result that
    // came in as the real 7 stays 7, and one of another kind becomes 0.
    double payload = result.Kind() == VALUE_REAL ? result.val : 0.0;
    SetPhysicsReal(result, payload);
    if (PhysicsJointRecord* record = NeedJoint(a.I(0)))
        SetPhysicsReal(result, PhysicsJoint_GetValue(record, a.I(1)));
}

void JointSetValue(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    PhysicsArgs a(argv);
    if (PhysicsJointRecord* record = NeedJoint(a.I(0)))
        PhysicsJoint_SetValue(record, a.I(1), a.F(2));
}

void JointDelete(RValue&, CInstance*, CInstance*, int, RValue* argv) {
    // The world is only a gate: the deletion gets just the joint id, and an unknown id draws no
    // report from this routine.
    if (NeedWorld() == nullptr) return;
    PhysicsWorld_DeleteJoint(PhysicsArgs(argv).I(0));
}

// One row of the registration table. The routines in this file leave their own count parameter
// unnamed, so argCount has to cover the highest argument index that the routine reads.
struct Builtin {
    const char* name;
    TRoutine routine;
    int argCount;
};

// The physics built-ins: {name, routine, registered argument count}, in registration order.
const Builtin kPhysicsBuiltins[] = {
    {"physics_world_create", WorldCreate, 1},
    {"physics_world_gravity", WorldGravity, 2},
    {"physics_world_update_speed", WorldUpdateSpeed, 1},
    {"physics_world_update_iterations", WorldUpdateIterations, 1},
    {"physics_world_draw_debug", WorldDrawDebug, 1},
    {"physics_pause_enable", PauseEnable, 1},
    {"physics_fixture_create", FixtureCreate, 0},
    {"physics_fixture_set_kinematic", FixtureSetter<SetKinematic>, 1},
    {"physics_fixture_set_awake", FixtureSetter<SetAwake>, 2},
    {"physics_fixture_set_density", FixtureSetter<SetDensity>, 2},
    {"physics_fixture_set_restitution", FixtureSetter<SetRestitution>, 2},
    {"physics_fixture_set_friction", FixtureSetter<SetFriction>, 2},
    {"physics_fixture_set_collision_group", FixtureSetter<SetGroup>, 2},
    {"physics_fixture_set_sensor", FixtureSetter<SetSensor>, 2},
    {"physics_fixture_set_linear_damping", FixtureSetter<SetLinearDamping>, 2},
    {"physics_fixture_set_angular_damping", FixtureSetter<SetAngularDamping>, 2},
    {"physics_fixture_set_circle_shape", FixtureScaledSetter<SetCircle>, 2},
    {"physics_fixture_set_box_shape", FixtureScaledSetter<SetBox>, 3},
    {"physics_fixture_set_edge_shape", FixtureScaledSetter<SetEdge>, 5},
    {"physics_fixture_set_polygon_shape", FixtureSetter<SetPolygon>, 1},
    {"physics_fixture_set_chain_shape", FixtureSetter<SetChain>, 2},
    {"physics_fixture_add_point", FixtureScaledSetter<AddPoint>, 3},
    {"physics_fixture_bind", FixtureBind, 2},
    {"physics_fixture_bind_ext", FixtureBindExt, 4},
    {"physics_fixture_delete", FixtureDelete, 1},
    {"physics_apply_force", PointAndVector<PhysicsObject_ApplyForce>, 4},
    {"physics_apply_impulse", PointAndVector<PhysicsObject_ApplyImpulse>, 4},
    {"physics_apply_angular_impulse", ApplyAngularImpulse, 1},
    {"physics_apply_local_force", PointAndVector<PhysicsObject_ApplyLocalForce>, 4},
    {"physics_apply_local_impulse", PointAndVector<PhysicsObject_ApplyLocalImpulse>, 4},
    {"physics_apply_torque", ApplyTorque, 1},
    {"physics_mass_properties", MassProperties, 4},
    {"physics_draw_debug", DrawDebug, 0},
    {"physics_test_overlap", TestOverlap, 4},
    {"physics_remove_fixture", RemoveFixture, 2},
    {"physics_get_friction", MaterialGet<PhysicsObject_GetFriction>, 1},
    {"physics_get_density", MaterialGet<PhysicsObject_GetDensity>, 1},
    {"physics_get_restitution", MaterialGet<PhysicsObject_GetRestitution>, 1},
    {"physics_set_friction", MaterialSet<PhysicsObject_SetFriction>, 2},
    {"physics_set_density", MaterialSet<PhysicsObject_SetDensity>, 2},
    {"physics_set_restitution", MaterialSet<PhysicsObject_SetRestitution>, 2},
    {"physics_joint_distance_create", JointCreate<kDistanceNoBody, MakeDistance>, 7},
    {"physics_joint_rope_create", JointCreate<kRopeNoBody, MakeRope>, 8},
    {"physics_joint_revolute_create", JointCreate<kRevoluteNoBody, MakeRevolute>, 11},
    {"physics_joint_prismatic_create", JointCreate<kPrismaticNoBody, MakePrismatic>, 13},
    {"physics_joint_pulley_create", JointCreate<kPulleyNoBody, MakePulley>, 12},
    {"physics_joint_wheel_create", JointCreate<kPulleyNoBody, MakeWheel>, 12},
    {"physics_joint_gear_create", GearCreate, 5},
    {"physics_joint_weld_create", JointCreate<kPulleyNoBody, MakeWeld>, 8},
    {"physics_joint_friction_create", JointCreate<kPulleyNoBody, MakeFriction>, 7},
    {"physics_joint_enable_motor", JointEnableMotor, 2},
    {"physics_joint_get_value", JointGetValue, 2},
    {"physics_joint_set_value", JointSetValue, 3},
    {"physics_joint_delete", JointDelete, 1},
    {"physics_particle_create", ParticleCreate, 8},
    {"physics_particle_delete", ParticleDelete, 1},
    {"physics_particle_delete_region_circle", ParticleDeleteRegionCircle, 3},
    {"physics_particle_delete_region_box", ParticleDeleteRegionBox, 4},
    {"physics_particle_delete_region_poly", ParticleDeleteRegionPoly, 1},
    {"physics_particle_set_flags", ParticleSetFlags, 2},
    {"physics_particle_set_category_flags", ParticleSetCategoryFlags, 2},
    {"physics_particle_draw", ParticleDraw, 4},
    {"physics_particle_draw_ext", ParticleDrawExt, 9},
    {"physics_particle_count", ParticleCount, 0},
    {"physics_particle_get_data", ParticleGetData, 2},
    {"physics_particle_get_data_particle", ParticleGetDataParticle, 3},
    // The shape routines are registered with one argument more than they read.
    {"physics_particle_group_begin", ParticleGroupBegin, 12},
    {"physics_particle_group_circle", ParticleGroupCircle, 2},
    {"physics_particle_group_box", ParticleGroupBox, 3},
    {"physics_particle_group_polygon", ParticleGroupPolygon, 1},
    {"physics_particle_group_add_point", ParticleGroupAddPoint, 3},
    {"physics_particle_group_end", ParticleGroupEnd, 0},
    {"physics_particle_group_join", ParticleGroupJoin, 2},
    {"physics_particle_group_delete", ParticleGroupDelete, 1},
    {"physics_particle_group_count", ParticleGroupCount, 1},
    {"physics_particle_group_get_data", ParticleGroupGetData, 3},
    {"physics_particle_group_get_mass", ParticleGroupGetMass, 1},
    {"physics_particle_group_get_inertia", ParticleGroupGetInertia, 1},
    {"physics_particle_group_get_centre_x", ParticleGroupGetCentreX, 1},
    {"physics_particle_group_get_centre_y", ParticleGroupGetCentreY, 1},
    {"physics_particle_group_get_vel_x", ParticleGroupGetVelX, 1},
    {"physics_particle_group_get_vel_y", ParticleGroupGetVelY, 1},
    {"physics_particle_group_get_ang_vel", ParticleGroupGetAngVel, 1},
    {"physics_particle_group_get_x", ParticleGroupGetX, 1},
    {"physics_particle_group_get_y", ParticleGroupGetY, 1},
    {"physics_particle_group_get_angle", ParticleGroupGetAngle, 1},
    {"physics_particle_set_group_flags", ParticleSetGroupFlags, 2},
    {"physics_particle_get_group_flags", ParticleGetGroupFlags, 1},
    {"physics_particle_get_max_count", ParticleGetMaxCount, 0},
    {"physics_particle_get_radius", ParticleGetRadius, 0},
    {"physics_particle_get_density", ParticleGetDensity, 0},
    {"physics_particle_get_damping", ParticleGetDamping, 0},
    {"physics_particle_get_gravity_scale", ParticleGetGravityScale, 0},
    {"physics_particle_set_max_count", ParticleSetMaxCount, 1},
    {"physics_particle_set_radius", ParticleSetRadius, 1},
    {"physics_particle_set_density", ParticleSetDensity, 1},
    {"physics_particle_set_damping", ParticleSetDamping, 1},
    {"physics_particle_set_gravity_scale", ParticleSetGravityScale, 1},
};

} // namespace
} // namespace PhysicsRoutines

void InitPhysicsFunctions() {
    // Rows are registered from first to last, so a row's position in the table decides its place
    // in the registration order; keep that in mind when inserting or moving one.
    for (const PhysicsRoutines::Builtin& builtin : PhysicsRoutines::kPhysicsBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}
