// Effects: the time factor from room speed and counted frames, lives and speeds scaled by
// it, sizes, kinds out of range, and rain and snow spread over the room.
#include "ParticleFixture.h"

#include <cmath>

namespace {

// The factor is 30 divided by the room speed, with 1 as the upper limit: 30 / 20 = 1.5 becomes 1.
// When the counted frames fall far enough behind, they replace the speed: 60 with 40 counted gives
// 30 / 40 = 0.75, but 55 is close enough to 60 to keep 0.5.
TEST_F(ParticleTest, TimeFactorFollowsRoomSpeedAndCountedFrames) {
    const struct {
        int32_t speed, fps;
        float factor;
    } cases[] = {{30, 30, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 55, 0.5f}, {60, 25, 1}, {20, 60, 1},
                 {90, 80, 30.0f / 90}};
    for (const auto& c : cases) {
        UseRoom(c.speed, c.fps);
        EXPECT_FLOAT_EQ(Effect_TimeFactor(), c.factor) << c.speed << " " << c.fps;
    }
}

TEST_F(ParticleTest, SmallExplosionAtTwiceTheStandardRate) {
    UseRoom(60, 60);
    Effect_Create(true, kEffectExplosion, 100, 200, 0, 0x00FF00);
    const int32_t s = Effect_BelowSystem();
    ASSERT_TRUE(ParticleSystem_Exists(s));
    EXPECT_FLOAT_EQ(ParticleSystem_Get(s)->depth, 100000);
    // 20 coloured particles and one centre particle, which comes last at index 20.
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 21);
    for (int32_t i = 0; i < 20; ++i) {
        const Particle* p = ParticleSystem_GetParticle(s, i);
        EXPECT_GE(p->life, 20);
        EXPECT_LT(p->life, 30);
        EXPECT_FLOAT_EQ(p->speed, 1);
        EXPECT_EQ(p->colour, 0x00FF00u);
        EXPECT_FLOAT_EQ(p->x, 100);
    }
    const Particle* centre = ParticleSystem_GetParticle(s, 20);
    // The centre is black whatever colour the effect was given.
    EXPECT_EQ(centre->colour, 0u);
    EXPECT_EQ(centre->life, 30);
    // The first argument, true, chose the system below. The one above exists as well but received
    // nothing.
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 0);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(Effect_AboveSystem())->depth, -100000);
}

TEST_F(ParticleTest, SizesOutsideSmallAndLargeAreMedium) {
    UseRoom(30, 30);
    // Size 5 is neither 0 nor 2, so it counts as medium: 150 particles against 250 for large.
    Effect_Create(false, kEffectFirework, 0, 0, 5, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 150);
    // Both fireworks go into the same system, so without clearing the second count would include
    // the first.
    Effect_Clear();
    Effect_Create(false, kEffectFirework, 0, 0, 2, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 250);
    Effect_Clear();
    Effect_Create(false, kEffectSmoke, 50, 50, 1, 0);
    const int32_t s = Effect_AboveSystem();
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 11);
    for (int32_t i = 0; i < 11; ++i) {
        const Particle* p = ParticleSystem_GetParticle(s, i);
        EXPECT_GE(p->x, 35);
        EXPECT_LT(p->x, 65);
        EXPECT_EQ(p->life, 30);
    }
    Effect_Clear();
    // One kind below the range and two above it; none may add a particle to the system cleared
    // just before.
    for (int32_t kind : {12, -1, 100})
        Effect_Create(false, kind, 0, 0, 1, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
}

TEST_F(ParticleTest, SmallStarKeepsItsMinimumSize) {
    UseRoom(30, 30);
    Effect_Create(true, kEffectStar, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(ParticleSystem_GetParticle(Effect_BelowSystem(), 0)->size, 0.4f);
}

// The position 9999, 9999 must have no effect. Drops start across 1.2 times the room width, 500 x
// 1.2 = 600, and between 10 and 30 above the top edge. The life is 0.2 x 400 = 80 steps, divided
// by the time factor 0.5.
TEST_F(ParticleTest, RainIgnoresThePositionAndStartsAboveTheRoom) {
    UseRoom(60, 60, 500, 400);
    Effect_Create(false, kEffectRain, 9999, 9999, 2, 0xFFFFFF);
    const int32_t s = Effect_AboveSystem();
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 9);
    for (int32_t i = 0; i < 9; ++i) {
        const Particle* p = ParticleSystem_GetParticle(s, i);
        EXPECT_GE(p->x, 0);
        EXPECT_LT(p->x, 600);
        EXPECT_GE(p->y, -30);
        EXPECT_LT(p->y, -10);
        EXPECT_EQ(p->life, 160) << "0.2 x room height at half the standard step";
        EXPECT_FLOAT_EQ(p->speed, 3.5f);
    }
    // The vertical value is drawn first.
    Effect_Clear();
    // Seeding with the same number twice replays the effect's random draws here. The order
    // matters: drawing x before y would give other values for both coordinates.
    Random_SetSeed(9);
    Effect_Create(false, kEffectRain, 0, 0, 0, 0);
    Random_SetSeed(9);
    const double y = Random_Real(20.0) - 30.0;
    const double x = Random_Real(1.0) * 1.2 * 500;
    EXPECT_FLOAT_EQ(ParticleSystem_GetParticle(s, 0)->y, static_cast<float>(y));
    EXPECT_FLOAT_EQ(ParticleSystem_GetParticle(s, 0)->x, static_cast<float>(x));
}

TEST_F(ParticleTest, EffectSystemsAndTypesAreMadeAgainWhenLost) {
    UseRoom(30, 30);
    Effect_Create(true, kEffectSnow, 0, 0, 1, 0);
    const int32_t below = Effect_BelowSystem();
    EXPECT_EQ(ParticleSystem_ParticleCount(below), 3);
    // Destroys the system without telling the effects code, which must notice and make a new one.
    // The count is 3 again, not 6, as the old particles went with the old system.
    ParticleSystem_Destroy(below);
    Effect_Create(true, kEffectSnow, 0, 0, 1, 0);
    EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 3);
    // The reset drops the types too, and the handle stays -1 until the next effect is created.
    Particle_Reset();
    EXPECT_EQ(Effect_BelowSystem(), -1);
    Effect_Create(true, kEffectCloud, 0, 0, 2, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 1);
    EXPECT_FLOAT_EQ(ParticleSystem_GetParticle(Effect_BelowSystem(), 0)->size, 8);
    // Replacing lost systems and types must not report an error.
    EXPECT_EQ(ConsoleText(), "");
}

} // namespace
