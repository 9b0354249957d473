// The burning, poison and curse clouds: what each member is, their shared life (growth of
// the hit area, harmful through step 100, gone in step 201), build-up from many clouds, the
// burning cloud on spikes, and the draws.
#include "DrawRecorder.h"
#include "HazardGame.h"

#include <string>

using namespace vtl;

namespace {

using StatusClouds = HazardGame;

// Runs the three clouds through the same checks, one table row for each, and singles out the
// burning one where it behaves differently. A row holds what is expected of the object: its
// parent, sprite, depth and the blend mode of its draw (0 normal, 1 additive), while `burning`
// switches on the checks of damage and hit points. Tests that need a new game for each pass shut
// the running one down, empty the room and the instance lists and call `SetUp` again, since the
// test framework calls it only once per test.
struct Member {
    int32_t object, parent, sprite, depth;
    int32_t blend;
    bool burning;
};
const Member kMembers[] = {
    {oEnemyFire, oEnemy, oFireCloud, -1, 0, true},
    {oEnemyPoison, oPoison, sPoisonCloud, -1, 0, false},
    {oEnemyCurse, oCurse, sCurseCloud, -2, 1, false},
};

// Labels the failures of a pass; whatever is neither fire nor poison is taken for the curse, which
// holds for the three rows of the table.
std::string Name(int32_t object) {
    return object == oEnemyFire ? "fire" : object == oEnemyPoison ? "poison" : "curse";
}

TEST_F(StatusClouds, EachCloudGrowsForTenStepsHarmsThroughStepHundredAndEndsInStep201) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(Name(m.object));
        // The order matters: the old game ends first, then its room and the lists of its instances
        // are dropped, so that nothing placed in the last pass is carried over, and `SetUp`
        // prepares the next start.
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        // The parent and sprite are read from the game's object table, so they are checked before
        // anything runs.
        const qfpack::Object& object = game.objects[static_cast<size_t>(m.object)];
        EXPECT_EQ(object.parent, m.parent);
        EXPECT_EQ(static_cast<int32_t>(object.spriteWord), m.sprite);
        ASSERT_TRUE(Start());
        CInstance* cloud = Make(m.object, 200, 200);
        ASSERT_NE(cloud, nullptr);
        EXPECT_DOUBLE_EQ(depth(cloud).Real(), m.depth);
        EXPECT_DOUBLE_EQ(image_xscale(cloud).Real(), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(cloud).Real()), 0.2f);
        EXPECT_LT(speed(cloud).Real(), 0.1);
        if (m.burning) {
            EXPECT_DOUBLE_EQ(dmg(cloud).Real(), 10);
            EXPECT_DOUBLE_EQ(can_ignore_dmg(cloud).Real(), 1);
            EXPECT_DOUBLE_EQ(can_recv_dmg(cloud).Real(), 0);
        }
        h.Step();
        EXPECT_NEAR(image_xscale(cloud).Real(), 0.1, 1e-6);
        EXPECT_NEAR(image_yscale(cloud).Real(), 0.1, 1e-6);
        // The edges are inclusive, so a difference of 15 is a box 16 pixels wide. Comparing the
        // box at a scale of 0.1 with the one at 1 shows that the hit area grows along with the
        // picture.
        const double smallWidth = bbox_right(cloud).Real() - bbox_left(cloud).Real();
        h.Step(9);
        EXPECT_NEAR(image_xscale(cloud).Real(), 1, 1e-6);
        const double fullWidth = bbox_right(cloud).Real() - bbox_left(cloud).Real();
        EXPECT_EQ(fullWidth, 15);
        EXPECT_LE(smallWidth, 2);
        h.Step(90); // step 100: alpha 0.5, not below it
        EXPECT_NEAR(image_alpha(cloud).Real(), 0.5, 1e-6);
        EXPECT_EQ(mask_index(cloud).Int(), sSmokeMask);
        if (m.burning) {
            EXPECT_DOUBLE_EQ(dmg(cloud).Real(), 10);
        }
        // Alpha falls by 0.005 a step, so this is the first step below 0.5. The mask is swapped
        // and the burning cloud's damage cleared, yet the cloud stays visible for another 99
        // steps.
        h.Step(); // step 101
        EXPECT_EQ(mask_index(cloud).Int(), sNothing);
        if (m.burning) {
            EXPECT_DOUBLE_EQ(dmg(cloud).Real(), 0);
        }
        EXPECT_NEAR(image_xscale(cloud).Real(), 1, 1e-6) << "it grows no further";
        h.Step(99); // step 200: about 0, not below it
        ASSERT_TRUE(Alive(cloud));
        h.Step();
        EXPECT_FALSE(Alive(cloud));
    }
}

TEST_F(StatusClouds, ThePuffPlaysOnceAndHoldsItsLastFrame) {
    ASSERT_TRUE(Start());
    CInstance* cloud = Make(oEnemyPoison, 200, 200);
    for (int32_t n = 1; n <= 120; ++n) {
        h.Step();
        // The ten frames take 50 steps; from then on the animation end puts it back on
        // frame 9 each time it would wrap.
        if (n >= 52) {
            // The index may carry a fraction, since it advances by 0.2 a step: 9.8 still shows
            // frame 9. Looping to 120 stays well within the cloud's 200 steps of life.
            ASSERT_GE(image_index(cloud).Real(), 9) << "step " << n;
            ASSERT_LT(image_index(cloud).Real(), 10) << "step " << n;
        }
    }
}

// Gives the same victim 30 steps in one cloud and then, in a new game, in five stacked on the same
// spot.
TEST_F(StatusClouds, ManyPoisonCloudsBuildAVictimUpNoFasterThanOne) {
    size_t clouds[] = {1, 5};
    double resist[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        const int32_t enemy = AddEnemy();
        Place(enemy, 100, 200); // box 92 .. 107, 184 .. 199
        ASSERT_TRUE(Start());
        for (size_t n = 0; n < clouds[i]; ++n)
            Make(oEnemyPoison, 100, 192);
        h.Step(30);
        resist[i] = poison_resist(enemies.at(0)).Real();
    }
    // About one point a step is expected. The lower bound keeps the equality from passing with two
    // zeros; five clouds that added up would come to about 150.
    EXPECT_GE(resist[0], 29);
    EXPECT_EQ(resist[1], resist[0]);
}

TEST_F(StatusClouds, OnSpikesOnlyTheBurningCloudEndsAndItEndsInItsNextStep) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(Name(m.object));
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Place(oSpikes, 96, 184); // 96 .. 111, 192 .. 207 once lowered
        ASSERT_TRUE(Start());
        // The cloud lies 4 pixels inside the spikes' left and top edges, because its hit area is
        // only a pixel or two wide in its first step.
        CInstance* cloud = Make(m.object, 100, 196);
        h.Step();
        ASSERT_TRUE(Alive(cloud));
        // Touching the spikes takes the hit points to 0 in the first step, and the removal follows
        // in the second. Poison and curse lie on the same spot and live on.
        if (m.burning) {
            EXPECT_DOUBLE_EQ(hp(cloud).Real(), 0);
        }
        h.Step();
        EXPECT_EQ(Alive(cloud), !m.burning);
    }
}

TEST_F(StatusClouds, APlayerAttackDoesNothingToTheBurningCloud) {
    const int32_t box = AddAttackBox();
    Place(box, 200, 206);
    ASSERT_TRUE(Start());
    CInstance* cloud = Make(oEnemyFire, 200, 196);
    const double life = hp(cloud).Real();
    // Growth takes ten steps, so the hit area has its full size for the second half of this wait.
    h.Step(20);
    ASSERT_TRUE(Alive(cloud));
    EXPECT_DOUBLE_EQ(hp(cloud).Real(), life);
    EXPECT_DOUBLE_EQ(hit(cloud).Real(), 0);
}

TEST_F(StatusClouds, OnlyTheCurseIsAdditiveAndTheDebugMaskKeepsAYScaleOfOne) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(Name(m.object));
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        ASSERT_TRUE(Start());
        // With debugging on, the cloud draws its mask as well, which is the second of the two
        // draws expected below.
        sys_debug(global) = 1;
        CInstance* cloud = Make(m.object, 200, 200);
        h.Step(3);
        // Recording starts after three steps, so only the draws of the fourth are caught: scale 4
        // * 0.1 = 0.4 and alpha 1 - 4 * 0.005 = 0.98.
        RecordDraws();
        h.Step();
        std::vector<DrawCall> own;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(cloud).Real())
                own.push_back(call);
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(own[0].args[0], m.sprite);
        EXPECT_EQ(own[0].blend, m.blend);
        EXPECT_NEAR(own[0].args[4], 0.4, 1e-6);
        EXPECT_NEAR(own[0].args[5], 0.4, 1e-6);
        EXPECT_DOUBLE_EQ(own[0].args[6], angle(cloud).Real());
        EXPECT_NEAR(own[0].args[8], 0.98, 1e-6);
        EXPECT_EQ(own[1].args[0], sSmokeMask);
        EXPECT_EQ(own[1].blend, 0);
        EXPECT_NEAR(own[1].args[4], 0.4, 1e-6);
        EXPECT_DOUBLE_EQ(own[1].args[5], 1);
        EXPECT_DOUBLE_EQ(own[1].args[8], 0.5);
        // The curse must put the normal blend mode back after its additive draw, or what is drawn
        // next would be additive too.
        EXPECT_EQ(BlendInForce(), 0);
    }
}

} // namespace
