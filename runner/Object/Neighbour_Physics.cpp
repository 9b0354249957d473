/*
 * Registers fixture definitions under increasing ids and attaches physics objects built from them
 * to instances. A fixture is created, given a shape and points, then passed to
 * PhysicsWorld_CreateBody, which copies it. The world only counts its bodies, so creation, release
 * and destruction must keep bodyCount in step.
 */
#include "Object/Neighbour_Physics.h"

#include "Code/Code_Error.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"

#include <cstdio>

namespace {

// The fixture table: fixtures by id in a small hash (least form: the runner's map).
CHashMap<CPhysicsFixture*>* g_fixtures = nullptr;
// Deleting the emptied table does not reset this counter, so an old id is not handed out again by
// a new table.
int32_t g_nextFixtureId = 0;

CHashMap<CPhysicsFixture*>& Fixtures() {
    if (g_fixtures == nullptr) g_fixtures = new CHashMap<CPhysicsFixture*>(1024);
    return *g_fixtures;
}

} // namespace

void CPhysicsFixture::SetCircleShape(float r) {
    shape = FIXTURE_SHAPE_CIRCLE;
    radius = r;
    pointCount = 0;
}

void CPhysicsFixture::SetPolygonShape() {
    shape = FIXTURE_SHAPE_POLYGON;
    pointCount = 0;
}

// Coordinates are stored in pairs: point 2 fills points[4] and points[5]. Setting either shape
// empties the list, so the shape must be chosen before its points are added.
void PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y) {
    if (fixture->pointCount >= kFixtureMaxPoints) return;
    fixture->points[2 * fixture->pointCount] = x;
    fixture->points[2 * fixture->pointCount + 1] = y;
    ++fixture->pointCount;
}

CPhysicsFixture* PhysicsFixture_Create() {
    auto* fixture = new CPhysicsFixture;
    fixture->id = g_nextFixtureId++;
    Fixtures().Insert(fixture->id, fixture);
    return fixture;
}

void PhysicsFixture_Delete(int32_t id) {
    CPhysicsFixture* fixture = Fixtures().Find(id);
    if (fixture == nullptr) return;
    Fixtures().Delete(id);
    delete fixture;
    if (Fixtures().Count() == 0) {
        delete g_fixtures;
        g_fixtures = nullptr;
    }
}

CPhysicsWorld::CPhysicsWorld(float pixelsPerMetre, int32_t roomSpeed)
    : pixelToMetreScale(pixelsPerMetre > 0 ? 1.0f / pixelsPerMetre : 0.1f), updateSpeed(roomSpeed) {}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& other)
    : pixelToMetreScale(other.pixelToMetreScale), updateSpeed(other.updateSpeed),
      gravityX(other.gravityX), gravityY(other.gravityY) {}

void CPhysicsWorld::SetGravity(float x, float y) {
    gravityX = x;
    gravityY = y;
}

void CPhysicsObject_Release(CPhysicsObject* object) {
    if (object == nullptr) return;
    if (Run_Room != nullptr && Run_Room->physicsWorld != nullptr && object->body != nullptr)
        --Run_Room->physicsWorld->bodyCount;
    // A null body marks the object as already uncounted, so a later PhysicsWorld_DestroyBody frees
    // it without lowering the count a second time.
    object->body = nullptr;
}

int32_t PhysicsWorld_CreateBody(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance,
                                float offsetX, float offsetY) {
    if (fixture->shape == FIXTURE_SHAPE_NONE) {
        char text[512];
        std::snprintf(text, sizeof(text), "No fixture shape data present for %s\n",
                      Object_GetName(instance->objectIndex));
        RuntimeError_Show(text, false);
        return -1;
    }
    // A further fixture raises only the count; the stored fixture and offset stay those of the
    // first.
    if (instance->physicsBody != nullptr) {
        ++instance->physicsBody->fixtureCount;
        return 0;
    }
    auto* object = new CPhysicsObject;
    object->body = world;
    // The definition is copied by value, so deleting the fixture afterwards leaves this object
    // intact.
    object->fixture = *fixture;
    object->fixtureCount = 1;
    object->offsetX = offsetX;
    object->offsetY = offsetY;
    // Room pixels become world units: x = 320 at scale 0.1 gives 32.
    object->previousX = instance->x * world->pixelToMetreScale;
    object->previousY = instance->y * world->pixelToMetreScale;
    instance->physicsBody = object;
    ++world->bodyCount;
    return 0;
}

// The instance's own pointer is not cleared here, so the caller must drop it.
void PhysicsWorld_DestroyBody(CPhysicsWorld* world, CPhysicsObject* object) {
    if (object == nullptr) return;
    if (world != nullptr && object->body != nullptr) --world->bodyCount;
    delete object;
}
