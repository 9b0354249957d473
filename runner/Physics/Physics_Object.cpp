// Binding fixtures to instances, collision categories, and the fixture table of a body.
#include "Physics/Physics_Object.h"

#include "Code/Code_Error.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Physics/Physics_Fixture.h"
#include "Physics/Physics_Internal.h"
#include "Physics/Physics_Joint.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The other members of the collision pairs that contain the object, in pair order.
std::vector<int32_t> Partners(int32_t objectIndex) {
    // The collision pairs are matched on either side, so an object paired with itself is its own
    // partner. Repeated pairs give repeated entries, and the size of this list is what
    // PhysicsWorld_CategoryOwner compares.
    std::vector<int32_t> partners;
    const CollisionPair* pairs = ObjectLists_Pairs();
    for (int32_t i = 0; i < ObjectLists_PairCount(); ++i) {
        int32_t partner;
        if (pairs[i].first == objectIndex) partner = pairs[i].second;
        else if (pairs[i].second == objectIndex) partner = pairs[i].first;
        else continue;
        // A partner of -1 stands for no object and is left out, so it does not add to the count.
        if (partner != -1) partners.push_back(partner);
    }
    return partners;
}

bool ValidBodyValue(float v) {
    return std::isfinite(v);
}

// The body definition's values the library checks; false after a report.
bool BodyDefinitionAcceptable(const b2BodyDef& def, CInstance* instance) {
    const char* name = Object_GetName(instance->objectIndex);
    // Written as a negated >= so that NaN, which fails every comparison, is refused along with
    // negative values; infinity is caught by the finite test.
    if (!(def.linearDamping >= 0 && ValidBodyValue(def.linearDamping)) ||
        !(def.angularDamping >= 0 && ValidBodyValue(def.angularDamping))) {
        Physics_Refuse("Cannot make a physics body for %s: damping must not be negative", name);
        return false;
    }
    if (!ValidBodyValue(def.position.x) || !ValidBodyValue(def.position.y) ||
        !ValidBodyValue(def.angle)) {
        Physics_Refuse("Cannot make a physics body for %s: its position or angle is not a "
                       "number",
                       name);
        return false;
    }
    return true;
}

b2Fixture* BoundFixture(CPhysicsObject* object, int32_t id) {
    return object->fixtures.Find(id);
}

} // namespace

// ---- Fixture filters: 32 category bits in the fixture's user data ----

uintptr_t Physics_PackFilter(uint32_t category, uint32_t mask) {
    // Category in the low half, mask in the high half: category 0x4 with mask 0x3 packs to
    // 0x0000000300000004. The layout relies on a 64-bit uintptr_t.
    return static_cast<uintptr_t>(category) | (static_cast<uintptr_t>(mask) << 32);
}

uint32_t Physics_FixtureCategory(b2Fixture* fixture) {
    return static_cast<uint32_t>(fixture->GetUserData().pointer & 0xFFFFFFFFu);
}

uint32_t Physics_FixtureMask(b2Fixture* fixture) {
    return static_cast<uint32_t>(fixture->GetUserData().pointer >> 32);
}

// The packed bits are written before SetFilterData, because that call makes the library filter the
// contacts again and CRunnerContactFilter reads the bits from the user data. Of the library's own
// filter only the group index is changed.
void Physics_SetFixtureFilter(b2Fixture* fixture, uint32_t category, uint32_t mask, int16_t group) {
    fixture->GetUserData().pointer = Physics_PackFilter(category, mask);
    b2Filter filter = fixture->GetFilterData();
    filter.groupIndex = group;
    fixture->SetFilterData(filter); // re-evaluates the fixture's contacts
}

// A shared non-zero group decides alone: two fixtures in group 3 collide, two in group -3 do not.
// Otherwise both sides must accept each other. Category 1 with mask 2 meets category 2 with mask
// 1, but if either mask is 0 the pair is ignored.
bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    int16_t groupA = a->GetFilterData().groupIndex;
    int16_t groupB = b->GetFilterData().groupIndex;
    if (groupA == groupB && groupA != 0) return groupA > 0;
    return (Physics_FixtureMask(a) & Physics_FixtureCategory(b)) != 0 &&
           (Physics_FixtureCategory(a) & Physics_FixtureMask(b)) != 0;
}

// ---- Categories ----

int32_t PhysicsWorld_CategoryForObject(CPhysicsWorld* world, int32_t objectIndex) {
    std::vector<int32_t> partners = Partners(objectIndex);
    // An object in no collision pair takes no slot, which saves the limited categories for objects
    // that need one.
    if (partners.empty()) return -1;
    int32_t owner = PhysicsWorld_CategoryOwner(objectIndex, static_cast<int32_t>(partners.size()));
    int32_t slot = PhysicsWorld_CategorySlot(world, owner);
    if (slot == -1) return -1;
    PhysicsCollisionCategory& mine = world->categories[slot];
    // Links are made in both directions, since ShouldCollide wants agreement from both sides. If
    // this slot has bit 1 and the partner's has bit 4, this mask gains 4 and the partner's gains
    // 1. A partner without a slot of its own is passed over. Fixtures hold copies of these masks,
    // so the ones already in the world change only through PhysicsWorld_RefreshFilters.
    for (int32_t p : partners) {
        for (int32_t m = 0; m < kPhysicsCategories; ++m) {
            if (world->categories[m].objectIndex != p) continue;
            mine.maskBits |= world->categories[m].categoryBits;
            world->categories[m].maskBits |= mine.categoryBits;
        }
    }
    return slot;
}

// Climbs the parents while each has the same number of partners, so that a family can share one
// category slot. With counts of 3 for the object, 3 for its parent and 5 for its grandparent, the
// parent is the owner. The step limit ends the climb even if the parent links form a loop.
int32_t PhysicsWorld_CategoryOwner(int32_t objectIndex, int32_t partnerCount) {
    int32_t answer = objectIndex;
    CObject* current = Object_Find(objectIndex);
    if (current == nullptr || current->parentIndex < 0) return answer;
    for (int32_t steps = 0; steps < Object_ParentWalkLimit(); ++steps) {
        CObject* parent = Object_Find(current->parentIndex);
        if (parent == nullptr) break;
        if (static_cast<int32_t>(Partners(parent->index).size()) != partnerCount) break;
        answer = parent->index;
        if (parent->parentIndex < 0) break;
        current = parent;
    }
    return answer;
}

int32_t PhysicsWorld_CategorySlot(CPhysicsWorld* world, int32_t objectIndex) {
    // Existing slots are searched before a free one is taken, so an object does not end up with
    // two.
    for (int32_t i = 0; i < kPhysicsCategories; ++i)
        if (world->categories[i].objectIndex == objectIndex) return i;
    for (int32_t i = 0; i < kPhysicsCategories; ++i) {
        if (world->categories[i].objectIndex != -1) continue;
        // Slot 3 gets category bit 8 and an empty mask, which PhysicsWorld_CategoryForObject then
        // fills. One bit per slot means kPhysicsCategories cannot exceed 32.
        world->categories[i] = PhysicsCollisionCategory{objectIndex, 1u << i, 0};
        return i;
    }
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Unable to assign a collision category for object %s.\nConsider using "
                  "parenting to reduce collision overheads where possible.",
                  Object_GetName(objectIndex));
    RuntimeError_Report(text, false);
    return -1;
}

// Needed after a new body is bound, because its category may have widened the masks of slots that
// older fixtures copied. Each fixture keeps its group index; bodies with no category are left
// alone.
void PhysicsWorld_RefreshFilters(CPhysicsWorld* world) {
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        CInstance* instance = Physics_BodyInstance(body);
        if (instance == nullptr || instance->physicsBody == nullptr) continue;
        int32_t c = instance->physicsBody->category;
        if (c == -1) continue;
        const PhysicsCollisionCategory& slot = world->categories[c];
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            Physics_SetFixtureFilter(f, slot.categoryBits, slot.maskBits,
                                     f->GetFilterData().groupIndex);
    }
}

// Angle in radians. Both results are computed before either is stored, as each needs the original
// x and y.
void Physics_RotateVector(float angle, float* x, float* y) {
    if (*x == 0 && *y == 0) return;
    float c = std::cos(angle), s = std::sin(angle);
    float rx = *x * c - *y * s;
    float ry = *x * s + *y * c;
    *x = rx;
    *y = ry;
}

// ---- Binding ----

int32_t PhysicsWorld_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture,
                                 CInstance* instance, float offsetX, float offsetY) {
    if (!fixture->FinishShape(instance)) return -1;
    if (!fixture->HasShape()) {
        char text[512];
        std::snprintf(text, sizeof(text), "No fixture shape data present for %s\n",
                      Object_GetName(instance->objectIndex));
        RuntimeError_Show(text, true);
        return -1;
    }
    int32_t c = PhysicsWorld_CategoryForObject(world, instance->objectIndex);
    fixture->categoryBits = c == -1 ? 0 : world->categories[c].categoryBits;
    fixture->maskBits = c == -1 ? 0 : world->categories[c].maskBits;
    // Works on a copy, so the bits packed for this instance do not alter the fixture's own
    // definition.
    b2FixtureDef def = *fixture->definition;
    def.userData.pointer = Physics_PackFilter(fixture->categoryBits, fixture->maskBits);

    // An instance that already has a body just gains another fixture; the offset, damping, awake
    // and kinematic settings are not applied again.
    if (CPhysicsObject* object = instance->physicsBody) {
        if (object->body == nullptr) return -1;
        return PhysicsObject_AddFixture(object, object->body->CreateFixture(&def));
    }

    b2BodyDef body;
    // Density wins over the kinematic flag, which counts only when the density is not above 0.
    body.type = fixture->Density() > 0 ? b2_dynamicBody
                : fixture->kinematic   ? b2_kinematicBody
                                       : b2_staticBody;
    // Instance angles are in degrees and are negated for the body. At 90 degrees an offset of (10,
    // 0) turns into (0, -10), so an instance at (100, 50) with scale 0.1 puts its body at (10, 6).
    float angle = -instance->imageAngle * kPhysicsPi / 180.0f;
    float rx = offsetX, ry = offsetY;
    Physics_RotateVector(angle, &rx, &ry);
    body.angle = angle;
    body.position.Set((instance->x - rx) * world->scale, (instance->y - ry) * world->scale);
    body.linearVelocity.SetZero();
    body.angularVelocity = 0;
    body.linearDamping = fixture->linearDamping;
    body.angularDamping = fixture->angularDamping;
    body.allowSleep = true;
    body.awake = fixture->awake;
    body.fixedRotation = false;
    body.bullet = false;
    body.enabled = true;
    body.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    body.gravityScale = 1;
    // Checked before CreateBody, because the library asserts on such values instead of reporting
    // them.
    if (!BodyDefinitionAcceptable(body, instance)) return -1;

    b2Body* created = world->world->CreateBody(&body);
    b2Fixture* first = created->CreateFixture(&def);
    auto* object = new CPhysicsObject(created, c, offsetX, offsetY);
    // Must be set before the refresh below, which skips instances without a physics record.
    instance->physicsBody = object;
    int32_t id = PhysicsObject_AddFixture(object, first);
    PhysicsWorld_RefreshFilters(world);
    return id;
}

// ---- The record and its fixtures ----

CPhysicsObject::CPhysicsObject(b2Body* body_, int32_t category_, float offsetX_, float offsetY_)
    : body(body_), offsetX(offsetX_), offsetY(offsetY_), previousX(body_->GetPosition().x),
      previousY(body_->GetPosition().y), category(category_) {}

// Does not destroy the body; PhysicsObject_Destroy has to run first, as PhysicsObject_Release
// does.
CPhysicsObject::~CPhysicsObject() = default;

// Ids come from a counter that removal does not lower, so a removed fixture's id is not handed out
// again. A null fixture still uses up an id and is recorded as null; a fixture not found on the
// body uses one up without being recorded.
int32_t PhysicsObject_AddFixture(CPhysicsObject* object, b2Fixture* fixture) {
    int32_t id = object->fixtureCount++;
    bool onBody = false;
    for (b2Fixture* f = object->body->GetFixtureList(); f != nullptr && !onBody; f = f->GetNext())
        onBody = f == fixture;
    if (onBody || fixture == nullptr) object->fixtures.Insert(id, onBody ? fixture : nullptr);
    return id;
}

bool PhysicsObject_RemoveFixture(CPhysicsObject* object, int32_t id) {
    b2Fixture* fixture = BoundFixture(object, id);
    if (fixture == nullptr || object->body == nullptr) return false;
    // The world must drop its references while the pointer is still valid, as DestroyFixture frees
    // the fixture.
    if (CPhysicsWorld* world = Physics_CurrentWorld()) PhysicsWorld_ForgetFixture(world, fixture);
    object->body->DestroyFixture(fixture);
    object->fixtures.Delete(id);
    return true;
}

// The body goes from its own world, which may not be the current room's: a body is never
// left behind for a world that no longer knows its instance.
void PhysicsObject_Destroy(CPhysicsObject* object) {
    if (object->body != nullptr) {
        b2Body* body = object->body;
        // Joints go first, through the joint table: DestroyBody would destroy them itself and
        // leave their records pointing at freed joints.
        PhysicsJoint_DeleteBodyJoints(body);
        if (CPhysicsWorld* world = Physics_CurrentWorld()) {
            for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                PhysicsWorld_ForgetFixture(world, f);
        }
        body->GetWorld()->DestroyBody(body);
        object->body = nullptr;
    }
    object->fixtures.Clear();
}

void PhysicsObject_Release(CInstance* instance) {
    CPhysicsObject* object = instance->physicsBody;
    if (object == nullptr) return;
    // Detached before the teardown, so nothing can reach the dying record through the instance; a
    // second call finds null and returns.
    instance->physicsBody = nullptr;
    PhysicsObject_Destroy(object);
    delete object;
}

// An unknown id reads as 0, which cannot be told apart from a real friction of 0. The density and
// restitution getters do the same.
float PhysicsObject_GetFriction(CPhysicsObject* object, int32_t id) {
    b2Fixture* f = BoundFixture(object, id);
    return f != nullptr ? f->GetFriction() : 0;
}

float PhysicsObject_GetDensity(CPhysicsObject* object, int32_t id) {
    b2Fixture* f = BoundFixture(object, id);
    return f != nullptr ? f->GetDensity() : 0;
}

float PhysicsObject_GetRestitution(CPhysicsObject* object, int32_t id) {
    b2Fixture* f = BoundFixture(object, id);
    return f != nullptr ? f->GetRestitution() : 0;
}

// Contacts that already exist keep the friction mixed when they began; the new value applies to
// later ones. An unknown id is ignored.
void PhysicsObject_SetFriction(CPhysicsObject* object, int32_t id, float value) {
    if (b2Fixture* f = BoundFixture(object, id)) f->SetFriction(value);
}

void PhysicsObject_SetRestitution(CPhysicsObject* object, int32_t id, float value) {
    if (b2Fixture* f = BoundFixture(object, id)) f->SetRestitution(value);
}

void PhysicsObject_SetDensity(CPhysicsObject* object, int32_t id, float value) {
    b2Fixture* f = BoundFixture(object, id);
    if (f == nullptr) return;
    // The negated test refuses NaN as well as negative values.
    if (!(value >= 0) || !std::isfinite(value)) {
        Physics_Refuse("A fixture's density must not be negative");
        return;
    }
    f->SetDensity(value);
    // SetDensity alone leaves the body's mass as it was. On a dynamic body, a fixture with an area
    // of 2 going from density 1 to 3 adds 6 to the mass instead of 2 only after this call. The
    // body type chosen at binding stays, so a static body remains static.
    f->GetBody()->ResetMassData();
}
