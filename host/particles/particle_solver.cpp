// The particle step. Each step: marked particles go; gravity; contacts between particles
// closer than a diameter and between particles and the world's shapes closer than a
// diameter, each weighted 1 - distance / diameter; damping removes the speed with which
// touching contacts close; a pressure per particle from the sum of its weights pushes
// crowded particles apart; a fixed viscosity draws neighbours towards a common velocity;
// rigid groups move as one body; then each particle moves, stopped where its path enters a
// shape and kept one radius out of every shape, losing the speed that would take it in and,
// by the shape's friction, some of its sliding. Bodies receive the opposite impulses. Every
// loop runs in index order and contacts are sorted, so a step is deterministic.
#include "host/particles/particle_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace particles {

namespace {

// Pressure counts crowding beyond this total weight (the weight of a particle at rest in a
// lattice) and up to the maximum.
constexpr float kMinWeight = 1.0f;
constexpr float kMaxWeight = 5.0f;
// The share of their velocity difference that touching neighbours lose each step, at full
// weight.
constexpr float kViscosity = 0.25f;

struct PairContact {
    int32_t a, b;
    float weight;
    Vec2 normal; // from a to b
};

struct BodyContact {
    int32_t particle;
    int32_t collider;
    float weight;
    Vec2 normal; // from the surface towards the particle
};

struct PendingImpulse {
    uintptr_t body;
    Vec2 point;
    Vec2 impulse;
};

class Solver {
  public:
    Solver(ParticleSystem::State& s, float dt, Vec2 gravity, ParticleWorldLink* link)
        : s(s), dt(dt), gravity(gravity), link(link), n(s.Count()),
          diameter(std::max(s.Diameter(), 0.0f)), mass(s.density * s.Spacing() * s.Spacing()) {}

    void Run() {
        ApplyGravity();
        FindPairs();
        FindBodyContacts();
        SolveDamping();
        SolvePressure();
        SolveViscosity();
        SolveRigidGroups();
        Move();
        for (const PendingImpulse& p : impulses)
            link->ApplyImpulse(p.body, p.point, p.impulse);
    }

  private:
    bool Wall(int32_t i) const { return (s.flags[static_cast<size_t>(i)] & PARTICLE_WALL) != 0; }
    Vec2& V(int32_t i) { return s.velocities[static_cast<size_t>(i)]; }
    Vec2 P(int32_t i) const { return s.positions[static_cast<size_t>(i)]; }

    void ApplyGravity() {
        const Vec2 dv = (dt * s.gravityScale) * gravity;
        for (int32_t i = 0; i < n; ++i) {
            if (Wall(i)) V(i) = Vec2{};
            else V(i) += dv;
        }
    }

    // Cell of a position on a grid of one diameter; non-finite positions share one cell.
    int64_t CellOf(float v) const {
        float c = std::floor(v / diameter);
        if (!(c > -1e9f && c < 1e9f)) return INT64_MIN / 4;
        return static_cast<int64_t>(c);
    }

    // Whether two particles belong to one rigid group: forces inside a rigid body are left
    // out (they would only take its turning away).
    bool SameRigidBody(int32_t a, int32_t b) const {
        const GroupId g = s.groupOf[static_cast<size_t>(a)];
        return g != 0 && g == s.groupOf[static_cast<size_t>(b)] &&
               rigid[static_cast<size_t>(a)];
    }

    void MarkRigid() {
        rigid.assign(static_cast<size_t>(n), false);
        for (const Group& g : s.groups) {
            if ((g.flags & PARTICLE_GROUP_RIGID) == 0) continue;
            for (int32_t i = g.first; i < g.last; ++i)
                rigid[static_cast<size_t>(i)] = true;
        }
    }

    void FindPairs() {
        if (!(diameter > 0) || n < 2) return;
        MarkRigid();
        struct Entry {
            int64_t cy, cx;
            int32_t index;
        };
        std::vector<Entry> cells(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            cells[static_cast<size_t>(i)] = Entry{CellOf(P(i).y), CellOf(P(i).x), i};
        auto less = [](const Entry& l, const Entry& r) {
            if (l.cy != r.cy) return l.cy < r.cy;
            if (l.cx != r.cx) return l.cx < r.cx;
            return l.index < r.index;
        };
        std::sort(cells.begin(), cells.end(), less);
        const float dd = diameter * diameter;
        for (const Entry& e : cells) {
            // Own cell and the eight around it; each pair is kept once (a < b).
            for (int64_t dy = -1; dy <= 1; ++dy) {
                Entry from{e.cy + dy, e.cx - 1, -1};
                auto it = std::lower_bound(cells.begin(), cells.end(), from, less);
                for (; it != cells.end() && it->cy == e.cy + dy && it->cx <= e.cx + 1; ++it) {
                    const int32_t j = it->index;
                    if (j <= e.index || (Wall(e.index) && Wall(j)) || SameRigidBody(e.index, j))
                        continue;
                    Vec2 d = P(j) - P(e.index);
                    float d2 = Dot(d, d);
                    if (!(d2 < dd)) continue;
                    float length = std::sqrt(d2);
                    Vec2 normal = length > 0 ? (1.0f / length) * d : Vec2{0, 1};
                    pairs.push_back(PairContact{e.index, j, 1 - length / diameter, normal});
                }
            }
        }
        std::sort(pairs.begin(), pairs.end(), [](const PairContact& l, const PairContact& r) {
            return l.a != r.a ? l.a < r.a : l.b < r.b;
        });
    }

    void FindBodyContacts() {
        if (link == nullptr || n == 0) return;
        Aabb all{P(0), P(0)};
        for (int32_t i = 0; i < n; ++i) {
            Vec2 p = P(i), q = P(i) + dt * s.velocities[static_cast<size_t>(i)];
            all.lower = Vec2{std::min({all.lower.x, p.x, q.x}), std::min({all.lower.y, p.y, q.y})};
            all.upper = Vec2{std::max({all.upper.x, p.x, q.x}), std::max({all.upper.y, p.y, q.y})};
        }
        const Vec2 margin{diameter, diameter};
        all.lower -= margin;
        all.upper += margin;
        link->QueryColliders(all, &colliders);
        bounds.reserve(colliders.size());
        for (const Collider& c : colliders) {
            Aabb b = Geometry_ColliderBounds(c);
            b.lower -= margin;
            b.upper += margin;
            bounds.push_back(b);
        }
        if (!(diameter > 0)) return;
        for (int32_t c = 0; c < static_cast<int32_t>(colliders.size()); ++c) {
            const Aabb& b = bounds[static_cast<size_t>(c)];
            for (int32_t i = 0; i < n; ++i) {
                Vec2 p = P(i);
                if (p.x < b.lower.x || p.x > b.upper.x || p.y < b.lower.y || p.y > b.upper.y)
                    continue;
                SurfacePoint sp = Geometry_Distance(colliders[static_cast<size_t>(c)], p);
                if (!(sp.distance < diameter)) continue;
                float w = std::min(1 - sp.distance / diameter, 1.0f);
                bodyContacts.push_back(BodyContact{i, c, w, sp.normal});
            }
        }
        std::sort(bodyContacts.begin(), bodyContacts.end(),
                  [](const BodyContact& l, const BodyContact& r) {
                      return l.particle != r.particle ? l.particle < r.particle
                                                      : l.collider < r.collider;
                  });
    }

    Vec2 BodyVelocityAt(const Collider& c, Vec2 p) const {
        return c.bodyVelocity + Cross(c.bodyAngularVelocity, p - c.bodyCentre);
    }

    void PushBody(const Collider& c, Vec2 point, Vec2 impulse) {
        if (c.dynamic) impulses.push_back(PendingImpulse{c.body, point, impulse});
    }

    void SolvePressure() {
        std::vector<float> weight(static_cast<size_t>(n), 0.0f);
        for (const PairContact& c : pairs) {
            weight[static_cast<size_t>(c.a)] += c.weight;
            weight[static_cast<size_t>(c.b)] += c.weight;
        }
        for (const BodyContact& c : bodyContacts)
            weight[static_cast<size_t>(c.particle)] += c.weight;
        std::vector<float> pressure(static_cast<size_t>(n));
        for (size_t i = 0; i < pressure.size(); ++i)
            pressure[i] = s.pressureStrength * std::max(0.0f, std::min(weight[i], kMaxWeight) - kMinWeight);
        // A pressure difference of 1 across a full-weight contact moves one diameter a step.
        const float k = diameter / dt;
        for (const PairContact& c : pairs) {
            float f = k * c.weight * (pressure[static_cast<size_t>(c.a)] + pressure[static_cast<size_t>(c.b)]);
            if (!Wall(c.a)) V(c.a) -= f * c.normal;
            if (!Wall(c.b)) V(c.b) += f * c.normal;
        }
        for (const BodyContact& c : bodyContacts) {
            if (Wall(c.particle)) continue;
            float f = k * c.weight * pressure[static_cast<size_t>(c.particle)];
            V(c.particle) += f * c.normal;
            PushBody(colliders[static_cast<size_t>(c.collider)], P(c.particle), (-mass * f) * c.normal);
        }
    }

    void SolveDamping() {
        const float damping = s.damping;
        for (const PairContact& c : pairs) {
            float vn = Dot(V(c.b) - V(c.a), c.normal);
            if (!(vn < 0)) continue;
            bool wa = Wall(c.a), wb = Wall(c.b);
            float share = (wa || wb) ? 1.0f : 0.5f;
            float f = damping * vn * share;
            if (!wa) V(c.a) += f * c.normal;
            if (!wb) V(c.b) -= f * c.normal;
        }
        for (const BodyContact& c : bodyContacts) {
            if (Wall(c.particle) || c.weight < 0.5f) continue; // not touching yet
            const Collider& col = colliders[static_cast<size_t>(c.collider)];
            Vec2 p = P(c.particle);
            float vn = Dot(V(c.particle) - BodyVelocityAt(col, p), c.normal);
            if (!(vn < 0)) continue;
            float f = damping * c.weight * vn;
            V(c.particle) -= f * c.normal;
            PushBody(col, p, (mass * f) * c.normal);
        }
    }

    // Neighbours drift towards each other's velocity by the viscosity times their weight:
    // what calms splashes and sloshing.
    void SolveViscosity() {
        for (const PairContact& c : pairs) {
            bool wa = Wall(c.a), wb = Wall(c.b);
            float share = (wa || wb) ? 1.0f : 0.5f;
            Vec2 f = (kViscosity * std::min(c.weight, 1.0f) * share) * (V(c.b) - V(c.a));
            if (!wa) V(c.a) += f;
            if (!wb) V(c.b) -= f;
        }
    }

    // A rigid group keeps its particles' mean motion and turning and nothing else; its
    // transform follows the motion.
    void SolveRigidGroups() {
        for (Group& g : s.groups) {
            if ((g.flags & PARTICLE_GROUP_RIGID) == 0 || g.last <= g.first) continue;
            GroupStatistics st = s.Statistics(g);
            for (int32_t i = g.first; i < g.last; ++i)
                if (!Wall(i)) V(i) = st.linearVelocity + Cross(st.angularVelocity, P(i) - st.centre);
            const float turn = st.angularVelocity * dt;
            const float c = std::cos(turn), sn = std::sin(turn);
            Vec2 r = g.transform.position - st.centre;
            g.transform.position =
                st.centre + dt * st.linearVelocity + Vec2{c * r.x - sn * r.y, sn * r.x + c * r.y};
            g.transform.angle += turn;
        }
    }

    // The particle's next position against one collider: stopped where its path enters the
    // shape, then kept a radius out of it; the speed into the shape is removed.
    void Collide(int32_t i, const Collider& c, Vec2* next) {
        const float radius = 0.5f * diameter;
        Vec2 p = P(i);
        float fraction;
        Vec2 normal;
        if (Geometry_RayCast(c, p, *next, &fraction, &normal)) {
            *next = p + fraction * (*next - p) + radius * normal;
            StopInto(i, c, normal, *next);
        }
        SurfacePoint sp = Geometry_Distance(c, *next);
        if (sp.distance < radius) {
            *next += (radius - sp.distance) * sp.normal;
            StopInto(i, c, sp.normal, *next);
        }
    }

    // Removes the particle's speed into the shape and, by Coulomb's rule, up to the
    // friction times that much of its sliding speed.
    void StopInto(int32_t i, const Collider& c, Vec2 normal, Vec2 at) {
        const Vec2 relative = V(i) - BodyVelocityAt(c, at);
        const float vn = Dot(relative, normal);
        if (!(vn < 0)) return;
        Vec2 change = vn * normal;
        const Vec2 tangent = relative - change;
        const float slide = std::sqrt(Dot(tangent, tangent));
        if (slide > 0 && c.friction > 0) {
            const float lost = std::min(slide, -vn * c.friction);
            change += (lost / slide) * tangent;
        }
        V(i) -= change;
        PushBody(c, at, mass * change);
    }

    void Move() {
        for (int32_t i = 0; i < n; ++i) {
            if (Wall(i)) continue;
            Vec2 next = P(i) + dt * V(i);
            if (!colliders.empty()) {
                Vec2 p = P(i);
                Aabb swept{Vec2{std::min(p.x, next.x), std::min(p.y, next.y)},
                           Vec2{std::max(p.x, next.x), std::max(p.y, next.y)}};
                for (size_t c = 0; c < colliders.size(); ++c) {
                    const Aabb& b = bounds[c];
                    if (swept.upper.x < b.lower.x || swept.lower.x > b.upper.x ||
                        swept.upper.y < b.lower.y || swept.lower.y > b.upper.y)
                        continue;
                    Collide(i, colliders[c], &next);
                }
            }
            s.positions[static_cast<size_t>(i)] = next;
        }
    }

    ParticleSystem::State& s;
    const float dt;
    const Vec2 gravity;
    ParticleWorldLink* link;
    const int32_t n;
    const float diameter;
    const float mass;
    std::vector<PairContact> pairs;
    std::vector<bool> rigid; // per particle: in a rigid group
    std::vector<Collider> colliders;
    std::vector<Aabb> bounds; // each collider's bounds grown by a diameter
    std::vector<BodyContact> bodyContacts;
    std::vector<PendingImpulse> impulses;
};

} // namespace

void ParticleSystem::Step(float dt, Vec2 gravity, ParticleWorldLink* link) {
    m->RemoveZombies();
    if (!(dt > 0) || m->Count() == 0) return;
    Solver(*m, dt, gravity, link).Run();
}

} // namespace particles
