// The particle system's state, shared by its files (particle_system.cpp: particles, groups
// and parameters; particle_solver.cpp: the step). Nothing outside host/particles includes
// this header.
#pragma once

#include "host/particles/particle_geometry.h"

#include <vector>

namespace particles {

// The spacing of a group's lattice as a share of the particle diameter.
constexpr float kLatticeSpacing = 0.75f;

struct Group {
    GroupId id = 0;
    int32_t first = 0, last = 0; // the index range [first, last)
    uint32_t flags = 0;
    float strength = 1;
    Transform transform;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

struct ParticleSystem::State {
    // Per-particle buffers, in index order.
    std::vector<uint32_t> flags;
    std::vector<Vec2> positions;
    std::vector<Vec2> velocities;
    std::vector<Colour> colours;
    std::vector<int32_t> userData;
    std::vector<GroupId> groupOf; // 0: no group

    std::vector<Group> groups; // in creation order
    GroupId nextGroupId = 1;

    int32_t maxCount = 0;
    float radius = 1;
    float density = 1;
    float damping = 1;
    float gravityScale = 1;
    float pressureStrength = 0.05f;

    int32_t Count() const { return static_cast<int32_t>(flags.size()); }
    float Diameter() const { return 2 * radius; }
    float Spacing() const { return kLatticeSpacing * Diameter(); }
    Group* FindGroup(GroupId id);
    const Group* FindGroup(GroupId id) const;
    // Appends one particle; -1 at the maximum count.
    int32_t Append(const ParticleDef& def, GroupId group);
    // Removes marked particles keeping the order, moves the groups' ranges with them and
    // drops the groups left empty that may not stay so.
    void RemoveZombies();
    GroupStatistics Statistics(const Group& group) const;
};

} // namespace particles
