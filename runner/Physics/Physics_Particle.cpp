// The particle side of a physics world: conversions between game units and the particle
// system's, the group definition and the group table, data read into buffers, and the
// link through which the particle system meets the world's fixtures and bodies.
#include "Physics/Physics_Particle.h"

#include "Buffer/Buffer.h"
#include "Physics/Physics_Internal.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>

namespace {

using particles::Vec2;

// alpha × 255 truncated, cut to its low byte (what a 32-bit conversion leaves).
uint8_t ParticleAlphaByte(float alpha) {
    // With an alpha of 0.5 the product is 127.5, which becomes 127. Values above 1 wrap instead of
    // saturating: 1.5 gives 382, whose low byte is 126.
    float t = std::trunc(alpha * 255.0f);
    // The test is written as a negated range so that NaN, which fails both comparisons, also
    // returns 0. The upper bound is strict because 2147483648 itself does not fit an int32_t, and
    // converting a float outside the range is undefined in C++.
    if (!(t >= -2147483648.0f && t < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(t) & 0xFF);
}

// Splits a colour whose red sits in the low byte: 0x336699 gives red 0x99, green 0x66 and blue
// 0x33. Bits 24 to 31 are ignored, since alpha arrives separately as a float.
particles::Colour ParticleColourBytes(uint32_t colour, float alpha) {
    return particles::Colour{static_cast<uint8_t>(colour & 0xFF),
                             static_cast<uint8_t>((colour >> 8) & 0xFF),
                             static_cast<uint8_t>((colour >> 16) & 0xFF), ParticleAlphaByte(alpha)};
}

// The group a handle names: a stored slot whose group the system still has; else 0.
particles::GroupId SlotGroup(const CPhysicsWorld* world, int32_t handle) {
    if (handle < 0 || handle >= world->groupSlotCount) return 0;
    particles::GroupId id = world->groupSlots[handle];
    // The stored id alone is not enough, because the system may no longer have that group. The
    // callers therefore resolve the handle here and treat 0 as no group.
    return id != 0 && world->particleSystem->GroupExists(id) ? id : 0;
}

particles::GroupStatistics SlotStatistics(const CPhysicsWorld* world, int32_t handle) {
    particles::GroupStatistics st;
    // With no group behind the handle, the default-constructed statistics are returned untouched,
    // and the readers further down work from those.
    if (particles::GroupId id = SlotGroup(world, handle))
        world->particleSystem->GroupStatisticsOf(id, &st);
    return st;
}

particles::Transform SlotTransform(const CPhysicsWorld* world, int32_t handle) {
    particles::Transform xf;
    if (particles::GroupId id = SlotGroup(world, handle))
        world->particleSystem->GroupTransform(id, &xf);
    return xf;
}

// The slot a new group takes: the first empty one, else the first of a grown table.
int32_t FreeGroupSlot(CPhysicsWorld* world) {
    // Handles are indices into this table, so entries are not moved within it. A slot cleared by a
    // join or a delete is found here again, and an old handle to it then names the new group.
    for (int32_t i = 0; i < world->groupSlotCount; ++i)
        if (world->groupSlots[i] == 0) return i;
    int32_t old = world->groupSlotCount;
    // The formula grows even an empty table: 0 becomes 1, then 3, 6, 10. The result is larger than
    // the old count, so index `old` exists after the reallocation.
    int32_t grown = (old * 3 + 3) / 2;
    world->groupSlots = static_cast<particles::GroupId*>(MemoryManager::ReAlloc(
        world->groupSlots, sizeof(particles::GroupId) * static_cast<size_t>(grown), __FILE__,
        __LINE__));
    // The added entries must be cleared before the new count is stored, because 0 is what marks a
    // slot as empty.
    for (int32_t i = old; i < grown; ++i)
        world->groupSlots[i] = 0;
    world->groupSlotCount = grown;
    return old;
}

void WriteParticleItem(IBuffer* buffer, int32_t type, double value) {
    // The value travels as a double, which holds a 32-bit integer or a float exactly, so one
    // helper serves the flag, coordinate, colour and category items.
    RValue v = RValue_Real(value);
    buffer->Write(type, &v);
}

// The world's fixtures for the particle system, in the library's body and fixture order;
// impulses go to the bodies.
class WorldParticleLink final : public particles::ParticleWorldLink {
  public:
    explicit WorldParticleLink(b2World* world) : m_world(world) {}

    // Walks the library's whole body list for a query and appends to `out` without clearing it.
    // Disabled bodies and sensor fixtures are left out, so particles do not collide with them.
    void QueryColliders(const particles::Aabb& box, std::vector<particles::Collider>* out) override {
        b2AABB query;
        query.lowerBound = b2Vec2(box.lower.x, box.lower.y);
        query.upperBound = b2Vec2(box.upper.x, box.upper.y);
        for (b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            if (!body->IsEnabled()) continue;
            for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                if (f->IsSensor()) continue;
                const b2Shape* shape = f->GetShape();
                // A chain has one child per edge, while the other shapes have a single child.
                // Testing the bounds per child means a long chain adds just the edges near the
                // box, not the whole chain.
                for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                    b2AABB bounds;
                    shape->ComputeAABB(&bounds, body->GetTransform(), child);
                    if (!b2TestOverlap(bounds, query)) continue;
                    particles::Collider c;
                    // A shape kind that Describe does not handle is dropped here, before its
                    // partly filled collider can reach the list.
                    if (!Describe(body, shape, f->GetFriction(), child, &c)) continue;
                    out->push_back(c);
                }
            }
        }
    }

    void ApplyImpulse(uintptr_t body, Vec2 point, Vec2 impulse) override {
        // The integer is the body pointer that Describe stored in the collider, so the body must
        // still exist when the impulse comes back. The last argument wakes a sleeping body. The
        // library ignores the impulse for bodies that are not dynamic.
        reinterpret_cast<b2Body*>(body)->ApplyLinearImpulse(b2Vec2(impulse.x, impulse.y),
                                                            b2Vec2(point.x, point.y), true);
    }

  private:
    static Vec2 At(const b2Body* body, const b2Vec2& local) {
        b2Vec2 p = body->GetWorldPoint(local);
        return Vec2{p.x, p.y};
    }

    // Turns one child of a fixture's shape into a collider with its geometry in world metres. The
    // switch sets the kind and the points; the fields common to all kinds follow it and are
    // reached only for a handled shape.
    static bool Describe(b2Body* body, const b2Shape* shape, float friction, int32 child,
                         particles::Collider* c) {
        switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            c->kind = particles::Collider::Circle;
            c->centre = At(body, circle->m_p);
            break;
        }
        case b2Shape::e_polygon: {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            c->kind = particles::Collider::Polygon;
            // No more than 8 vertices are copied, and `count` is cut to match, so the loop below
            // stays within that limit.
            c->count = std::min<int32_t>(polygon->m_count, 8);
            for (int32_t i = 0; i < c->count; ++i)
                c->vertices[i] = At(body, polygon->m_vertices[i]);
            break;
        }
        case b2Shape::e_edge: {
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            c->kind = particles::Collider::Edge;
            c->count = 2;
            c->vertices[0] = At(body, edge->m_vertex1);
            c->vertices[1] = At(body, edge->m_vertex2);
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            // The library writes the chain's edge into a local shape. Its two ends are converted
            // to world points at once, so nothing in the collider refers to the local after the
            // case ends.
            static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            c->kind = particles::Collider::Edge;
            c->count = 2;
            c->vertices[0] = At(body, edge.m_vertex1);
            c->vertices[1] = At(body, edge.m_vertex2);
            break;
        }
        default:
            return false;
        }
        // For a circle this is its real radius; for polygons and edges it is the thin skin the
        // library keeps around them.
        c->radius = shape->m_radius;
        c->friction = friction;
        // The library's linear velocity is that of the centre of mass, so the centre has to be the
        // world centre and not the body origin. Together with the angular velocity it gives the
        // speed at a point: at 2 rad/s, a point 1 m along +x from the centre moves an extra (0, 2)
        // m/s.
        b2Vec2 centre = body->GetWorldCenter();
        b2Vec2 velocity = body->GetLinearVelocity();
        c->bodyCentre = Vec2{centre.x, centre.y};
        c->bodyVelocity = Vec2{velocity.x, velocity.y};
        c->bodyAngularVelocity = body->GetAngularVelocity();
        c->dynamic = body->GetType() == b2_dynamicBody;
        c->body = reinterpret_cast<uintptr_t>(body);
        return true;
    }

    // Borrowed, not owned: the world must outlive the link.
    b2World* m_world;
};

} // namespace

// ---- Particles ----

int32_t PhysicsWorld_CreateParticle(CPhysicsWorld* world, uint32_t flags, float x, float y,
                                    float vx, float vy, uint32_t colour, float alpha,
                                    int32_t category) {
    const float s = world->scale;
    particles::ParticleDef def;
    def.flags = flags;
    // The scale is metres per pixel. At a scale of 0.1, a particle at x = 50 pixels is placed at 5
    // m, and a velocity is converted the same way.
    def.position = Vec2{x * s, y * s};
    def.velocity = Vec2{vx * s, vy * s};
    def.colour = ParticleColourBytes(colour, alpha);
    // The category is kept as the particle's user data, which PhysicsWorld_SetCategoryFlags
    // matches and the data functions write out.
    def.userData = category;
    return world->particleSystem->CreateParticle(def);
}

void PhysicsWorld_DeleteParticle(CPhysicsWorld* world, int32_t index) {
    world->particleSystem->DestroyParticle(index);
}

void PhysicsWorld_SetParticleFlags(CPhysicsWorld* world, int32_t index, uint32_t flags) {
    // Flags() is indexed directly, so the range has to be checked here; an index outside it
    // changes nothing.
    if (index >= 0 && index < world->particleSystem->Count())
        world->particleSystem->Flags()[index] = flags;
}

void PhysicsWorld_SetCategoryFlags(CPhysicsWorld* world, int32_t category, uint32_t flags) {
    particles::ParticleSystem* system = world->particleSystem;
    const int32_t* categories = system->UserData();
    uint32_t* all = system->Flags();
    // Category 0 selects all particles, so those created with category 0 cannot be addressed on
    // their own. The flags are replaced, not merged with the old ones.
    for (int32_t i = 0; i < system->Count(); ++i)
        if (category == 0 || categories[i] == category) all[i] = flags;
}

int32_t PhysicsWorld_ParticleCount(CPhysicsWorld* world) {
    return world->particleSystem->Count();
}

int32_t PhysicsWorld_DeleteParticlesInCircle(CPhysicsWorld* world, float x, float y, float radius) {
    const float s = world->scale;
    // The circle is built around its own origin, and the transform carries it to the requested
    // place. Both the place and the radius must be in metres.
    particles::Transform xf{Vec2{x * s, y * s}, 0};
    return world->particleSystem->DestroyParticlesInShape(particles::Shape::MakeCircle(radius * s), xf);
}

int32_t PhysicsWorld_DeleteParticlesInBox(CPhysicsWorld* world, float x, float y, float halfWidth,
                                          float halfHeight) {
    const float s = world->scale;
    particles::Transform xf{Vec2{x * s, y * s}, 0};
    return world->particleSystem->DestroyParticlesInShape(
        particles::Shape::MakeBox(halfWidth * s, halfHeight * s), xf);
}

int32_t PhysicsWorld_DeleteParticlesInPolygon(CPhysicsWorld* world, const float* points,
                                              int32_t count) {
    const float s = world->scale;
    Vec2 metres[8];
    // `count` is the number of points, not of floats: 3 points read 6 floats. Points past the
    // eighth are ignored, and a negative count is treated as 0.
    const int32_t n = std::clamp(count, 0, 8);
    for (int32_t i = 0; i < n; ++i)
        metres[i] = Vec2{points[2 * i] * s, points[2 * i + 1] * s};
    // The vertices are already world positions in metres, so a default transform is passed instead
    // of a placement.
    return world->particleSystem->DestroyParticlesInShape(
        particles::Shape::MakePolygon(metres, n), particles::Transform{});
}

// ---- Groups ----

void PhysicsWorld_GroupBegin(CPhysicsWorld* world, uint32_t flags, uint32_t groupFlags, float x,
                             float y, float angle, float vx, float vy, float angularVelocity,
                             uint32_t colour, float alpha, float strength, int32_t category) {
    // Starts the group definition kept in the world. The expected order is this call, a shape
    // call, any polygon points, then PhysicsWorld_GroupEnd. The shape is not touched here; only
    // the shape calls set it.
    const float s = world->scale;
    PhysicsParticleGroupDef& def = world->groupDef;
    def.flags = flags;
    def.groupFlags = groupFlags;
    def.x = x * s;
    def.y = y * s;
    // Degrees become radians with the sign reversed: 90 is stored as about -1.571.
    def.angle = -angle * kPhysicsPi / 180.0f;
    def.linearVelocityX = vx * s;
    def.linearVelocityY = vy * s;
    def.angularVelocity = angularVelocity * kPhysicsPi / 180.0f;
    def.colour = ParticleColourBytes(colour, alpha);
    def.strength = strength;
    def.destroyAutomatically = true;
    def.userData = category;
}

void PhysicsWorld_GroupCircle(CPhysicsWorld* world, float radius) {
    // The absolute value is taken after scaling, so a radius of -20 at a scale of 0.1 still makes
    // a 2 m circle.
    world->groupDef.shape = particles::Shape::MakeCircle(std::fabs(radius * world->scale));
}

void PhysicsWorld_GroupBox(CPhysicsWorld* world, float halfWidth, float halfHeight) {
    const float s = world->scale;
    // A zero half size is replaced by one pixel before scaling, so the box keeps some area: at a
    // scale of 0.1 it becomes 0.1 m. Other values, negative ones included, pass through.
    if (halfWidth == 0) halfWidth = 1;
    if (halfHeight == 0) halfHeight = 1;
    world->groupDef.shape = particles::Shape::MakeBox(s * halfWidth, s * halfHeight);
}

void PhysicsWorld_GroupPolygon(CPhysicsWorld* world) {
    // Replacing the whole shape discards points collected for an earlier polygon. Setting the kind
    // is what lets PhysicsWorld_GroupAddPoint accept points.
    particles::Shape polygon;
    polygon.kind = particles::Shape::Polygon;
    polygon.radius = 0.01f;
    world->groupDef.shape = polygon;
}

void PhysicsWorld_GroupAddPoint(CPhysicsWorld* world, float x, float y) {
    particles::Shape& shape = world->groupDef.shape;
    // Points are ignored unless a polygon was started, and a ninth point is dropped so that the
    // vertex array is not overrun.
    if (shape.kind != particles::Shape::Polygon || shape.count >= 8) return;
    shape.vertices[shape.count++] = Vec2{x * world->scale, y * world->scale};
}

int32_t PhysicsWorld_GroupEnd(CPhysicsWorld* world) {
    PhysicsParticleGroupDef& def = world->groupDef;
    // The collected points become a finished polygon only now, when no more can arrive. The right
    // side is complete before it is assigned, so reading the vertices from the shape being
    // replaced works.
    if (def.shape.kind == particles::Shape::Polygon)
        def.shape = particles::Shape::MakePolygon(def.shape.vertices, def.shape.count);
    particles::GroupDef g;
    g.flags = def.flags;
    g.groupFlags = def.groupFlags;
    g.position = Vec2{def.x, def.y};
    g.angle = def.angle;
    g.linearVelocity = Vec2{def.linearVelocityX, def.linearVelocityY};
    g.angularVelocity = def.angularVelocity;
    g.colour = def.colour;
    g.strength = def.strength;
    // A null shape tells the system that none was given. Otherwise the pointer refers to the
    // world's own definition, which stays filled after this call, so a second call would create
    // another group from it.
    g.shape = def.shape.kind != particles::Shape::None ? &def.shape : nullptr;
    g.destroyAutomatically = def.destroyAutomatically;
    g.userData = def.userData;
    particles::GroupId id = world->particleSystem->CreateGroup(g);
    int32_t slot = FreeGroupSlot(world);
    // Should the id be 0, the slot still reads as empty and the returned handle acts like an
    // unknown one.
    world->groupSlots[slot] = id;
    return slot;
}

// Joining a group to itself would leave its slot naming nothing: it does nothing.
void PhysicsWorld_GroupJoin(CPhysicsWorld* world, int32_t first, int32_t second) {
    particles::GroupId a = SlotGroup(world, first);
    particles::GroupId b = SlotGroup(world, second);
    if (a == 0 || b == 0 || a == b) return;
    world->particleSystem->JoinGroups(a, b);
    // The first handle now stands for the joined group. The second is cleared so that it stops
    // resolving and its slot can be reused.
    world->groupSlots[second] = 0;
}

void PhysicsWorld_GroupDelete(CPhysicsWorld* world, int32_t handle) {
    particles::GroupId id = SlotGroup(world, handle);
    if (id == 0) return;
    world->particleSystem->DestroyGroupParticles(id);
    // Clearing the slot ends the handle at once and frees it for the next group.
    world->groupSlots[handle] = 0;
}

void PhysicsWorld_SetGroupFlags(CPhysicsWorld* world, int32_t handle, uint32_t flags) {
    if (particles::GroupId id = SlotGroup(world, handle))
        world->particleSystem->SetGroupFlags(id, flags);
}

uint32_t PhysicsWorld_GetGroupFlags(CPhysicsWorld* world, int32_t handle) {
    particles::GroupId id = SlotGroup(world, handle);
    return id != 0 ? world->particleSystem->GroupFlags(id) : 0;
}

int32_t PhysicsWorld_GroupCount(CPhysicsWorld* world, int32_t handle) {
    int32_t first = 0, count = 0;
    if (particles::GroupId id = SlotGroup(world, handle))
        world->particleSystem->GroupRange(id, &first, &count);
    return count;
}

float PhysicsWorld_GroupMass(CPhysicsWorld* world, int32_t handle) {
    // The full statistics are fetched again for each of these readers, so reading several values
    // of one group repeats that work.
    return SlotStatistics(world, handle).mass;
}
float PhysicsWorld_GroupInertia(CPhysicsWorld* world, int32_t handle) {
    return SlotStatistics(world, handle).inertia;
}
float PhysicsWorld_GroupCentreX(CPhysicsWorld* world, int32_t handle) {
    // Dividing by the scale undoes the conversion made on creation: 5 m at a scale of 0.1 is 50
    // pixels again.
    return SlotStatistics(world, handle).centre.x / world->scale;
}
float PhysicsWorld_GroupCentreY(CPhysicsWorld* world, int32_t handle) {
    return SlotStatistics(world, handle).centre.y / world->scale;
}
float PhysicsWorld_GroupVelocityX(CPhysicsWorld* world, int32_t handle) {
    return SlotStatistics(world, handle).linearVelocity.x / world->scale;
}
float PhysicsWorld_GroupVelocityY(CPhysicsWorld* world, int32_t handle) {
    return SlotStatistics(world, handle).linearVelocity.y / world->scale;
}
float PhysicsWorld_GroupAngularVelocity(CPhysicsWorld* world, int32_t handle) {
    return SlotStatistics(world, handle).angularVelocity * 180.0f / kPhysicsPi;
}
float PhysicsWorld_GroupX(CPhysicsWorld* world, int32_t handle) {
    // This is the position in the group's transform, not the centre from its statistics, which the
    // centre readers return.
    return SlotTransform(world, handle).position.x / world->scale;
}
float PhysicsWorld_GroupY(CPhysicsWorld* world, int32_t handle) {
    return SlotTransform(world, handle).position.y / world->scale;
}
float PhysicsWorld_GroupAngle(CPhysicsWorld* world, int32_t handle) {
    return SlotTransform(world, handle).angle * 180.0f / kPhysicsPi;
}

// ---- Data into buffers ----

void PhysicsWorld_ParticleData(CPhysicsWorld* world, IBuffer* buffer, uint32_t dataFlags,
                               int32_t first, int32_t end) {
    particles::ParticleSystem* system = world->particleSystem;
    const int32_t count = system->Count();
    // `end` is exclusive, and a bad range is refused whole, not clipped. With 10 particles, 8 to
    // 10 writes two, while 8 to 11 and 10 to 10 write nothing. An empty system fails at `first <
    // count`.
    if (!(first >= 0 && first < count && first <= end && end <= count)) return;
    const float inv = 1.0f / world->scale;
    const uint32_t* flags = system->Flags();
    const Vec2* positions = system->Positions();
    const Vec2* velocities = system->Velocities();
    const particles::Colour* colours = system->Colours();
    const int32_t* categories = system->UserData();
    // Remembered so that the final seek can return the buffer to where the data begins, ready for
    // reading. A refused range leaves the position alone.
    const int32_t start = buffer->position;
    for (int32_t i = first; i < end; ++i) {
        // The order of these tests fixes the record layout: flags, position, velocity, colour,
        // category. Items not asked for take no room. With all five the values total 28 bytes per
        // particle; with position and velocity alone, 16. Readers depend on this order.
        if (dataFlags & PHYSICS_PARTICLE_DATA_FLAGS) WriteParticleItem(buffer, BUFFER_U32, flags[i]);
        if (dataFlags & PHYSICS_PARTICLE_DATA_POSITION) {
            WriteParticleItem(buffer, BUFFER_F32, positions[i].x * inv);
            WriteParticleItem(buffer, BUFFER_F32, positions[i].y * inv);
        }
        if (dataFlags & PHYSICS_PARTICLE_DATA_VELOCITY) {
            WriteParticleItem(buffer, BUFFER_F32, velocities[i].x * inv);
            WriteParticleItem(buffer, BUFFER_F32, velocities[i].y * inv);
        }
        if (dataFlags & PHYSICS_PARTICLE_DATA_COLOUR) {
            const particles::Colour& c = colours[i];
            // Packed as alpha, red, green, blue from the top byte down, so red and blue sit the
            // other way round from the colour passed in at creation: 0x336699 with full alpha is
            // written as 0xFF996633. The casts come before the shifts so that a high alpha does
            // not shift into the sign bit of an int.
            WriteParticleItem(buffer, BUFFER_U32,
                      static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
                          static_cast<uint32_t>(c.g) << 8 | c.b);
        }
        if (dataFlags & PHYSICS_PARTICLE_DATA_CATEGORY) WriteParticleItem(buffer, BUFFER_S32, categories[i]);
    }
    buffer->Seek(0, start);
}

void PhysicsWorld_AllParticleData(CPhysicsWorld* world, IBuffer* buffer, uint32_t dataFlags) {
    PhysicsWorld_ParticleData(world, buffer, dataFlags, 0, world->particleSystem->Count());
}

void PhysicsWorld_OneParticleData(CPhysicsWorld* world, int32_t index, IBuffer* buffer,
                                  uint32_t dataFlags) {
    // Checking here, before the range is formed, also keeps `index + 1` from overflowing.
    if (index < 0 || index >= world->particleSystem->Count()) return;
    PhysicsWorld_ParticleData(world, buffer, dataFlags, index, index + 1);
}

void PhysicsWorld_GroupParticleData(CPhysicsWorld* world, int32_t handle, IBuffer* buffer,
                                    uint32_t dataFlags) {
    particles::GroupId id = SlotGroup(world, handle);
    int32_t first = 0, count = 0;
    if (id == 0 || !world->particleSystem->GroupRange(id, &first, &count)) return;
    // The system reports a group's particles as one contiguous run, so the group can be written as
    // a plain index range.
    PhysicsWorld_ParticleData(world, buffer, dataFlags, first, first + count);
}

// ---- The world's side ----

void PhysicsWorld_ReleaseParticleGroups(CPhysicsWorld* world) {
    // The particle system must still exist at this point, because each slot is resolved through it
    // and the particles are destroyed before the table is freed.
    for (int32_t i = 0; i < world->groupSlotCount; ++i) {
        if (particles::GroupId id = SlotGroup(world, i))
            world->particleSystem->DestroyGroupParticles(id);
        world->groupSlots[i] = 0;
    }
    MemoryManager::Free(world->groupSlots);
    // With the pointer null and the count 0, a handle used later fails the range check in
    // SlotGroup instead of reading freed memory.
    world->groupSlots = nullptr;
    world->groupSlotCount = 0;
}

void PhysicsWorld_StepParticles(CPhysicsWorld* world, float dt) {
    // Gravity is read at each step, so a change to the world's gravity reaches the particles at
    // the next one. It is already in metres and needs no scaling.
    b2Vec2 g = world->world->GetGravity();
    // The link lives on the stack for this one step, so the pointer handed to the system is valid
    // only until Step returns.
    WorldParticleLink link(world->world);
    world->particleSystem->Step(dt, Vec2{g.x, g.y}, &link);
}
