// The particle built-ins: registration order and counts, rounding of handle arguments,
// flags from 0.5, results as reals.
#include "ParticleFixture.h"

#include "Function/Function_Particle.h"
#include "graphics/BuiltinCall.h"

namespace {

class ParticleBuiltinTest : public ParticleTest {
  protected:
    // Starts from an empty function table, so the indices and the total checked below come from
    // the particle built-ins alone.
    void SetUp() override {
        ParticleTest::SetUp();
        Function_FreeAll();
        InitParticleFunctions();
    }
    void TearDown() override {
        Function_FreeAll();
        ParticleTest::TearDown();
    }
};

TEST_F(ParticleBuiltinTest, RegisteredInOrderWithTheirArgumentCounts) {
    const struct {
        const char* name;
        int argCount;
    } expected[] = {{"part_type_create", 0},         {"part_type_destroy", 1},
                    {"part_type_orientation", 6},    {"part_type_colour_rgb", 7},
                    {"part_type_color_rgb", 7},      {"part_type_color", 4},
                    {"part_particles_create_color", 6}, {"part_emitter_region", 8},
                    {"effect_create_below", 5},      {"effect_clear", 0}};
    // Starting at -1 lets the first entry have index 0. The indices must rise but need not be
    // adjacent, so the list can be a sample of the whole table.
    int previous = -1;
    for (const auto& e : expected) {
        BuiltinInfo info = FindBuiltin(e.name);
        EXPECT_EQ(info.argCount, e.argCount) << e.name;
        EXPECT_GT(info.index, previous) << e.name;
        previous = info.index;
    }
    EXPECT_EQ(Function_Count(), 61);
}

TEST_F(ParticleBuiltinTest, HandlesRoundHalvesToEven) {
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CallReal("part_type_create"), i);
    // 2.5 rounds to 2 and 3.5 to 4, the even neighbour each time. Rounding halves up would have
    // destroyed 3 in the first call, and cutting off the fraction would have destroyed it in the
    // second; type 3 must survive both.
    EXPECT_EQ(CallReal("part_type_exists", {2.5}), 1);
    CallVoid("part_type_destroy", {2.5});
    EXPECT_FALSE(ParticleType_Exists(2));
    CallVoid("part_type_destroy", {3.5});
    EXPECT_FALSE(ParticleType_Exists(4));
    EXPECT_TRUE(ParticleType_Exists(3));
    // 2.4 rounds to 2, the type destroyed above, so the answer is 0.
    EXPECT_EQ(CallReal("part_type_exists", {2.4}), 0);
    EXPECT_EQ(CallReal("part_system_exists", {0}), 0);
}

TEST_F(ParticleBuiltinTest, ASystemMadeAndFilledThroughTheBuiltins) {
    const double t = CallReal("part_type_create");
    CallVoid("part_type_life", {t, 5, 5});
    CallVoid("part_type_orientation", {t, 0, 0, 0, 0, 0.5});
    EXPECT_EQ(ParticleType_Get(0)->orientationRelative, 1) << "flags are true from 0.5";
    // Just below the 0.5 threshold, so the flag reads as false.
    CallVoid("part_type_blend", {t, 0.49});
    EXPECT_EQ(ParticleType_Get(0)->additive, 0);
    const double s = CallReal("part_system_create");
    CallVoid("part_particles_create_colour", {s, 3, 4, t, 255, 3});
    EXPECT_EQ(CallReal("part_particles_count", {s}), 3);
    // Index 2 is the last of the three particles, so the colour reached the whole batch.
    EXPECT_EQ(ParticleSystem_GetParticle(0, 2)->colour, 255u);
    const double e = CallReal("part_emitter_create", {s});
    EXPECT_EQ(e, 0);
    // No system has the handle 9, so no emitter is made and the result is -1.
    EXPECT_EQ(CallReal("part_emitter_create", {9}), -1);
    CallVoid("part_emitter_region", {s, e, 0, 10, 0, 10, 1, 0});
    CallVoid("part_emitter_stream", {s, e, t, 2});
    CallVoid("part_system_update", {s});
    // The 3 particles made directly plus 2 from the stream. With a life of 5, one update lets none
    // of them die.
    EXPECT_EQ(CallReal("part_particles_count", {s}), 5);
    EXPECT_EQ(CallReal("part_emitter_exists", {s, e}), 1);
    CallVoid("part_particles_clear", {s});
    EXPECT_EQ(CallReal("part_particles_count", {s}), 0);
    // Missing arguments read 0.
    CallVoid("part_system_depth", {s});
    EXPECT_FLOAT_EQ(ParticleSystem_Get(0)->depth, 0);
    // A built-in that returns nothing leaves the result undefined, not a real 0.
    RValue none = CallBuiltin("part_system_clear", {RValue_Real(s)});
    EXPECT_EQ(none.Kind(), VALUE_UNDEFINED) << "no result set";
}

} // namespace
