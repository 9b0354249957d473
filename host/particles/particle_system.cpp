// The particle system's particles, groups and parameters. The step is in particle_solver.cpp.
#include "host/particles/particle_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace particles {

namespace {

// Rotates [first, last) of every buffer so that `middle` comes first.
void RotateParticles(ParticleSystem::State& s, int32_t first, int32_t middle, int32_t last) {
    // The six buffers are parallel, so one index means one particle only while all six turn by the
    // same bounds. std::rotate keeps the order inside both parts. The groups' ranges are not
    // touched here, so the caller has to rebuild them afterwards.
    auto turn = [&](auto& v) { std::rotate(v.begin() + first, v.begin() + middle, v.begin() + last); };
    turn(s.flags);
    turn(s.positions);
    turn(s.velocities);
    turn(s.colours);
    turn(s.userData);
    turn(s.groupOf);
}

// Each group that has particles takes the range its particles occupy (they are contiguous).
void RecomputeRanges(ParticleSystem::State& s) {
    // Looking groups up by id lets one pass over the particles serve every group. The pointers
    // hold because the group list is not resized while the map lives.
    std::map<GroupId, Group*> byId;
    for (Group& g : s.groups) {
        byId[g.id] = &g;
        // The starting values are inverted so that the first particle found sets both ends, and a
        // `last` still at -1 afterwards marks a group without particles.
        g.first = std::numeric_limits<int32_t>::max();
        g.last = -1;
    }
    for (int32_t i = 0; i < s.Count(); ++i) {
        auto it = byId.find(s.groupOf[static_cast<size_t>(i)]);
        // Particles of no group carry id 0, which no entry has, because ids start at 1.
        if (it == byId.end()) continue;
        it->second->first = std::min(it->second->first, i);
        it->second->last = std::max(it->second->last, i + 1);
    }
    // An empty group becomes [0, 0). RemoveZombies uses both ends as indices, so the starting
    // values must not remain.
    for (Group& g : s.groups)
        if (g.last < 0) g.first = g.last = 0;
}

} // namespace

// ---- State ----

Group* ParticleSystem::State::FindGroup(GroupId id) {
    // The result points into the group list, so adding or erasing a group makes it invalid.
    if (id == 0) return nullptr;
    for (Group& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

const Group* ParticleSystem::State::FindGroup(GroupId id) const {
    // The other overload only reads, so casting away const changes nothing in the state.
    return const_cast<State*>(this)->FindGroup(id);
}

int32_t ParticleSystem::State::Append(const ParticleDef& def, GroupId group) {
    // A limit of zero or less means no limit. Marked particles still count against it until
    // RemoveZombies has run.
    if (maxCount > 0 && Count() >= maxCount) return -1;
    flags.push_back(def.flags);
    positions.push_back(def.position);
    velocities.push_back(def.velocity);
    colours.push_back(def.colour);
    userData.push_back(def.userData);
    groupOf.push_back(group);
    return Count() - 1;
}

void ParticleSystem::State::RemoveZombies() {
    const int32_t n = Count();
    // before[i] is the number of particles kept below index i, which is also the new place of a
    // range end at i. The extra entry serves groups whose `last` equals the count. With five
    // particles and 1 and 3 marked it holds 0, 1, 1, 2, 2, 3, so the range [1, 4) becomes [1, 2).
    std::vector<int32_t> before(static_cast<size_t>(n) + 1);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const size_t from = static_cast<size_t>(i);
        before[from] = kept;
        if (flags[from] & PARTICLE_ZOMBIE) continue;
        const size_t to = static_cast<size_t>(kept++);
        // The write place never passes the read place, so compacting in place loses no particle
        // that is still to be read.
        flags[to] = flags[from];
        positions[to] = positions[from];
        velocities[to] = velocities[from];
        colours[to] = colours[from];
        userData[to] = userData[from];
        groupOf[to] = groupOf[from];
    }
    before[static_cast<size_t>(n)] = kept;
    const size_t size = static_cast<size_t>(kept);
    flags.resize(size);
    positions.resize(size);
    velocities.resize(size);
    colours.resize(size);
    userData.resize(size);
    groupOf.resize(size);
    for (Group& g : groups) {
        g.first = before[static_cast<size_t>(g.first)];
        g.last = before[static_cast<size_t>(g.last)];
    }
    // This looks at every group, so one that was created without particles goes here too, unless
    // its flags or definition keep it.
    std::erase_if(groups, [](const Group& g) {
        return g.first == g.last && g.destroyAutomatically &&
               (g.flags & PARTICLE_GROUP_CAN_BE_EMPTY) == 0;
    });
}

GroupStatistics ParticleSystem::State::Statistics(const Group& g) const {
    GroupStatistics st;
    // This is the same mass as ParticleMass: with radius 1 and density 1 the spacing is 1.5 and
    // the mass 2.25.
    const float m = kLatticeSpacing * Diameter() * kLatticeSpacing * Diameter() * density;
    for (int32_t i = g.first; i < g.last; ++i) {
        const size_t k = static_cast<size_t>(i);
        st.mass += m;
        st.centre += m * positions[k];
        st.linearVelocity += m * velocities[k];
    }
    // An empty group has no mass. Its sums then stay at zero instead of being divided by zero.
    if (st.mass > 0) {
        st.centre = (1.0f / st.mass) * st.centre;
        st.linearVelocity = (1.0f / st.mass) * st.linearVelocity;
    }
    // A second pass is needed because the arms and relative velocities are taken from the finished
    // centre and mean velocity. Until the division below, angularVelocity holds the angular
    // momentum.
    for (int32_t i = g.first; i < g.last; ++i) {
        const size_t k = static_cast<size_t>(i);
        Vec2 p = positions[k] - st.centre;
        Vec2 v = velocities[k] - st.linearVelocity;
        st.inertia += m * Dot(p, p);
        st.angularVelocity += m * Cross(p, v);
    }
    // With all the mass at the centre there is no inertia to divide by, and the angular velocity
    // stays as summed.
    if (st.inertia > 0) st.angularVelocity *= 1.0f / st.inertia;
    return st;
}

// ---- Particles ----

ParticleSystem::ParticleSystem() : m(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State, which the public header
// only declares.
ParticleSystem::~ParticleSystem() = default;

int32_t ParticleSystem::CreateParticle(const ParticleDef& def) {
    // A loose particle goes at the end of the buffers, so it cannot split a group's range.
    return m->Append(def, 0);
}

void ParticleSystem::DestroyParticle(int32_t index) {
    if (index < 0 || index >= m->Count()) return;
    // Indices and ranges stay as they are until RemoveZombies compacts the buffers.
    m->flags[static_cast<size_t>(index)] |= PARTICLE_ZOMBIE;
}

int32_t ParticleSystem::DestroyParticlesInShape(const Shape& shape, const Transform& xf) {
    int32_t destroyed = 0;
    for (int32_t i = 0; i < m->Count(); ++i) {
        const size_t k = static_cast<size_t>(i);
        if (m->flags[k] & PARTICLE_ZOMBIE) continue;
        // The shape tests points in its own frame, so the particle is brought into that frame
        // rather than the shape into the world.
        if (!shape.TestPoint(xf.ApplyInverse(m->positions[k]))) continue;
        m->flags[k] |= PARTICLE_ZOMBIE;
        ++destroyed;
    }
    return destroyed;
}

int32_t ParticleSystem::Count() const {
    return m->Count();
}
uint32_t* ParticleSystem::Flags() {
    // The pointer is writable: setting the zombie bit through it marks a particle just as
    // DestroyParticle does.
    return m->flags.data();
}
const Vec2* ParticleSystem::Positions() const {
    return m->positions.data();
}
const Vec2* ParticleSystem::Velocities() const {
    return m->velocities.data();
}
const Colour* ParticleSystem::Colours() const {
    return m->colours.data();
}
const int32_t* ParticleSystem::UserData() const {
    return m->userData.data();
}

// ---- Groups ----

GroupId ParticleSystem::CreateGroup(const GroupDef& def) {
    Group g;
    g.id = m->nextGroupId++;
    // The range starts at the end of the buffers, and only the loop below appends before it is
    // closed, which makes it contiguous.
    g.first = g.last = m->Count();
    g.flags = def.groupFlags;
    g.strength = def.strength;
    g.transform = Transform{def.position, def.angle};
    g.destroyAutomatically = def.destroyAutomatically;
    g.userData = def.userData;

    const float spacing = m->Spacing();
    const Aabb box = def.shape != nullptr ? Geometry_ShapeBounds(*def.shape) : Aabb{};
    // A spacing of zero would never advance the loops, infinite bounds would never end them, and a
    // value that is not finite cannot be converted to an integer.
    const bool fill = def.shape != nullptr && spacing > 0 && std::isfinite(spacing) &&
                      std::isfinite(box.lower.x) && std::isfinite(box.lower.y) &&
                      std::isfinite(box.upper.x) && std::isfinite(box.upper.y);
    ParticleDef p;
    p.flags = def.flags;
    p.colour = def.colour;
    p.userData = def.userData;
    bool full = false;
    if (fill) {
        // Lattice points are multiples of the spacing from the frame's origin, not from the
        // shape's edge. With spacing 1.5 and bounds from -1 to 1, i starts at -1: x = -1.5 fails
        // the shape test, 0 is used and 1.5 ends the row.
        const int64_t i0 = static_cast<int64_t>(std::floor(box.lower.x / spacing));
        const int64_t j0 = static_cast<int64_t>(std::floor(box.lower.y / spacing));
        for (int64_t j = j0; !full; ++j) {
            // Multiplying the index, rather than adding the spacing again and again, keeps
            // rounding errors from building up.
            const float y = static_cast<float>(j) * spacing;
            if (!(y < box.upper.y)) break;
            for (int64_t i = i0; !full; ++i) {
                const float x = static_cast<float>(i) * spacing;
                if (!(x < box.upper.x)) break;
                if (!def.shape->TestPoint(Vec2{x, y})) continue;
                p.position = g.transform.Apply(Vec2{x, y});
                p.velocity = def.linearVelocity + Cross(def.angularVelocity, p.position - def.position);
                // A refused particle ends both loops. Those already made stay, and the group is
                // still created with them.
                full = m->Append(p, g.id) < 0;
            }
        }
    }
    g.last = m->Count();
    m->groups.push_back(g);
    return g.id;
}

void ParticleSystem::JoinGroups(GroupId first, GroupId second) {
    Group* a = m->FindGroup(first);
    Group* b = m->FindGroup(second);
    if (a == nullptr || b == nullptr || a == b) return;
    const int32_t b0 = b->first, b1 = b->last;
    // When either group is empty there is nothing to bring together, and only the labels change.
    if (b1 > b0 && a->last > a->first) {
        // With the first group at [0, 3) and the second at [5, 7), the second moves to [3, 5) and
        // the two particles between go behind it. In the other case the second moves up until it
        // ends where the first begins.
        if (b0 >= a->last) RotateParticles(*m, a->last, b0, b1);
        else RotateParticles(*m, b0, b1, a->first);
    }
    for (GroupId& g : m->groupOf)
        if (g == second) g = first;
    // The flags are merged before the erase, which can shift the groups and leave `a` pointing at
    // another one.
    a->flags |= b->flags;
    std::erase_if(m->groups, [second](const Group& g) { return g.id == second; });
    // The rotation also moved particles of groups lying between the two, so all ranges are rebuilt
    // from the labels, which must be final by now.
    RecomputeRanges(*m);
}

void ParticleSystem::DestroyGroupParticles(GroupId group) {
    const Group* g = m->FindGroup(group);
    if (g == nullptr) return;
    // The group itself remains, and GroupExists stays true, until RemoveZombies runs.
    for (int32_t i = g->first; i < g->last; ++i)
        m->flags[static_cast<size_t>(i)] |= PARTICLE_ZOMBIE;
}

bool ParticleSystem::GroupExists(GroupId group) const {
    return m->FindGroup(group) != nullptr;
}

bool ParticleSystem::GroupRange(GroupId group, int32_t* first, int32_t* count) const {
    const Group* g = m->FindGroup(group);
    if (g == nullptr) return false;
    *first = g->first;
    *count = g->last - g->first;
    return true;
}

uint32_t ParticleSystem::GroupFlags(GroupId group) const {
    const Group* g = m->FindGroup(group);
    return g != nullptr ? g->flags : 0;
}

void ParticleSystem::SetGroupFlags(GroupId group, uint32_t flags) {
    // The new flags replace the whole set, so bits to be kept must be passed again.
    if (Group* g = m->FindGroup(group)) g->flags = flags;
}

bool ParticleSystem::GroupStatisticsOf(GroupId group, GroupStatistics* out) const {
    const Group* g = m->FindGroup(group);
    if (g == nullptr) return false;
    *out = m->Statistics(*g);
    return true;
}

bool ParticleSystem::GroupTransform(GroupId group, Transform* out) const {
    const Group* g = m->FindGroup(group);
    if (g == nullptr) return false;
    *out = g->transform;
    return true;
}

// ---- Parameters ----

int32_t ParticleSystem::MaxCount() const {
    return m->maxCount;
}
void ParticleSystem::SetMaxCount(int32_t count) {
    // Only Append looks at the limit, so lowering it below the present count removes nothing.
    m->maxCount = count;
}
float ParticleSystem::Radius() const {
    return m->radius;
}
void ParticleSystem::SetRadius(float radius) {
    // The radius sets the lattice spacing, so this also changes the mass of existing particles,
    // but it does not move them.
    m->radius = radius;
}
float ParticleSystem::Density() const {
    return m->density;
}
void ParticleSystem::SetDensity(float density) {
    m->density = density;
}
float ParticleSystem::Damping() const {
    return m->damping;
}
void ParticleSystem::SetDamping(float damping) {
    m->damping = damping;
}
float ParticleSystem::GravityScale() const {
    return m->gravityScale;
}
void ParticleSystem::SetGravityScale(float scale) {
    m->gravityScale = scale;
}
float ParticleSystem::ParticleMass() const {
    const float spacing = m->Spacing();
    return m->density * spacing * spacing;
}

} // namespace particles
