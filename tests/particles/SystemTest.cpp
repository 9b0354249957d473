// Particle types and systems: creation in the fixed order of random draws, life ranges,
// colour and alpha over the life, motion with gravity and increments, spawning, handles.
#include "ParticleFixture.h"

#include "Graphics/Graphics_Colour.h"

#include <cmath>
#include <set>

namespace {

// Tests that know the particle is there dereference the result straight away; where it may have
// gone, they assert the count first.
const Particle* P(int32_t system, int32_t index) {
    return ParticleSystem_GetParticle(system, index);
}

TEST_F(ParticleTest, HandlesTakeTheFirstFreeSlotAndBadHandlesAreIgnored) {
    // SetUp resets the engine, so the first handles are 0 and 1 whatever ran before.
    const int32_t a = Particle_TypeCreate(), b = Particle_TypeCreate();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ParticleType_Destroy(a);
    EXPECT_FALSE(ParticleType_Exists(a));
    // Slot 0 is taken again while slot 1 is still in use, so from here on `a` names a live type
    // once more.
    EXPECT_EQ(Particle_TypeCreate(), 0);
    const int32_t s = Particle_SystemCreate();
    EXPECT_EQ(s, 0);
    // One handle is below the range and one is past the slots in use. These calls print nothing
    // either: the console check further down finds just the two creation messages.
    for (int32_t bad : {-1, 7}) {
        EXPECT_FALSE(ParticleType_Exists(bad));
        EXPECT_FALSE(ParticleSystem_Exists(bad));
        EXPECT_EQ(ParticleSystem_ParticleCount(bad), 0);
        ParticleType_SetLife(bad, 1, 1);
        ParticleSystem_Update(bad);
        ParticleSystem_Clear(bad);
    }
    // The two calls each get one handle wrong: system 5 is missing although type `a` exists, then
    // type 9 is missing although system `s` exists. Each adds its own console line and makes no
    // particle.
    ParticleSystem_CreateParticles(5, 0, 0, a, 1);
    ParticleSystem_CreateParticles(s, 0, 0, 9, 1);
    EXPECT_EQ(ConsoleText(), "part_particles_create :: particle system does not exist!\n"
                             "part_particles_create :: particle type does not exist!\n");
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
}

TEST_F(ParticleTest, DefaultsAndClearKeepAdditiveAndTheLastColourValues) {
    const int32_t t = Particle_TypeCreate();
    // The record is fetched once and read again after the setters and the clear, so the test also
    // relies on clearing resetting it in place.
    const ParticleType* r = ParticleType_Get(t);
    EXPECT_EQ(r->sprite, -1);
    EXPECT_EQ(r->animate, 1);
    EXPECT_EQ(r->lifeMin, 100);
    EXPECT_EQ(r->lifeMax, 100);
    EXPECT_FLOAT_EQ(r->gravityDirection, 270.0f);
    EXPECT_EQ(r->colours[0], 0xFFFFFF);
    EXPECT_FLOAT_EQ(r->alpha3, 1.0f);
    // The six bounds land in colours[0] to colours[5]. Clearing puts white back into colours[0]
    // and returns the mode to one colour, while colours[3] and colours[5] keep 4 and 6; the
    // additive flag set on the next line stays too.
    ParticleType_SetColourRGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_SetBlend(t, true);
    ParticleType_SetSprite(t, 3, false, true, true);
    ParticleType_Clear(t);
    EXPECT_EQ(r->additive, 1);
    EXPECT_EQ(r->colours[0], 0xFFFFFF);
    EXPECT_EQ(r->colours[3], 4);
    EXPECT_EQ(r->colours[5], 6);
    EXPECT_EQ(r->colourMode, kParticleColourOne);
    EXPECT_EQ(r->sprite, -1);
    // A shape set after a sprite switches back to shapes.
    ParticleType_SetSprite(t, 3, true, false, false);
    ParticleType_SetShape(t, kParticleShapeStar);
    EXPECT_EQ(r->sprite, -1);
    EXPECT_EQ(r->shape, kParticleShapeStar);
    // The middle alpha is filled in as the mean of the two ends, (1 + 0) / 2 = 0.5.
    ParticleType_SetAlpha2(t, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(r->alpha2, 0.5f);
}

TEST_F(ParticleTest, CreationDrawsInTheFixedOrder) {
    const int32_t t = Particle_TypeCreate();
    // Each range set here has different bounds, so each costs one random draw. Giving one of them
    // equal bounds would remove its draw and shift the values after it.
    ParticleType_SetSpeed(t, 1, 3, 0, 0);
    ParticleType_SetDirection(t, 10, 50, 0, 0);
    ParticleType_SetOrientation(t, 0, 90, 0, 0, false);
    ParticleType_SetLife(t, 10, 20);
    ParticleType_SetColourMix(t, 0x0000FF, 0xFF0000);
    ParticleType_SetSize(t, 0.5f, 1.5f, 0, 0);
    // The last argument asks for a random frame, and that draw is made even though the sprite is
    // -1.
    ParticleType_SetSprite(t, -1, true, false, true);
    const int32_t s = Particle_SystemCreate();
    // The seed is set directly before the creation, so that the first draw belongs to the
    // particle's speed.
    Random_SetSeed(77);
    ParticleSystem_CreateParticles(s, 4, 5, t, 1);

    // The same seed is replayed by hand. The order of these statements is the order of the draws
    // under test: speed, direction, orientation, life, colour, size, frame, seed. Swapping two of
    // them makes the expected values wrong.
    Random_SetSeed(77);
    const float speed = static_cast<float>(1 + Random_Real(1) * 2);
    const float direction = static_cast<float>(10 + Random_Real(1) * 40);
    const float orientation = static_cast<float>(0 + Random_Real(1) * 90);
    // Life is drawn as a real and cut to a whole number, so a draw of 0.95 gives 19.5 and then 19.
    const int32_t life = static_cast<int32_t>(std::trunc(static_cast<float>(10 + Random_Real(1) * 10)));
    const uint32_t colour = Colour_Merge(0x0000FF, 0xFF0000, static_cast<float>(Random_Real(1)));
    const float size = static_cast<float>(0.5 + Random_Real(1) * 1.0);
    const int32_t frame = Random_Int(10000);
    const int32_t seed = Random_Int(100000);

    const Particle* p = P(s, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, speed);
    EXPECT_FLOAT_EQ(p->direction, direction);
    EXPECT_FLOAT_EQ(p->orientation, orientation);
    EXPECT_EQ(p->life, life);
    EXPECT_EQ(p->colour, colour);
    EXPECT_FLOAT_EQ(p->size, size);
    EXPECT_EQ(p->frame, frame);
    EXPECT_EQ(p->seed, seed);
    EXPECT_EQ(p->age, 0);
    EXPECT_FLOAT_EQ(p->x, 4);
    EXPECT_FLOAT_EQ(p->yprevious, 5);
    // Equal bounds draw nothing: the next word is the one after the seed.
    const int32_t fixed = PlainType(30);
    Random_SetSeed(5);
    ParticleSystem_CreateParticles(s, 0, 0, fixed, 1);
    // The particle's seed is the only draw left for a plain type, so it must equal the first value
    // after reseeding. The particle is at index 1 because the one from the first half is still in
    // the system.
    Random_SetSeed(5);
    EXPECT_EQ(P(s, 1)->seed, Random_Int(100000));
}

TEST_F(ParticleTest, LifeRangeIsTruncatedLinearDraw) {
    const int32_t t = Particle_TypeCreate();
    // Truncation makes the upper bound unreachable in practice: 10 + r * 10 with r below 1 gives
    // the ten values 10 to 19. With 2000 draws each value is expected about 200 times, so all of
    // them should turn up.
    ParticleType_SetLife(t, 10, 20);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 2000);
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 2000);
    // The set is sorted and holds no duplicates, so its ends are the smallest and largest life and
    // its size is the number of different lives.
    std::set<int32_t> lives;
    for (int32_t i = 0; i < 2000; ++i)
        lives.insert(P(s, i)->life);
    EXPECT_EQ(*lives.begin(), 10);
    EXPECT_EQ(*lives.rbegin(), 19);
    EXPECT_EQ(lives.size(), 10u);
}

TEST_F(ParticleTest, TwoColoursAndThreeAlphasFollowTheAge) {
    // The colours differ in all three channels, so a mixed-up or skipped channel would show.
    const uint32_t c1 = 0x102030, c2 = 0xF0E0D0;
    const int32_t t = PlainType(10);
    ParticleType_SetColour2(t, c1, c2);
    ParticleType_SetAlpha3(t, 1.0f, 0.5f, 0.0f);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    EXPECT_EQ(P(s, 0)->colour, c1);
    EXPECT_FLOAT_EQ(P(s, 0)->alpha, 1.0f);
    // The blend position is age / life, so age 5 of 10 gives 0.5. The three alphas are evenly
    // spaced, which puts the expected alpha at 1 - t: 0.9 at age 1 and 0.1 at age 9.
    const struct {
        int32_t age;
        float t, alpha;
    } steps[] = {{1, 0.1f, 0.9f}, {5, 0.5f, 0.5f}, {9, 0.9f, 0.1f}};
    // The age carries on from one step to the next, so the ages in the table must rise.
    int32_t age = 0;
    for (const auto& step : steps) {
        while (age < step.age) {
            ParticleSystem_Update(s);
            ++age;
        }
        ASSERT_EQ(ParticleSystem_ParticleCount(s), 1);
        EXPECT_EQ(P(s, 0)->age, step.age);
        EXPECT_EQ(P(s, 0)->colour, Colour_Merge(c1, c2, step.t)) << step.age;
        EXPECT_NEAR(P(s, 0)->alpha, step.alpha, 1e-6f) << step.age;
    }
    // The tenth update brings the age up to the life, and the particle is removed in that same
    // update.
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0) << "gone at age 10";
}

TEST_F(ParticleTest, ThreeColoursPassTheMiddleColourAtHalfLife) {
    const int32_t t = PlainType(10);
    ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    // Each half of the life blends one pair of colours over its full range. Age 2 of 10 is 0.2, or
    // 0.4 of the first half; age 8 is 0.8, or (0.8 - 0.5) * 2 = 0.6 of the second.
    const struct {
        int32_t age;
        uint32_t colour;
    } cases[] = {{2, Colour_Merge(0x0000FF, 0x00FF00, 0.4f)},
                 {5, 0x00FF00},
                 {8, Colour_Merge(0x00FF00, 0xFF0000, 0.6f)}};
    int32_t age = 0;
    for (const auto& c : cases) {
        while (age < c.age) {
            ParticleSystem_Update(s);
            ++age;
        }
        EXPECT_EQ(P(s, 0)->colour, c.colour) << c.age;
    }
}

TEST_F(ParticleTest, RgbAndHsvRangesMakeColoursInsideTheirRanges) {
    const int32_t rgb = PlainType(10), hsv = PlainType(10);
    // The arguments are a low and a high bound for red, green and blue in turn. Equal bounds, as
    // for green, always give that value.
    ParticleType_SetColourRGB(rgb, 10, 20, 100, 100, 200, 250);
    ParticleType_SetColourHSV(hsv, 0, 0, 255, 255, 255, 255);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, rgb, 50);
    for (int32_t i = 0; i < 50; ++i) {
        // Red is in the low byte, green in the middle and blue on top. The high bounds are
        // exclusive here, so red lies in 10 to 19 and blue in 200 to 249.
        const uint32_t c = P(s, i)->colour;
        EXPECT_GE(c & 0xFF, 10u);
        EXPECT_LT(c & 0xFF, 20u);
        EXPECT_EQ(c >> 8 & 0xFF, 100u);
        EXPECT_GE(c >> 16, 200u);
        EXPECT_LT(c >> 16, 250u);
    }
    // The fifty RGB particles hold indices 0 to 49, so this one is at 50.
    ParticleSystem_CreateParticles(s, 0, 0, hsv, 1);
    EXPECT_EQ(P(s, 50)->colour, 0x0000FFu) << "hue 0, full saturation and value is red";
    // The colour stays through the update.
    ParticleSystem_Update(s);
    EXPECT_EQ(P(s, 50)->colour, 0x0000FFu);
}

TEST_F(ParticleTest, GravityPullsAStillParticleStraightDown) {
    const int32_t t = PlainType(100);
    ParticleType_SetGravity(t, 0.5f, 270);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 100, 100, t, 1);
    // Speed grows before the move, so the first step already covers 0.5. The expected y runs
    // 100.5, 101.5, 103, 105, because y grows downward on screen.
    float y = 100;
    for (int step = 1; step <= 4; ++step) {
        ParticleSystem_Update(s);
        const Particle* p = P(s, 0);
        EXPECT_NEAR(p->speed, 0.5f * step, 1e-5f);
        EXPECT_NEAR(p->direction, 270.0f, 1e-3f);
        y += 0.5f * step;
        EXPECT_NEAR(p->y, y, 1e-4f);
        EXPECT_NEAR(p->x, 100.0f, 1e-4f);
        // The previous position is where the particle stood before this step's move, not where it
        // was created.
        EXPECT_NEAR(p->yprevious, y - 0.5f * step, 1e-4f);
    }
}

TEST_F(ParticleTest, IncrementsStepAndSpeedStopsAtZero) {
    const int32_t t = PlainType(100);
    ParticleType_SetSpeed(t, 1, 1, -0.4f, 0);
    ParticleType_SetDirection(t, 0, 0, 90, 0);
    ParticleType_SetOrientation(t, 10, 10, 5, 0, false);
    ParticleType_SetSize(t, 1, 1, -0.6f, 0);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    ParticleSystem_Update(s);
    const Particle* p = P(s, 0);
    // The increments are applied before the move: the speed drops to 0.6 and the direction turns
    // to 90 first, and the particle then travels 0.6 upward instead of 1 to the right.
    EXPECT_NEAR(p->speed, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(p->direction, 90);
    EXPECT_FLOAT_EQ(p->orientation, 15);
    EXPECT_NEAR(p->size, 0.4f, 1e-6f);
    EXPECT_NEAR(p->x, 0, 1e-5f);
    EXPECT_NEAR(p->y, -0.6f, 1e-5f) << "direction 90 is up on screen";
    // After four updates the plain sums would be 1 - 4 * 0.4 = -0.6 for speed and 1 - 4 * 0.6 =
    // -1.4 for size; both must stop at 0.
    for (int i = 0; i < 3; ++i)
        ParticleSystem_Update(s);
    EXPECT_FLOAT_EQ(p->speed, 0);
    EXPECT_FLOAT_EQ(p->size, 0);
}

TEST_F(ParticleTest, WigglesMoveTheParticleButAreNotStored) {
    const int32_t t = PlainType(100);
    // The last arguments are the wiggle amounts: 1 on the speed and 30 degrees on the direction.
    // The increments are 0, so a change in the stored fields could only come from the wiggle.
    ParticleType_SetSpeed(t, 2, 2, 0, 1);
    ParticleType_SetDirection(t, 0, 0, 0, 30);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    ParticleSystem_Update(s);
    const Particle* p = P(s, 0);
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_FLOAT_EQ(p->direction, 0);
    // A triangle wave over 0 to 4: it gives -1 at 0, 0 at 1, 1 at 2, 0 at 3 and -1 again at 4.
    auto wave = [](double q) { return (q > 2 ? 4 - q : q) - 1; };
    // The particle's own seed shifts the phase, so the expectation holds whichever seed was drawn.
    // With seed 2 the direction phase is 7 / 6, giving 5 degrees, and the speed phase is 9 / 5,
    // giving 2.8.
    const double dir = 30 * wave(((1 + 3 * p->seed) % 24) / 6.0) * 3.1415927 / 180;
    const double speed = 2 + wave(((1 + 4 * p->seed) % 20) / 5.0);
    EXPECT_NEAR(p->x, std::cos(dir) * speed, 1e-4);
    EXPECT_NEAR(p->y, -std::sin(dir) * speed, 1e-4);
}

TEST_F(ParticleTest, ASelfSpawningStepReportsEveryStepAndMakesNothing) {
    const int32_t t = PlainType(10);
    ParticleType_SetStep(t, 1, t);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 3);
    for (int step = 0; step < 2; ++step) {
        // Clearing before each update proves that the second report is a new one and not the first
        // still standing.
        ClearErrors();
        ParticleSystem_Update(s);
        EXPECT_NE(LastError().find("Error: a particle cannot spawn another of the same type"),
                  std::string::npos);
        EXPECT_FALSE(Error_Abort) << "the report is not fatal";
        EXPECT_EQ(ParticleSystem_ParticleCount(s), 3);
    }
}

TEST_F(ParticleTest, StepAndDeathSpawnAtTheParticle) {
    // The children live for 50 updates, so none of them dies during the test and the counts change
    // through spawning and the one death alone.
    const int32_t child = PlainType(50), dying = PlainType(2), stepping = PlainType(50);
    ParticleType_SetDeath(dying, 3, child);
    ParticleType_SetStep(stepping, 2, child);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 7, 8, dying, 1);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 1);
    // The age reaches 2 here: three children are added and the parent goes, 1 + 3 - 1 = 3.
    ParticleSystem_Update(s);
    ASSERT_EQ(ParticleSystem_ParticleCount(s), 3) << "the dying particle is packed away";
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(P(s, i)->type, child);
        EXPECT_EQ(P(s, i)->age, 1) << "particles made in the pass are aged in it";
        // The previous x is compared because it still shows the place where the parent died.
        EXPECT_FLOAT_EQ(P(s, i)->xprevious, 7);
    }
    const int32_t s2 = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s2, 0, 0, stepping, 1);
    ParticleSystem_Update(s2);
    EXPECT_EQ(ParticleSystem_ParticleCount(s2), 3);
}

TEST_F(ParticleTest, NegativeDeathNumberIsAChance) {
    // With a life of 1, all 4000 die in the single update, so afterwards the system holds children
    // only.
    const int32_t child = PlainType(50), dying = PlainType(1);
    ParticleType_SetDeath(dying, -4, child);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, dying, 4000);
    ParticleSystem_Update(s);
    const int32_t made = ParticleSystem_ParticleCount(s);
    // A number of -4 means one chance in four, so about 1000 children are expected. The spread is
    // about 27, which leaves the limits more than five deviations away.
    EXPECT_GT(made, 850);
    EXPECT_LT(made, 1150);
}

TEST_F(ParticleTest, DeathIntoItsOwnTypeEndsThePass) {
    // A child made during the pass is aged in it, so with a life of 1 it would die and spawn again
    // at once. The pass must still come to an end, with nothing left.
    const int32_t t = PlainType(1);
    ParticleType_SetDeath(t, 1, t);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 2);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
    // Types that live longer go on dying into themselves one generation a life.
    const int32_t u = PlainType(2);
    ParticleType_SetDeath(u, 1, u);
    // The first update only ages the pair to 1. The second kills both, and their children leave
    // that pass at age 1, so from then on every update replaces both particles and the count stays
    // at 2.
    ParticleSystem_CreateParticles(s, 0, 0, u, 2);
    for (int i = 0; i < 6; ++i) {
        ParticleSystem_Update(s);
        EXPECT_EQ(ParticleSystem_ParticleCount(s), 2);
    }
}

TEST_F(ParticleTest, ParticlesOfADestroyedTypeAgeAndDieWithoutMoving) {
    const int32_t child = PlainType(50), t = PlainType(3);
    ParticleType_SetSpeed(t, 5, 5, 0, 0);
    ParticleType_SetDeath(t, 2, child);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    // The type goes after the particle was made. Its life of 3 is kept by the particle, so it
    // still dies on the third update, but the motion and the death spawn need the type and no
    // longer happen.
    ParticleType_Destroy(t);
    ParticleSystem_Update(s);
    EXPECT_FLOAT_EQ(P(s, 0)->x, 0);
    ParticleSystem_Update(s);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0) << "no death particles";
}

TEST_F(ParticleTest, RecordsAreReusedAndClearingFreesThem) {
    const int32_t t = PlainType(1);
    const int32_t s = Particle_SystemCreate();
    ParticleSystem_CreateParticles(s, 0, 0, t, 150);
    EXPECT_EQ(ParticleSystem_Get(s)->capacity, 200) << "grown 100 at a time";
    // All 150 die here, yet the storage stays at 200 records, and the next ten particles fit
    // without growth.
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
    ParticleSystem_CreateParticles(s, 0, 0, t, 10);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 10);
    EXPECT_EQ(ParticleSystem_Get(s)->capacity, 200);
    // Clearing, unlike particles dying out, gives the storage back and brings the capacity to 0.
    ParticleSystem_ClearParticles(s);
    EXPECT_EQ(ParticleSystem_Get(s)->capacity, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(s), 0);
}

TEST_F(ParticleTest, UpdateAllSkipsManualSystemsAndDepthsWalkDownward) {
    const int32_t t = PlainType(100);
    const int32_t a = Particle_SystemCreate(), b = Particle_SystemCreate(), c = Particle_SystemCreate();
    ParticleSystem_SetDepth(a, 10);
    ParticleSystem_SetDepth(b, -5);
    ParticleSystem_SetDepth(c, 50);
    // Updating and drawing are switched separately: `b` is left out of the shared update, `c` out
    // of the drawing depths.
    ParticleSystem_SetAutoUpdate(b, false);
    ParticleSystem_SetAutoDraw(c, false);
    for (int32_t s : {a, b, c})
        ParticleSystem_CreateParticles(s, 0, 0, t, 1);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(P(a, 0)->age, 1);
    EXPECT_EQ(P(b, 0)->age, 0);
    EXPECT_EQ(P(c, 0)->age, 1);
    // The answer is 10 and not 50, because `c` is not drawn automatically. `b` still counts
    // although it is not updated automatically.
    EXPECT_FLOAT_EQ(ParticleSystems_MaxDepth(), 10);
    // The search is strictly below the given depth, so a drawing loop can pass in the last depth
    // it handled. -1e9 means that no depth is left.
    EXPECT_FLOAT_EQ(ParticleSystems_NextDepthBelow(10), -5);
    EXPECT_FLOAT_EQ(ParticleSystems_NextDepthBelow(-5), -1e9f);
    ParticleSystem_Destroy(a);
    ParticleSystem_Destroy(b);
    // Only `c` is left, and it does not take part in automatic drawing, so the result is the same
    // as with no systems.
    EXPECT_FLOAT_EQ(ParticleSystems_MaxDepth(), -1e9f);
}

} // namespace
