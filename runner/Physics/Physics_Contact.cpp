// The contact listener and the contact stack: reports gathered during a step, one entry
// per fixture pair and frame, and the queries that read the entry being dispatched.
#include "Physics/Physics_Internal.h"

#include "Code/Code_Console.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"

#include <cstring>

namespace {

constexpr int32_t kContactGrowth = 10;

void AddManifold(PhysicsContact* entry, const b2Manifold& manifold,
                 const PhysicsWorldManifold& world) {
    if (entry->manifoldCount >= kContactManifolds) {
        Console_Main->Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    entry->manifolds[entry->manifoldCount] = manifold;
    entry->worldManifolds[entry->manifoldCount] = world;
    ++entry->manifoldCount;
}

// The current contact when the instance is one of its two; null otherwise.
const PhysicsContact* ContactOf(CPhysicsWorld* world, CInstance* instance) {
    if (world == nullptr || world->currentContact == nullptr) return nullptr;
    const PhysicsContact* contact = world->currentContact;
    b2Fixture* fixtures[2] = {contact->fixtureA, contact->fixtureB};
    for (b2Fixture* fixture : fixtures)
        if (fixture != nullptr && Physics_BodyInstance(fixture->GetBody()) == instance)
            return contact;
    return nullptr;
}

// The manifold that holds point n and the point's place in it; false past the last point.
bool FindPoint(const PhysicsContact* contact, int32_t n, int32_t* manifold, int32_t* point) {
    if (n < 0) return false;
    int32_t c = 0;
    for (int32_t i = 0; i < contact->manifoldCount; ++i) {
        int32_t count = contact->manifolds[i].pointCount;
        if (n < c + count) {
            *manifold = i;
            *point = n - c;
            return true;
        }
        c += count;
    }
    return false;
}

} // namespace

void CRunnerContactListener::BeginContact(b2Contact* contact) {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        PhysicsWorld_PushContact(m_world, contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    PhysicsWorld_PushContact(m_world, contact);
}

void PhysicsWorld_PushContact(CPhysicsWorld* world, b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold wm;
    wm.normal.SetZero();
    wm.points[0].SetZero();
    wm.points[1].SetZero();
    wm.Initialize(manifold, a->GetBody()->GetTransform(), a->GetShape()->m_radius,
                  b->GetBody()->GetTransform(), b->GetShape()->m_radius);
    PhysicsWorldManifold entryManifold{wm.normal.x,    wm.normal.y,    wm.points[0].x,
                                       wm.points[0].y, wm.points[1].x, wm.points[1].y};

    for (int32_t i = 0; i < world->contactCount; ++i) {
        PhysicsContact* entry = &world->contacts[i];
        if ((entry->fixtureA == a && entry->fixtureB == b) ||
            (entry->fixtureA == b && entry->fixtureB == a)) {
            AddManifold(entry, *manifold, entryManifold);
            return;
        }
    }
    if (world->contactCount == world->contactCapacity) {
        int32_t capacity = world->contactCapacity + kContactGrowth;
        auto* grown = static_cast<PhysicsContact*>(MemoryManager::Alloc(
            sizeof(PhysicsContact) * static_cast<size_t>(capacity), __FILE__, __LINE__, true));
        std::memcpy(grown, world->contacts,
                    sizeof(PhysicsContact) * static_cast<size_t>(world->contactCount));
        MemoryManager::Free(world->contacts);
        world->contacts = grown;
        world->contactCapacity = capacity;
    }
    PhysicsContact* entry = &world->contacts[world->contactCount++];
    entry->manifoldCount = 1;
    entry->fixtureA = a;
    entry->fixtureB = b;
    entry->manifolds[0] = *manifold;
    entry->worldManifolds[0] = entryManifold;
}

PhysicsContact* PhysicsWorld_PopContact(CPhysicsWorld* world) {
    if (world->contactCount == 0) return nullptr;
    --world->contactCount;
    return &world->contacts[world->contactCount];
}

void PhysicsWorld_ForgetFixture(CPhysicsWorld* world, const b2Fixture* fixture) {
    for (int32_t i = 0; i < world->contactCount; ++i) {
        PhysicsContact* entry = &world->contacts[i];
        if (entry->fixtureA == fixture) entry->fixtureA = nullptr;
        if (entry->fixtureB == fixture) entry->fixtureB = nullptr;
    }
    // The entry being dispatched was popped already; it is cleared the same way.
    if (PhysicsContact* current = world->currentContact) {
        if (current->fixtureA == fixture) current->fixtureA = nullptr;
        if (current->fixtureB == fixture) current->fixtureB = nullptr;
    }
}

int32_t PhysicsWorld_GetContactPointCount(CPhysicsWorld* world, CInstance* instance) {
    const PhysicsContact* contact = ContactOf(world, instance);
    if (contact == nullptr) return 0;
    int32_t total = 0;
    for (int32_t i = 0; i < contact->manifoldCount; ++i)
        total += contact->manifolds[i].pointCount;
    return total;
}

bool PhysicsWorld_GetContactPoint(CPhysicsWorld* world, CInstance* instance, int32_t n, float* x,
                                  float* y) {
    const PhysicsContact* contact = ContactOf(world, instance);
    int32_t m, p;
    if (contact == nullptr || !FindPoint(contact, n, &m, &p)) return false;
    const PhysicsWorldManifold& wm = contact->worldManifolds[m];
    *x = (p == 0 ? wm.point0X : wm.point1X) / world->scale;
    *y = (p == 0 ? wm.point0Y : wm.point1Y) / world->scale;
    return true;
}

bool PhysicsWorld_GetContactNormal(CPhysicsWorld* world, CInstance* instance, int32_t n, float* x,
                                   float* y) {
    const PhysicsContact* contact = ContactOf(world, instance);
    int32_t m, p;
    if (contact == nullptr || !FindPoint(contact, n, &m, &p)) return false;
    *x = contact->worldManifolds[m].normalX;
    *y = contact->worldManifolds[m].normalY;
    return true;
}
