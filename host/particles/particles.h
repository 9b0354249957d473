// The particle host layer: a liquid-particle system that lives beside the rigid-body world.
// Particles are points with a common radius that fall under gravity, push each other
// apart by a pressure that grows with crowding, lose the speed with which they approach
// each other and the world's shapes (damping), share their neighbours' motion a little
// (viscosity), and never end inside a shape of the world, where they slide with the
// shape's friction.
// Groups are contiguous index ranges of particles made by filling a shape on a lattice.
//
// Units are the rigid-body library's: metres, seconds, radians, kilograms. Particle indices
// shift when particles are removed; a group is named by an id that is never reused, and a
// group the system has dropped answers as none. Destroying a particle only marks it
// (the zombie flag); the next Step removes it. Everything is deterministic: the same calls
// give the same particles bit for bit.
//
// One back end: the system is plain arithmetic with nothing of the platform in it, so it
// runs the same headless and in tests. What it needs of the rigid-body world (the shapes
// near the particles, impulses on bodies) reaches it through ParticleWorldLink, which the
// physics module implements. Main thread only; no call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace particles {

struct Vec2 {
    float x = 0, y = 0;
};

// Particle flags: the bits a particle carries. Water (no bit) is the plain particle.
enum : uint32_t {
    PARTICLE_WATER = 0,
    PARTICLE_ZOMBIE = 1u << 1, // removed at the next step
    PARTICLE_WALL = 1u << 2,   // never moves; others bounce off it
    // Further bits (spring, elastic, viscous, powder, tensile and the others of the library's
    // set) are kept and read back; the solver treats such particles as water.
};

// Group flags.
enum : uint32_t {
    PARTICLE_GROUP_SOLID = 1u << 0, // kept; solved as liquid
    PARTICLE_GROUP_RIGID = 1u << 1, // the particles move as one rigid body
    PARTICLE_GROUP_CAN_BE_EMPTY = 1u << 2, // not dropped when its last particle goes
};

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A shape for filling groups and for region deletes: a circle or a convex polygon of at most
// eight vertices (counter-clockwise with y downwards as the library keeps them).
struct Shape {
    enum Kind { None, Circle, Polygon };
    Kind kind = None;
    Vec2 centre;       // circle
    float radius = 0;  // circle radius; a polygon's skin (not used for filling or tests)
    Vec2 vertices[8];  // polygon
    int32_t count = 0; // polygon vertices

    static Shape MakeCircle(float radius);
    // A box of half sizes (hx, hy) about the origin.
    static Shape MakeBox(float hx, float hy);
    // The convex hull of the first (at most 8) points, near points welded; fewer than three
    // usable points make the box of half size 1 about the origin, as the library does.
    static Shape MakePolygon(const Vec2* points, int32_t count);
    // Whether a point in the shape's own frame lies inside (the boundary included).
    bool TestPoint(Vec2 p) const;
};

// A rigid transform: world = position + rotation(angle) * local.
struct Transform {
    Vec2 position;
    float angle = 0;
    Vec2 Apply(Vec2 local) const;
    Vec2 ApplyInverse(Vec2 world) const;
};

struct ParticleDef {
    uint32_t flags = 0;
    Vec2 position;
    Vec2 velocity;
    Colour colour;
    int32_t userData = 0; // the runner's category
};

struct GroupDef {
    uint32_t flags = 0;      // given to every particle
    uint32_t groupFlags = 0; // PARTICLE_GROUP_*
    Vec2 position;
    float angle = 0;
    Vec2 linearVelocity;
    float angularVelocity = 0; // radians per second
    Colour colour;
    float strength = 1; // kept with the group
    const Shape* shape = nullptr; // none: a group without particles
    bool destroyAutomatically = true; // dropped at the step after its last particle goes
    int32_t userData = 0;
};

using GroupId = uint32_t; // 0 is none

// A shape of the rigid-body world in world coordinates, with the motion of its body.
struct Collider {
    enum Kind { Circle, Polygon, Edge };
    Kind kind = Polygon;
    Vec2 centre;       // circle
    float radius = 0;  // circle radius; polygon and edge skin
    Vec2 vertices[8];  // polygon (convex), or the two ends of an edge
    int32_t count = 0; // polygon vertices; 2 for an edge
    Vec2 bodyCentre;   // the body's centre of mass
    Vec2 bodyVelocity; // its linear velocity
    float bodyAngularVelocity = 0;
    float friction = 0;   // the share of a stop's speed that sliding along the shape loses
    bool dynamic = false; // particles push it back
    uintptr_t body = 0;   // handed back with impulses
};

// Axis-aligned box: lower and upper corners.
struct Aabb {
    Vec2 lower, upper;
};

// What the system asks of the rigid-body world during a step.
class ParticleWorldLink {
  public:
    virtual ~ParticleWorldLink() = default;
    // Appends the solid shapes whose bounds overlap `box`, in a fixed order.
    virtual void QueryColliders(const Aabb& box, std::vector<Collider>* out) = 0;
    // Applies an impulse (kg m/s) at a world point to a dynamic body named by a collider.
    virtual void ApplyImpulse(uintptr_t body, Vec2 point, Vec2 impulse) = 0;
};

// What a group reads, computed from its particles' present state.
struct GroupStatistics {
    float mass = 0;
    float inertia = 0; // about the centre of mass
    Vec2 centre;
    Vec2 linearVelocity;
    float angularVelocity = 0;
};

class ParticleSystem {
  public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // ---- Particles ----

    // The new particle's index, or -1 when the maximum count is reached.
    int32_t CreateParticle(const ParticleDef& def);
    // Marks the particle for removal at the next step; indices outside the particles are
    // ignored.
    void DestroyParticle(int32_t index);
    // Marks every particle inside the shape placed by the transform; the number marked
    // (particles already marked are not counted again).
    int32_t DestroyParticlesInShape(const Shape& shape, const Transform& xf);
    // Particles, marked ones included until the next step.
    int32_t Count() const;
    // Per-particle buffers, Count() entries each, valid until the next call that changes
    // the particles.
    uint32_t* Flags();
    const Vec2* Positions() const;
    const Vec2* Velocities() const;
    const Colour* Colours() const;
    const int32_t* UserData() const;

    // ---- Groups ----

    // Fills the definition's shape (placed by its position and angle) with particles on a
    // square lattice of spacing 0.75 × diameter: lattice points (i × spacing, j × spacing)
    // of the shape's frame from the floor of its lower bounds, below its upper bounds and
    // inside the shape. Each particle moves with the group's linear velocity plus its
    // angular velocity about the group's position. Filling stops at the maximum count. The
    // new group's id; a group without particles is dropped at the next step unless it may
    // be empty.
    GroupId CreateGroup(const GroupDef& def);
    // Moves the second group's particles next to the first's and makes them the first
    // group's; the second group is gone. Nothing unless both exist and differ.
    void JoinGroups(GroupId first, GroupId second);
    // Marks every particle of the group for removal.
    void DestroyGroupParticles(GroupId group);
    bool GroupExists(GroupId group) const;
    // Index range [first, first + count); false for no group.
    bool GroupRange(GroupId group, int32_t* first, int32_t* count) const;
    uint32_t GroupFlags(GroupId group) const; // 0 for no group
    void SetGroupFlags(GroupId group, uint32_t flags);
    // False for no group.
    bool GroupStatisticsOf(GroupId group, GroupStatistics* out) const;
    bool GroupTransform(GroupId group, Transform* out) const;

    // ---- Parameters ----

    int32_t MaxCount() const; // 0: no limit
    void SetMaxCount(int32_t count);
    float Radius() const; // metres, 1 at first
    void SetRadius(float radius);
    float Density() const; // kilograms per square metre, 1 at first
    void SetDensity(float density);
    float Damping() const; // 0 to 1: the share of approach speed removed, 1 at first
    void SetDamping(float damping);
    float GravityScale() const; // 1 at first
    void SetGravityScale(float scale);
    // The mass of one particle: density × spacing².
    float ParticleMass() const;

    // ---- Stepping ----

    // Removes marked particles (dropping groups emptied by it that are destroyed
    // automatically, and empty new ones), then advances the particles by dt seconds under
    // the gravity (m/s²), against each other and the world's shapes. A non-positive dt
    // only removes.
    void Step(float dt, Vec2 gravity, ParticleWorldLink* link);

    // The buffers and groups, defined where the system is implemented.
    struct State;

  private:
    std::unique_ptr<State> m;
};

} // namespace particles
