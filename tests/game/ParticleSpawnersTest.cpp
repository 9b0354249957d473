// The area particle spawners and the water drops: what each spawner rolls for and where it
// puts what it makes, the single-instance rule, the graphics setting that sends spawners
// away, the cells' drips under solid blocks, and the drop's fall, sound and end.
#include "EffectGame.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), type("type"), graphic_settings("graphic_settings");

class ParticleSpawners : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // What the spawners make stays where it is made, drawn by the runner or not at all.
        for (int32_t object : {stage1_particle, stage1_background_particle, forest_leaf_particle,
                               garden_particle, stage2_particle, stage3_particle, oWater})
            game.objects[object].events.clear();
        ViewAt(40, 30);
    }
    // Boots with the graphics setting given; `object` is made at (spawnerX, spawnerY) at the
    // room's start.
    void StartWith(int32_t object, double setting = 1) {
        MakeIn(Stage::Create, [this, object, setting](CInstance* self, CInstance* other) {
            graphic_settings(global) = setting;
            if (object >= 0)
                spawner = instance_create(self, other, kSpawnerX, kSpawnerY, object).Real();
        });
        ASSERT_TRUE(Start());
    }
    CInstance* Spawner() const { return h.Find(static_cast<int32_t>(spawner)); }

    static constexpr double kSpawnerX = 70, kSpawnerY = 90;
    double spawner = -1;
};

// Each spawner's rows: in its first step with draws that pass every roll (the "every n"
// rows pass at step 1 whatever is drawn), in its second with draws that fail every random
// roll. What it makes and where: at the spawner, or the garden's leaf 16 pixels above the
// view's corner (the sparkle and the forest leaf place themselves).
TEST_F(ParticleSpawners, EachSpawnerMakesWhatItsRollsAllowWhereItsRowsSay) {
    struct Case {
        const char* what;
        int32_t spawner;
        std::vector<double> pass, fail;
        std::vector<int32_t> made;
        double at_x, at_y;
    };
    const std::vector<int32_t> forest = {stage1_background_particle, forest_leaf_particle,
                                         stage1_particle};
    const std::vector<int32_t> winter = {oFxCrystalSparkle, stage1_background_particle,
                                         stage1_particle};
    const Case cases[] = {
        {"forest", stage1_particle_boss, {1, 1}, {60, 40}, forest, 70, 90},
        // The sparkle's create draws its place first.
        {"winter forest", ice_particle_boss, {0, 0, 1, 1}, {60, 40}, winter, 70, 90},
        {"garden", garden_stage_particle_boss, {1}, {40}, {garden_particle}, 40, 14},
        {"exile", stage3_particle_boss, {1}, {15}, {stage3_particle}, 70, 90},
        {"city", stage2_particle_boss, {1}, {0}, {stage2_particle}, 70, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        StartWith(c.spawner);
        h.QueueRandom(c.pass);
        h.Step();
        for (int32_t object : c.made) {
            ASSERT_EQ(Count(object), 1u) << object;
            if (object == forest_leaf_particle || object == oFxCrystalSparkle) continue;
            EXPECT_EQ(x(Of(object)[0]).Real(), c.at_x) << object;
            EXPECT_EQ(y(Of(object)[0]).Real(), c.at_y) << object;
        }
        h.QueueRandom(c.fail);
        h.Step();
        for (int32_t object : c.made)
            EXPECT_EQ(Count(object), 1u) << object;
        EXPECT_EQ(step(Spawner()).Real(), 2);
    }
}

// At graphics setting 3 a spawner still rolls in its one step, then is gone: the forest's
// leaf comes (step 1), the cells' drips do not (their first is at step 501).
TEST_F(ParticleSpawners, AtGraphicsSettingThreeASpawnerRollsOnceAndGoes) {
    StartWith(stage1_particle_boss, 3);
    h.Step();
    EXPECT_EQ(Count(forest_leaf_particle), 1u);
    EXPECT_EQ(Count(stage1_particle_boss), 0u);
    h.Step(200);
    EXPECT_EQ(Count(forest_leaf_particle), 1u);

    StartOver();
    Place(oSolid, 64, 32);
    StartWith(stage4_particle_boss, 3);
    h.QueueRandom({1, 1, 1});
    h.Step();
    EXPECT_EQ(Count(stage4_particle_boss), 0u);
    EXPECT_EQ(Count(oWaterdropFx), 0u);
}

// A second spawner of a kind removes itself; the first keeps counting.
TEST_F(ParticleSpawners, ASecondSpawnerOfAKindRemovesItselfAndTheFirstCountsOn) {
    StartWith(stage3_particle_boss);
    h.Step(5);
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        instance_create(self, other, 0, 0, stage3_particle_boss);
        instance_create(self, other, 0, 0, stage2_particle_boss);
    });
    h.Step();
    EXPECT_EQ(Count(stage3_particle_boss), 1u);
    EXPECT_EQ(Count(stage2_particle_boss), 1u);
    EXPECT_EQ(step(Spawner()).Real(), 6);
}

// The cells' spawner drips at its steps 501, 1001, ...: each solid block (one chance in
// three, rolled per block) drops water somewhere along its bottom edge.
TEST_F(ParticleSpawners, TheCellsSpawnerDripsUnderSolidBlocksEveryFiveHundredSteps) {
    qfpack::RoomInstance block;
    block.object = oSolid;
    block.x = 64;
    block.y = 32;
    block.xscale = 4;
    block.yscale = 2;
    block.id = 100500;
    room.instances.push_back(block);
    StartWith(stage4_particle_boss);
    h.Step(500);
    EXPECT_EQ(Count(oWaterdropFx), 0u);
    // Step 501: the roll passes, the place along the edge is drawn 0: the block's left end.
    h.QueueRandom({1, 0});
    h.Step();
    ASSERT_EQ(Count(oWaterdropFx), 1u);
    EXPECT_EQ(x(Of(oWaterdropFx)[0]).Real(), 64);
    EXPECT_EQ(y(Of(oWaterdropFx)[0]).Real(), 64);
    // Step 1001, drawn just short of 4: just short of the right end.
    h.Step(499);
    h.QueueRandom({1, 3.999});
    h.Step();
    double rightmost = 0;
    for (CInstance* drop : Of(oWaterdropFx))
        rightmost = std::max(rightmost, x(drop).Real());
    EXPECT_FLOAT_EQ(static_cast<float>(rightmost), static_cast<float>(64 + 3.999 * 16));
    // Step 1501 with the roll failing, and 2001 with no block left: nothing.
    h.Step(499);
    h.QueueRandom({2});
    const size_t before = Count(oWaterdropFx);
    h.Step();
    EXPECT_EQ(Count(oWaterdropFx), before);
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        for (With w(self, other, oSolid); w.Next();)
            instance_destroy(self, other);
    });
    h.Step(500);
    EXPECT_EQ(Count(oWaterdropFx), 0u);
    EXPECT_EQ(step(Spawner()).Real(), 2001);
}

// ---- Water drops ------------------------------------------------------------------------

// Inside water a drop goes at once, but it still drips where it can be seen; off the view
// it is silent.
TEST_F(ParticleSpawners, ADropInWaterGoesAtOnceAndSoundsOnlyOnScreen) {
    Place(oWater, 96, 160);
    StartWith(-1);
    std::vector<double> made;
    MakeIn(Stage::Step, [&made](CInstance* self, CInstance* other) {
        for (const auto& [at_x, at_y] :
             {std::pair{100.0, 165.0}, std::pair{100.0, 60.0}, std::pair{500.0, 60.0}})
            made.push_back(instance_create(self, other, at_x, at_y, oWaterdropFx).Real());
    });
    h.Step();
    EXPECT_FALSE(Exists(made[0]));
    EXPECT_TRUE(Exists(made[1]));
    EXPECT_TRUE(Exists(made[2]));
    EXPECT_EQ(Played(sndWaterdrop), 2u);
}

// Without water a drop falls 0.05 px a step faster each step while it shrinks by 0.01, and
// goes in its 101st step, before it moves again (its scale first below 0).
TEST_F(ParticleSpawners, ADropFallsEverFasterAndGoesInItsHundredAndFirstStep) {
    StartWith(-1);
    double drop = -1;
    MakeIn(Stage::Step, [&drop](CInstance* self, CInstance* other) {
        drop = instance_create(self, other, 100, 50, oWaterdropFx).Real();
    });
    h.Step();
    CInstance* d = h.Find(static_cast<int32_t>(drop));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(type(d).Real(), 1);
    double fallen = 50;
    for (int32_t n = 1; n <= 100; ++n) {
        h.Step();
        ASSERT_TRUE(Exists(drop)) << n;
        fallen += 0.05 * n;
        EXPECT_NEAR(vspeed(d).Real(), 0.05 * n, 1e-5) << n;
        EXPECT_NEAR(y(d).Real(), fallen, 1e-3) << n;
        EXPECT_EQ(image_index(d).Real(), 1) << n;
    }
    EXPECT_EQ(FirstBelowZero(1, -0.01), 101);
    h.Step();
    EXPECT_FALSE(Exists(drop));
}

// A dripper started at step 0 drops at its steps 1, 201 and 401, and at 25 on a roll of one
// in two, and starts over after step 500.
TEST_F(ParticleSpawners, ADripperDropsAtFixedStepsOfItsCycle) {
    StartWith(-1);
    double dripper = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({0});
        dripper = instance_create(self, other, 30, 40, oWaterdropBoss).Real();
    });
    h.Step();
    CInstance* boss = h.Find(static_cast<int32_t>(dripper));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(step(boss).Real(), 0);
    // A drop stands still where it is made until its own first step: the drops at the
    // dripper's place after a step are those of that step.
    std::vector<int32_t> drops;
    for (int32_t n = 1; n <= 1001; ++n) {
        if (n == 25) h.QueueRandom({1});
        if (n == 526) h.QueueRandom({1.5});
        h.Step();
        for (CInstance* d : Of(oWaterdropFx))
            if (x(d).Real() == 30 && y(d).Real() == 40) drops.push_back(n);
    }
    const std::vector<int32_t> expected = {1, 25, 201, 401, 502, 702, 902};
    EXPECT_EQ(drops, expected);
}

} // namespace
