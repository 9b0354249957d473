// One step of the physics world's particle system: a block of water of about N particles
// poured into a tray of three boxes and stepped at 60 steps a second. The first second of
// steps (the splash) is taken before timing; each timed iteration is one step of the
// settling pile.
#include "host/particles/particles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace particle_bench {

using particles::Collider;
using particles::Vec2;

class TrayWorld final : public particles::ParticleWorldLink {
  public:
    TrayWorld() {
        Add(-20, 0, 20, 1);   // floor
        Add(-21, -20, -20, 1); // walls
        Add(20, -20, 21, 1);
    }
    void QueryColliders(const particles::Aabb&, std::vector<Collider>* out) override {
        out->insert(out->end(), m_boxes.begin(), m_boxes.end());
    }
    void ApplyImpulse(uintptr_t, Vec2, Vec2) override {}

  private:
    void Add(float left, float top, float right, float bottom) {
        Collider c;
        c.kind = Collider::Polygon;
        c.count = 4;
        c.vertices[0] = Vec2{left, top};
        c.vertices[1] = Vec2{right, top};
        c.vertices[2] = Vec2{right, bottom};
        c.vertices[3] = Vec2{left, bottom};
        c.radius = 0.01f;
        c.friction = 0.2f;
        m_boxes.push_back(c);
    }
    std::vector<Collider> m_boxes;
};

void BM_ParticleStep(benchmark::State& state) {
    TrayWorld world;
    particles::ParticleSystem system;
    system.SetRadius(0.1f);
    // A square block: side / spacing particles a row.
    const float half = 0.5f * 0.15f * std::sqrt(static_cast<float>(state.range(0)));
    particles::Shape block = particles::Shape::MakeBox(half, half);
    particles::GroupDef def;
    def.shape = &block;
    def.position = Vec2{0, -half - 0.5f};
    system.CreateGroup(def);
    for (int i = 0; i < 60; ++i)
        system.Step(1.0f / 60, Vec2{0, 10}, &world);
    for (auto _ : state)
        system.Step(1.0f / 60, Vec2{0, 10}, &world);
    state.counters["particles"] = system.Count();
}
BENCHMARK(BM_ParticleStep)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace particle_bench
