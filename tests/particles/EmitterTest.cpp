// Emitters: handles and reuse, regions that keep particles inside their shapes, bursts with
// negative numbers, and streams run by the update.
#include "ParticleFixture.h"

#include <cmath>

namespace {

class EmitterTest : public ParticleTest {
  protected:
    // The system has to exist before the emitter, which is created inside it.
    void SetUp() override {
        ParticleTest::SetUp();
        type = PlainType(100);
        system = Particle_SystemCreate();
        emitter = ParticleEmitter_Create(system);
    }
    // Bursts n particles over the region and hands each position, as fractions of the
    // region, to `check`.
    template <class F>
    void BurstInto(int32_t shape, int32_t distribution, int32_t n, F check) {
        // Leaves only this burst in the system, so the count must equal n and index 0 is its first
        // particle.
        ParticleSystem_ClearParticles(system);
        ParticleEmitter_SetRegion(system, emitter, 100, 200, 50, 100, shape, distribution);
        ParticleEmitter_Burst(system, emitter, type, n);
        // A fatal assertion returns from this helper alone, not from the test, and needs the
        // helper to return void.
        ASSERT_EQ(ParticleSystem_ParticleCount(system), n);
        for (int32_t i = 0; i < n; ++i) {
            const Particle* p = ParticleSystem_GetParticle(system, i);
            // Maps the region, 100 to 200 by 50 to 100, onto 0 to 1: the point (150, 75) becomes
            // (0.5, 0.5). The sides differ, so mixing up the axes would show.
            check((p->x - 100.0) / 100.0, (p->y - 50.0) / 50.0);
        }
    }
    int32_t type = -1, system = -1, emitter = -1;
};

TEST_F(EmitterTest, HandlesAreSlotsAndADestroyedSlotIsReused) {
    EXPECT_EQ(emitter, 0);
    const int32_t second = ParticleEmitter_Create(system);
    EXPECT_EQ(second, 1);
    ParticleEmitter_Destroy(system, emitter);
    EXPECT_FALSE(ParticleEmitter_Exists(system, emitter));
    EXPECT_TRUE(ParticleEmitter_Exists(system, second));
    // Slot 0 is free while slot 1 is still in use, so the new emitter gets the old handle back. A
    // kept handle to a destroyed emitter can therefore refer to a different one later.
    EXPECT_EQ(ParticleEmitter_Create(system), emitter);
    EXPECT_EQ(ParticleEmitter_Create(9), -1);
    EXPECT_FALSE(ParticleEmitter_Exists(system, 5));
    ParticleSystem_DestroyAllEmitters(system);
    EXPECT_FALSE(ParticleEmitter_Exists(system, 0));
    EXPECT_EQ(ParticleEmitter_Create(system), 0);
    ParticleEmitter_SetStream(9, 0, type, 1);
    // The exact match also shows that the earlier calls with a bad system or emitter printed
    // nothing.
    EXPECT_EQ(ConsoleText(), "part_emitter_stream :: particle system does not exist!\n");
}

TEST_F(EmitterTest, RegionsKeepParticlesInsideTheirShapes) {
    for (int32_t distribution : {kParticleDistrLinear, kParticleDistrGaussian, kParticleDistrInvGaussian}) {
        SCOPED_TRACE(distribution);
        BurstInto(kEmitterShapeEllipse, distribution, 500, [](double u, double v) {
            // In fractions of the region the ellipse becomes a circle of radius 0.5 around (0.5,
            // 0.5), so the squared distance is at most 0.25. The small extra allows for float
            // rounding.
            EXPECT_LE((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5), 0.25 + 1e-6);
        });
        BurstInto(kEmitterShapeDiamond, distribution, 500, [](double u, double v) {
            // The diamond touches the middle of each side: the distances from the centre along
            // both axes add up to at most 0.5.
            EXPECT_LE(std::fabs(u - 0.5) + std::fabs(v - 0.5), 0.5 + 1e-6);
        });
        // The line runs from the corner at the left and top values to the opposite one, so both
        // fractions are equal.
        BurstInto(kEmitterShapeLine, distribution, 200, [](double u, double v) { EXPECT_NEAR(u, v, 1e-5); });
        BurstInto(kEmitterShapeRectangle, distribution, 200, [](double u, double v) {
            EXPECT_GE(u, 0);
            EXPECT_LT(u, 1);
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 1);
        });
    }
}

TEST_F(EmitterTest, InverseGaussianRectangleCrowdsTheEdgesOfOneAxis) {
    int edgeU = 0, edgeV = 0, evenBoth = 0;
    BurstInto(kEmitterShapeRectangle, kParticleDistrInvGaussian, 2000, [&](double u, double v) {
        const bool nearU = u < 0.1 || u > 0.9, nearV = v < 0.1 || v > 0.9;
        // The flags add as 0 or 1. A particle in a corner counts for both axes.
        edgeU += nearU;
        edgeV += nearV;
        evenBoth += !nearU && !nearV;
    });
    // Each axis is edge-heavy half the time and even the other half: well above the 20 % an
    // even spread puts within a tenth of the edges.
    EXPECT_GT(edgeU, 2000 * 0.3);
    EXPECT_GT(edgeV, 2000 * 0.3);
    EXPECT_GT(evenBoth, 0);
}

// A number of -3 makes one particle in about a third of the calls, so 3000 calls should give about
// 1000. The standard deviation is near 26, so the limits of 850 and 1150 leave room for chance.
TEST_F(EmitterTest, NegativeBurstIsAChanceOfOne) {
    int32_t made = 0;
    for (int call = 0; call < 3000; ++call) {
        // No update runs in this loop, so no particle ages or dies and the difference is exactly
        // what the burst made.
        const int32_t before = ParticleSystem_ParticleCount(system);
        ParticleEmitter_Burst(system, emitter, type, -3);
        const int32_t now = ParticleSystem_ParticleCount(system);
        ASSERT_LE(now - before, 1);
        made += now - before;
    }
    EXPECT_GT(made, 850);
    EXPECT_LT(made, 1150);
    ParticleSystem_ClearParticles(system);
    // A number of 0, a type that does not exist and an emitter that does not exist each make
    // nothing and print no message.
    ParticleEmitter_Burst(system, emitter, type, 0);
    ParticleEmitter_Burst(system, emitter, 42, 5);
    ParticleEmitter_Burst(system, 3, type, 5);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
    EXPECT_EQ(ConsoleText(), "");
}

TEST_F(EmitterTest, StreamsBurstAtTheEndOfEveryUpdate) {
    ParticleEmitter_SetRegion(system, emitter, 0, 10, 0, 10, kEmitterShapeRectangle, kParticleDistrLinear);
    ParticleEmitter_SetStream(system, emitter, type, 4);
    ParticleSystem_Update(system);
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 4);
    EXPECT_EQ(ParticleSystem_GetParticle(system, 0)->age, 0) << "made after the ageing";
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 8);
    // Clearing the emitter stops its stream but leaves the 8 particles already made.
    ParticleEmitter_Clear(system, emitter);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 8);
    ParticleEmitter_SetStream(system, emitter, type, 2);
    // Destroying the emitter must end the stream set just before, or the next update would add 2
    // more.
    ParticleEmitter_Destroy(system, emitter);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 8);
}

} // namespace
